// GPU textures for the render list: pictures on atlas pages, rasterised label texts, the
// placeholder for missing pictures and the soft particle dot.
//
// Pictures are decoded the first time they are asked for and put on atlas pages together with
// every other picture first asked for in the same frame (or preloaded for the same scene), so a
// scene's pictures share one or a few textures and its sprites batch across pictures. Each page
// remembers which scenes drew from it; when a scene is released, the pages no scene on the stack
// uses any more are freed, except those of scenes that keep their pictures (the menus).
// Real art still replaces a generated picture file by file: pages are built at load time from
// whatever file the asset roots give for each path.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/atlas_packer.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/render_list.h"

namespace eng::sdl {

class TextureCache : public TextureSource {
  public:
    // largestSide: the largest texture side the renderer takes (pages are at most this big).
    // Without atlases every picture gets a texture of its own and none counts as opaque. With
    // trimming a picture's quad covers only the outline of its visible pixels.
    TextureCache(SDL_Renderer* renderer, FontCache& fonts, int largestSide, bool atlases = true,
                 bool trimming = true);
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // A picture not seen before has no texture yet (kNoTexture) until the next packPending().
    PictureTexture picture(const std::string& relPath) override;
    TextureId text(const std::string& fontPath, float fontSize, const std::string& text) override;
    TextureId particleDot() override;

    // Null for kNoTexture (untextured drawing).
    SDL_Texture* get(TextureId id) const { return id == kNoTexture ? nullptr : slots_[id - 1].texture; }
    // Texts are rasterised at this many pixels per design unit, so they stay sharp in a large window.
    void setTextScale(float pixelsPerUnit);
    // Call once per drawn frame: texts not drawn for a while are released.
    void endFrame();

    // ---- pictures and scenes ----
    // The scene drawn from now on (any stable token; null for none): pages looked up count as
    // used by it, and pages made from now on belong to it. ownCopies: small pictures that other
    // scenes' pages hold get a copy on this scene's page when it is preloaded, so its sprites stay
    // on its own pages (not for scenes that keep their pictures: copies would pile up).
    void setScene(const void* scene, bool ownCopies = false);
    // Queues the listed pictures that are not loaded yet (or need the scene's own copy) for the
    // next packPending().
    void preload(const std::vector<std::string>& relPaths);
    // Puts every picture asked for since the last call on new atlas pages, laid out by the sizes
    // in the files' headers and decoded one at a time onto them. True when there were any: a draw
    // list built meanwhile must be built again.
    bool packPending();
    // scene has been released: pages that no other scene drew from are freed, unless keep (the
    // scene keeps its pictures), which keeps every page it drew from for good.
    void sceneReleased(const void* scene, bool keep);

    struct Stats {
        int pages = 0;          // textures holding pictures
        int pictures = 0;       // pictures on them (two paths of one file count twice)
        int64_t pageBytes = 0;  // their pixels, 4 bytes each
        int texts = 0;          // rasterised label texts
    };
    Stats stats() const;
    bool isLoaded(const std::string& relPath) const { return pictures_.count(relPath) != 0; }

  private:
    struct Slot {
        SDL_Texture* texture = nullptr;
        bool page = false;            // holds pictures and lives as long as the scenes drawing from it
        bool kept = false;            // a scene that keeps its pictures drew from it
        const void* owner = nullptr;  // the scene it was made for
        int64_t bytes = 0;
        std::vector<const void*> users;  // scenes that drew from it
        const void* lastUser = nullptr;  // to skip the search on every look-up
    };
    struct TextEntry {
        TextureId id;
        uint64_t lastUsed;
    };
    // A picture waiting for its page, and every path that shows it.
    struct Pending {
        std::vector<std::string> paths;
        std::string file;  // empty: missing, shown as a placeholder
        int width, height;
        bool copy;  // a second place for a picture already on another scene's page
    };
    // Where a picture is shown from: one place, or also a copy on the running game's own page.
    using Places = std::vector<PictureTexture>;

    TextureId store(SDL_Texture* texture, bool page, int64_t bytes);
    void release(TextureId id);
    TextureId fromSurface(SDL_Surface* surface);
    PictureTexture load(const std::string& relPath);
    void copyIfSmall(const std::string& relPath);
    const PictureTexture* ownCopy(const Places& places) const;
    PictureTexture upload(const Pending& p, const atlas::Placement& at, const std::vector<TextureId>& pages,
                          const std::vector<atlas::PageSize>& sizes);
    SDL_Surface* placeholder(const std::string& relPath);
    TTF_Font* labelFont();
    void markUsed(TextureId id);
    TextureId newPage(int width, int height);
    void freePage(TextureId id);

    SDL_Renderer* renderer_;
    FontCache& fonts_;
    int largestSide_;
    bool atlases_;
    bool trimming_;
    std::vector<Slot> slots_;  // id - 1
    std::vector<TextureId> freeIds_;
    std::unordered_map<std::string, Places> pictures_;         // by relative path
    std::unordered_map<std::string, std::string> fileOwners_;  // resolved file -> first path showing it
    std::vector<Pending> pending_;
    std::unordered_map<std::string, TextEntry> texts_;
    const void* scene_ = nullptr;
    bool ownCopies_ = false;
    TextureId dot_ = kNoTexture;
    float textScale_ = 1;
    uint64_t frame_ = 0;
    bool labelFontSearched_ = false;
    std::string labelFontPath_;
};

}  // namespace eng::sdl
