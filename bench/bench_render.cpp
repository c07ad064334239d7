// Frame cost of drawing N rotating 64 x 64 pictures on the headless runtime (offscreen video
// driver, OpenGL renderer): through the engine (director step, render list, submission, present)
// against the same quads computed by hand and sent straight with SDL_RenderGeometry.
//
//   tinymeadow_bench --benchmark_filter=Render
//
// EngineVsDirect runs both paths frame by frame and reports their ratio (target: at most 1.2 at
// N = 2,000). ListBuild is the engine's own share of a frame (step and draw list, no GPU).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/backend/sdl/png_io.h"
#include "engine/backend/sdl/raw_geometry.h"
#include "engine/director.h"
#include "engine/render_list.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPicture = "bench/quad.png";
constexpr float kSide = 64;
constexpr float kFrame = 1.0f / 60;

// One headless runtime for the whole run, over a root holding the benchmark's picture. Never
// shut down: the process ends with the run.
eng::Runtime& runtime() {
    static eng::Runtime* rt = [] {
        const fs::path root = fs::temp_directory_path() / ("tm_bench_render_" + std::to_string(::getpid()));
        fs::create_directories(root / "bench");
        eng::Image img;
        img.width = img.height = static_cast<int>(kSide);
        for (int i = 0; i < img.width * img.height; ++i) img.rgba.insert(img.rgba.end(), {240, 200, 40, 220});
        eng::sdl::writePng((root / kPicture).string(), img);
        auto* r = new eng::Runtime();
        eng::RuntimeOptions o;
        o.headless = true;
        o.drawHeadlessFrames = true;
        o.assetRoots = {root.string()};
        if (!r->init(o)) std::abort();
        return r;
    }();
    return *rt;
}

// Where each quad is and how fast it turns; the same for both paths.
struct Quad {
    float x, y, angle, spin;
};

std::vector<Quad> layout(int n) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> x(0, 1280), y(0, 768), a(0, 360), s(-3, 3);
    std::vector<Quad> q(static_cast<size_t>(n));
    for (Quad& k : q) k = {x(gen), y(gen), a(gen), s(gen)};
    return q;
}

class EnginePath {
  public:
    explicit EnginePath(int n) : quads_(layout(n)) {
        runtime();
        eng::director().reset();
        eng::Scene* scene = eng::Scene::create();
        for (const Quad& q : quads_) {
            eng::Sprite* s = eng::Sprite::create(kPicture);
            s->setPosition(q.x, q.y);
            s->setRotation(q.angle);
            scene->addChild(s);
            sprites_.push_back(s);
        }
        eng::director().runWithScene(scene);
    }
    ~EnginePath() { eng::director().reset(); }

    void update() {
        for (size_t i = 0; i < sprites_.size(); ++i)
            sprites_[i]->setRotation(sprites_[i]->rotation() + quads_[i].spin);
        eng::director().step(kFrame);
    }
    void frame() {
        update();
        runtime().render();
    }

  private:
    std::vector<Quad> quads_;
    std::vector<eng::Sprite*> sprites_;
};

class DirectPath {
  public:
    explicit DirectPath(int n) : quads_(layout(n)), raw_(runtime()) {
        raw_.useTexture(kPicture);
        vertices_.resize(quads_.size() * 4);
        for (int i = 0; i < n; ++i)
            for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(4 * i + k);
        const eng::Size out = runtime().drawableSize();
        sx_ = out.width / 1280;
        sy_ = out.height / 768;
        height_ = out.height;
    }

    void frame() {
        static const float cornerX[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, cornerY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        const eng::PictureTexture& pic = raw_.picture();  // the picture's part of its atlas page
        const float u[4] = {pic.u0, pic.u1, pic.u1, pic.u0}, v[4] = {pic.v1, pic.v1, pic.v0, pic.v0};
        for (size_t i = 0; i < quads_.size(); ++i) {
            Quad& q = quads_[i];
            q.angle += q.spin;
            const float rad = q.angle * 3.14159265f / 180;
            const float c = std::cos(rad), s = std::sin(rad);
            for (int k = 0; k < 4; ++k) {
                const float lx = cornerX[k] * kSide, ly = cornerY[k] * kSide;
                const float wx = q.x + lx * c + ly * s, wy = q.y - lx * s + ly * c;  // clockwise
                vertices_[4 * i + k] = {wx * sx_, height_ - wy * sy_, {255, 255, 255, 255}, u[k], v[k]};
            }
        }
        raw_.clear();
        raw_.draw(vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                  static_cast<int>(indices_.size()));
        raw_.present();
    }

  private:
    std::vector<Quad> quads_;
    eng::sdl::RawGeometry raw_;
    std::vector<eng::RenderVertex> vertices_;
    std::vector<int> indices_;
    float sx_ = 1, sy_ = 1, height_ = 768;
};

void BM_RenderEngineSprites(benchmark::State& state) {
    EnginePath engine(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) engine.frame();  // textures loaded, buffers grown
    for (auto _ : state) engine.frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RenderDirectQuads(benchmark::State& state) {
    DirectPath direct(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) direct.frame();
    for (auto _ : state) direct.frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The engine's own share of a frame, with no GPU: the director step and the draw list.
void BM_RenderListBuild(benchmark::State& state) {
    struct OneTexture : eng::TextureSource {
        eng::PictureTexture picture(const std::string&) override { return {1}; }
        eng::TextureId text(const std::string&, float, const std::string&) override { return 2; }
        eng::TextureId particleDot() override { return 3; }
    } textures;
    EnginePath engine(static_cast<int>(state.range(0)));
    eng::RenderList list;
    for (auto _ : state) {
        engine.update();
        list.build(eng::director().runningScene(), textures);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Both paths in turn, each frame timed on its own, so that both see the same machine load.
void BM_RenderEngineVsDirect(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    EnginePath engine(n);
    DirectPath direct(n);
    for (int i = 0; i < 10; ++i) {
        engine.frame();
        direct.frame();
    }
    double engineSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.frame();
        const auto t1 = Clock::now();
        direct.frame();
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        directSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / frames * 1e3;
    state.counters["direct_ms"] = directSeconds / frames * 1e3;
    state.counters["ratio"] = directSeconds > 0 ? engineSeconds / directSeconds : 0;
}

}  // namespace

BENCHMARK(BM_RenderEngineSprites)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDirectQuads)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderListBuild)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderEngineVsDirect)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
