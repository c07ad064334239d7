// Feed the hippo, played headless: the slingshot's pull, the flight and what it lands on, the gulp
// and its point, the hippo's sway and blink, the drifting scenery, the clock's start and end, and
// the whole level played by its headless script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/level_registry.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "levels/Begemot_level.h"
#include "platform/script.h"
#include "tests/game/test_support.h"

namespace {

const eng::Vec2 kRest{220, 250};
const char* const kKey = "BEGEMOT_LEVEL_score";

// Pulls (melon released at that point) that the flight sends onto each target.
const eng::Vec2 kPullToMouth{100, 125};
const eng::Vec2 kPullToHillSide{75, 145};  // high on the side: the burst starts at its cap, y 350
const eng::Vec2 kPullToHeadTop{145, 80};
const eng::Vec2 kPullToBelly{130, 135};
const eng::Vec2 kPullToHillTop{80, 140};
const eng::Vec2 kPullFarUpRight{250, 430};  // right of and above the fork: the weak-pull case

class ScenarioBegemot : public ScenarioFixture {
  protected:
    Begemot_level* enter() { return static_cast<Begemot_level*>(pushLevel(2)); }

    // Entered, clock popped up, the first tap sent it to its corner, play running.
    Begemot_level* startPlay() { return beginPlay(enter(), {640, 600}); }

    // Grabs the resting melon, drags it to p and lets go there.
    void pull(eng::Vec2 p) {
        down(kRest.x, kRest.y);
        move(p.x, p.y);
        step();
        up(p.x, p.y);
    }

    // Steps until the melon lies in the slingshot again.
    bool untilTurnEnds(Begemot_level* l) {
        return stepUntil([&] { return !l->flying; }, 60 * 10);
    }
};

// ---- layout ----

TEST_F(ScenarioBegemot, PicturesStandWhereTheirCornersSayInDrawingOrder) {
    Begemot_level* l = enter();
    struct Placed {
        eng::Node* node;
        eng::Vec2 centre;
    } placed[] = {
        {l->sky, {640, 384}},
        {l->body, {1090, 234}},
        {l->hill, {645, 209}},
        {l->slingshot, {225, 193}},
        {l->melon, kRest},
        {l->pouch, {200, 230}},
        {l->slingshot_front, {182, 193}},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.centre.x);
        EXPECT_EQ(p.node->position(), p.centre);
    }
    const float r = l->melon->rotation();
    EXPECT_TRUE(r >= -20 && r <= 20 && r == std::trunc(r)) << r;

    // Later children draw on top: the front strand, pouch and post cover the melon.
    std::vector<eng::Node*> expected{l->sky};
    for (auto& layer : l->scenery)
        for (eng::Sprite* tile : layer) expected.push_back(tile);
    for (eng::Node* n :
         std::initializer_list<eng::Node*>{l->body, l->hill, l->rubber_back, l->slingshot, l->melon, l->burst,
                                           l->rubber_front, l->pouch, l->slingshot_front})
        expected.push_back(n);
    const auto& children = l->children();
    ASSERT_GE(children.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), children.begin()));
    EXPECT_FALSE(l->burst->isVisible());

    // The hippo: the shut head shows with open eyes, the open head waits hidden.
    EXPECT_TRUE(l->head_closed->isVisible());
    EXPECT_FALSE(l->head_open->isVisible());
    for (int h = 0; h < 2; ++h) {
        EXPECT_TRUE(l->eyes_open[h]->isVisible());
        EXPECT_FALSE(l->eyes_spare[h]->isVisible());
        EXPECT_FALSE(l->eyes_shut[h]->isVisible());
    }
    EXPECT_EQ(l->eyes_open[0]->position(), eng::Vec2(25 + 115, 123));
    EXPECT_EQ(l->eyes_open[1]->position(), eng::Vec2(25 + 230, 160));
    EXPECT_FLOAT_EQ(l->eyes_shut[1]->rotation(), 80);
}

