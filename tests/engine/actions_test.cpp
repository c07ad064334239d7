// Actions driven through the director's real frame step with 1/60 s frames.
#include "engine/actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace {

using namespace eng;

constexpr float kFrame = 1.0f / 60;

// A node that reports its own deletion, to see that removal really frees it.
class Probe : public Node {
  public:
    static Probe* create(bool* deleted) {
        auto* p = new Probe();
        p->deleted_ = deleted;
        return p;
    }
    ~Probe() override { *deleted_ = true; }

  private:
    bool* deleted_ = nullptr;
};

class ActionsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        director().reset();
        scene_ = Scene::create();
        director().runWithScene(scene_);
    }
    void TearDown() override { director().reset(); }

    Node* addNode(Vec2 at = {}) {
        Node* n = Node::create();
        n->setPosition(at);
        scene_->addChild(n);
        return n;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director().step(kFrame);
    }
    // Steps until `done` holds and returns the frame number (1-based), or -1 after `limit` frames.
    static int frameWhen(const std::function<bool()>& done, int limit = 1000) {
        for (int f = 1; f <= limit; ++f) {
            director().step(kFrame);
            if (done()) return f;
        }
        return -1;
    }

    Scene* scene_ = nullptr;
    // Outlive every node: a probe left over is deleted by TearDown's reset.
    bool deleted_[2] = {false, false};
};

// ---- timing: surplus carried through sequences ----

using ActionTiming = ActionsFixture;

TEST_F(ActionTiming, CallBackAfterTwoRotationsRunsAtSixTenthsOfASecond) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(
        act::sequence(act::rotateTo(0.1f, 30), act::rotateTo(0.5f, 90), act::callFunc([&] { ++calls; })));
    frames(35);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(n->rotation(), 90.0f);
    frames(1);  // frame 36 = 0.6 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->rotation(), 90.0f);
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

// Steps (of length 0 and 0.01 s too) finish in the frame that reaches them and pass the rest of
// the frame on, so the end falls in the frame that covers the summed durations.
TEST_F(ActionTiming, StepsEndInTheFrameCoveringTheirSummedDurations) {
    struct Case {
        std::vector<float> durations;
        int endFrame;
    };
    const Case cases[] = {
        {{0}, 1},
        {{0, 0, 0, 0}, 1},
        {{0.01f}, 1},
        {{0.01f, 0.01f}, 2},
        {{0.01f, 0, 0.01f, 0, 0.01f, 0.01f, 0.01f, 0.01f}, 4},
        {{0, 0.5f, 0.01f}, 31},
        {{0.25f, 0, 0.25f, 0}, 30},
        // 241/60 s rounds to a float a hair above the sum of 241 float frames.
        {{241.0f / 60}, 241},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.durations));
        Node* n = addNode();
        std::vector<ActionPtr> steps;
        for (size_t i = 0; i < c.durations.size(); ++i) {
            const float d = c.durations[i];
            // Mix leaf kinds: every family must pass the surplus on the same way.
            steps.push_back(i % 3 == 0   ? act::delay(d)
                            : i % 3 == 1 ? act::moveBy(d, {1, 0})
                                         : act::fadeTo(d, 10));
        }
        int calls = 0;
        steps.push_back(act::callFunc([&] { ++calls; }));
        n->runAction(act::sequence(std::move(steps)));
        EXPECT_EQ(frameWhen([&] { return calls > 0; }), c.endFrame);
        frames(5);
        EXPECT_EQ(calls, 1);
        n->removeFromParent();
        frames(1);
    }
}

TEST_F(ActionTiming, OneLongFrameRunsEveryCallBackOnceInOrder) {
    Node* n = addNode();
    std::string order;
    n->runAction(act::sequence(act::callFunc([&] { order += 'a'; }), act::delay(0.1f),
                               act::callFunc([&] { order += 'b'; }), act::moveBy(0.2f, {10, 0}),
                               act::callFunc([&] { order += 'c'; })));
    director().step(1.0f);
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(n->x(), 10.0f);
    frames(10);
    EXPECT_EQ(order, "abc");
}

