// What the hint hand costs a frame: the director's step over 20 s of a game with the hand on and
// off, no drawing. The hand reads the screen's nodes a few times a frame, so the busiest trees
// (the alien's meadow, the worms' pools) show its price.
//
//   tinymeadow_bench --benchmark_filter=HintUpdate
//
// Counter: update_ms, the mean step in milliseconds. Target: the hand adds under 0.1 ms a frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/globals.h"
#include "app/hint_switch.h"
#include "app/level_registry.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "game/scenes.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 1200;

void BM_HintUpdate(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool hints = state.range(1) != 0;
    registerGameScenes();
    eng::settings().openInMemory();
    eng::assets().setRoots({TM_RESOURCES_DIR, TM_PACK_DIR});
    setHintsOffForRun(!hints);
    double total = 0;
    for (auto _ : state) {
        eng::director().reset();
        resetGlobals();
        eng::rng().seed(1);
        eng::ParticleSystem::seedAll(1);
        eng::director().runWithScene(eng::Scene::create());
        level_picked_push(level);
        eng::director().step(kFrame);
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) eng::director().step(kFrame);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["update_ms"] = total / (kFrames * static_cast<double>(state.iterations()));
    eng::director().reset();
    setHintsOffForRun(false);
}
BENCHMARK(BM_HintUpdate)
    ->ArgNames({"level", "hints"})
    ->ArgsProduct({{0, 1, 14}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
