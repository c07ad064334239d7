// TTF fonts opened once per (path, point size) and kept until shutdown.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace eng::sdl {

class FontCache {
  public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // relPath is looked up through the asset roots. Null when the font is missing or unreadable:
    // one warning per font, and labels in it draw nothing.
    TTF_Font* get(const std::string& relPath, int pointSize);
    void clear();

  private:
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

// Point size used for a design font size (TTF sizes are whole points).
int pointSizeFor(float fontSize);

}  // namespace eng::sdl
