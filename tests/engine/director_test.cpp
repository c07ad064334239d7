// The scene stack, deferred scene switches, the frame loop and the design space.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/sprite.h"
#include "tests/engine/engine_fixture.h"

using namespace eng;
using enginetest::EngineTest;
using enginetest::kFrame;

namespace {

// A layer that logs its entry, exit and destruction under a name, with one child that logs too.
class LoggingLayer : public Layer {
  public:
    // Builds a scene holding one layer and its child. The optional out pointer gives the test the
    // layer itself, which is valid only as long as its scene is.
    static Scene* scene(std::vector<std::string>& log, const std::string& name,
                        LoggingLayer** out = nullptr) {
        Scene* s = Scene::create();
        auto* l = new LoggingLayer(log, name);
        s->addChild(l);
        // The child is attached before the scene runs, so nothing is logged until the director
        // enters the scene, and then the layer comes before its child.
        l->addChild(new Child(log, name + ".child"));
        if (out) *out = l;
        return s;
    }
    // Only the layer logs its destruction. The child has no such entry, which is why the expected
    // logs hold one delete line per scene.
    ~LoggingLayer() override { log_.push_back("delete " + name_); }
    void onEnter() override { log_.push_back("enter " + name_); }
    void onExit() override { log_.push_back("exit " + name_); }