TEST_F(ActionTiming, SpawnLastsAsLongAsItsLongestPartAndPassesTheRestOn) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(act::sequence(act::spawn(act::moveTo(0.2f, {20, 0}), act::rotateBy(0.5f, 90), act::delay(0)),
                               act::callFunc([&] { ++calls; })));
    frames(12);
    EXPECT_EQ(n->x(), 20.0f);  // the short part has finished while the long one goes on
    EXPECT_LT(n->rotation(), 90.0f);
    EXPECT_EQ(frameWhen([&] { return calls > 0; }), 18);  // 0.5 s = frame 30
    EXPECT_EQ(n->rotation(), 90.0f);

    // One long frame: what follows the spawn gets only the time its longest part left over.
    Node* m = addNode();
    m->runAction(act::sequence(act::spawn(act::delay(0.1f), act::delay(0.3f)), act::moveBy(1, {100, 0})));
    director().step(0.5f);
    EXPECT_NEAR(m->x(), 20.0f, 0.01);
}

TEST_F(ActionTiming, ZeroFrameAdvancesNothingAndFinishesNothing) {
    Node* n = addNode({5, 5});
    ActionPtr a = act::moveTo(0.5f, {65, 5});
    a->start(n);
    EXPECT_EQ(a->step(0), 0.0f);
    EXPECT_FALSE(a->isDone());
    EXPECT_EQ(n->position(), Vec2(5, 5));
    EXPECT_EQ(a->step(0.25f), 0.0f);
    EXPECT_NEAR(n->x(), 35.0f, 1e-4);
    EXPECT_NEAR(a->step(0.5f), 0.25f, 1e-6);  // surplus handed back
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(n->position(), Vec2(65, 5));
}

// ---- relative moves ----

using ActionMoveBy = ActionsFixture;

// The score counter bobs down and up on every point; points that come quickly overlap bobs.
TEST_F(ActionMoveBy, OverlappingDownAndUpBobsLeaveTheNodeExactlyAtRest) {
    const Vec2 rests[] = {{640, 730.5f}, {640, 712}, {-3.25f, 0}, {1279, 767.75f}};
    const int gaps[] = {0, 1, 7, 12, 13, 23};
    for (Vec2 rest : rests) {
        for (int gap : gaps) {
            SCOPED_TRACE("rest y " + std::to_string(rest.y) + ", second bob after " + std::to_string(gap));
            Node* n = addNode(rest);
            auto bob = [] { return act::sequence(act::moveBy(0.2f, {0, -20}), act::moveBy(0.2f, {0, 20})); };
            n->runAction(bob());
            frames(gap);
            n->runAction(bob());
            frames(12);
            if (gap == 12) {
                EXPECT_EQ(n->y(), rest.y - 20);  // first bob back up, second at its lowest
            }
            frames(30);
            EXPECT_EQ(n->numberOfRunningActions(), 0u);
            EXPECT_EQ(n->position(), rest);
            n->removeFromParent();
        }
    }
}

TEST_F(ActionMoveBy, MoveByAddsToPositionsSetMeanwhile) {
    Node* n = addNode({100, 100});
    n->runAction(act::moveBy(0.5f, {60, 0}));
    frames(15);
    n->setPositionY(300);  // game code steering the other axis at the same time
    n->setPositionX(n->x() + 5);
    frames(15);
    EXPECT_EQ(n->position(), Vec2(165, 300));
}

TEST_F(ActionMoveBy, JumpsArcAndLandExactly) {
    Node* byNode = addNode({10, 20});
    Node* toNode = addNode({-50, 300});
    byNode->runAction(act::jumpBy(1.0f, {100, 0}, 50, 2));
    toNode->runAction(act::jumpTo(4.0f, {300, -50}, 200, 1));
    frames(15);  // a quarter: the top of the first of two hops
    EXPECT_NEAR(byNode->y(), 70.0f, 0.01);
    frames(15);
    EXPECT_NEAR(byNode->y(), 20.0f, 0.01);  // between hops it touches down
    frames(90);                             // half of the long jump: its top, above the straight line
    EXPECT_NEAR(toNode->y(), 125.0f + 200.0f, 0.05);
    frames(120);
    EXPECT_EQ(byNode->position(), Vec2(110, 20));
    EXPECT_EQ(toNode->position(), Vec2(300, -50));
}

