// One frame of the running pinball level with all three balls in play: the director's step with
// the level's per-frame hold and 1/24 s tick, the bumper kicks with their popups, the triangles'
// flashes and the physics world at speed 2. A ball that falls out is thrown back in, and the
// flippers are tapped now and then, so the table stays as busy as a game at its fullest.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/globals.h"
#include "app/level_registry.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "game/scenes.h"
#include "levels/Pinball_level.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kBallRadius = 42;

Pinball_level* runningPinball() {
    for (eng::Node* child : eng::director().runningScene()->children())
        if (auto* level = dynamic_cast<Pinball_level*>(child)) return level;
    return nullptr;
}

// The level over an empty stand-in for the level list, launched and played past the post's return.
Pinball_level* startPinball() {
    eng::director().reset();
    resetGlobals();
    eng::settings().openInMemory();
    eng::audio().setBackend(nullptr);
    eng::rng().seed(1);
    eng::assets().setRoots({TM_RESOURCES_DIR, TM_PACK_DIR});
    registerGameScenes();
    eng::director().runWithScene(eng::Scene::create());
    level_picked_push(7);
    eng::director().step(kFrame);
    eng::director().touchBegan({640, 300});
    eng::director().step(kFrame);
    eng::director().touchEnded({640, 300});
    for (int f = 0; f < 200; ++f) eng::director().step(kFrame);
    return runningPinball();
}

// Lost balls come back from the middle at launch speed, each at another angle.
void keepBallsInPlay(Pinball_level* level, int& thrown) {
    for (eng::Sprite* ball : level->balls) {
        if (ball->y() > -kBallRadius) continue;
        const float a = eng::degToRad(40.0f + 20 * (thrown++ % 6));
        ball->setPosition(694, 200);
        ball->physicsBody()->setVelocity({1500 * std::cos(a), 1500 * std::sin(a)});
    }
}

void BM_PinballLevelFrameThreeBalls(benchmark::State& state) {
    Pinball_level* level = startPinball();
    int frame = 0, thrown = 0;
    for (auto _ : state) {
        keepBallsInPlay(level, thrown);
        if (++frame % 20 == 0) {
            const eng::Vec2 at{frame % 40 == 0 ? 300.0f : 1000.0f, 150};
            eng::director().touchBegan(at);
            eng::director().touchEnded(at);
        }
        eng::director().step(kFrame);
    }
    benchmark::DoNotOptimize(level->score);
    state.counters["points"] = level->score;
    eng::director().reset();
    eng::audio().clearLog();
}
BENCHMARK(BM_PinballLevelFrameThreeBalls)->Unit(benchmark::kMicrosecond);

}  // namespace