TEST_F(ScenarioBegemot, RubberAtRestAndWhilePulledFollowsTheMelonInsideItsBox) {
    Begemot_level* l = startPlay();
    EXPECT_EQ(l->front_melon_end, eng::Vec2(216, 206));
    EXPECT_EQ(l->front_sling_end, eng::Vec2(195, 233));
    EXPECT_EQ(l->back_melon_end, eng::Vec2(178, 240));
    EXPECT_EQ(l->back_sling_end, eng::Vec2(275, 313));

    struct Drag {
        eng::Vec2 touch, melon;  // the melon follows whole units, clamped to [50, 250] x [50, 430]
    } drags[] = {
        {{120.9f, 180.7f}, {120, 180}},
        {{10, 600}, {50, 430}},
        {{300, -20}, {250, 50}},
    };
    down(kRest.x + 0.7f, kRest.y + 0.9f);
    ASSERT_TRUE(l->grabbed);
    EXPECT_EQ(l->grab_point, kRest);  // whole units
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.touch.x);
        move(d.touch.x, d.touch.y);
        const eng::Vec2 m = d.melon;
        EXPECT_EQ(l->melon->position(), m);
        EXPECT_EQ(l->pouch->position(), m - eng::Vec2(20, 20));
        EXPECT_EQ(l->front_melon_end, m - eng::Vec2(4, 44));
        EXPECT_EQ(l->back_melon_end, m - eng::Vec2(42, 10));
        ASSERT_EQ(l->rubber_front->segments().size(), 1u);
        EXPECT_EQ(l->rubber_front->segments()[0].to, eng::Vec2(195, 233));
        EXPECT_EQ(l->rubber_back->segments()[0].to, eng::Vec2(275, 313));
        EXPECT_EQ(l->rubber_back->segments()[0].color, (eng::Color4F{0, 0, 0, 1}));
    }
}

// ---- touches and launches ----

TEST_F(ScenarioBegemot, TouchesThatMissTheMelonNeverThrowIt) {
    Begemot_level* l = startPlay();
    tap(600, 200);
    down(400, 300);
    move(100, 100);
    step();
    up(100, 100);
    step(30);
    EXPECT_FALSE(l->grabbed);
    EXPECT_FALSE(l->flying);
    EXPECT_EQ(l->melon->position(), kRest);
    EXPECT_EQ(l->front_melon_end, eng::Vec2(216, 206));
    EXPECT_EQ(countEffect("catapult"), 0);
}

TEST_F(ScenarioBegemot, GrabAndReleaseWithoutAMoveLaunchesFromRest) {
    Begemot_level* l = startPlay();
    tap(kRest.x, kRest.y);
    ASSERT_TRUE(l->flying);
    EXPECT_EQ(countEffect("catapult"), 1);
    EXPECT_EQ(l->launch_point, kRest);
    EXPECT_FLOAT_EQ(l->launch_dx, -10.5f);
    EXPECT_FLOAT_EQ(l->launch_dy, 13.5f);
    EXPECT_FLOAT_EQ(l->launch_speed, std::sqrt(2 * 13.5f * 13.5f));
    EXPECT_FLOAT_EQ(l->launch_angle, std::atan(13.5f / -10.5f));
    // The hippo opens its mouth and raises its arm for the whole flight.
    EXPECT_FALSE(l->head_closed->isVisible());
    EXPECT_TRUE(l->head_open->isVisible());
    EXPECT_FLOAT_EQ(l->arm->rotation(), -70);

    // First flight tick, 1/24 s after the release: half a time unit along the parabola.
    ASSERT_TRUE(stepUntil([&] { return l->flight_t > 0; }, 3));
    EXPECT_FLOAT_EQ(l->flight_t, 0.5f);
    const float v = l->launch_speed, a = l->launch_angle;
    EXPECT_FLOAT_EQ(l->melon->x(), 220 + v * 0.5f * std::cos(a));
    EXPECT_FLOAT_EQ(l->melon->y(), static_cast<float>(250 + v * 0.5f * std::sin(a) - 0.5 * 9.8 * 0.25));
    EXPECT_FLOAT_EQ(l->arm->rotation(), -70);

    // Angled down and right, it bursts on the ground and the next melon lies in the slingshot.
    ASSERT_TRUE(untilTurnEnds(l));
    EXPECT_TRUE(l->burst->isVisible());
    EXPECT_LE(l->burst->y(), 70 + 35 / 2.0f);
    EXPECT_FLOAT_EQ(l->burst->rotation(), 0);
    EXPECT_EQ(countEffect("impactsplat05"), 1);
    EXPECT_EQ(l->melon->position(), kRest);
    EXPECT_FALSE(l->grabbed);
    EXPECT_TRUE(l->head_closed->isVisible());
    EXPECT_FALSE(l->head_open->isVisible());
    EXPECT_GE(l->gulp_drop, 0.9f);
    EXPECT_LT(l->gulp_drop, 1.1f);
    EXPECT_EQ(l->score, 0);
}

