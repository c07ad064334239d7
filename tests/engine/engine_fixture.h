// Shared set-up for engine tests: a clean director, a fixed random seed, settings in memory and
// asset sizes that need no files (every picture 100 x 50 unless a test names another size).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 60;

class FakeAssets : public eng::AssetProvider {
  public:
    std::map<std::string, eng::Size> sizes;
    eng::Size pictureSize(const std::string& path) override {
        auto it = sizes.find(path);
        return it == sizes.end() ? eng::Size{100, 50} : it->second;
    }
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::director().reset();
        eng::rng().seed(12345);
        eng::settings().openInMemory();
        eng::audio().setBackend(nullptr);
        eng::audio().clearLog();
        auto a = std::make_unique<FakeAssets>();
        fakeAssets = a.get();
        eng::setAssetProvider(std::move(a));
    }
    void TearDown() override {
        eng::director().reset();
        eng::setAssetProvider(nullptr);
    }

    // A running scene holding one layer; the layer is where tests put their nodes.
    eng::Layer* runLayer() {
        eng::Scene* s = eng::Scene::create();
        eng::Layer* l = eng::Layer::create();
        s->addChild(l);
        eng::director().runWithScene(s);
        return l;
    }
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) eng::director().step(dt);
    }

    FakeAssets* fakeAssets = nullptr;
};

}  // namespace enginetest
