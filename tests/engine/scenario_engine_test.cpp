// A small game built on the engine alone and driven headless: fixed 1/60 s frames, a seeded
// generator, taps given in window pixels. It steers a saucer with a 1/48 s tick, spawns a rising
// popup every second and restarts itself from its exit button, as the mini-games do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "tests/engine/engine_fixture.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

struct World {
    std::vector<int> spawnX;  // where each popup appeared
    int layersAlive = 0;
    int restarts = 0;
};

class CatchLayer : public Layer {
  public:
    static Scene* createScene(World& w) {
        Scene* s = Scene::create();
        s->addChild(new CatchLayer(w));
        return s;
    }
    ~CatchLayer() override { --world_.layersAlive; }

    Sprite* saucer = nullptr;
    Sprite* exitButton = nullptr;
    Label* counter = nullptr;
    Vec2 target{640, 568};
    int ticks = 0;

  private:
    explicit CatchLayer(World& w) : world_(w) {
        ++world_.layersAlive;
        saucer = add(Sprite::create("AlienLevel/tarelka.png"));
        saucer->setPosition(640, 568);
        exitButton = add(Sprite::create("pause_but.png"), 2000);
        exitButton->setPosition(1225, 712);
        counter = add(Label::createWithTTF("0000", "fonts/bambina.ttf", 56));
        counter->setPosition(640, 768 - counter->contentSize().height / 2 - 10);
        schedule("tick", 1.0f / 48, [this](float) { tick(); });
        schedule("spawn", 1.0f, [this](float) { spawn(); });
        TouchListener l;
        l.onBegan = [this](const Touch& t) {
            target = t.location;
            return true;
        };
        l.onMoved = [this](const Touch& t) { target = t.location; };
        l.onEnded = [this](const Touch& t) {
            if (exitButton->boundingBox().containsPoint(t.location)) {
                ++world_.restarts;
                director().replaceScene(createScene(world_));
                saucer->setOpacity(10);  // still safe: the old layer lives until the handler returns
            }
        };
        addTouchListener(l);
    }
    void tick() {
        ++ticks;
        const float x = saucer->x();
        if (target.x < x - 11)
            saucer->setPositionX(x - 10);
        else if (target.x > x + 11)
            saucer->setPositionX(x + 10);
    }
    void spawn() {
        const int x = rng().intIn(100, 1180);
        world_.spawnX.push_back(x);
        Label* pop = add(Label::createWithTTF("+1", "fonts/bambina.ttf", 56));
        pop->setName("pop");
        pop->setPosition(float(x), 133);
        pop->runAction(act::sequence(act::moveBy(0.5f, {0, 80}), act::removeSelf()));
        counter->setString(std::to_string(world_.spawnX.size()));
    }
    World& world_;
};

CatchLayer* runningLayer() {
    return static_cast<CatchLayer*>(director().runningScene()->children().front());
}

// Taps in pixels of a 640 x 384 window, half the design size.
void tapPixels(float px, float py) {
    const Vec2 p = director().pixelToDesign({px, py});
    director().touchBegan(p);
    director().step(enginetest::kFrame);
    director().touchEnded(p);
}

}  // namespace

class ScenarioEngine : public EngineTest {
  protected:
    void play(World& w) {
        rng().seed(7);
        director().setFrameSize({640, 384});
        director().runWithScene(CatchLayer::createScene(w));
        tapPixels(100, 192);  // design (200, 384)
        frames(59);
        CatchLayer* layer = runningLayer();
        EXPECT_EQ(layer->ticks, 48);
        // 43 ticks of 10 units bring the saucer within 11 of the target; it stops there.
        EXPECT_FLOAT_EQ(layer->saucer->x(), 210);
        EXPECT_EQ(w.spawnX.size(), 1u);
        EXPECT_EQ(layer->counter->string(), "1");
        EXPECT_EQ(layer->counter->contentSize().width, 31);

        // The popup rises for 30 frames and removes itself in its last one.
        frames(29);
        ASSERT_EQ(layer->children().size(), 4u);
        ASSERT_NE(layer->childByName("pop"), nullptr);
        EXPECT_NEAR(layer->childByName("pop")->y(), 133 + 80 * 29 / 30.0f, 1e-3f);
        frames(1);
        EXPECT_EQ(layer->children().size(), 3u);
        EXPECT_EQ(layer->childByName("pop"), nullptr);

        // The exit button restarts the game with a fresh layer; the old one is gone after the tap.
        tapPixels(612.5f, 28);
        EXPECT_EQ(w.restarts, 1);
        EXPECT_EQ(w.layersAlive, 1);
        CatchLayer* fresh = runningLayer();
        EXPECT_NE(fresh, layer);
        EXPECT_FLOAT_EQ(fresh->saucer->x(), 640);
        EXPECT_EQ(fresh->saucer->opacity(), 255);
        frames(180);
        EXPECT_EQ(w.spawnX.size(), 4u);
        director().reset();
        EXPECT_EQ(w.layersAlive, 0);
    }
};

TEST_F(ScenarioEngine, TapSteeringPopupsAndRestartAreDeterministic) {
    World first, second;
    play(first);
    play(second);
    EXPECT_EQ(first.spawnX, second.spawnX);
    for (int x : first.spawnX) {
        EXPECT_GE(x, 100);
        EXPECT_LE(x, 1180);
    }
}
