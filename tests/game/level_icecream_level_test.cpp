// Ice-cream dispensers, played headless: the layout and the eater's idle animations, the levers and
// their tap areas, balls falling under physics into passing cups and out of the screen, the cups'
// tick-by-tick schedule and speed-up, eating and scoring, the two kinds of pause, the end of the
// game with its panel, and the whole level run by the game binary from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/icecream_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = icecream_level;
const char* const kKey = "ICECREAM_LEVEL_score";
constexpr float kDispenserX[Level::kLevers] = {1009, 739, 469};
constexpr float kDropY = 566;
const eng::Vec2 kNeutral{640, 200};  // on no lever and no dispenser

class ScenarioIcecream : public ScenarioFixture {
  protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        // The count outlives a game by design; every test starts as the first game of a run.
        Level::ramp_cnt = 30;
    }

    Level* enter() { return static_cast<Level*>(pushLevel(14)); }

    // Entered, clock popped up, the first tap sent it to its corner, play (and the tick) running.
    Level* startPlay() {
        Level* l = beginPlay(enter(), kNeutral);
        step(2);  // the first tick: a cup has entered
        return l;
    }

    static std::vector<int> ballsWithTag(const Level* l, int tag) {
        std::vector<int> found;
        for (int j = 0; j < Level::kBalls; ++j)
            if (l->balls[j]->tag() == tag) found.push_back(j);
        return found;
    }
    static int inPlay(const Level* l) { return static_cast<int>(ballsWithTag(l, Level::kBallInPlay).size()); }

    // The travelling cup nearest the eater, or null.
    static eng::Sprite* leadingCup(const Level* l) {
        eng::Sprite* lead = nullptr;
        for (eng::Sprite* c : l->cups)
            if (c->tag() == Level::kCupTravelling && (!lead || c->x() < lead->x())) lead = c;
        return lead;
    }

    // Taps at p and returns the index of the ball that began to fall, or -1.
    int tapForBall(const Level* l, eng::Vec2 p) {
        const std::vector<int> before = ballsWithTag(l, Level::kBallFree);
        tap(p.x, p.y);
        for (int j : before)
            if (l->balls[j]->tag() == Level::kBallInPlay) return j;
        return -1;
    }

    // Waits until the leading cup is just far enough right of dispenser i for a ball dropped now to
    // fall into it (a fall of about 22 ticks), then drops one; returns the ball and its cup.
    std::pair<int, eng::Sprite*> dropIntoLeadingCup(Level* l, int i) {
        eng::Sprite* cup = nullptr;
        const bool arrived = stepUntil([&] {
            cup = leadingCup(l);
            return cup && cup->x() <= kDispenserX[i] + l->cup_speed * 22;
        });
        EXPECT_TRUE(arrived);
        EXPECT_TRUE(l->lever_ready[i]);
        return {tapForBall(l, {kDispenserX[i], 600}), cup};
    }

    // Runs n game ticks by hand, each followed by one frame for the actions and the world.
    static void ticks(Level* l, int n, const std::function<void()>& after = {}) {
        for (int k = 0; k < n; ++k) {
            l->shed1(0);
            if (after) after();
        }
    }
};

bool inside(const eng::Sprite* ball, const eng::Sprite* cup) {
    const float dx = ball->x() - cup->x(), dy = ball->y() - cup->y();
    return std::fabs(dx) < 45 && dy > 0 && dy < 75;
}

// ---- layout ----

