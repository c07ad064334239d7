// One frame of the real ice-cream level at its busiest: all 100 balls in play, the cups at the
// end-of-game speed of 4.92 units a tick every 72 ticks, every lever pressed again the moment its
// swing ends (five balls a second, as fast as the level allows). Balls that miss stay in play below
// the screen, so after the warm-up the pool is spent: a dozen balls fall, lie in cups or fly into
// the mouth, the rest keep falling far below, and each eaten ball is dropped again at once.
// Measured as the director's step alone (rules, actions, physics) and with the headless runtime
// drawing and presenting each frame (offscreen video driver, OpenGL renderer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "app/globals.h"
#include "bench/bench_support.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/settings.h"
#include "levels/icecream_level.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class BusyIcecream {
  public:
    explicit BusyIcecream(bool drawn) : drawn_(drawn) {
        eng::director().reset();
        resetGlobals();
        curr_level = 14;
        eng::settings().openInMemory();
        if (drawn_) {
            drawingRuntime();
        } else {
            eng::audio().setBackend(nullptr);
            eng::assets().setRoots({TM_RESOURCES_DIR, TM_PACK_DIR});
        }
        eng::rng().seed(1);
        eng::director().runWithScene(icecream_level::createScene());
        level_ = findLevel();
        // The clock pops up; the first tap starts it (and the tick) half a second later.
        frames(60);
        eng::director().touchBegan({640, 200});
        eng::director().touchEnded({640, 200});
        frames(60);
        // Up to 40 s of pressing until the pool is spent (about 20 s at five balls a second).
        for (int f = 0; f < 60 * 40 && ballsInPlay() < icecream_level::kBalls; ++f) frame();
    }
    ~BusyIcecream() { eng::director().reset(); }

    void frame() {
        pressReadyLevers();
        eng::director().step(kFrame);
        holdAtEndOfGame();
        if (drawn_) drawingRuntime().render();
    }

    int ballsInPlay() const {
        int n = 0;
        for (const eng::Sprite* b : level_->balls) n += b->tag() == icecream_level::kBallInPlay;
        return n;
    }

  private:
    static icecream_level* findLevel() {
        for (eng::Node* child : eng::director().runningScene()->children())
            if (auto* l = dynamic_cast<icecream_level*>(child)) return l;
        std::abort();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::director().step(kFrame);
    }

    // A tap on every dispenser whose lever is ready, through the frame's touch routing.
    void pressReadyLevers() {
        for (int i = 0; i < icecream_level::kLevers; ++i) {
            if (!level_->lever_ready[i]) continue;
            const eng::Vec2 p{level_->dispensers[i]->x(), 600};
            eng::director().touchBegan(p);
            eng::director().touchEnded(p);
        }
    }

    // The busiest moment of a game is its end; keep it there: the clock never quite runs out,
    // the cups keep their last speed and interval, and the effect log does not grow for ever.
    void holdAtEndOfGame() {
        if (level_->clock_hand->rotation() > 350) level_->clock_hand->setRotation(300);
        level_->cup_speed = 4.92f;
        level_->cup_interval = 72;
        if (++sinceClear_ == 600) {
            eng::audio().clearLog();
            sinceClear_ = 0;
        }
    }

    bool drawn_;
    icecream_level* level_ = nullptr;
    int sinceClear_ = 0;
};

void runBusy(benchmark::State& state, bool drawn) {
    BusyIcecream game(drawn);
    int lowest = icecream_level::kBalls;
    for (auto _ : state) {
        game.frame();
        lowest = std::min(lowest, game.ballsInPlay());
    }
    state.counters["fewest_balls_in_play"] = lowest;
}

void BM_IcecreamBusiestFrameStep(benchmark::State& state) {
    runBusy(state, false);
}
BENCHMARK(BM_IcecreamBusiestFrameStep)->Unit(benchmark::kMillisecond);

void BM_IcecreamBusiestFrameDrawn(benchmark::State& state) {
    runBusy(state, true);
}
BENCHMARK(BM_IcecreamBusiestFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
