// The asset provider of the SDL runtime: the core's look-up through the roots, with text sizes
// measured in the real font (the base class only estimates them).
#pragma once

#include "engine/assets.h"
#include "engine/backend/sdl/sdl_fonts.h"

namespace eng::sdl {

class SdlAssetProvider : public AssetProvider {
  public:
    explicit SdlAssetProvider(FontCache& fonts) : fonts_(fonts) {}
    // Falls back to the base estimate when the font is missing.
    Size textSize(const std::string& fontPath, float fontSize, const std::string& text) override;

  private:
    FontCache& fonts_;
};

}  // namespace eng::sdl