TEST_F(ScenarioIcecream, LayoutFollowsTheTableInDrawingOrder) {
    Level* l = enter();
    EXPECT_EQ(l->background->position(), eng::Vec2(640, 384));
    EXPECT_EQ(l->eater->position(), eng::Vec2(130, 230));
    for (int i = 0; i < Level::kLevers; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l->levers[i]->position(), eng::Vec2(kDispenserX[i], 80));
        EXPECT_EQ(l->lever_arms[i]->anchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_FLOAT_EQ(l->lever_arms[i]->rotation(), -30);
        EXPECT_EQ(l->dispensers[i]->position(), eng::Vec2(kDispenserX[i], 770));
        EXPECT_EQ(l->dispensers[i]->anchorPoint(), eng::Vec2(0.5f, 1));
        EXPECT_EQ(l->cream[i]->position(), eng::Vec2(70, 261));
        EXPECT_EQ(l->cream[i]->anchorPoint(), eng::Vec2(0, 0.5f));
        // The strip lies inside its dispenser, and the dispenser hides a new ball but not the cups.
        const eng::Size d = l->dispensers[i]->contentSize();
        EXPECT_LE(261 + l->cream[i]->contentSize().height / 2, d.height);
        const eng::Rect box = l->dispensers[i]->boundingBox();
        EXPECT_LE(box.minY(), kDropY - 25);
        EXPECT_GT(box.minY(), 330 + 54 + 25);
    }
    for (int i = 0; i < Level::kCups; ++i) {
        EXPECT_EQ(l->cups[i]->position(), eng::Vec2(1580, 330));
        EXPECT_TRUE(l->cups[i]->isVisible());
        EXPECT_EQ(l->cups[i]->tag(), Level::kCupFree);
        ASSERT_NE(l->cups[i]->physicsBody(), nullptr);
        EXPECT_FALSE(l->cups[i]->physicsBody()->isDynamic());
        EXPECT_EQ(l->cup_fronts[i]->position(), eng::Vec2(1580, 330));
    }
    std::vector<std::string> pictures;
    for (const eng::Sprite* b : l->balls) {
        EXPECT_EQ(b->position(), eng::Vec2(2000, 2000));
        EXPECT_FALSE(b->isVisible());
        EXPECT_EQ(b->tag(), Level::kBallFree);
        ASSERT_NE(b->physicsBody(), nullptr);
        EXPECT_FALSE(b->physicsBody()->isDynamic());
        EXPECT_FLOAT_EQ(b->physicsBody()->mass(), 10000);
        pictures.push_back(b->picturePath());
    }
    std::sort(pictures.begin(), pictures.end());
    pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
    EXPECT_EQ(pictures, (std::vector<std::string>{"IcecreamLevel/ball1.png", "IcecreamLevel/ball2.png",
                                                  "IcecreamLevel/ball3.png", "IcecreamLevel/ball4.png"}));

    // Balls over the cups, under the dispensers and the glass fronts; the frame's nodes last.
    const std::vector<eng::Node*>& kids = l->children();
    auto at = [&](const eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    const eng::Node* order[] = {l->background,    l->eater,         l->cups[19],       l->levers[0],
                                l->levers[2],     l->balls[0],      l->balls[99],      l->dispensers[0],
                                l->dispensers[2], l->cup_fronts[0], l->cup_fronts[19], l->score_label};
    for (size_t k = 1; k < std::size(order); ++k) EXPECT_LT(at(order[k - 1]), at(order[k])) << k;

    eng::PhysicsWorld* world = runningScene()->physicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(world->speed(), 4);
    EXPECT_EQ(world->gravity(), eng::Vec2(0, -98));
}

TEST_F(ScenarioIcecream, EaterBlinksLooksAboutAndSwingsItsArms) {
    Level* l = enter();
    struct Part {
        eng::Sprite* node;
        eng::Vec2 position, anchor;
        float scale;
        bool visible;
    } parts[] = {
        {l->eater_back, {0, 0}, {0.5f, 0.5f}, 1, true},     {l->arm_left, {-70, -30}, {0.8f, 0.1f}, 1, true},
        {l->arm_right, {70, -30}, {0.2f, 0.1f}, 1, true},   {l->eater_body, {0, 0}, {0.5f, 0.5f}, 1, true},
        {l->mouth, {0, -40}, {0.5f, 0.5f}, 0.7f, true},     {l->eyes, {0, 20}, {0.5f, 0.5f}, 1, true},
        {l->eyes_closed, {-2, 18}, {0.5f, 0.5f}, 1, false},
    };
    for (size_t k = 0; k < std::size(parts); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(parts[k].node->parent(), l->eater);
        EXPECT_EQ(l->eater->children()[k], parts[k].node);
        EXPECT_EQ(parts[k].node->position(), parts[k].position);
        EXPECT_EQ(parts[k].node->anchorPoint(), parts[k].anchor);
        EXPECT_FLOAT_EQ(parts[k].node->scale(), parts[k].scale);
        EXPECT_EQ(parts[k].node->isVisible(), parts[k].visible);
    }

    // A blink of 0.2 s every 1.6 s; the eyes glance about on a 6 s round; arms up at 1 s, down at 1.4.
    struct Moment {
        float at;
        bool shut;
        float leftArm, rightArm;
        eng::Vec2 eyes;
    } moments[] = {
        {1.0f, false, 20, -20, {4, 22}}, {1.3f, true, 0, 0, {4, 22}},  {1.5f, false, 0, 0, {4, 22}},
        {2.9f, true, 0, 0, {4, 19.3f}},  {3.2f, false, 0, 0, {4, 19}}, {5.0f, false, 0, 0, {-2, 19}},
        {7.0f, false, 0, 0, {4, 22}},
    };
    float now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        stepSeconds(m.at - now);
        now = m.at;
        EXPECT_EQ(l->eyes_closed->isVisible(), m.shut);
        EXPECT_NEAR(l->eyes->x(), m.eyes.x, 0.05f);
        EXPECT_NEAR(l->eyes->y(), m.eyes.y, 0.05f);
        if (m.at == 1.0f) {
            EXPECT_NEAR(l->arm_left->rotation(), m.leftArm, 0.01f);
            EXPECT_NEAR(l->arm_right->rotation(), m.rightArm, 0.01f);
        }
    }
}

