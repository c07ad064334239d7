// GPU textures for the render list: pictures cached by path, rasterised label texts, the
// placeholder for missing pictures and the soft particle dot.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/render_list.h"

namespace eng::sdl {

class TextureCache : public TextureSource {
  public:
    TextureCache(SDL_Renderer* renderer, FontCache& fonts);
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    TextureId picture(const std::string& relPath) override;
    TextureId text(const std::string& fontPath, float fontSize, const std::string& text) override;
    TextureId particleDot() override;

    // Null for kNoTexture (untextured drawing).
    SDL_Texture* get(TextureId id) const { return id == kNoTexture ? nullptr : slots_[id - 1]; }
    // Texts are rasterised at this many pixels per design unit, so they stay sharp in a large window.
    void setTextScale(float pixelsPerUnit);
    // Call once per drawn frame: texts not drawn for a while are released.
    void endFrame();

  private:
    struct TextEntry {
        TextureId id;
        uint64_t lastUsed;
    };

    TextureId store(SDL_Texture* texture);
    void release(TextureId id);
    TextureId fromSurface(SDL_Surface* surface);
    TextureId loadPicture(const std::string& relPath);
    TextureId placeholder(const std::string& relPath);
    TTF_Font* labelFont();

    SDL_Renderer* renderer_;
    FontCache& fonts_;
    std::vector<SDL_Texture*> slots_;  // id - 1
    std::vector<TextureId> freeIds_;
    std::unordered_map<std::string, TextureId> pictures_;  // by relative path
    std::unordered_map<std::string, TextureId> files_;     // by resolved path
    std::unordered_map<std::string, TextEntry> texts_;
    TextureId dot_ = kNoTexture;
    float textScale_ = 1;
    uint64_t frame_ = 0;
    bool labelFontSearched_ = false;
    std::string labelFontPath_;
};

}  // namespace eng::sdl
