// Timers and the action pass under fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/sprite.h"
#include "tests/engine/engine_fixture.h"

using namespace eng;
using enginetest::EngineTest;
using enginetest::kFrame;

// The game's clock lengths and speeds rest on these counts: a timer keeps its remainder and fires
// as often as is due, so after n frames of 1/60 s a timer due `perSecond` times a second has fired
// exactly floor(n * perSecond / 60) times - in every frame, not only on average.
TEST_F(EngineTest, RepeatingTimersFireExactlyAsOftenAsDue) {
    struct Case {
        const char* what;
        float interval;
        int perSecond;
        int after36s, after60s;
    };
    const Case cases[] = {
        {"1/48 s", 1.0f / 48, 48, 1728, 2880}, {"1/24 s", 1.0f / 24, 24, 864, 1440},
        {"1/21 s", 1.0f / 21, 21, 756, 1260},  {"1/12 s", 1.0f / 12, 12, 432, 720},
        {"1/70 s", 1.0f / 70, 70, 2520, 4200}, {"0.05 s", 0.05f, 20, 720, 1200},
    };
    Node* n = runLayer()->add(Node::create());
    std::vector<int> fired(std::size(cases), 0);
    for (size_t i = 0; i < std::size(cases); ++i)
        n->schedule(cases[i].what, cases[i].interval, [&fired, i](float) { ++fired[i]; });

    for (int frame = 1; frame <= 3600; ++frame) {
        director().step(kFrame);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const int due = static_cast<int>(int64_t(frame) * cases[i].perSecond / 60);
            ASSERT_EQ(fired[i], due) << cases[i].what << " after frame " << frame;
        }
        if (frame == 2160) {
            for (size_t i = 0; i < std::size(cases); ++i)
                EXPECT_EQ(fired[i], cases[i].after36s) << cases[i].what;
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(fired[i], cases[i].after60s) << cases[i].what;
}

// Frames longer than the interval fire several times in one frame and keep the rest: 720 steps
// of 1/12 s fire a 1/48 s timer 2880 times.
TEST_F(EngineTest, LongFramesCatchUpWithinTheFrame) {
    Node* n = runLayer()->add(Node::create());
    int fired = 0;
    n->schedule("tick", 1.0f / 48, [&](float) { ++fired; });
    frames(720, 1.0f / 12);
    EXPECT_EQ(fired, 2880);
}

TEST_F(EngineTest, OneShotTimerFiresOnceAfterItsDelayAndMayRearmItself) {
    Node* n = runLayer()->add(Node::create());
    std::vector<uint64_t> firedAt;
    n->scheduleOnce("once", 0.5f, [&](float) { firedAt.push_back(director().frameCount() + 1); });
    frames(29);
    EXPECT_TRUE(firedAt.empty());
    frames(1);
    EXPECT_EQ(firedAt, (std::vector<uint64_t>{30}));
    EXPECT_FALSE(n->isScheduled("once"));
    frames(120);
    EXPECT_EQ(firedAt.size(), 1u);

    // Re-arming from inside its own call starts a new one-shot.
    int rearmed = 0;
    std::function<void(float)> again = [&](float) {
        if (++rearmed < 3) n->scheduleOnce("again", 0.1f, again);
    };
    n->scheduleOnce("again", 0.1f, again);
    frames(60);
    EXPECT_EQ(rearmed, 3);
    EXPECT_FALSE(n->isScheduled("again"));
}

TEST_F(EngineTest, DelayAndRepeatCountBoundTheFirings) {
    Node* n = runLayer()->add(Node::create());
    std::vector<uint64_t> frameOf;
    // Two extra firings: at 0.5 s, 0.6 s and 0.7 s.
    n->schedule(
        "t", 0.1f, [&](float) { frameOf.push_back(director().frameCount() + 1); }, 2, 0.5f);
    frames(120);
    EXPECT_EQ(frameOf, (std::vector<uint64_t>{30, 36, 42}));

    // Interval 0 fires once per frame whatever the frame's length.
    int perFrame = 0;
    n->schedule("every", 0, [&](float) { ++perFrame; });
    frames(3, 0.25f);
    EXPECT_EQ(perFrame, 3);
}

TEST_F(EngineTest, UnscheduledTimerNeverFiresAgainNotEvenLaterInTheFrame) {
    Node* n = runLayer()->add(Node::create());
    // Four firings are due in every frame of 1/60 s; unscheduling in the first stops the rest.
    int self = 0;
    n->schedule("self", 0.004f, [&](float) {
        ++self;
        n->unschedule("self");
    });
    // "a" runs before "b" in each frame: unscheduling "b" from "a" keeps "b" from running at all.
    int a = 0, b = 0;
    n->schedule("a", 0, [&](float) {
        if (++a == 2) n->unschedule("b");
    });
    n->schedule("b", 0, [&](float) { ++b; });
    frames(5);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(n->isScheduled("b"));

    // Scheduling the key again later starts it afresh.
    n->schedule("b", 0, [&](float) { ++b; });
    frames(2);
    EXPECT_EQ(b, 3);
}

TEST_F(EngineTest, ReschedulingAKeyChangesItsIntervalAndKeepsOneTimer) {
    Node* n = runLayer()->add(Node::create());
    int slow = 0, other = 0;
    n->schedule("t", 0.5f, [&](float) { ++slow; });
    n->schedule("t", 0.1f, [&](float) { ++other; });  // same key: only the interval changes
    frames(60);
    EXPECT_EQ(slow, 10);
    EXPECT_EQ(other, 0);
}

TEST_F(EngineTest, TimerScheduledDuringTheFrameWaitsForTheNextFrame) {
    Node* n = runLayer()->add(Node::create());
    std::vector<std::string> log;
    n->schedule("first", 0, [&](float) {
        log.push_back("first");
        if (!n->isScheduled("late")) n->schedule("late", 0, [&](float) { log.push_back("late"); });
    });
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(EngineTest, PausedNodeStopsItsOwnTimersAndActionsWithoutCatchingUp) {
    Layer* layer = runLayer();
    Node* parent = layer->add(Node::create());
    Node* child = parent->add(Node::create());
    int ticks = 0, childTicks = 0;
    parent->schedule("tick", 1.0f / 48, [&](float) { ++ticks; });
    child->schedule("tick", 1.0f / 48, [&](float) { ++childTicks; });
    parent->runAction(act::moveBy(2, {120, 0}));
    frames(30);
    EXPECT_EQ(ticks, 24);

    parent->pause();
    frames(60);
    EXPECT_EQ(ticks, 24);
    EXPECT_EQ(childTicks, 72);  // a child keeps running
    EXPECT_NEAR(parent->x(), 30, 1e-3f);
    // Timers and actions added while paused start paused.
    int lateTicks = 0;
    parent->schedule("late", 0, [&](float) { ++lateTicks; });
    parent->runAction(act::moveBy(1, {0, 60}));
    frames(10);
    EXPECT_EQ(lateTicks, 0);
    EXPECT_FLOAT_EQ(parent->y(), 0);

    parent->resume();
    frames(60);
    EXPECT_EQ(ticks, 24 + 48);  // no burst for the paused second
    EXPECT_EQ(lateTicks, 60);
    EXPECT_NEAR(parent->x(), 90, 1e-3f);
    EXPECT_NEAR(parent->y(), 60, 1e-3f);
}

TEST_F(EngineTest, ActionsStepBeforeTimersInOrderOfRunning) {
    Layer* layer = runLayer();
    std::vector<std::string> log;
    Node* a = layer->add(Node::create());
    Node* b = layer->add(Node::create());
    b->schedule(
        "t", 0, [&](float) { log.push_back("timer b"); }, 0);
    b->runAction(act::callFunc([&] { log.push_back("action b"); }));
    a->runAction(act::callFunc([&] { log.push_back("action a"); }));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"action b", "action a", "timer b"}));
    EXPECT_EQ(a->numberOfRunningActions(), 0u);
}

