/*
 * Opens fonts on demand and hands out pointers the cache keeps owning. Failures are stored as
 * null, so a missing font is not looked up again until clear.
 */
#include "engine/backend/sdl/sdl_fonts.h"

#include <algorithm>
#include <cmath>

#include "engine/assets.h"
#include "engine/backend/sdl/sdl_files.h"

namespace eng::sdl {

FontCache::~FontCache() {
    clear();
}

TTF_Font* FontCache::get(const std::string& relPath, int pointSize) {
    const auto key = std::make_pair(relPath, pointSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    const std::string path = assets().resolve(relPath);  // warns when missing
    if (!path.empty()) {
        font = TTF_OpenFontRW(openForReading(path), /*freesrc=*/1, pointSize);
        if (!font)
            warnOnce("cannot open font " + relPath + " (" + TTF_GetError() + "); its labels stay blank");
    }
    fonts_.emplace(key, font);
    return font;
}

// Pointers from get dangle afterwards. Must run before TTF_Quit.
void FontCache::clear() {
    for (auto& entry : fonts_)
        if (entry.second) TTF_CloseFont(entry.second);
    fonts_.clear();
}

int pointSizeFor(float fontSize) {
    // Rounds halves away from zero, with a floor of 1: 12.5 gives 13, 0.3 gives 1.
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

}  // namespace eng::sdl
