/*
 * Moves pictures between files and tightly packed RGBA, 4 bytes a pixel, by way of SDL surfaces
 * that are freed before returning.
 */
#include "engine/backend/sdl/png_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace eng::sdl {

bool writePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    // The surface borrows the image's pixels without copying, so rgba must hold width * height * 4
    // bytes and outlive it; freeing the surface leaves them alone.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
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
    // Surface rows may be padded (pitch above w * 4), so each is copied by itself to close the
    // gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace eng::sdl