TEST_F(EngineTest, StoppingActionsFromInsideAnActionIsSafe) {
    Layer* layer = runLayer();
    Node* n = layer->add(Node::create());
    int after = 0;
    n->runAction(act::sequence(act::moveBy(0.1f, {10, 0}), act::callFunc([&] { n->stopAllActions(); }),
                               act::callFunc([&] { ++after; })));
    n->runAction(act::moveBy(1, {0, 60}));
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    frames(60);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_NEAR(n->x(), 10, 1e-3f);
    EXPECT_NEAR(n->y(), 5, 1e-3f);  // stopped in frame 6, before its own step of that frame

    // An action run from a call-back takes its first step in the next frame.
    n->runAction(act::callFunc([&] { n->runAction(act::moveBy(1.0f / 6, {60, 0})); }));
    frames(1);
    EXPECT_NEAR(n->x(), 10, 1e-3f);
    frames(10);
    EXPECT_NEAR(n->x(), 70, 1e-3f);
}

TEST_F(EngineTest, StopActionByTagAndPointer) {
    Node* n = runLayer()->add(Node::create());
    Action* tagged = n->runAction(act::moveBy(1, {60, 0}));
    tagged->setTag(4);
    Action* other = n->runAction(act::moveBy(1, {0, 60}));
    n->stopActionByTag(4);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    n->stopAction(other);
    n->stopAction(nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    frames(10);
    EXPECT_EQ(n->position(), (Vec2{0, 0}));
}

TEST_F(EngineTest, CoveredSceneIsSuspendedAndResumesWithoutCatchingUp) {
    Node* n = runLayer()->add(Node::create());
    int ticks = 0;
    n->schedule("tick", 1.0f / 48, [&](float) { ++ticks; });
    n->runAction(act::moveBy(1, {60, 0}));
    frames(30);
    director().pushScene(Scene::create());
    frames(60);
    EXPECT_EQ(ticks, 24);
    EXPECT_NEAR(n->x(), 30, 1e-3f);
    director().popScene();
    frames(30);
    EXPECT_EQ(ticks, 48);
    EXPECT_NEAR(n->x(), 60, 1e-3f);
}