// ---- levers ----

TEST_F(ScenarioIcecream, NothingDropsBeforeTheClockStarts) {
    Level* l = enter();
    stepSeconds(1);
    ASSERT_TRUE(l->clock_shown);
    // The first lifted touch starts the clock, even on a dispenser, and drops nothing.
    tap(kDispenserX[0], 600);
    stepSeconds(0.2f);
    EXPECT_FALSE(l->is_running);
    EXPECT_EQ(inPlay(l), 0);
    EXPECT_EQ(countEffect("cremetube"), 0);
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));
    EXPECT_GE(tapForBall(l, {kDispenserX[0], 600}), 0);
}

TEST_F(ScenarioIcecream, TapAreasOfTheLevers) {
    struct Case {
        eng::Vec2 at;
        int lever;  // -1: none
    } cases[] = {
        {{1009, 600}, 0}, {{909, 700}, 0},   {{1109, 470}, 0}, {{739, 600}, 1},   {{469, 768}, 2},
        {{941, 17}, 0},   {{1077, 367}, 0},  {{671, 100}, 1},  {{537, 300}, 2},   {{908, 600}, -1},
        {{940, 200}, -1}, {{1078, 200}, -1}, {{1009, 16}, -1}, {{1009, 368}, -1}, {{1009, 469}, -1},
        {{604, 400}, -1}, {{300, 200}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y);
        SetUp();
        Level* l = startPlay();
        const int j = tapForBall(l, c.at);
        EXPECT_EQ(inPlay(l), c.lever < 0 ? 0 : 1);
        EXPECT_EQ(countEffect("cremetube"), c.lever < 0 ? 0 : 1);
        for (int i = 0; i < Level::kLevers; ++i) EXPECT_EQ(l->lever_ready[i], i != c.lever);
        if (c.lever < 0) continue;
        // The ball starts at rest behind its dispenser.
        ASSERT_GE(j, 0);
        EXPECT_FLOAT_EQ(l->balls[j]->x(), kDispenserX[c.lever]);
        EXPECT_TRUE(l->balls[j]->isVisible());
        EXPECT_TRUE(l->balls[j]->physicsBody()->isDynamic());
    }
}

TEST_F(ScenarioIcecream, OneTouchDropsAtMostOneBall) {
    Level* l = startPlay();
    down(kDispenserX[0], 600);
    EXPECT_EQ(inPlay(l), 1);
    // Holding, sliding over the other dispensers and lifting the finger there drop nothing more.
    for (int f = 1; f <= 20; ++f) {
        move(kDispenserX[0] - 27 * f, 600);
        step();
    }
    up(kDispenserX[2], 600);
    step();
    EXPECT_EQ(inPlay(l), 1);
    EXPECT_EQ(countEffect("cremetube"), 1);
    EXPECT_TRUE(l->lever_ready[1]);
    EXPECT_TRUE(l->lever_ready[2]);
}