struct WeakPull {
    const char* name;
    eng::Vec2 pull;
    float dx, dy;
};

void PrintTo(const WeakPull& w, std::ostream* os) {
    *os << w.name;
}

class ScenarioBegemotWeakPull : public ScenarioBegemot, public ::testing::WithParamInterface<WeakPull> {};

// Right of and above the fork both halves are negative: speed 1, and the melon drops at once. A
// release exactly on the rubber's rest line has no pull at all: it must drop the same way instead
// of hanging on an undefined angle for the rest of the game.
TEST_P(ScenarioBegemotWeakPull, MelonDropsAtSpeedOneAndTheTurnEnds) {
    const WeakPull& w = GetParam();
    Begemot_level* l = startPlay();
    pull(w.pull);
    ASSERT_TRUE(l->flying);
    EXPECT_FLOAT_EQ(l->launch_dx, w.dx);
    EXPECT_FLOAT_EQ(l->launch_dy, w.dy);
    EXPECT_FLOAT_EQ(l->launch_speed, 1);
    EXPECT_TRUE(std::isfinite(l->launch_angle));
    ASSERT_TRUE(stepUntil([&] { return l->flight_t > 0; }, 3));
    EXPECT_LT(l->melon->y(), w.pull.y);
    EXPECT_NEAR(l->melon->x(), w.pull.x, 1);

    ASSERT_TRUE(untilTurnEnds(l));
    EXPECT_TRUE(l->burst->isVisible());
    EXPECT_NEAR(l->burst->x(), w.pull.x, 10);  // on the ground right below
    EXPECT_EQ(l->melon->position(), kRest);

    // The next melon can be thrown as usual.
    pull(kPullToHillTop);
    EXPECT_TRUE(l->flying);
    EXPECT_EQ(countEffect("catapult"), 2);
}

INSTANTIATE_TEST_SUITE_P(Pulls, ScenarioBegemotWeakPull,
                         ::testing::Values(WeakPull{"UpRightOfTheFork", kPullFarUpRight, -25.5f, -76.5f},
                                           WeakPull{"NoPullAtAll", {199, 277}, 0, 0}),
                         [](const ::testing::TestParamInfo<WeakPull>& p) { return p.param.name; });

// ---- what the melon lands on ----

struct Landing {
    const char* name;
    eng::Vec2 pull;
    float burstX;  // NAN: the melon's own x
    float rotation;
};

void PrintTo(const Landing& l, std::ostream* os) {
    *os << l.name;
}

class ScenarioBegemotLanding : public ScenarioBegemot, public ::testing::WithParamInterface<Landing> {};

