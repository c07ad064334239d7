// Frame cost of every mini-game in the level table and of the two menus, over a scripted minute of
// play: a tap at a random place every third of a second (never on the pause button, and never on
// a menu button that would leave the scene), 3,600 frames of 1/60 s, each one stepped by the
// director and drawn and presented by the headless runtime (offscreen video driver, OpenGL
// renderer, 1280 x 768) and finished (see drawAndFinish). Ten frames before the minute load the
// pictures and are not counted.
//
//   tinymeadow_bench --benchmark_filter=Frame/
//
// Counters, in milliseconds per frame: mean_ms and p99_ms (update and draw), update_ms and
// update_p99_ms (the director's step alone: rules, actions, timers, particles, physics); nodes is
// the largest node count of the scene stack; fill_mpix, batches and quads what is drawn per frame
// (megapixels filled with overlaps counted, draw calls, textured quads: what a software
// rasteriser's cost follows); rss_mb the resident memory afterwards.
// Target: mean_ms under 4 on this kind of machine.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/level_registry.h"
#include "bench/bench_support.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/render_clip.h"
#include "engine/render_list.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "frame/LevelLayer.h"
#include "game/scenes.h"
#include "menus/MainMenuScene.h"
#include "menus/SelectLevelScene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUpFrames = 10;
constexpr int kMinuteFrames = 3600;
constexpr int kFramesBetweenTaps = 20;
constexpr int kFramesBetweenGeometrySamples = 60;

// SDL's offscreen driver presents without flushing GL, so llvmpipe would put off the drawing of
// every frame (and hold its memory, about a megabyte a frame) until something reads pixels back.
// Finishing each frame puts its rasterisation into its own cost. The driver is already loaded by
// the runtime; this only looks the function up in it.
using GlFinish = void (*)();
GlFinish driverFinish() {
    static const GlFinish finish = [] {
        for (const char* lib : {"libGL.so.1", "libOpenGL.so.0"})
            if (void* handle = dlopen(lib, RTLD_NOW | RTLD_NOLOAD))
                if (void* f = dlsym(handle, "glFinish")) return reinterpret_cast<GlFinish>(f);
        return static_cast<GlFinish>(nullptr);
    }();
    return finish;
}

void drawAndFinish(eng::Runtime& runtime) {
    runtime.render();
    if (GlFinish finish = driverFinish()) finish();
}

struct Box {
    float left, bottom, right, top;
    bool contains(eng::Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};

// One thing to measure: how its scene stack is made and where taps must not land.
struct Subject {
    std::string name;
    std::function<void()> start;
    std::vector<Box> avoid;
};

const Box kPauseButton{1150, 650, 1280, 768};

std::vector<Subject> subjects() {
    registerGameScenes();
    std::vector<Subject> all;
    // The main menu's buttons leave it (play), quit when held (close) or open a browser.
    all.push_back({"MainMenuScene",
                   [] { eng::director().runWithScene(MainMenuScene::createScene()); },
                   {{750, 254, 1050, 554}, {0, 640, 1280, 768}, {0, 0, 1280, 120}}});
    // The level list's centre box starts a game and its back button leaves; taps elsewhere scroll.
    all.push_back({"SelectLevelScene",
                   [] { eng::director().runWithScene(SelectLevelScene::createScene()); },
                   {{416, 148, 864, 620}, {0, 660, 120, 768}}});
    for (int i = 0; i < kLevelCount; ++i) {
        all.push_back({levelInfo(i).className,
                       [i] {
                           eng::director().runWithScene(SelectLevelScene::createScene());
                           eng::director().step(kFrame);
                           level_picked_push(i);
                       },
                       {kPauseButton}});
    }
    return all;
}

LevelLayer* runningLevel() {
    eng::Scene* s = eng::director().runningScene();
    if (!s) return nullptr;
    for (eng::Node* child : s->children())
        if (auto* l = dynamic_cast<LevelLayer*>(child)) return l;
    return nullptr;
}

int countNodes() {
    int n = 0;
    for (eng::Scene* s : eng::director().sceneStack()) s->walkSubtree([&n](eng::Node*) { ++n; });
    return n;
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * 4096 / (1 << 20);
}

// Names every picture and text with a texture id of its own, as the runtime's cache does, so that
// batches split where the real ones do.
class NamedTextures : public eng::TextureSource {
  public:
    eng::TextureId picture(const std::string& path) override { return id("p:" + path); }
    eng::TextureId text(const std::string& font, float size, const std::string& text) override {
        return id("t:" + font + std::to_string(size) + text);
    }
    eng::TextureId particleDot() override { return id("dot"); }