TEST_F(ScenarioIcecream, ALeverSwingsForSixTenthsAndIgnoresTapsMeanwhile) {
    Level* l = startPlay();
    down(kDispenserX[1], 600);
    // Squash and stretch about the top edge, the strip empties and refills, the arm swings over
    // and back; frames counted from the press.
    struct Look {
        int frame;
        float armRotation, stripScaleX, dispenserScaleX, dispenserScaleY;
    } looks[] = {{6, 30, 0, 1, 0.9f}, {12, 18, 0.2f, 1, 0.8f}, {24, -6, 0.6f, 0.8f, 1.2f}};
    int frame = 0;
    for (const Look& k : looks) {
        step(k.frame - frame);
        frame = k.frame;
        SCOPED_TRACE(frame);
        EXPECT_NEAR(l->lever_arms[1]->rotation(), k.armRotation, 0.01f);
        EXPECT_NEAR(l->cream[1]->scaleX(), k.stripScaleX, 0.01f);
        EXPECT_NEAR(l->dispensers[1]->scaleX(), k.dispenserScaleX, 0.01f);
        EXPECT_NEAR(l->dispensers[1]->scaleY(), k.dispenserScaleY, 0.01f);
    }
    up(kDispenserX[1], 600);

    // Taps during the swing, on the dispenser or on the lever, do nothing.
    for (eng::Vec2 p : {eng::Vec2{kDispenserX[1], 650}, eng::Vec2{kDispenserX[1], 150}}) {
        tap(p.x, p.y);
        ++frame;
    }
    step(35 - frame);
    EXPECT_FALSE(l->lever_ready[1]);
    EXPECT_LT(tapForBall(l, {kDispenserX[1], 650}), 0);  // the 36th frame runs inside this tap
    EXPECT_TRUE(l->lever_ready[1]);
    EXPECT_EQ(inPlay(l), 1);
    EXPECT_EQ(countEffect("cremetube"), 1);
    EXPECT_FLOAT_EQ(l->lever_arms[1]->rotation(), -30);
    EXPECT_EQ(l->dispensers[1]->scaleX(), 1);
    EXPECT_EQ(l->dispensers[1]->scaleY(), 1);
    EXPECT_EQ(l->cream[1]->scaleX(), 1);
    EXPECT_GE(tapForBall(l, {kDispenserX[1], 650}), 0);
    EXPECT_EQ(inPlay(l), 2);
}

TEST_F(ScenarioIcecream, TheThreeLeversWorkIndependently) {
    Level* l = startPlay();
    for (int i = 0; i < Level::kLevers; ++i) {
        EXPECT_GE(tapForBall(l, {kDispenserX[i], 150}), 0) << i;
        // The levers already swinging stay locked.
        for (int k = 0; k <= i; ++k) EXPECT_LT(tapForBall(l, {kDispenserX[k], 600}), 0) << k;
    }
    EXPECT_EQ(inPlay(l), 3);
    EXPECT_EQ(countEffect("cremetube"), 3);
    // Each ball drops from its own dispenser.
    std::vector<float> xs;
    for (int j : ballsWithTag(l, Level::kBallInPlay)) xs.push_back(l->balls[j]->x());
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{469, 739, 1009}));
}

TEST_F(ScenarioIcecream, APressWithNoFreeBallIsIgnored) {
    Level* l = startPlay();
    // As if every ball had been dropped and had missed.
    for (eng::Sprite* b : l->balls) b->setTag(Level::kBallInPlay);
    tap(kDispenserX[2], 600);
    EXPECT_EQ(countEffect("cremetube"), 0);
    EXPECT_TRUE(l->lever_ready[2]);
    EXPECT_EQ(l->lever_arms[2]->numberOfRunningActions(), 0u);
    // One ball back in the pool is found, however the draw runs.
    l->balls[57]->setTag(Level::kBallFree);
    EXPECT_EQ(tapForBall(l, {kDispenserX[2], 600}), 57);
}

// ---- balls under physics ----

TEST_F(ScenarioIcecream, ABallLandsInAPassingCupAndRidesAlongToTheEater) {
    Level* l = startPlay();
    auto [j, cup] = dropIntoLeadingCup(l, 0);
    ASSERT_GE(j, 0);
    eng::Sprite* ball = l->balls[j];
    ASSERT_TRUE(stepUntil([&] { return inside(ball, cup); }, 60));
    // From landing until the cup reaches the eater the ball stays inside it; upward speed is capped.
    int frames = 0;
    while (cup->tag() == Level::kCupTravelling && frames++ < 60 * 30) {
        step();
        if (cup->tag() != Level::kCupTravelling) break;
        ASSERT_TRUE(inside(ball, cup)) << "frame " << frames << " ball " << ball->x() << "," << ball->y();
        ASSERT_LE(ball->physicsBody()->velocity().y, 5 + 98 * 4 / 60.0f);
    }
    EXPECT_EQ(cup->tag(), Level::kCupEmptying);
    EXPECT_FALSE(ball->physicsBody()->isDynamic());
}

