// The SDL renderer on its OpenGL backend: draws a render list with SDL_RenderGeometry, one call
// per batch, stretching the design area over the whole output (exact fit, x and y apart).
// Before a scene's first frame every picture in its tree is loaded onto atlas pages at once;
// pictures first seen later go on pages of their own frame. Released scenes free their pages
// through the texture cache.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/backend/sdl/sdl_textures.h"
#include "engine/render_list.h"
#include "engine/runtime.h"

namespace eng {
class Node;
}

namespace eng::sdl {

class Renderer {
  public:
    // Prefers the "opengl" driver, then any accelerated one; the software renderer only when
    // nothing else works (with a warning: it is far too slow for the game). Null on failure.
    // atlases, trimming: see RuntimeOptions::pictureAtlases and trimPictures.
    static std::unique_ptr<Renderer> create(SDL_Window* window, bool vsync, FontCache& fonts,
                                            bool atlases = true, bool trimming = true);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* get() const { return renderer_; }
    Size outputSize() const;
    TextureCache& textures() { return *textures_; }
    // The largest texture side the driver accepts (0 when it does not say).
    int largestTextureSide() const;

    // Clears and draws root (the running scene; may be null) into the back buffer.
    void draw(Node* root, Size designSize);
    // Builds root's draw list (loading its pictures and texts) without drawing it.
    void prepare(Node* root, Size designSize);
    void present();
    // The back buffer as drawn by the last draw(), alpha forced opaque.
    bool readPixels(Image& out) const;
    // The list of the last draw() or prepare(), in output pixels.
    const RenderList& lastList() const { return list_; }

  private:
    Renderer(SDL_Renderer* r, FontCache& fonts, bool atlases, bool trimming);
    bool build(Node* root, Size designSize);
    void submit();

    SDL_Renderer* renderer_;
    void (*flushAfterPresent_)() = nullptr;  // set for the offscreen video driver
    std::unique_ptr<TextureCache> textures_;
    RenderList list_;
    const Node* preloadedFor_ = nullptr;  // the scene whose pictures were last preloaded
    int releaseListener_ = 0;
};

// Maps design units (origin bottom-left, y up) onto an output of the given pixel size (origin
// top-left, y down), stretching x and y independently.
AffineTransform designToOutput(Size design, Size output);

SDL_BlendMode blendModeFor(BlendFunc f);

}  // namespace eng::sdl