  private:
    eng::TextureId id(const std::string& key) {
        auto it = ids_.emplace(key, static_cast<eng::TextureId>(ids_.size() + 1)).first;
        return it->second;
    }
    std::map<std::string, eng::TextureId> ids_;
};

struct Geometry {
    double megapixels = 0;  // on-screen area of every triangle, overlaps counted each time
    double batches = 0;     // draw calls: runs of triangles with one texture and blend
    double quads = 0;
};

// What the rasteriser is given for the running scene at 1280 x 768; a software rasteriser's cost
// follows the pixels filled, its per-draw and per-vertex work the batches and quads.
Geometry sceneGeometry(eng::TextureSource& textures) {
    static eng::RenderList list;
    Geometry g;
    eng::Scene* scene = eng::director().runningScene();
    if (!scene) return g;
    list.build(scene, textures);
    g.batches = static_cast<double>(list.commands().size());
    g.quads = static_cast<double>(list.indices().size()) / 6;
    const eng::clip::Region screen({{0, 0}, {1280, 0}, {1280, 768}, {0, 768}});
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    std::vector<eng::clip::Polygon> inside;
    double area = 0;
    for (const eng::RenderCommand& c : list.commands()) {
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
    }
    g.megapixels = area / 1e6;
    return g;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// Random taps, one every kFramesBetweenTaps frames, outside the subject's boxes; none once a
// mini-game's panel is up (its buttons would leave the game).
class Tapper {
  public:
    Tapper(const Subject& s, unsigned seed) : avoid_(s.avoid), gen_(seed) {}

    void beforeFrame(int frame) {
        const LevelLayer* level = runningLevel();
        if (level && level->is_finished) return;
        if (frame % kFramesBetweenTaps == 0) {
            at_ = pick();
            eng::director().touchBegan(at_);
            down_ = true;
        } else if (down_) {
            eng::director().touchEnded(at_);
            down_ = false;
        }
    }

  private:
    eng::Vec2 pick() {
        std::uniform_real_distribution<float> x(0, 1280), y(0, 768);
        for (;;) {
            const eng::Vec2 p{x(gen_), y(gen_)};
            if (std::none_of(avoid_.begin(), avoid_.end(), [&](const Box& b) { return b.contains(p); }))
                return p;
        }
    }

    std::vector<Box> avoid_;
    std::mt19937 gen_;
    eng::Vec2 at_;
    bool down_ = false;
};

void BM_Frame(benchmark::State& state, const Subject& subject) {
    eng::Runtime& runtime = drawingRuntime();
    std::vector<double> frameMs, updateMs, fill, batches, quads;
    NamedTextures textures;
    int nodes = 0;
    for (auto _ : state) {
        eng::director().reset();
        resetGlobals();
        eng::settings().openInMemory();
        eng::rng().seed(1);
        eng::ParticleSystem::seedAll(1);
        subject.start();
        for (int f = 0; f < kWarmUpFrames; ++f) {
            eng::director().step(kFrame);
            drawAndFinish(runtime);
        }
        Tapper tapper(subject, 7);
        for (int f = 0; f < kMinuteFrames; ++f) {
            tapper.beforeFrame(f);
            const auto t0 = Clock::now();
            eng::director().step(kFrame);
            const auto t1 = Clock::now();
            drawAndFinish(runtime);
            const auto t2 = Clock::now();
            updateMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            nodes = std::max(nodes, countNodes());
            if (f % kFramesBetweenGeometrySamples == 0) {
                const Geometry g = sceneGeometry(textures);
                fill.push_back(g.megapixels);
                batches.push_back(g.batches);
                quads.push_back(g.quads);
            }
        }
        eng::director().reset();
    }
    state.counters["mean_ms"] = mean(frameMs);
    state.counters["p99_ms"] = percentile(frameMs, 0.99);
    state.counters["update_ms"] = mean(updateMs);
    state.counters["update_p99_ms"] = percentile(updateMs, 0.99);
    state.counters["nodes"] = nodes;
    state.counters["fill_mpix"] = mean(fill);
    state.counters["batches"] = mean(batches);
    state.counters["quads"] = mean(quads);
    state.counters["rss_mb"] = residentMegabytes();
    if (!driverFinish()) state.SetLabel("GL finish not found: drawing is not fully counted");
}

const bool kRegistered = [] {
    for (const Subject& s : subjects())
        benchmark::RegisterBenchmark(("Frame/" + s.name).c_str(), BM_Frame, s)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