TEST_F(ScenarioIcecream, AMissedBallFallsOutOfTheScreenAndStaysInPlay) {
    Level* l = startPlay();
    // The first cup is still far right of every dispenser.
    const int j = tapForBall(l, {kDispenserX[2], 600});
    ASSERT_GE(j, 0);
    stepSeconds(1.5f);
    EXPECT_LT(l->balls[j]->y(), -100);
    EXPECT_FLOAT_EQ(l->balls[j]->x(), kDispenserX[2]);
    // No floor: it keeps falling, and it is never returned to the pool, not even when a cup is eaten.
    eng::Sprite* cup = leadingCup(l);
    ASSERT_TRUE(stepUntil([&] { return cup->tag() == Level::kCupEmptying; }, 60 * 20));
    stepSeconds(1);
    EXPECT_EQ(l->balls[j]->tag(), Level::kBallInPlay);
    EXPECT_TRUE(l->balls[j]->isVisible());
    EXPECT_LT(l->balls[j]->physicsBody()->velocity().y, -1000);
    EXPECT_EQ(l->score, 0);
}

TEST_F(ScenarioIcecream, AReusedBallStartsFromRest) {
    Level* l = startPlay();
    auto [j, cup] = dropIntoLeadingCup(l, 0);
    ASSERT_GE(j, 0);
    ASSERT_TRUE(stepUntil([&] { return l->balls[j]->tag() == Level::kBallFree; }, 60 * 20));
    EXPECT_EQ(l->balls[j]->position(), eng::Vec2(2000, 2000));
    EXPECT_FALSE(l->balls[j]->isVisible());
    EXPECT_FALSE(l->balls[j]->physicsBody()->isDynamic());

    // Only that ball is free now: the next press must take it.
    for (eng::Sprite* b : l->balls)
        if (b != l->balls[j]) b->setTag(Level::kBallInPlay);
    ASSERT_EQ(tapForBall(l, {kDispenserX[1], 600}), j);
    // One frame (1/15 s of world time) of free fall from rest, straight down.
    const eng::Vec2 v = l->balls[j]->physicsBody()->velocity();
    EXPECT_FLOAT_EQ(v.x, 0);
    EXPECT_NEAR(v.y, -98 * 4 / 60.0f, 0.5f);
    EXPECT_FLOAT_EQ(l->balls[j]->x(), kDispenserX[1]);
    EXPECT_LT(l->balls[j]->y(), kDropY);
    EXPECT_GT(l->balls[j]->y(), kDropY - 2);
}

TEST_F(ScenarioIcecream, TheTickCapsABallsUpwardSpeedAtFive) {
    Level* l = startPlay();
    const int j = tapForBall(l, {kDispenserX[0], 600});
    ASSERT_GE(j, 0);
    struct Case {
        eng::Vec2 given, after;
    } cases[] = {{{10, 300}, {10, 5}}, {{-3, 5.5f}, {-3, 5}}, {{-3, 5}, {-3, 5}}, {{7, -50}, {7, -50}}};
    for (const Case& c : cases) {
        l->balls[j]->physicsBody()->setVelocity(c.given);
        l->shed1(0);
        EXPECT_EQ(l->balls[j]->physicsBody()->velocity(), c.after) << c.given.x << ", " << c.given.y;
    }
}

// ---- cups and the tick ----

