#include "engine/backend/sdl/sdl_atlas.h"

#include <SDL_image.h>

#include <cstring>
#include <vector>

namespace eng::sdl {

SDL_Surface* decodeRgba(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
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

bool uploadWithMargin(SDL_Texture* page, const SDL_Surface* surface, int x, int y) {
    const int w = surface->w, h = surface->h, m = kAtlasMargin;
    const int outW = w + 2 * m, outH = h + 2 * m;
    std::vector<uint32_t> out(static_cast<size_t>(outW) * outH);
    const auto* base = static_cast<const uint8_t*>(surface->pixels);
    for (int oy = 0; oy < outH; ++oy) {
        const int sy = oy < m ? 0 : (oy >= h + m ? h - 1 : oy - m);
        const auto* src = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(sy) * surface->pitch);
        uint32_t* dst = &out[static_cast<size_t>(oy) * outW];
        for (int k = 0; k < m; ++k) {
            dst[k] = src[0];
            dst[m + w + k] = src[w - 1];
        }
        std::memcpy(dst + m, src, static_cast<size_t>(w) * 4);
    }
    const SDL_Rect rect{x - m, y - m, outW, outH};
    return SDL_UpdateTexture(page, &rect, out.data(), outW * 4) == 0;
}

}  // namespace eng::sdl
