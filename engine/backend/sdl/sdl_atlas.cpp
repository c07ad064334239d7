#include "engine/backend/sdl/sdl_atlas.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/backend/sdl/sdl_files.h"

namespace eng::sdl {
namespace {

// PNG only, whatever SDL_image could read besides: the size check before decoding reads PNG
// headers, and a BMP, GIF, JPEG, QOI or SVG file claiming a huge size would take gigabytes (or crash
// the SVG reader) if it were decoded by content.
SDL_Surface* loadPng(const std::string& path) {
    SDL_RWops* rw = openForReading(path);
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_isPNG(rw) ? IMG_LoadPNG_RW(rw) : nullptr;
    SDL_RWclose(rw);
    return surface;
}

// The PNG library prints its own "libpng error: ..." line for a broken file before it gives up; the
// game's one warning (the caller's) says the same for a child's parent, so the library's line is dropped.
SDL_Surface* loadQuietly(const std::string& path) {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool quiet = saved >= 0 && devNull >= 0 && ::dup2(devNull, STDERR_FILENO) >= 0;
    SDL_Surface* surface = loadPng(path);
    if (quiet) {
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
    }
    if (devNull >= 0) ::close(devNull);
    if (saved >= 0) ::close(saved);
    return surface;
}

}  // namespace

SDL_Surface* decodeRgba(const std::string& path) {
    SDL_Surface* loaded = loadQuietly(path);
    if (!loaded) return nullptr;
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    // Colour keys and palettes become alpha here, so what is transparent stays transparent.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

bool isFullyOpaque(const SDL_Surface* surface) {
    const auto* base = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        const uint8_t* row = base + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// The picture straight from its pixels, then the margin: the rows above and below it (corners
// included) and the columns either side, each from the edge it repeats.
bool uploadWithMargin(SDL_Texture* page, const SDL_Surface* surface, int x, int y) {
    static_assert(kAtlasMargin == 1, "the margin is one pixel wide");
    const int w = surface->w, h = surface->h;
    const auto pixelAt = [surface](int px, int py) {
        uint32_t v;
        std::memcpy(
            &v,
            static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(py) * surface->pitch + px * 4,
            4);
        return v;
    };
    const SDL_Rect body{x, y, w, h};
    bool ok = SDL_UpdateTexture(page, &body, surface->pixels, surface->pitch) == 0;
    std::vector<uint32_t> row(static_cast<size_t>(w) + 2);
    for (int edge : {0, h - 1}) {
        row.front() = pixelAt(0, edge);
        for (int px = 0; px < w; ++px) row[px + 1] = pixelAt(px, edge);
        row.back() = pixelAt(w - 1, edge);
        const SDL_Rect r{x - 1, edge == 0 ? y - 1 : y + h, w + 2, 1};
        ok = SDL_UpdateTexture(page, &r, row.data(), (w + 2) * 4) == 0 && ok;
    }
    std::vector<uint32_t> column(static_cast<size_t>(h));
    for (int edge : {0, w - 1}) {
        for (int py = 0; py < h; ++py) column[py] = pixelAt(edge, py);
        const SDL_Rect r{edge == 0 ? x - 1 : x + w, y, 1, h};
        ok = SDL_UpdateTexture(page, &r, column.data(), 4) == 0 && ok;
    }
    return ok;
}

}  // namespace eng::sdl