TEST_F(ScenarioIcecream, CupScheduleTickByTick) {
    Level* l = enter();        // the tick is run by hand, the clock never starts
    std::vector<int> entered;  // ticks on which a cup entered
    int firstEmptied = 0;
    eng::Sprite* first = nullptr;
    float xBefore = 0;
    for (int tick = 1; tick <= 1728; ++tick) {
        const int travelling = static_cast<int>(std::count_if(
            std::begin(l->cups), std::end(l->cups), [](auto* c) { return c->tag() != Level::kCupFree; }));
        if (first) xBefore = first->x();
        l->shed1(0);
        const int now = static_cast<int>(std::count_if(std::begin(l->cups), std::end(l->cups),
                                                       [](auto* c) { return c->tag() != Level::kCupFree; }));
        if (now > travelling) entered.push_back(tick);
        if (tick == 1) {
            first = leadingCup(l);
            ASSERT_NE(first, nullptr);
            EXPECT_FLOAT_EQ(first->x(), 1345 - 1.5f);  // entered and moved on the same tick
        }
        if (!firstEmptied && first->tag() == Level::kCupEmptying) {
            firstEmptied = tick;
            EXPECT_GE(xBefore, 240);
            EXPECT_LT(first->x(), 240);
        }
        step();  // lets tipped cups finish and free themselves
    }
    ASSERT_GE(entered.size(), 3u);
    EXPECT_EQ(entered[0], 1);
    EXPECT_EQ(entered[1], 301);
    EXPECT_EQ(entered[2], 561);  // ten speed-ups by then: the interval is 260
    EXPECT_EQ(firstEmptied, 548);
    EXPECT_NEAR(l->cup_speed, 4.92f, 1e-4f);
    EXPECT_EQ(l->cup_interval, 72);
    EXPECT_EQ(Level::ramp_cnt, 30 - 1728 % 30);
}

TEST_F(ScenarioIcecream, TheIntervalStopsAt48WhileTheSpeedKeepsRising) {
    Level* l = enter();
    int lowest = l->cup_interval;
    float lastSpeed = l->cup_speed;
    for (int tick = 1; tick <= 30 * 80; ++tick) {
        l->shed1(0);
        lowest = std::min(lowest, l->cup_interval);
        if (tick % 30 == 0) {
            ASSERT_GT(l->cup_speed, lastSpeed) << tick;
            lastSpeed = l->cup_speed;
        }
        if (tick % 4 == 0) step();
    }
    EXPECT_EQ(lowest, 48);
    EXPECT_EQ(l->cup_interval, 48);
    EXPECT_NEAR(l->cup_speed, 1.5f + 80 * 0.06f, 1e-3f);
}

TEST_F(ScenarioIcecream, TheRampCountCarriesOverIntoTheNextGame) {
    Level::ramp_cnt = 7;
    Level* l = enter();
    EXPECT_FLOAT_EQ(l->cup_speed, 1.5f);  // a new game resets everything else
    EXPECT_EQ(l->cup_interval, 300);
    ticks(l, 6);
    EXPECT_FLOAT_EQ(l->cup_speed, 1.5f);
    ticks(l, 1);
    EXPECT_FLOAT_EQ(l->cup_speed, 1.56f);
    EXPECT_EQ(l->cup_interval, 296);
    EXPECT_EQ(Level::ramp_cnt, 30);
}

TEST_F(ScenarioIcecream, AnEmptyCupTipsAwaySilently) {
    Level* l = startPlay();
    eng::Sprite* cup = leadingCup(l);
    ASSERT_NE(cup, nullptr);
    const int i =
        static_cast<int>(std::find(std::begin(l->cups), std::end(l->cups), cup) - std::begin(l->cups));
    int frames = 2;  // since the clock started (see startPlay)
    while (cup->tag() != Level::kCupEmptying && frames < 60 * 20) {
        step();
        ++frames;
    }
    // On tick 548 of 48 a second.
    EXPECT_NEAR(frames, 548 * 60 / 48.0f, 1.5f);
    const eng::Vec2 reached = cup->position();
    EXPECT_LT(reached.x, 240);
    EXPECT_EQ(countEffect("glot1"), 0);
    EXPECT_EQ(l->mouth->numberOfRunningActions(), 0u);
    EXPECT_EQ(l->eater->numberOfRunningActions(), 0u);
    stepSeconds(0.25f);
    EXPECT_LT(cup->rotation(), -20);
    EXPECT_NEAR(l->cup_fronts[i]->rotation(), cup->rotation(), 2.5f);  // the glass follows each tick
    stepSeconds(0.3f);
    EXPECT_EQ(cup->tag(), Level::kCupFree);
    EXPECT_FALSE(cup->isVisible());
    EXPECT_FLOAT_EQ(cup->rotation(), 0);
    EXPECT_NEAR(cup->x(), reached.x - 50, 0.01f);
    EXPECT_NEAR(cup->y(), reached.y - 400, 0.01f);
    step(2);
    EXPECT_FALSE(l->cup_fronts[i]->isVisible());
    EXPECT_EQ(l->score, 0);
    EXPECT_EQ(l->score_label->string(), "0000");
}

// ---- eating and scoring ----