TEST_P(ScenarioBegemotLanding, MelonBurstsWhereItHitsAndTheTurnEnds) {
    const Landing& land = GetParam();
    Begemot_level* l = startPlay();
    pull(land.pull);
    ASSERT_TRUE(stepUntil([&] { return l->burst->isVisible(); }, 60 * 5));
    EXPECT_EQ(countEffect("impactsplat05"), 1);
    EXPECT_EQ(l->melon->position(), eng::Vec2(1400, 400));
    if (!std::isnan(land.burstX)) EXPECT_FLOAT_EQ(l->burst->x(), land.burstX);
    EXPECT_FLOAT_EQ(l->burst->rotation(), land.rotation);
    // The next flight tick finds the melon off the play area.
    EXPECT_TRUE(stepUntil([&] { return !l->flying; }, 3));
    EXPECT_EQ(l->melon->position(), kRest);
    EXPECT_TRUE(l->burst->isVisible());  // it stays until the next launch
    EXPECT_EQ(countEffect("glup1"), 0);
    EXPECT_EQ(l->score, 0);

    pull(kPullToHillTop);
    EXPECT_FALSE(l->burst->isVisible());
    EXPECT_FLOAT_EQ(l->burst->rotation(), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, ScenarioBegemotLanding,
                         ::testing::Values(Landing{"HillTop", kPullToHillTop, 650, 0},
                                           Landing{"HillSide", kPullToHillSide, 530, -90},
                                           Landing{"Ground", kRest, NAN, 0},
                                           Landing{"Belly", kPullToBelly, 920, -90},
                                           Landing{"HeadTop", kPullToHeadTop, 970, -5}),
                         [](const ::testing::TestParamInfo<Landing>& p) { return p.param.name; });

TEST_F(ScenarioBegemot, BurstOnTheHillsSideSlidesDownToOneHundredTwentyFive) {
    Begemot_level* l = startPlay();
    pull(kPullToHillSide);
    ASSERT_TRUE(stepUntil([&] { return l->burst->isVisible(); }, 60 * 5));
    EXPECT_EQ(l->burst->position(), eng::Vec2(530, 350));  // the melon was higher: capped
    // One unit a tick of the sway timer.
    ASSERT_TRUE(stepUntil([&] { return l->burst->y() < 350; }, 3));
    EXPECT_FLOAT_EQ(l->burst->y(), 349);
    stepSeconds(224.0f / 24 + 1);
    EXPECT_FLOAT_EQ(l->burst->y(), 125);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(l->burst->y(), 125);
    EXPECT_FLOAT_EQ(l->burst->x(), 530);
}

TEST_F(ScenarioBegemot, BurstOnTheHeadStopsTheSwayUntilTheNextLaunch) {
    Begemot_level* l = startPlay();
    // Sways while nothing flies.
    const float armBefore = l->arm->rotation();
    step(6);
    EXPECT_NE(l->arm->rotation(), armBefore);
    EXPECT_FLOAT_EQ(l->arm->rotation(), 20 - 10 * std::sin(l->sway_phase));
    EXPECT_FLOAT_EQ(l->head_closed->rotation(), 5 * std::sin(l->sway_phase));

    pull(kPullToHeadTop);
    ASSERT_TRUE(stepUntil([&] { return l->burst->isVisible(); }, 60 * 5));
    EXPECT_EQ(l->burst->position(), eng::Vec2(970, 440));
    ASSERT_TRUE(untilTurnEnds(l));
    const float phase = l->sway_phase, arm = l->arm->rotation(), head = l->head_closed->rotation();
    stepSeconds(2);
    EXPECT_EQ(l->sway_phase, phase);
    EXPECT_EQ(l->arm->rotation(), arm);
    EXPECT_FLOAT_EQ(arm, -70);  // left raised from the throw
    EXPECT_EQ(l->head_closed->rotation(), head);
    EXPECT_FLOAT_EQ(l->burst->y(), 440);  // lying, not sliding

    // The next launch clears it; once that turn ends the hippo sways again.
    pull(kPullToHillTop);
    ASSERT_TRUE(untilTurnEnds(l));
    step(6);
    EXPECT_GT(l->sway_phase, phase);
    EXPECT_FLOAT_EQ(l->arm->rotation(), 20 - 10 * std::sin(l->sway_phase));
}

TEST_F(ScenarioBegemot, GulpShrinksTheMelonAndIsWorthOnePoint) {
    Begemot_level* l = startPlay();
    pull(kPullToMouth);
    ASSERT_TRUE(stepUntil([&] { return l->isScheduled("spec5"); }, 60 * 5));
    EXPECT_FALSE(l->isScheduled("spec4"));
    EXPECT_EQ(countEffect("glup1"), 1);
    EXPECT_EQ(l->swallow_ticks, 0);
    const eng::Vec2 hit = l->melon->position();
    const float rotation = l->melon->rotation();

    // Five swallowing ticks of 1/24 s: along the pull, turned and dropped, shrunk to nothing.
    ASSERT_TRUE(stepUntil([&] { return l->swallow_ticks == 1; }, 3));
    const float drop = (hit.x + l->launch_dx / 3 - l->grab_point.x) / (-20 * l->gulp_drop);
    EXPECT_FLOAT_EQ(l->melon->x(), hit.x + l->launch_dx / 3);
    EXPECT_FLOAT_EQ(l->melon->y(), hit.y + l->launch_dy / 3 + drop);
    EXPECT_FLOAT_EQ(l->melon->scale(), 0.8f);
    EXPECT_FLOAT_EQ(l->melon->rotation(), rotation + 3);
    ASSERT_TRUE(stepUntil([&] { return l->swallow_ticks == 5; }, 11));
    EXPECT_LT(l->melon->scale(), 0.21f);
    EXPECT_FLOAT_EQ(l->melon->rotation(), rotation + 15);
    EXPECT_EQ(l->score, 0);

    // The sixth: one point with its popup above the hippo, and the turn ends on the next tick.
    ASSERT_TRUE(stepUntil([&] { return l->score == 1; }, 3));
    EXPECT_EQ(l->swallow_ticks, 6);
    EXPECT_EQ(l->score_label->string(), "0001");
    eng::Label* popup = findLabel(l, "+1");
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->y(), 234 + 280);
    EXPECT_GE(popup->x(), 1090 - 60);
    EXPECT_LE(popup->x(), 1090 + 60);
    EXPECT_FALSE(l->isScheduled("spec5"));
    EXPECT_FLOAT_EQ(l->melon->scale(), 1);
    ASSERT_TRUE(untilTurnEnds(l));
    EXPECT_EQ(l->melon->position(), kRest);
    EXPECT_FALSE(l->burst->isVisible());
    EXPECT_EQ(countEffect("impactsplat05"), 0);
    EXPECT_EQ(l->score, 1);
}

