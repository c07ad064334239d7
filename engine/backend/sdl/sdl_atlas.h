// Pixels onto atlas pages: decoding a picture into one pixel layout, telling whether it is fully
// opaque, and copying it onto a page with its edges repeated around it.
#pragma once

#include <SDL.h>

#include <string>

namespace eng::sdl {

// Each picture on a page is surrounded by one row and column of copies of its edge pixels, so
// linear filtering at its border (which reads at most half a pixel beyond it) sees the picture's
// own edge, as on a texture of its own clamped to the edge, and never a neighbour, at any scale
// or rotation.
constexpr int kAtlasMargin = 1;

// The PNG file as RGBA32 (R, G, B, A bytes), or null when it cannot be read or is no PNG.
SDL_Surface* decodeRgba(const std::string& path);
// surface is RGBA32.
bool isFullyOpaque(const SDL_Surface* surface);
// Copies an RGBA32 surface onto the page with its top-left pixel at (x, y), and its edges once
// more around it (the margin).
bool uploadWithMargin(SDL_Texture* page, const SDL_Surface* surface, int x, int y);

}  // namespace eng::sdl
