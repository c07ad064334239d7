/*
 * Converts between Image pixels and PNG files. Writing wraps the pixels in a surface, has
 * SDL_image encode it into a string through a small custom stream, and passes the bytes to
 * replaceFileAtomically only once encoding has succeeded. Reading decodes the file, converts it to
 * RGBA32 and copies it into a buffer without row padding.
 */
#include "engine/backend/sdl/png_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/atomic_file.h"

namespace eng::sdl {

namespace {

// An SDL stream that appends whatever is written to a string, so a PNG can be encoded in memory.
size_t appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    // SDL wants the number of objects written, not bytes; less than count would mean a failed
    // write.
    return count;
}

Sint64 stringSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}

// Only "where am I" is asked of a stream that is written front to back.
Sint64 stringSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Writes only append, so the position and the end are both the string's size; any real move
    // fails with -1.
    return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? stringSize(rw) : -1;
}

int closeString(SDL_RWops* rw) {
    // Frees the stream alone; the string belongs to encodePng's caller.
    SDL_FreeRW(rw);
    return 0;
}

bool encodePng(const Image& image, std::string& bytes) {
    // The surface borrows the pixels without copying them, so image must outlive it and hold width
    // * height * 4 bytes.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = false;
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &bytes;
        rw->size = stringSize;
        rw->seek = stringSeek;
        rw->read = nullptr;
        rw->write = appendToString;
        rw->close = closeString;
        // freedst hands the stream over: SDL_image closes it through closeString, so it must not
        // be freed here as well.
        ok = IMG_SavePNG_RW(s, rw, /*freedst=*/1) == 0;
    }
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

bool writePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    std::string bytes, error;
    return encodePng(image, bytes) && replaceFileAtomically(path, bytes, error);
}

bool readPng(const std::string& path, Image& image) {
    image = Image{};
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Surface rows may be padded up to pitch bytes, so each is copied alone: at width 3, row 2
    // takes 12 bytes to offset 24 whatever the pitch.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace eng::sdl
