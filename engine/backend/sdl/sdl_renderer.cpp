#include "engine/backend/sdl/sdl_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace eng::sdl {
namespace {

// The vertex array goes to SDL as it is; keep its layout SDL's.
static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex), "RenderVertex must match SDL_Vertex");
static_assert(offsetof(RenderVertex, color) == offsetof(SDL_Vertex, color), "colour offset");
static_assert(offsetof(RenderVertex, u) == offsetof(SDL_Vertex, tex_coord), "uv offset");
static_assert(sizeof(Color4B) == sizeof(SDL_Color), "colour size");

SDL_Renderer* tryCreate(SDL_Window* window, const char* driver, Uint32 flags) {
    if (driver)
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    else
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    // SDL turns batching off when a driver is named unless told otherwise; we never touch the
    // GL state behind its back, so batching is safe and much faster.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    return SDL_CreateRenderer(window, -1, flags);
}

SDL_BlendFactor factorFor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One:
            return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return SDL_BLENDFACTOR_DST_COLOR;
    }
    return SDL_BLENDFACTOR_ONE;
}

using GlFlushFn = void (*)();

GlFlushFn offscreenFlush(SDL_Renderer* r) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") != 0) return nullptr;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return nullptr;
    return reinterpret_cast<GlFlushFn>(SDL_GL_GetProcAddress("glFlush"));
}

}  // namespace

AffineTransform designToOutput(Size design, Size output) {
    AffineTransform t;
    t.a = output.width / design.width;
    t.d = -output.height / design.height;
    t.ty = output.height;
    return t;
}

SDL_BlendMode blendModeFor(BlendFunc f) {
    using F = BlendFactor;
    if (f.src == F::SrcAlpha && f.dst == F::OneMinusSrcAlpha) return SDL_BLENDMODE_BLEND;
    if (f.src == F::SrcAlpha && f.dst == F::One) return SDL_BLENDMODE_ADD;
    if (f.src == F::One && f.dst == F::Zero) return SDL_BLENDMODE_NONE;
    return SDL_ComposeCustomBlendMode(factorFor(f.src), factorFor(f.dst), SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD);
}

std::unique_ptr<Renderer> Renderer::create(SDL_Window* window, bool vsync, FontCache& fonts, bool atlases,
                                           bool trimming) {
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = tryCreate(window, "opengl", accelerated);
    if (!r) r = tryCreate(window, nullptr, accelerated);
    if (!r) {
        warn(std::string("no accelerated renderer (") + SDL_GetError() +
             "); falling back to the slow software one");
        r = tryCreate(window, "software", SDL_RENDERER_SOFTWARE);
    }
    if (!r) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(r, fonts, atlases, trimming));
}

Renderer::Renderer(SDL_Renderer* r, FontCache& fonts, bool atlases, bool trimming)
    : renderer_(r), flushAfterPresent_(offscreenFlush(r)) {
    textures_ = std::make_unique<TextureCache>(r, fonts, largestTextureSide(), atlases, trimming);
    releaseListener_ = director().addSceneReleasedListener([this](const Scene& s) {
        const Node* released = &s;
        if (released == preloadedFor_) preloadedFor_ = nullptr;
        textures_->sceneReleased(released, s.keepsPictures());
    });
}

int Renderer::largestTextureSide() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return 0;
    return std::min(info.max_texture_width, info.max_texture_height);
}

Renderer::~Renderer() {
    director().removeSceneReleasedListener(releaseListener_);
    textures_.reset();  // textures die before their renderer
    SDL_DestroyRenderer(renderer_);
}

Size Renderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// A frame that opens with an opaque picture over the whole output is not cleared first: every
// pixel is drawn over anyway, and a software rasteriser spends as long clearing the screen as
// filling it with a picture.
void Renderer::draw(Node* root, Size designSize) {
    const bool built = build(root, designSize);
    if (!built || !list_.opensWithOpaqueCover()) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (built) submit();
    textures_->endFrame();
}

void Renderer::prepare(Node* root, Size designSize) {
    build(root, designSize);
    textures_->endFrame();
}

bool Renderer::build(Node* root, Size designSize) {
    list_.clear();
    const Size out = outputSize();
    if (!root || out.width <= 0 || out.height <= 0) return false;
    textures_->setTextScale(out.height / designSize.height);
    const auto* scene = dynamic_cast<const Scene*>(root);
    textures_->setScene(static_cast<const Node*>(root), scene && !scene->keepsPictures());
    if (root != preloadedFor_) {
        preloadedFor_ = root;
        textures_->preload(picturesIn(root));
        textures_->packPending();
    }
    const AffineTransform view = designToOutput(designSize, out);
    const Rect visible(0, 0, out.width, out.height);
    list_.build(root, *textures_, view, &visible);
    // Pictures seen for the first time were only decoded during the build; now they are on a page.
    if (textures_->packPending()) list_.build(root, *textures_, view, &visible);
    return true;
}

void Renderer::submit() {
    const std::vector<RenderVertex>& v = list_.vertices();
    const std::vector<int>& idx = list_.indices();
    for (const RenderCommand& c : list_.commands()) {
        SDL_Texture* t = textures_->get(c.texture);
        const SDL_BlendMode mode = blendModeFor(c.blend);
        if (t)
            SDL_SetTextureBlendMode(t, mode);
        else
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        const RenderVertex* first = &v[c.firstVertex];
        SDL_RenderGeometryRaw(renderer_, t, &first->x, sizeof(RenderVertex),
                              reinterpret_cast<const SDL_Color*>(&first->color), sizeof(RenderVertex),
                              &first->u, sizeof(RenderVertex), static_cast<int>(c.vertexCount),
                              &idx[c.firstIndex], static_cast<int>(c.indexCount), sizeof(int));
    }
}

// SDL's offscreen driver never flushes GL at present, so the software driver would queue frame
// after frame (growing by about a megabyte a frame) instead of drawing them. A window system
// flushes at its swap; offscreen we do it ourselves.
void Renderer::present() {
    SDL_RenderPresent(renderer_);
    if (flushAfterPresent_) flushAfterPresent_();
}

bool Renderer::readPixels(Image& out) const {
    const Size size = outputSize();
    out.width = static_cast<int>(size.width);
    out.height = static_cast<int>(size.height);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (out.rgba.empty()) return false;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) != 0)
        return false;
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace eng::sdl