// ---- the hippo's eyes and the scenery ----

TEST_F(ScenarioBegemot, HippoBlinksBothHeadsEveryOneAndAHalfSeconds) {
    Begemot_level* l = enter();
    auto framesUntil = [&](const std::function<bool()>& pred) {
        int n = 0;
        for (; !pred() && n < 200; ++n) step();
        return n;
    };
    EXPECT_NEAR(framesUntil([&] { return l->eyes_shut[0]->isVisible(); }), 90, 1);
    for (int h = 0; h < 2; ++h) {
        EXPECT_FALSE(l->eyes_open[h]->isVisible());
        EXPECT_TRUE(l->eyes_shut[h]->isVisible());
    }
    EXPECT_NEAR(framesUntil([&] { return l->eyes_open[0]->isVisible(); }), 12, 1);
    for (int h = 0; h < 2; ++h) {
        EXPECT_TRUE(l->eyes_open[h]->isVisible());
        EXPECT_FALSE(l->eyes_shut[h]->isVisible());
        EXPECT_FALSE(l->eyes_spare[h]->isVisible());
    }
    EXPECT_FALSE(l->isScheduled("spec2"));
}

TEST_F(ScenarioBegemot, SceneryDriftsAndWrapsWithoutAGap) {
    Begemot_level* l = enter();
    struct Drift {
        int layer;
        float perTick;
    } drifts[] = {{0, 2}, {1, -2}, {2, 3}, {3, 0}, {4, -2}};
    // Count the drift ticks by watching one tile; check after each frame that no gap opens.
    int ticks = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {  // long enough for every tile to wrap
        const float before = l->scenery[0][0]->x();
        step();
        ticks += l->scenery[0][0]->x() != before;
        for (auto& layer : l->scenery) ASSERT_EQ(std::fabs(layer[0]->x() - layer[1]->x()), 1280) << frame;
    }
    EXPECT_NEAR(ticks, 24 * 40, 1);
    EXPECT_EQ(l->sky->position(), eng::Vec2(640, 384));
    for (const Drift& d : drifts) {
        SCOPED_TRACE(d.layer);
        eng::Sprite* const* tiles = l->scenery[d.layer];
        EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
        EXPECT_EQ(std::fabs(tiles[0]->x() - tiles[1]->x()), 1280);
        for (int i = 0; i < 2; ++i) {
            EXPECT_GE(tiles[i]->x(), -640);
            EXPECT_LE(tiles[i]->x(), 1920);
            EXPECT_EQ(tiles[i]->blendFunc(), eng::BlendFunc::alphaPremultiplied());
        }
        EXPECT_EQ(std::fmod(tiles[0]->x() - 640 - d.perTick * ticks, 2560.0f), 0);
    }
    // Layers stand on the bottom edge, the clouds hang from the top.
    EXPECT_EQ(l->scenery[0][0]->y(), l->scenery[0][0]->contentSize().height / 2);
    EXPECT_EQ(l->scenery[4][0]->y(), 768 - l->scenery[4][0]->contentSize().height / 2);
}

// ---- the clock ----

