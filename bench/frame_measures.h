// What a drawn frame asks of the rasteriser, and what filling pixels costs on this machine right
// now: shared by the frame benchmarks.
//
// frameGeometry() reads the runtime's own last draw list (the real textures, so batches split
// exactly where the renderer's do). FillReference times frames of plain full-screen blended quads
// through the same renderer against empty frames; the difference over their pixels is the cost
// of filling one megapixel, and a frame that fills F megapixels cannot cost less than F times it
// (its fill limit) unless some of its pixels are drawn without blending.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/backend/sdl/raw_geometry.h"
#include "engine/render_clip.h"
#include "engine/render_list.h"
#include "engine/runtime.h"

namespace benchframe {

// SDL's offscreen driver presents without flushing GL, so llvmpipe would put off the drawing of
// every frame (and hold its memory, about a megabyte a frame) until something reads pixels back.
// Finishing each frame puts its rasterisation into its own cost. The driver is already loaded by
// the runtime; this only looks the function up in it.
using GlFinish = void (*)();
inline GlFinish driverFinish() {
    static const GlFinish finish = [] {
        for (const char* lib : {"libGL.so.1", "libOpenGL.so.0"})
            if (void* handle = dlopen(lib, RTLD_NOW | RTLD_NOLOAD))
                if (void* f = dlsym(handle, "glFinish")) return reinterpret_cast<GlFinish>(f);
        return static_cast<GlFinish>(nullptr);
    }();
    return finish;
}

inline void finishDrawing() {
    if (GlFinish finish = driverFinish()) finish();
}

struct Geometry {
    double megapixels = 0;         // on-screen area of every triangle, overlaps counted each time
    double opaqueMegapixels = 0;   // the part of it drawn without blending
    double visibleMegapixels = 0;  // the part of it that shows something (RenderList::visiblePixels)
    double batches = 0;            // draw calls: runs of triangles with one texture and blend
    double quads = 0;
};

// The last frame the runtime drew or prepared, on its output of the given size.
inline Geometry frameGeometry(const eng::Runtime& runtime, eng::Size output) {
    Geometry g;
    const eng::RenderList* list = runtime.lastDrawList();
    if (!list) return g;
    g.batches = static_cast<double>(list->commands().size());
    g.quads = static_cast<double>(list->indices().size()) / 6;
    g.visibleMegapixels = list->visiblePixels() / 1e6;
    const eng::clip::Region screen(
        {{0, 0}, {output.width, 0}, {output.width, output.height}, {0, output.height}});
    const auto& v = list->vertices();
    const auto& idx = list->indices();
    std::vector<eng::clip::Polygon> inside;
    for (const eng::RenderCommand& c : list->commands()) {
        double area = 0;
        for (uint32_t i = 0; i + 2 < c.indexCount; i += 3) {
            eng::clip::Polygon tri;
            for (uint32_t k = 0; k < 3; ++k) {
                const eng::RenderVertex& p = v[c.firstVertex + idx[c.firstIndex + i + k]];
                tri.push_back({p.x, p.y, 0, 0});
            }
            inside.clear();
            eng::clip::keepInside(tri, screen, inside);
            for (const eng::clip::Polygon& piece : inside) area += std::fabs(eng::clip::signedArea(piece));
        }
        g.megapixels += area / 1e6;
        if (c.blend == eng::noBlending()) g.opaqueMegapixels += area / 1e6;
    }
    return g;
}

// Frames of kQuads full-screen quads of one picture, blended, against frames with nothing drawn;
// each cleared, presented and finished like a game frame. Call measure() between game frames so
// that both see the same machine load.
class FillReference {
  public:
    static constexpr int kQuads = 3;

    // picture: any picture of the asset roots; it is stretched over the screen.
    FillReference(eng::Runtime& runtime, const char* picture)
        : runtime_(runtime), raw_(runtime), picture_(picture) {}

    void measure() {
        using Clock = std::chrono::steady_clock;
        // Looked up each time: the page it is on may have been freed with a scene meanwhile.
        if (!raw_.useTexture(picture_)) return;
        buildQuads();
        const auto t0 = Clock::now();
        frame(0);
        const auto t1 = Clock::now();
        frame(kQuads);
        const auto t2 = Clock::now();
        emptySeconds_ += std::chrono::duration<double>(t1 - t0).count();
        fullSeconds_ += std::chrono::duration<double>(t2 - t1).count();
        ++samples_;
    }

    // Milliseconds of a frame with nothing drawn: clearing, presenting and finishing.
    double emptyFrameMs() const { return samples_ ? emptySeconds_ / samples_ * 1e3 : 0; }
    // Milliseconds per megapixel filled with blending; 0 before any measure().
    double msPerMegapixel() const {
        if (samples_ == 0 || pixelsPerQuad_ <= 0) return 0;
        const double extra = (fullSeconds_ - emptySeconds_) / samples_;
        return std::max(extra, 0.0) * 1e3 / (kQuads * pixelsPerQuad_ / 1e6);
    }

  private:
    void buildQuads() {
        const eng::Size out = runtime_.drawableSize();
        pixelsPerQuad_ = static_cast<double>(out.width) * out.height;
        const eng::PictureTexture& pic = raw_.picture();
        const eng::Color4B white{255, 255, 255, 255};
        vertices_.clear();
        indices_.clear();
        for (int q = 0; q < kQuads; ++q) {
            const int base = static_cast<int>(vertices_.size());
            vertices_.push_back({0, 0, white, pic.u0, pic.v0});
            vertices_.push_back({out.width, 0, white, pic.u1, pic.v0});
            vertices_.push_back({out.width, out.height, white, pic.u1, pic.v1});
            vertices_.push_back({0, out.height, white, pic.u0, pic.v1});
            for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
        }
    }

    void frame(int quads) {
        raw_.clear();
        if (quads > 0) raw_.draw(vertices_.data(), 4 * quads, indices_.data(), 6 * quads);
        raw_.present();
        finishDrawing();
    }

    eng::Runtime& runtime_;
    eng::sdl::RawGeometry raw_;
    const char* picture_;
    std::vector<eng::RenderVertex> vertices_;
    std::vector<int> indices_;
    double pixelsPerQuad_ = 0;
    double emptySeconds_ = 0, fullSeconds_ = 0;
    int samples_ = 0;
};

}  // namespace benchframe