// ---- absolute moves stack like relative ones ----

using ActionMoveTo = ActionsFixture;

// A bob timer sets y while a move-to carries the node across: the node follows both, and no frame
// throws it back to the move's own line (the cat running across the main menu).
TEST_F(ActionMoveTo, MoveAndJumpToKeepATimersChangesWithoutJumps) {
    struct Case {
        const char* name;
        std::function<ActionPtr()> make;
    };
    const Case cases[] = {
        {"move-to",
         [] {
             return act::moveTo(2.3f, {1400, 450});
         }},
        {"jump-to",
         [] {
             return act::jumpTo(2.3f, {1400, 450}, 40, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode({400, 450});
        n->runAction(c.make());
        int ticks = 0;
        n->schedule("sink", 1.0f / 24, [n, &ticks](float) {
            n->setPositionY(n->y() - 2);
            ++ticks;
        });
        Vec2 before = n->position();
        for (int f = 0; f < 138; ++f) {
            frames(1);
            EXPECT_LT(std::abs(n->x() - before.x), 8.0f) << "frame " << f;
            EXPECT_LT(std::abs(n->y() - before.y), 6.0f) << "frame " << f;
            before = n->position();
        }
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        EXPECT_NEAR(n->x(), 1400, 0.01);
        EXPECT_EQ(n->y(), 450.0f - 2.0f * static_cast<float>(ticks));
        n->unschedule("bob");
        n->removeFromParent();
    }
}

TEST_F(ActionMoveTo, OverlappingMoveToAndMoveByAddUp) {
    Node* n = addNode({100, 100});
    n->runAction(act::moveTo(1, {200, 100}));
    n->runAction(act::moveBy(0.5f, {0, 50}));
    frames(30);
    EXPECT_NEAR(n->x(), 150, 0.01);
    EXPECT_NEAR(n->y(), 150, 0.01);
    frames(30);
    EXPECT_NEAR(n->x(), 200, 0.01);
    EXPECT_NEAR(n->y(), 150, 0.01);  // the move-to measured its offset at the start: no pull back to 100
}

// Awkward positions whose differences do not round back: a move-to left alone lands exactly.
TEST_F(ActionMoveTo, MoveToAloneEndsExactlyOnItsTarget) {
    const Vec2 cases[][2] = {{{0.1f, 0.2f}, {1279.9f, 767.3f}},
                             {{-333.33f, 12.7f}, {0.3f, -0.7f}},
                             {{1665, 70}, {-124.1f, 400.01f}}};
    for (const auto& c : cases) {
        Node* n = addNode(c[0]);
        n->runAction(act::moveTo(0.7f, c[1]));
        Node* j = addNode(c[0]);
        j->runAction(act::jumpTo(0.7f, c[1], 90, 2));
        frames(43);
        EXPECT_EQ(n->position(), c[1]);
        EXPECT_EQ(j->position(), c[1]);
        n->removeFromParent();
        j->removeFromParent();
    }
}

// ---- start values are taken when an action is run ----

using ActionStart = ActionsFixture;

// Nine score popups in one frame each run a bump on the counter's icon: every bump starts from the
// icon's values at that moment, so one frame later the icon is where one bump alone would put it.
TEST_F(ActionStart, ActionsRunInOneFrameAllStartFromTheSameValues) {
    Node* n = addNode();
    for (int i = 0; i < 9; ++i) {
        n->runAction(act::sequence(act::scaleTo(0.2f, 2), act::scaleTo(0.2f, 1)));
        n->runAction(act::sequence(act::rotateTo(0.2f, 90), act::rotateTo(0.2f, 0)));
        n->runAction(act::sequence(act::tintTo(0.2f, 0, 0, 0), act::tintTo(0.2f, 255, 255, 255)));
    }
    frames(1);
    EXPECT_NEAR(n->scaleX(), 1 + 1.0f / 12, 1e-4);
    EXPECT_NEAR(n->rotation(), 90.0f / 12, 1e-3);
    EXPECT_EQ(n->color(), Color3B({234, 234, 234}));
    frames(23);
    EXPECT_FLOAT_EQ(n->scaleX(), 1);
    EXPECT_FLOAT_EQ(n->rotation(), 0);
    EXPECT_EQ(n->color(), Color3B::white());
}

// A later step starts from where the earlier ones left the node, including a change made between.
TEST_F(ActionStart, SequenceStepStartsWhenReached) {
    Node* n = addNode();
    n->runAction(act::sequence(act::scaleTo(0.25f, 3), act::callFunc([n] { n->setScale(10); }),
                               act::scaleBy(0.25f, 0.5f), act::rotateBy(0.25f, 30), act::rotateTo(0.25f, 0)));
    n->setScale(2);  // set after the run: the first step already took 1 as its start
    frames(14);
    EXPECT_NEAR(n->scaleX(), 1 + 2 * 14.0f / 15, 1e-4);
    frames(1);  // the first step ends, the call-back runs and the halving starts from 10
    EXPECT_NEAR(n->scaleX(), 10, 1e-3);
    frames(15);
    EXPECT_FLOAT_EQ(n->scaleX(), 5);
    frames(15);
    EXPECT_FLOAT_EQ(n->rotation(), 30);
    frames(15);
    EXPECT_FLOAT_EQ(n->rotation(), 0);
}

// ---- repeats ----

using ActionRepeat = ActionsFixture;

// Marks recorded from inside the cycle see the node the moment each move ends, before the surplus
// of that frame starts the next move.
TEST_F(ActionRepeat, ForeverBobDoesNotDriftOverAThousandCycles) {
    const Vec2 home{100.5f, 200};
    Node* n = addNode(home);
    struct Mark {
        int frame;
        Vec2 at;
    };
    std::vector<Mark> peaks, ends;
    int frame = 0;
    n->runAction(act::repeatForever(act::sequence(act::moveBy(0.15f, {30, 0}), act::callFunc([&] {
                                                      peaks.push_back({frame, n->position()});
                                                  }),
                                                  act::moveBy(0.15f, {-30, 0}), act::callFunc([&] {
                                                      ends.push_back({frame, n->position()});
                                                  }))));
    for (frame = 1; frame <= 18000; ++frame) director().step(kFrame);
    ASSERT_EQ(peaks.size(), 1000u);
    ASSERT_EQ(ends.size(), 1000u);
    for (int k = 0; k < 1000; ++k) {
        ASSERT_EQ(peaks[k].frame, 18 * k + 9) << "cycle " << k;
        ASSERT_EQ(peaks[k].at, Vec2(home.x + 30, home.y)) << "cycle " << k;
        ASSERT_EQ(ends[k].frame, 18 * k + 18) << "cycle " << k;
        ASSERT_EQ(ends[k].at, home) << "cycle " << k;
    }
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

// A chewing head: twelve visibility flips 0.1 s apart, a pause, then the call-back at 1.3 s.
TEST_F(ActionRepeat, CountedRepeatCarriesTimeIntoWhatFollows) {
    Node* n = addNode();
    int flips = 0;
    int calls = 0;
    n->runAction(act::sequence(
        act::repeat(act::sequence(act::toggleVisibility(), act::callFunc([&] { ++flips; }), act::delay(0.1f)),
                    12),
        act::delay(0.1f), act::callFunc([&] { ++calls; })));
    EXPECT_EQ(frameWhen([&] { return calls > 0; }), 78);
    EXPECT_EQ(flips, 12);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(ActionRepeat, DegenerateRepeatsNeitherHangNorRunAway) {
    Node* n = addNode();
    int foreverCalls = 0;
    int onceCalls = 0;
    n->runAction(act::repeatForever(act::callFunc([&] { ++foreverCalls; })));
    n->runAction(act::sequence(act::repeat(act::delay(1), 0), act::callFunc([&] { ++onceCalls; })));
    frames(10);
    EXPECT_EQ(foreverCalls, 10);  // a cycle that takes no time runs once per frame
    EXPECT_EQ(onceCalls, 1);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

// ---- rotation ----

using ActionRotate = ActionsFixture;

TEST_F(ActionRotate, RotateToTurnsTheShortWayWithoutWrapping) {
    struct Case {
        float from, to, end;
    };
    const Case cases[] = {
        {350, 10, 370}, {10, 350, -10}, {0, 180, 180}, {0, -180, 180}, {720, 0, 720},
        {-90, 90, 90},  {45, 585, 225}, {-20, 0, 0},   {370, 10, 370}, {200, -170, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(act::rotateTo(0.2f, c.to));
        frames(6);
        const float mid = n->rotation();
        frames(6);
        EXPECT_FLOAT_EQ(n->rotation(), c.end);
        EXPECT_NEAR(mid, (c.from + c.end) / 2, 1e-3);
        n->removeFromParent();
    }
}

TEST_F(ActionRotate, RotateByIsRelativeAndUnbounded) {
    Node* hand = addNode();
    hand->setRotation(-360);
    hand->runAction(act::rotateBy(0.4f, 360));
    Node* candy = addNode();
    candy->runAction(act::sequence(act::rotateBy(2, 1400), act::rotateBy(2, 800)));
    frames(240);
    EXPECT_EQ(hand->rotation(), 0.0f);
    EXPECT_EQ(candy->rotation(), 2200.0f);
}

// ---- stopping and removal from inside ----

using ActionStop = ActionsFixture;

TEST_F(ActionStop, CallBackThatStopsAllActionsOfItsNode) {
    Node* n = addNode();
    int after = 0;
    n->runAction(act::moveBy(1, {0, 100}));
    n->runAction(
        act::repeatForever(act::sequence(act::delay(0.1f), act::callFunc([&] { n->stopAllActions(); }),
                                         act::callFunc([&] { ++after; }), act::moveBy(1, {100, 0}))));
    frames(60);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->x(), 0.0f);
    EXPECT_NEAR(n->y(), 10.0f, 0.01);  // the other move stopped at 0.1 s too
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

// A tapped candy: its flight is stopped from a call-back and a new one started at once.
TEST_F(ActionStop, CallBackThatStopsAndRestartsItsNode) {
    Node* n = addNode();
    n->runAction(act::sequence(act::delay(0.05f), act::callFunc([&] {
                                   n->stopAllActions();
                                   n->runAction(act::moveTo(0.5f, {50, 0}));
                               }),
                               act::moveTo(1, {-100, 0})));
    frames(60);
    EXPECT_EQ(n->position(), Vec2(50, 0));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

// A score popup: grows and rises together, then removes itself; nothing after the removal runs.
TEST_F(ActionStop, RemoveSelfInsideASequenceDeletesTheNode) {
    bool& deleted = deleted_[0];
    auto* popup = Probe::create(&deleted);
    scene_->addChild(popup);
    int after = 0;
    popup->runAction(act::scaleTo(0.45f, 1.3f));
    popup->runAction(
        act::sequence(act::moveTo(0.5f, {0, 80}), act::removeSelf(), act::callFunc([&] { ++after; })));
    frames(29);
    EXPECT_FALSE(deleted);
    frames(1);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(scene_->children().empty());
    frames(5);
}

TEST_F(ActionStop, RemoveSelfInsideSpawnAndRepeatIsSafe) {
    auto* a = Probe::create(&deleted_[0]);
    auto* b = Probe::create(&deleted_[1]);
    scene_->addChild(a);
    scene_->addChild(b);
    a->runAction(act::spawn(act::sequence(act::delay(0.1f), act::removeSelf()),
                            act::repeatForever(act::rotateBy(0.2f, 10))));
    b->runAction(act::repeat(act::sequence(act::delay(0.05f), act::removeSelf()), 3));
    frames(10);
    EXPECT_TRUE(deleted_[0]);
    EXPECT_TRUE(deleted_[1]);
}

// ---- ease wrappers ----

using ActionEase = ActionsFixture;

TEST_F(ActionEase, CurvesPassTheirMidpointAndEndExactly) {
    struct Case {
        const char* name;
        std::function<ActionPtr(ActionPtr)> wrap;
        float atHalf;  // x at t = 0.5 of a move from 0 to 100
    };
    const Case cases[] = {
        {"in 2", [](ActionPtr a) { return act::easeIn(std::move(a), 2); }, 25},
        {"out 2", [](ActionPtr a) { return act::easeOut(std::move(a), 2); }, 75},
        {"in-out 3", [](ActionPtr a) { return act::easeInOut(std::move(a), 3); }, 50},
        {"back in", [](ActionPtr a) { return act::easeBackIn(std::move(a)); }, -8.76975f},
        {"back out", [](ActionPtr a) { return act::easeBackOut(std::move(a)); }, 108.76975f},
        {"back in-out", [](ActionPtr a) { return act::easeBackInOut(std::move(a)); }, 50},
        {"sine in", [](ActionPtr a) { return act::easeSineIn(std::move(a)); }, 29.28932f},
        {"sine out", [](ActionPtr a) { return act::easeSineOut(std::move(a)); }, 70.71068f},
        {"sine in-out", [](ActionPtr a) { return act::easeSineInOut(std::move(a)); }, 50},
        {"expo in", [](ActionPtr a) { return act::easeExponentialIn(std::move(a)); }, 3.125f},
        {"expo out", [](ActionPtr a) { return act::easeExponentialOut(std::move(a)); }, 96.875f},
        {"expo in-out", [](ActionPtr a) { return act::easeExponentialInOut(std::move(a)); }, 50},
        {"bounce out", [](ActionPtr a) { return act::easeBounceOut(std::move(a)); }, 76.5625f},
        {"elastic out", [](ActionPtr a) { return act::easeElasticOut(std::move(a)); }, 101.5625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->runAction(c.wrap(act::moveTo(0.5f, {100, 0})));
        frames(15);
        EXPECT_NEAR(n->x(), c.atHalf, 0.01);
        frames(14);
        EXPECT_EQ(n->numberOfRunningActions(), 1u);
        frames(1);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        EXPECT_EQ(n->x(), 100.0f);
        n->removeFromParent();
    }
}

// A food item thrown away: eased flight off screen, then the call-back that parks it.
TEST_F(ActionEase, EasedStepInASequenceKeepsTheTimeline) {
    Node* n = addNode({600, 200});
    int calls = 0;
    n->runAction(
        act::sequence(act::easeBackIn(act::moveTo(1, {-200, 1000})), act::callFunc([&] { ++calls; })));
    frames(10);
    EXPECT_GT(n->x(), 600.0f);  // backs off first
    EXPECT_EQ(frameWhen([&] { return calls > 0; }), 50);
    EXPECT_EQ(n->position(), Vec2(-200, 1000));
}

TEST_F(ActionEase, WrapsCompositeAndLeavesEndlessAlone) {
    Node* n = addNode();
    n->runAction(act::easeIn(act::sequence(act::moveTo(0.25f, {50, 0}), act::moveTo(0.25f, {100, 0})), 2));
    frames(15);
    EXPECT_NEAR(n->x(), 25.0f, 0.01);  // eased time 0.125 s: half of the first step
    frames(15);
    EXPECT_EQ(n->x(), 100.0f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    ActionPtr endless = act::easeSineIn(act::repeatForever(act::rotateBy(1, 90)));
    n->runAction(std::move(endless));
    frames(120);
    EXPECT_NEAR(n->rotation(), 180.0f, 0.01);
}

// ---- every property action lands on its end value ----

using ActionProperties = ActionsFixture;

TEST_F(ActionProperties, EachActionEndsOnItsValue) {
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;
        std::function<ActionPtr()> make;
        std::function<void(Node*)> check;
    };
    const auto none = [](Node*) {};
    const Case cases[] = {
        {"scale-to", none, [] { return act::scaleTo(0.2f, 2); },
         [](Node* n) {
             EXPECT_EQ(n->scaleX(), 2.0f);
             EXPECT_EQ(n->scaleY(), 2.0f);
         }},
        {"scale-to mirrored", none, [] { return act::scaleTo(0.01f, -1, 1); },
         [](Node* n) {
             EXPECT_EQ(n->scaleX(), -1.0f);
             EXPECT_EQ(n->scaleY(), 1.0f);
         }},
        {"scale-by", [](Node* n) { n->setScale(1.5f, 0.5f); }, [] { return act::scaleBy(0.3f, 2, 3); },
         [](Node* n) {
             EXPECT_EQ(n->scaleX(), 3.0f);
             EXPECT_EQ(n->scaleY(), 1.5f);
         }},
        {"skew-to", [](Node* n) { n->setSkewX(-8); }, [] { return act::skewTo(1, 8, 0); },
         [](Node* n) {
             EXPECT_EQ(n->skewX(), 8.0f);
             EXPECT_EQ(n->skewY(), 0.0f);
         }},
        {"skew-by", [](Node* n) { n->setSkewY(5); }, [] { return act::skewBy(0.2f, 3, 10); },
         [](Node* n) {
             EXPECT_EQ(n->skewX(), 3.0f);
             EXPECT_EQ(n->skewY(), 15.0f);
         }},
        {"fade-in", [](Node* n) { n->setOpacity(0); }, [] { return act::fadeIn(0.3f); },
         [](Node* n) { EXPECT_EQ(n->opacity(), 255); }},
        {"fade-out", none, [] { return act::fadeOut(0.3f); }, [](Node* n) { EXPECT_EQ(n->opacity(), 0); }},
        {"fade-to", none, [] { return act::fadeTo(0.3f, 102); },
         [](Node* n) { EXPECT_EQ(n->opacity(), 102); }},
        {"tint-to", none, [] { return act::tintTo(1, 255, 0, 0); },
         [](Node* n) { EXPECT_EQ(n->color(), Color3B::red()); }},
        {"tint-by stops at the ends",
         [](Node* n) {
             n->setColor({200, 10, 100});
         },
         [] { return act::tintBy(0.2f, 100, -50, 20); },
         [](Node* n) {
             EXPECT_EQ(n->color(), Color3B({255, 0, 120}));
         }},
        {"toggle", none, [] { return act::toggleVisibility(); },
         [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"hide", none, [] { return act::hide(); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"show", [](Node* n) { n->setVisible(false); }, [] { return act::show(); },
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"place", none,
         [] {
             return act::place({1665, 70});
         },
         [](Node* n) { EXPECT_EQ(n->position(), Vec2(1665, 70)); }},
        {"delay", none, [] { return act::delay(0.5f); }, [](Node* n) { EXPECT_EQ(n->position(), Vec2()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        c.prepare(n);
        n->runAction(c.make());
        frames(61);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        c.check(n);
        n->removeFromParent();
    }
}

TEST_F(ActionProperties, TintSequenceStepsThroughItsColours) {
    Node* n = addNode();
    n->runAction(act::sequence(act::tintTo(1, 255, 0, 0), act::tintTo(1, 0, 0, 0), act::tintTo(1, 255, 0, 0),
                               act::tintTo(1, 255, 255, 255)));
    const Color3B expected[] = {Color3B::red(), Color3B::black(), Color3B::red(), Color3B::white()};
    for (Color3B c : expected) {
        frames(60);
        EXPECT_EQ(n->color(), c);
    }
}

// ---- clones ----

using ActionClone = ActionsFixture;

TEST_F(ActionClone, CloneIsDeepAndFresh) {
    Node* a = addNode();
    Node* b = addNode();
    int calls = 0;
    ActionPtr original =
        act::sequence(act::moveBy(0.2f, {10, 0}), act::easeOut(act::scaleTo(0.2f, 2), 2),
                      act::repeat(act::rotateBy(0.1f, 45), 2), act::callFunc([&] { ++calls; }));
    ActionPtr copy = original->clone();
    EXPECT_FLOAT_EQ(copy->duration(), 0.6f);
    Action* running = a->runAction(std::move(original));
    frames(15);
    // A clone made half way through still starts from the beginning.
    b->runAction(running->clone());
    frames(21);
    EXPECT_EQ(a->position(), Vec2(10, 0));
    EXPECT_EQ(calls, 1);
    frames(15);
    EXPECT_EQ(b->position(), Vec2(10, 0));
    EXPECT_EQ(b->scale(), 2.0f);
    EXPECT_EQ(b->rotation(), 90.0f);
    EXPECT_EQ(calls, 2);
    b->runAction(std::move(copy));
    frames(36);
    EXPECT_EQ(b->position(), Vec2(20, 0));
    EXPECT_EQ(calls, 3);
}

}  // namespace