TEST_F(ScenarioBegemot, GameDoesNotStartUntilTheClockHasMovedToItsCorner) {
    Begemot_level* l = enter();
    // While the clock pops up a grab holds, but the melon can't be moved or thrown.
    stepSeconds(0.2f);
    down(kRest.x, kRest.y);
    EXPECT_TRUE(l->grabbed);
    move(100, 125);
    up(100, 125);
    EXPECT_EQ(l->melon->position(), kRest);
    EXPECT_FALSE(l->flying);
    EXPECT_FALSE(l->is_running);
    stepSeconds(1);
    ASSERT_TRUE(l->clock_shown);

    // The first release after the pop-up sends the clock to its corner; until it is there nothing moves.
    tap(640, 600);
    EXPECT_FALSE(l->clock_shown);
    step(10);
    down(kRest.x, kRest.y);
    move(100, 125);
    up(100, 125);
    EXPECT_EQ(l->melon->position(), kRest);
    EXPECT_FALSE(l->flying);
    EXPECT_EQ(countEffect("catapult"), 0);

    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));
    pull(kPullToMouth);
    EXPECT_TRUE(l->flying);
    EXPECT_EQ(countEffect("catapult"), 1);
}

TEST_F(ScenarioBegemot, MelonInFlightStopsInMidAirAtTheEnd) {
    Begemot_level* l = startPlay();
    ASSERT_TRUE(stepUntil([&] { return l->clock_hand->rotation() >= 360 - 0.5f * 6; }));
    pull(kPullToMouth);
    ASSERT_TRUE(stepUntil([&] { return l->is_ending; }, 60));
    ASSERT_TRUE(l->is_finished);
    const eng::Vec2 frozen = l->melon->position();
    EXPECT_GT(frozen.y, 100);  // in the air
    EXPECT_FALSE(l->isScheduled("spec4"));
    stepSeconds(2);
    EXPECT_EQ(l->melon->position(), frozen);
    EXPECT_TRUE(l->flying);
    EXPECT_EQ(countEffect("impactsplat05") + countEffect("glup1"), 0);
    // The scenery and the blink go on behind the panel.
    EXPECT_TRUE(l->isScheduled("shed1"));
    EXPECT_TRUE(l->isScheduled("spec1"));
}

TEST_F(ScenarioBegemot, GulpUnderWayWhenTimeRunsOutAddsNoPointAfterTheScoreIsStored) {
    Begemot_level* l = startPlay();
    pull(kPullToMouth);
    ASSERT_TRUE(untilTurnEnds(l));
    ASSERT_EQ(l->score, 1);
    pull(kPullToMouth);
    ASSERT_TRUE(stepUntil([&] { return l->isScheduled("spec5"); }, 60 * 5));
    l->clock_hand->setRotation(360);  // the next clock step is the last one
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 6));
    EXPECT_EQ(eng::settings().getInt(kKey, 0), 1);
    stepSeconds(2);
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(l->score_label->string(), "0001");
    EXPECT_EQ(l->panel->res_score, 1);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), 1);
    EXPECT_FALSE(l->isScheduled("spec5"));
}

struct StoredBest {
    const char* name;
    int before;  // stored before a game of 1 point; 0 stores nothing
    int after;
};

void PrintTo(const StoredBest& b, std::ostream* os) {
    *os << b.name;
}

class ScenarioBegemotPanel : public ScenarioBegemot, public ::testing::WithParamInterface<StoredBest> {};

TEST_P(ScenarioBegemotPanel, PanelShowsTheHippoAndKeepsOnlyAHigherBest) {
    const StoredBest& g = GetParam();
    if (g.before) eng::settings().setInt(kKey, g.before);
    Begemot_level* l = startPlay();
    pull(kPullToMouth);
    ASSERT_TRUE(untilTurnEnds(l));
    l->clock_hand->setRotation(360);  // the next clock step is the last one
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 6));
    EXPECT_EQ(eng::settings().getInt(kKey, 0), g.after);
    EXPECT_EQ(l->panel->res_score, 1);
    EXPECT_EQ(l->panel->res_best, g.before);
    EXPECT_EQ(l->panel->localZOrder(), 1000);

    eng::Sprite* frame = l->panel->frame_pic;
    EXPECT_NE(findByPicture(frame, "BegemotLevel/all_wins.png"), nullptr);
    eng::Sprite* beg1 = findByPicture(frame, "BegemotLevel/beg1.png");
    eng::Sprite* beg2 = findByPicture(frame, "BegemotLevel/beg2.png");
    eng::Sprite* beg3 = findByPicture(frame, "BegemotLevel/beg3.png");
    ASSERT_TRUE(beg1 && beg2 && beg3);
    EXPECT_EQ(beg1->position(), eng::Vec2(210, 370));
    EXPECT_EQ(beg3->anchorPoint(), eng::Vec2(0.75f, 0.75f));
    // The arm swings up to 90 degrees in the first second and the head bobs; both cycles take
    // 5.4 s and repeat for as long as the panel stays.
    stepSeconds(1);
    EXPECT_NEAR(beg3->rotation(), 90, 1);
    EXPECT_NEAR(beg2->y(), 375 + 5, 0.5);
    stepSeconds(5.4f * 2);
    EXPECT_NEAR(beg3->rotation(), 90, 1);
    EXPECT_NEAR(beg2->y(), 375 + 5, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Best, ScenarioBegemotPanel,
                         ::testing::Values(StoredBest{"FirstGame", 0, 1}, StoredBest{"Equal", 1, 1},
                                           StoredBest{"Higher", 5, 5}),
                         [](const ::testing::TestParamInfo<StoredBest>& p) { return p.param.name; });

