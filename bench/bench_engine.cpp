// One frame step of a busy scene: 5,000 sprites, each turning and moving on an endless action
// sequence and ticking a 1/48 s timer, as a mini-game full of pooled objects does.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/actions.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

// Fixed picture sizes: the benchmark measures the frame step, not the file system.
class FixedSizeAssets : public eng::AssetProvider {
  public:
    eng::Size pictureSize(const std::string&) override { return {64, 64}; }
};

void buildBusyScene(int sprites, int& ticks) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = scene->add(eng::Layer::create());
    for (int i = 0; i < sprites; ++i) {
        eng::Sprite* s = layer->add(eng::Sprite::create("bench/dot.png"));
        s->setPosition(float(i % 1280), float(i % 768));
        s->runAction(eng::act::repeatForever(
            eng::act::sequence(eng::act::moveBy(0.5f, {20, 0}), eng::act::rotateBy(0.5f, 90))));
        s->schedule("tick", 1.0f / 48, [&ticks](float) { ++ticks; });
    }
    eng::director().runWithScene(scene);
}

void BM_DirectorStep(benchmark::State& state) {
    eng::setAssetProvider(std::make_unique<FixedSizeAssets>());
    eng::director().reset();
    int ticks = 0;
    buildBusyScene(static_cast<int>(state.range(0)), ticks);
    eng::director().step(1.0f / 60);  // settles the new tree before timing
    for (auto _ : state) eng::director().step(1.0f / 60);
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    eng::director().reset();
    eng::setAssetProvider(nullptr);
}
BENCHMARK(BM_DirectorStep)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Building and releasing such a scene: what a replay or "next level" costs.
void BM_BuildAndReleaseScene(benchmark::State& state) {
    eng::setAssetProvider(std::make_unique<FixedSizeAssets>());
    eng::director().reset();
    int ticks = 0;
    for (auto _ : state) {
        buildBusyScene(static_cast<int>(state.range(0)), ticks);
        eng::director().reset();
    }
    eng::setAssetProvider(nullptr);
}
BENCHMARK(BM_BuildAndReleaseScene)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
