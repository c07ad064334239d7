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
// the largest node count of the scene stack; fill_mpix, opaque_mpix, batches and quads what is
// drawn per frame, read from the renderer's own draw list (megapixels filled with overlaps
// counted, the part of them drawn without blending, draw calls, triangles / 2: what a software
// rasteriser's cost follows); rss_mb the resident memory afterwards.
// The fill floor: visible_mpix is what of those megapixels shows something (the pictures' pixels
// with alpha above zero at their size on screen, labels, particles and shapes whole; the draw
// list's visiblePixels()), fill_per_visible = fill_mpix / visible_mpix (1 would fill nothing
// transparent), and fill_screens = fill_mpix over the screen's own megapixels (how many times
// each screen pixel is touched).
// Every scene runs twice: /trimmed as the game draws (pictures through the outline of their
// visible pixels), then /boxes with every picture's whole box filled (RuntimeOptions::
// trimPictures off: the reference), so one run prints the table before and after.
// The fill limit: ref_ms_per_mpix is what filling one megapixel with plain full-screen blended
// quads costs, measured through the same renderer between this scene's frames (so under the same
// load); fill_limit_ms = fill_mpix x ref_ms_per_mpix, and fill_ratio = mean_ms / fill_limit_ms.
// empty_frame_ms is what the reference's frames cost with nothing on them (a software rasteriser
// wakes and waits for its threads every frame, whatever it draws), and floor_ratio = mean_ms /
// (empty_frame_ms + fill_limit_ms): the frame against that floor plus its fill.
// Targets: batches (and max_batches) at most 40 in every scene, fill_ratio at most 1.5 (a frame
// costs little more than filling its pixels), fill_per_visible at most 1.15 when trimmed (little
// of what is filled is transparent).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/level_registry.h"
#include "bench/bench_support.h"
#include "bench/frame_measures.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "frame/LevelLayer.h"
#include "game/scenes.h"
#include "menus/MainMenuScene.h"
#include "menus/RestScene.h"
#include "menus/SelectLevelScene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUpFrames = 10;
constexpr int kMinuteFrames = 3600;
constexpr int kFramesBetweenTaps = 20;
constexpr int kFramesBetweenGeometrySamples = 60;

constexpr int kFramesBetweenReferenceSamples = 30;
// Stretched over the screen for the fill reference.
constexpr const char* kReferencePicture = "MainMenu/back1.png";

void drawAndFinish(eng::Runtime& runtime) {
    runtime.render();
    benchframe::finishDrawing();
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
    // The resting scene: its close button quits when held, its corner button opens the gate.
    all.push_back({"RestScene",
                   [] { eng::director().runWithScene(RestScene::createScene()); },
                   {{1000, 640, 1280, 768}, {1140, 0, 1280, 130}}});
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

void BM_Frame(benchmark::State& state, const Subject& subject, bool trimmed) {
    eng::Runtime& runtime = drawingRuntime(trimmed);
    benchframe::FillReference reference(runtime, kReferencePicture);
    std::vector<double> frameMs, updateMs, fill, visible, opaque, batches, quads;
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
            if (const eng::RenderList* list = runtime.lastDrawList())
                batches.push_back(static_cast<double>(list->commands().size()));
            if (f % kFramesBetweenGeometrySamples == 0) {
                const benchframe::Geometry g = benchframe::frameGeometry(runtime, runtime.drawableSize());
                fill.push_back(g.megapixels);
                visible.push_back(g.visibleMegapixels);
                opaque.push_back(g.opaqueMegapixels);
                quads.push_back(g.quads);
            }
            if (f % kFramesBetweenReferenceSamples == kFramesBetweenReferenceSamples / 2) reference.measure();
        }
        eng::director().reset();
    }
    state.counters["mean_ms"] = mean(frameMs);
    state.counters["p99_ms"] = percentile(frameMs, 0.99);
    state.counters["update_ms"] = mean(updateMs);
    state.counters["update_p99_ms"] = percentile(updateMs, 0.99);
    state.counters["nodes"] = nodes;
    state.counters["fill_mpix"] = mean(fill);
    state.counters["visible_mpix"] = mean(visible);
    state.counters["fill_per_visible"] = mean(visible) > 0 ? mean(fill) / mean(visible) : 0;
    const eng::Size screen = runtime.drawableSize();
    const double screenMegapixels = static_cast<double>(screen.width) * screen.height / 1e6;
    state.counters["fill_screens"] = screenMegapixels > 0 ? mean(fill) / screenMegapixels : 0;
    state.counters["opaque_mpix"] = mean(opaque);
    state.counters["batches"] = mean(batches);
    state.counters["max_batches"] = batches.empty() ? 0 : *std::max_element(batches.begin(), batches.end());
    state.counters["quads"] = mean(quads);
    const double perMegapixel = reference.msPerMegapixel();
    const double limit = mean(fill) * perMegapixel;
    state.counters["ref_ms_per_mpix"] = perMegapixel;
    state.counters["empty_frame_ms"] = reference.emptyFrameMs();
    state.counters["fill_limit_ms"] = limit;
    state.counters["fill_ratio"] = limit > 0 ? mean(frameMs) / limit : 0;
    const double floor = reference.emptyFrameMs() + limit;
    state.counters["floor_ratio"] = floor > 0 ? mean(frameMs) / floor : 0;
    state.counters["rss_mb"] = residentMegabytes();
    if (!benchframe::driverFinish()) state.SetLabel("GL finish not found: drawing is not fully counted");
}

const bool kRegistered = [] {
    for (const Subject& s : subjects())
        for (const bool trimmed : {true, false})
            benchmark::RegisterBenchmark(("Frame/" + s.name + (trimmed ? "/trimmed" : "/boxes")).c_str(),
                                         BM_Frame, s, trimmed)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