// ---- the whole level, played by its script ----

// The headless script, run in-process against the real scene through the same script runner the
// game binary uses (without drawing the 4,000 frames a binary run would render).
class ScenarioBegemotScript : public ScenarioBegemot {
  protected:
    struct Shot {
        std::string path;
        bool flying;
        eng::Vec2 melon;
    };

    struct Host : platform::ScriptHost {
        ScenarioBegemotScript* test;
        std::vector<Shot> shots;
        bool quitSeen = false;
        explicit Host(ScenarioBegemotScript* t) : test(t) {}
        Begemot_level* level() const { return dynamic_cast<Begemot_level*>(test->level()); }
        void touchDown(eng::Vec2 p) override { test->down(p.x, p.y); }
        void touchMove(eng::Vec2 p) override { test->move(p.x, p.y); }
        void touchUp(eng::Vec2 p) override { test->up(p.x, p.y); }
        void touchCancel(eng::Vec2 p) override { test->cancel(p.x, p.y); }
        void backKey(bool down) override {
            down ? eng::director().keyPressed(eng::Key::Back) : eng::director().keyReleased(eng::Key::Back);
        }
        void background() override { test->background(); }
        void foreground() override { test->foreground(); }
        void screenshot(const std::string& path) override {
            Begemot_level* l = level();
            shots.push_back({path, l && l->flying, l ? l->melon->position() : eng::Vec2()});
        }
        void dump(const std::string&) override {}
        void quit() override { quitSeen = true; }
    };
};

TEST_F(ScenarioBegemotScript, ScriptPlaysFromTheStartToThePanel) {
    const platform::ParsedScript parsed =
        platform::loadScript(TM_SOURCE_DIR "/tests/scripts/Begemot_level.txt");
    ASSERT_FALSE(parsed.error) << parsed.error->text();
    Begemot_level* l = enter();
    platform::ScriptRunner runner(parsed);
    Host host(this);
    for (int frame = 0; frame < 60 * 120; ++frame) {
        runner.runBoundary(host);
        if (host.quitSeen || runner.finished()) break;
        step();
        runner.frameStepped();
    }
    ASSERT_TRUE(runner.finished());

    ASSERT_EQ(host.shots.size(), 2u);
    EXPECT_EQ(host.shots[0].path, "/tmp/Begemot_level_mid.png");
    EXPECT_TRUE(host.shots[0].flying);  // the mid-game picture shows the melon in the air
    EXPECT_GT(host.shots[0].melon.x, 300);
    EXPECT_GT(host.shots[0].melon.y, 300);

    // Two melons in the mouth, one each on the hill, the ground, the head and the belly.
    EXPECT_EQ(countEffect("catapult"), 6);
    EXPECT_EQ(countEffect("glup1"), 2);
    EXPECT_EQ(countEffect("impactsplat05"), 4);
    ASSERT_TRUE(l->is_finished);
    EXPECT_EQ(l->score, 2);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), 2);
    EXPECT_NE(findLabel(l->panel, "New Highscore"), nullptr);
    // The last one slid down the belly to just below 125.
    EXPECT_FLOAT_EQ(l->burst->x(), 920);
    EXPECT_GT(l->burst->y(), 124);
    EXPECT_LE(l->burst->y(), 125);
}

}  // namespace