TEST_F(ScenarioIcecream, ABallInACupScoresOnceHalfASecondAfterItsCupReachesTheEater) {
    Level* l = startPlay();
    auto [j, cup] = dropIntoLeadingCup(l, 1);
    ASSERT_GE(j, 0);
    ASSERT_TRUE(stepUntil([&] { return cup->tag() == Level::kCupEmptying; }, 60 * 20));
    EXPECT_EQ(countEffect("glot1"), 1);
    EXPECT_EQ(l->balls[j]->tag(), Level::kBallInPlay);
    step(29);
    EXPECT_EQ(l->score, 0);
    EXPECT_EQ(findLabel(l, "+1"), nullptr);
    step();  // 0.5 s after the cup reached the eater
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(l->score_label->string(), "0001");
    eng::Label* popup = findLabel(l, "+1");
    ASSERT_NE(popup, nullptr);
    EXPECT_NEAR(popup->x(), 120, 0.01f);
    EXPECT_NEAR(popup->y(), 195, 2.0f);  // rising from the mouth
    EXPECT_EQ(l->balls[j]->tag(), Level::kBallFree);
    EXPECT_EQ(l->balls[j]->position(), eng::Vec2(2000, 2000));
    EXPECT_FALSE(l->balls[j]->isVisible());

    // Chewing ends with the mouth at half scale; nothing scores twice.
    stepSeconds(2);
    EXPECT_FLOAT_EQ(l->mouth->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(l->mouth->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(l->eater->skewX(), 0);
    EXPECT_FLOAT_EQ(l->eater->scale(), 1);
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(countEffect("glot1"), 1);
}

TEST_F(ScenarioIcecream, ACupFilledFromAllThreeLeversGivesThreePointsAtOnce) {
    Level* l = startPlay();
    std::vector<int> dropped;
    eng::Sprite* cup = nullptr;
    for (int i = 0; i < Level::kLevers; ++i) {
        auto [j, c] = dropIntoLeadingCup(l, i);
        ASSERT_GE(j, 0);
        ASSERT_TRUE(!cup || c == cup);
        cup = c;
        dropped.push_back(j);
    }
    ASSERT_TRUE(stepUntil([&] { return cup->tag() == Level::kCupEmptying; }, 60 * 20));
    EXPECT_EQ(countEffect("glot1"), 3);                 // one gulp per ball, all at once
    EXPECT_EQ(l->mouth->numberOfRunningActions(), 1u);  // each gulp restarts the chewing
    step(30);
    EXPECT_EQ(l->score, 3);
    EXPECT_EQ(l->score_label->string(), "0003");
    for (int j : dropped) EXPECT_EQ(l->balls[j]->tag(), Level::kBallFree);
}

// ---- pause ----

TEST_F(ScenarioIcecream, EveryPauseFreezesTheBalls) {
    for (PauseWay how : kPauseWays) {
        SCOPED_TRACE(name(how));
        SetUp();
        Level* l = startPlay();
        eng::Sprite* cup = leadingCup(l);
        const int j = tapForBall(l, {kDispenserX[0], 600});
        ASSERT_GE(j, 0);
        step(6);
        pauseBy(how);
        ASSERT_TRUE(l->menu->isVisible());
        const float y = l->balls[j]->y(), cupX = cup->x();
        step(30);
        EXPECT_EQ(l->balls[j]->y(), y);
        EXPECT_FLOAT_EQ(cup->x(), cupX);
        // The lever's swing goes on to its end behind the menu.
        EXPECT_TRUE(l->lever_ready[0]);
        EXPECT_FLOAT_EQ(l->lever_arms[0]->rotation(), -30);
        back();  // closes the menu and resumes
        EXPECT_FLOAT_EQ(runningScene()->physicsWorld()->speed(), 4);
        const float yResumed = l->balls[j]->y();
        step(5);
        EXPECT_LT(l->balls[j]->y(), yResumed);
        EXPECT_LT(cup->x(), cupX);
    }
}

// ---- the end ----

TEST_F(ScenarioIcecream, OneClockTurnEndsTheGameWithBallsDroppingIntoTheCupOnThePanel) {
    eng::settings().setInt(kKey, 0);
    Level* l = startPlay();
    auto [j, cup] = dropIntoLeadingCup(l, 0);
    ASSERT_GE(j, 0);
    ASSERT_TRUE(stepUntil([&] { return l->score == 1; }, 60 * 20));

    // A ball still in the air when the clock runs out keeps falling; the cups stop where they are.
    ASSERT_TRUE(stepUntil([&] { return l->clock_hand->rotation() >= 359.5f; }, 60 * 40));
    const int late = tapForBall(l, {kDispenserX[1], 600});  // no cup is under this one now
    ASSERT_GE(late, 0);
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 10));
    EXPECT_TRUE(l->is_ending);
    EXPECT_NEAR(l->cup_speed, 4.92f, 0.061f);
    EXPECT_EQ(l->cup_interval, 72);
    std::vector<float> cupXs;
    for (auto* c : l->cups) cupXs.push_back(c->x());
    const float y = l->balls[late]->y();
    stepSeconds(0.5f);
    EXPECT_LT(l->balls[late]->y(), y - 50);
    for (int i = 0; i < Level::kCups; ++i) {
        if (l->cups[i]->tag() == Level::kCupTravelling) {
            EXPECT_EQ(l->cups[i]->x(), cupXs[i]);
        }
    }
    EXPECT_EQ(eng::settings().getInt(kKey, -1), 1);

    // The panel: cup back, three balls hidden at the top, cup front; the balls drop 0.4 s apart.
    eng::Sprite* frame = l->panel->frame_pic;
    eng::Sprite* back = findByPicture(frame, "IcecreamLevel/all_wins0.png");
    eng::Sprite* front = findByPicture(frame, "IcecreamLevel/all_wins1.png");
    ASSERT_TRUE(back && front);
    const std::vector<eng::Node*>& kids = frame->children();
    const auto at = [&](const eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    eng::Sprite* dropping[3];
    for (int k = 0; k < 3; ++k) {
        dropping[k] = findByPicture(frame, "IcecreamLevel/ball" + std::to_string(k + 1) + ".png");
        ASSERT_NE(dropping[k], nullptr);
        EXPECT_LT(at(back), at(dropping[k]));
        EXPECT_LT(at(dropping[k]), at(front));
        EXPECT_FLOAT_EQ(dropping[k]->scale(), 0.7f);
    }
    for (eng::Sprite* pic : {back, front}) {
        EXPECT_EQ(pic->position(), eng::Vec2(230, 390));
        EXPECT_FLOAT_EQ(pic->scale(), 0.7f);
    }
}

TEST_F(ScenarioIcecream, PanelBallsDropOneAfterAnother) {
    Level* l = startPlay();
    l->is_ending = true;
    l->lev_success();
    eng::Sprite* frame = l->panel->frame_pic;
    eng::Sprite* dropping[3];
    for (int k = 0; k < 3; ++k) {
        dropping[k] = findByPicture(frame, "IcecreamLevel/ball" + std::to_string(k + 1) + ".png");
        ASSERT_NE(dropping[k], nullptr);
        EXPECT_EQ(dropping[k]->position(), eng::Vec2(230, 500));
        EXPECT_FALSE(dropping[k]->isVisible());
    }
    // At 0.3 s into a cycle ball 0 falls halfway; at 0.7 s ball 1 does; at 1.1 s ball 2; all 1.4 s apart.
    struct Moment {
        float at;
        bool shown[3];
    } moments[] = {{0.3f, {true, false, false}},
                   {0.7f, {false, true, false}},
                   {1.1f, {false, false, true}},
                   {1.7f, {true, false, false}}};
    float now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        stepSeconds(m.at - now);
        now = m.at;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(dropping[k]->isVisible(), m.shown[k]) << k;
            if (m.shown[k]) {
                EXPECT_NEAR(dropping[k]->y(), 420, 1.0f) << k;
            }
        }
    }
}

// ---- the game binary ----

class BinaryIcecreamScript : public binary_test::BinaryFixture {};

TEST_F(BinaryIcecreamScript, ScriptPlaysFromTheStartToThePanel) {
    using namespace binary_test;
    const Json d = playLevelScript("icecream_level.txt", 14);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "icecream_level");
    EXPECT_EQ(readPngSize(dir_ / "icecream_level_mid.png").width, 1280u);

    const Json& tree = d["tree"];
    EXPECT_EQ(spritesWithPicture(tree, "IcecreamLevel/all_wins0.png").size(), 1u);  // the panel is up
    const int score = d["settings"].value(kKey, 0);
    EXPECT_GE(score, 4);  // the script's taps land in the cups
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", score);
    EXPECT_EQ(labelsWithText(tree, counter).size(), 1u);
}

}  // namespace