  private:
    struct Child : Node {
        Child(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
        void onEnter() override { log_.push_back("enter " + name_); }
        void onExit() override { log_.push_back("exit " + name_); }
        // Held by reference, so the vector must outlive the node.
        std::vector<std::string>& log_;
        std::string name_;
    };
    LoggingLayer(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    std::vector<std::string>& log_;
    std::string name_;
};

using Log = std::vector<std::string>;

}  // namespace

// The log outlives the scenes that write to it: they are released in TearDown.
class SceneStackTest : public EngineTest {
  protected:
    Log log;
};

TEST_F(SceneStackTest, SceneStackEntersAndExitsInOrder) {
    struct Case {
        const char* what;
        // The operation gets the log as an argument because the lambdas in the table capture
        // nothing.
        std::function<void(Log&)> op;
        Log expected;
        size_t depth;
    };
    const Case cases[] = {
        {"push covers the top",
         [](Log& log) { director().pushScene(LoggingLayer::scene(log, "B")); },
         {"exit A", "exit A.child", "enter B", "enter B.child"},
         2},
        {"pop releases the top and re-enters the one below",
         [](Log& log) {
             director().pushScene(LoggingLayer::scene(log, "B"));
             // Drops the entries of the push, so the expected list covers the pop alone.
             log.clear();
             director().popScene();
         },
         {"exit B", "exit B.child", "delete B", "enter A", "enter A.child"},
         1},
        {"replace releases the old scene before the new one enters",
         [](Log& log) { director().replaceScene(LoggingLayer::scene(log, "B")); },
         {"exit A", "exit A.child", "delete A", "enter B", "enter B.child"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes the delete entries that the reset at the end of the previous case wrote.
        log.clear();
        director().runWithScene(LoggingLayer::scene(log, "A"));
        EXPECT_EQ(log, (Log{"enter A", "enter A.child"}));
        log.clear();
        c.op(log);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(director().sceneStack().size(), c.depth);
        director().reset();
    }
}

TEST_F(SceneStackTest, SceneSwitchFromATouchHandlerWaitsUntilTheHandlerReturns) {
    LoggingLayer* layer = nullptr;
    director().runWithScene(LoggingLayer::scene(log, "A", &layer));
    Scene* first = director().runningScene();
    bool checkedInside = false;
    TouchListener l;
    // Returning true claims the touch, so the matching end of the touch is delivered to onEnded.
    l.onBegan = [&](const Touch&) { return true; };
    l.onEnded = [&](const Touch&) {
        director().replaceScene(LoggingLayer::scene(log, "B"));
        // Still inside the old layer's handler: it and its scene are alive and running.
        EXPECT_EQ(director().runningScene(), first);
        // Scene B has been built by now, but neither its entry nor the exit of A may have happened
        // yet.
        EXPECT_EQ(log.back(), "enter A.child");
        // Uses the layer after the switch was requested; had the scene been released at once, this
        // would touch freed memory.
        layer->setPosition(1, 1);
        checkedInside = true;
    };
    layer->addTouchListener(l);
    director().touchBegan({10, 10});
    director().touchEnded({10, 10});
    // Without this flag the test could pass with the handler never called and its inner checks
    // skipped.
    EXPECT_TRUE(checkedInside);
    EXPECT_EQ(log, (Log{"enter A", "enter A.child", "exit A", "exit A.child", "delete A", "enter B",
                        "enter B.child"}));
    // The pointer is only compared, not followed, since its scene is gone. B was created while A
    // was still alive, so the two addresses cannot be the same.
    EXPECT_NE(director().runningScene(), first);
}

TEST_F(SceneStackTest, SceneSwitchFromATimerAppliesAfterTheStep) {
    LoggingLayer* layer = nullptr;
    director().runWithScene(LoggingLayer::scene(log, "A", &layer));
    int later = 0;
    layer->schedule(
        "switch", 0, [&](float) { director().pushScene(LoggingLayer::scene(log, "B")); }, 0);
    // Scheduled after the switching timer on the same layer, so it shows whether the rest of the
    // step still runs once a switch has been requested.
    layer->schedule("later", 0, [&](float) { ++later; });
    log.clear();
    director().step(kFrame);
    EXPECT_EQ(later, 1);  // the rest of the frame ran in the old scene
    // There is no delete entry for A: a pushed scene covers the one below, which stays on the
    // stack.
    EXPECT_EQ(log, (Log{"exit A", "exit A.child", "enter B", "enter B.child"}));
    director().step(kFrame);
    // The covered scene's timers stand still, so the count does not move on the second step.
    EXPECT_EQ(later, 1);
}

TEST_F(EngineTest, PoppingTheLastSceneEndsTheMainLoop) {
    runLayer();
    EXPECT_FALSE(director().quitRequested());
    director().popScene();
    EXPECT_TRUE(director().sceneStack().empty());
    EXPECT_TRUE(director().quitRequested());
    director().step(kFrame);  // nothing to run; harmless
    // Popping an already empty stack must do nothing.
    director().popScene();
}

TEST_F(EngineTest, StoppedFrameLoopRunsNothingButStillDeliversEvents) {
    Node* n = runLayer()->add(Node::create());
    int ticks = 0, events = 0;
    n->schedule("tick", 0, [&](float) { ++ticks; });
    n->addCustomListener("my_event_pause", [&] { ++events; });
    director().stopAnimation();
    director().step(kFrame);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director().frameCount(), 0u);
    // The event arrives during this call, without a step, so listeners work even while the loop is
    // stopped.
    director().dispatchCustomEvent("my_event_pause");
    EXPECT_EQ(events, 1);
    director().startAnimation();
    director().step(kFrame);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(director().frameCount(), 1u);
    // Two steps were made but only one frame's time is counted: the step taken while stopped did
    // not advance the clock.
    EXPECT_DOUBLE_EQ(director().totalTime(), kFrame);
    director().end();
    director().end();
    EXPECT_TRUE(director().quitRequested());
}

TEST_F(EngineTest, WindowPixelsMapOntoTheDesignAreaWithExactFit) {
    struct Case {
        Size frame;
        Vec2 pixel, design;
    };
    // Each axis is scaled on its own and y is flipped, as pixels count down from the top. For a
    // 1920 x 1080 window, pixel (960, 540) gives x = 960 * 1280 / 1920 = 640 and y = 768 - 540 *
    // 768 / 1080 = 384.
    const Case cases[] = {
        {{1280, 768}, {0, 0}, {0, 768}},        {{1280, 768}, {1280, 768}, {1280, 0}},
        {{1920, 1080}, {960, 540}, {640, 384}}, {{1024, 768}, {256, 192}, {320, 576}},
        {{640, 384}, {100, 384}, {200, 0}},
    };
    for (const Case& c : cases) {
        director().setFrameSize(c.frame);
        const Vec2 d = director().pixelToDesign(c.pixel);
        EXPECT_FLOAT_EQ(d.x, c.design.x) << c.frame.width << "x" << c.frame.height;
        EXPECT_FLOAT_EQ(d.y, c.design.y) << c.frame.width << "x" << c.frame.height;
    }
    EXPECT_EQ(director().designSize(), (Size{1280, 768}));
    EXPECT_FLOAT_EQ(director().animationInterval(), 1.0f / 60);
}

TEST_F(SceneStackTest, ResetReleasesEverythingAndRestartsTheClock) {
    director().runWithScene(LoggingLayer::scene(log, "A"));
    director().pushScene(LoggingLayer::scene(log, "B"));
    // Moves the frame count and clock off zero, and the two calls below change both loop flags, so
    // every check after the reset has something to undo.
    frames(5);
    director().stopAnimation();
    director().end();
    log.clear();
    director().reset();
    // Scenes are released from the top of the stack down, and the reset itself logs no exit
    // entries.
    EXPECT_EQ(log, (Log{"delete B", "delete A"}));
    EXPECT_TRUE(director().sceneStack().empty());
    EXPECT_EQ(director().frameCount(), 0u);
    EXPECT_DOUBLE_EQ(director().totalTime(), 0);
    EXPECT_TRUE(director().isAnimating());
    EXPECT_FALSE(director().quitRequested());
}
