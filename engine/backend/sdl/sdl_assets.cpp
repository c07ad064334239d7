/*
 * Measures text in the cached font at the size pointSizeFor gives, and also uses the base estimate
 * if SDL_ttf cannot measure it.
 */
#include "engine/backend/sdl/sdl_assets.h"

namespace eng::sdl {

Size SdlAssetProvider::textSize(const std::string& fontPath, float fontSize, const std::string& text) {
    TTF_Font* font = fonts_.get(fontPath, pointSizeFor(fontSize));
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return AssetProvider::textSize(fontPath, fontSize, text);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace eng::sdl
