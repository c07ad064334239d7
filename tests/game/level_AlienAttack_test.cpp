// Alien attack driven headless: steering and the scrolling meadow, sheep lifted, dropped and
// caught, ram hits and the spin, the departure after the third hit and the net on the panel.
#include <gtest/gtest.h>

#include <cmath>

#include "app/globals.h"
#include "app/overlap.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/AlienAttack.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using eng::Vec2;

// The sheep tests compare y with this value exactly, so a dropped sheep has to land on 133 itself
// and not merely near it. The rams have a line of their own, 40 higher.
constexpr float kSheepLine = 133;
constexpr float kRamLine = 173;
constexpr Vec2 kStart{640, 568};
constexpr float kFarLeft = -1200;  // out of the saucer's reach for the length of a test

// The tests write the level's fields directly to set up a situation, then step frames and read the
// fields back. Touches go through down, move, up and tap where the input itself is under test.
class ScenarioAlienAttack : public ScenarioFixture {
  protected:
    // The cast gives null if level 0 is not this class. EXPECT is used because the ASSERT macros
    // return without a value and so cannot stand in a function that returns a pointer.
    AlienAttack* start() {
        auto* l = dynamic_cast<AlienAttack*>(pushLevel(0));
        EXPECT_NE(l, nullptr);
        return l;
    }

    // A level with every animal parked far to the left, so a test places only the ones it needs.
    // (Walkers and chargers need more than ten seconds to come back into reach.)
    AlienAttack* startOnEmptyMeadow() {
        // Only positions change here. Each sheep keeps the random colour and scale it was built
        // with, so a test that depends on the points a sheep gives has to set its colour first.
        // The level's timers also keep running, so parked animals may still be picked to walk or
        // charge.
        AlienAttack* l = start();
        for (eng::Sprite* s : l->sheep) s->setPosition(kFarLeft, kSheepLine);
        for (eng::Sprite* r : l->rams) r->setPosition(kFarLeft, kRamLine);
        return l;
    }

    // Holds the saucer still at p (both its steered point and the finger's target).
    static void holdSaucer(AlienAttack* l, Vec2 p) {
        // All three values have to agree. With an old target left in place the next ticks would
        // steer the point away again, and with only the point moved the drawn saucer would not yet
        // be where the overlap checks look. The hover goes on around p afterwards.
        l->saucer_point = p;
        l->target = p;
        l->saucer->setPosition(p);
    }

    // Ram j, charging, with its picture inside the catch box: the next tick is a hit.
    static void ramIntoCatchBox(AlienAttack* l, int j) {
        // The charge target is the saucer's own x, so the ram has no distance left to run. It is
        // placed relative to the drawn saucer, hover included, because that is the node the
        // overlap is measured on.
        l->ram_charging[j] = true;
        l->ram_charge_target[j] = l->saucer_point.x;
        l->rams[j]->setPosition(l->saucer->x(), l->saucer->y() - 30);
        // Confirms the overlap before any frame runs, so a hit that fails to come points to the
        // level's logic and not to the placement. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(collidesWith(l->ram_pics[j][0], l->rams[j], l->catch_box, l->saucer));
    }

    // Steps to just after the next picture flip (the red light moves on every flip).
    void stepToNextFlip(AlienAttack* l) {
        // Waiting for the index to change, not for a fixed number of frames, makes this work from
        // wherever in the flip period the caller stands. A flip that takes more than 10 frames
        // counts as a failure.
        const int light = l->light_index;
        ASSERT_TRUE(stepUntil([&] { return l->light_index != light; }, 10));
    }

    // State of the last effect started under this short name.
    eng::PlayState lastEffectState(const std::string& name) {
        // The names and the records are read as parallel lists, with entry i of one belonging to
        // entry i of the other.
        const std::vector<std::string> names = effectNames();
        const std::vector<eng::EffectRecord>& all = eng::audio().effects();
        // Runs from the newest record to the oldest. The test compares i before lowering it, so
        // the body sees size - 1 down to 0, and an empty list is skipped without the unsigned
        // index wrapping round.
        for (size_t i = names.size(); i-- > 0;)
            if (names[i] == name) return all[i].state;
        // Records the failure and carries on, since a value still has to be returned. A caller
        // that expects Stopped therefore fails too when the sound was never played.
        ADD_FAILURE() << name << " never started";
        return eng::PlayState::Stopped;
    }

    // Also false when the sound never started, so only an expectation of true proves anything
    // about the loop flag.
    bool lastEffectLoops(const std::string& name) {
        const std::vector<std::string> names = effectNames();
        for (size_t i = names.size(); i-- > 0;)
            if (names[i] == name) return eng::audio().effects()[i].loop;
        return false;
    }
};

// ---- set-up ----

TEST_F(ScenarioAlienAttack, BuildsTheMeadowTheFlockAndTheSaucerInDrawingOrder) {
    AlienAttack* l = start();
    const std::vector<eng::Node*>& kids = l->children();
    // The sum gives the index ranges used below: background 0, nine tiles 1 to 9, fifty sheep 10
    // to 59, seven rams 60 to 66, saucer 67. Adding a node to the level before the saucer shifts
    // every later index.
    ASSERT_GE(kids.size(), 1u + 9 + 50 + 7 + 1);
    EXPECT_EQ(kids[0], l->background);
    EXPECT_EQ(l->background->position(), Vec2(640, 384));
    // The earth layer's height depends on its picture: it sits at half the picture's height, while
    // the other two layers have fixed heights.
    const float tileY[] = {320, 150, l->tiles[AlienAttack::kEarth][0]->contentSize().height / 2};
    const float tileX[] = {-640, 640, 1920};
    for (int layer = 0; layer < AlienAttack::kTiledLayerCount; ++layer)
        for (int copy = 0; copy < AlienAttack::kTileCopies; ++copy) {
            EXPECT_EQ(kids[1 + layer * 3 + copy], l->tiles[layer][copy]);
            EXPECT_EQ(l->tiles[layer][copy]->position(), Vec2(tileX[copy], tileY[layer]));
        }
    EXPECT_EQ(kids[10], l->sheep[0]);
    EXPECT_EQ(kids[60], l->rams[0]);
    EXPECT_EQ(kids[67], l->saucer);
    EXPECT_EQ(kids[68], l->score_label);  // the frame's nodes come after the level's

    int golden = 0;
    for (int i = 0; i < AlienAttack::kSheepCount; ++i) {
        SCOPED_TRACE(i);
        eng::Sprite* c = l->sheep[i];
        EXPECT_FALSE(c->hasPicture());
        EXPECT_EQ(c->y(), kSheepLine);
        EXPECT_GE(c->x(), -1280);
        EXPECT_LE(c->x(), 2560);
        EXPECT_EQ(c->x(), std::trunc(c->x()));
        EXPECT_GE(c->scaleY(), 0.8f);
        EXPECT_LT(c->scaleY(), 1.0f);
        // A mirrored sheep has a scaleX of exactly -1 whatever its height, so a sheep of scaleY
        // 0.9 is either 0.9 or -1 across, never -0.9.
        EXPECT_TRUE(c->scaleX() == c->scaleY() || c->scaleX() == -1) << c->scaleX();
        EXPECT_EQ(c->childByTag(1), l->sheep_pics[i][0]);
        EXPECT_EQ(l->sheep_pics[i][0]->picturePath(), "AlienLevel/ovca1.png");
        EXPECT_TRUE(l->sheep_pics[i][0]->isVisible());
        EXPECT_FALSE(l->sheep_pics[i][1]->isVisible() || l->sheep_pics[i][2]->isVisible());
        const eng::Color3B colour = l->sheep_pics[i][0]->color();
        EXPECT_TRUE(colour == eng::Color3B::yellow() || colour == eng::Color3B::white());
        for (eng::Sprite* pic : l->sheep_pics[i]) EXPECT_EQ(pic->color(), colour);  // all three or none
        golden += colour == eng::Color3B::yellow();
        EXPECT_FALSE(l->sheep_walking[i]);
    }
    // With 50 sheep about 3 golden ones are expected (50 x 6 / 101), so 15 is a loose limit that a
    // random flock should hardly ever reach.
    EXPECT_LT(golden, 15) << "about 6 in 101 sheep are golden";
    for (int j = 0; j < AlienAttack::kRamCount; ++j) {
        EXPECT_EQ(l->rams[j]->y(), kRamLine);
        EXPECT_EQ(l->rams[j]->scale(), 1);
        EXPECT_TRUE(l->ram_pics[j][0]->isVisible());
        EXPECT_FALSE(l->ram_charging[j]);
    }

    EXPECT_EQ(l->saucer->position(), kStart);
    EXPECT_EQ(l->saucer_point, kStart);
    EXPECT_EQ(l->target, kStart);
    // The anchor is the middle of the beam's top edge, 50 below the saucer's centre. Scaling a
    // beam in y therefore moves only its lower end, which is how it can be cut off at the grass
    // line.
    for (eng::Sprite* beam : {l->beam_a, l->beam_b}) {
        EXPECT_EQ(beam->position(), Vec2(0, -50));
        EXPECT_EQ(beam->anchorPoint(), Vec2(0.5f, 1));
        EXPECT_EQ(beam->opacity(), 102);
        EXPECT_FALSE(beam->isVisible());
    }
    EXPECT_EQ(l->beam_height, l->beam_a->contentSize().height);
    // The box is never meant to be seen: it is a child of the saucer that serves as the area for
    // overlap checks, so it moves and hovers with it.
    EXPECT_FALSE(l->catch_box->isVisible());
    EXPECT_EQ(l->catch_box->position(), Vec2(0, 15));
    EXPECT_EQ(l->catch_box->scaleY(), 0.5f);
    EXPECT_TRUE(l->saucer_pic->isVisible());
    EXPECT_FALSE(l->damaged_pic->isVisible());
    EXPECT_EQ(l->red_light->position(), Vec2(-10, -18));
    const Vec2 smokeAt[] = {{-90, -5}, {0, -20}, {90, -5}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(l->smoke[k]->position(), smokeAt[k]);
        EXPECT_FALSE(l->smoke[k]->isVisible());
        EXPECT_EQ(l->smoke[k]->totalParticles(), 700);
        EXPECT_EQ(l->smoke[k]->emissionRate(), 700);
    }
    for (const char* timer : {"spec1", "spec2", "spec3", "spec4"})
        EXPECT_TRUE(l->isScheduled(timer)) << timer;
    // The fifth timer belongs to the spin: it is scheduled by a ram's hit and gone again once the
    // spin is over.
    EXPECT_FALSE(l->isScheduled("spec5"));
    EXPECT_EQ(l->menu->localZOrder(), 200);
}

TEST_F(ScenarioAlienAttack, TheStartingSaucerIsJustOutOfTheSheepsReach) {
    // Sheep are lifted only once the child steers down: nothing scores or beams by itself.
    AlienAttack* l = start();
    // This uses the full random flock, not the empty meadow, so sheep may well stand or walk below
    // the saucer during these five seconds.
    stepSeconds(5);
    EXPECT_EQ(l->score, 0);
    EXPECT_EQ(countEffect("ufoup"), 0);
    EXPECT_EQ(l->saucer_point, kStart);
}

// ---- steering ----

struct SteerRow {
    const char* name;
    Vec2 finger;
    Vec2 saucerPoint;  // where the steered point settles
};

class ScenarioAlienAttackSteer : public ScenarioAlienAttack,
                                 public ::testing::WithParamInterface<SteerRow> {};

// Three seconds are ample: the longest way across is 390, which is 39 ticks of 10, and the level
// runs about 48 ticks a second.
TEST_P(ScenarioAlienAttackSteer, SaucerSettlesAndKeepsHovering) {
    const SteerRow row = GetParam();
    AlienAttack* l = start();
    down(row.finger.x, row.finger.y);
    stepSeconds(3);
    EXPECT_EQ(l->saucer_point, row.saucerPoint);
    // Whole units, and never clamped while the finger is down.
    EXPECT_EQ(l->target, Vec2(std::trunc(row.finger.x), std::trunc(row.finger.y)));

    // Hovering: the container wobbles up to 10 across and 5 up and down around the steered point.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // The 160 frames have to cover a whole wobble in both directions, or the extremes below would
    // not be reached. The offsets are taken from the steered point, which itself must not move
    // meanwhile.
    for (int f = 0; f < 160; ++f) {
        step();
        minX = std::min(minX, l->saucer->x() - l->saucer_point.x);
        maxX = std::max(maxX, l->saucer->x() - l->saucer_point.x);
        minY = std::min(minY, l->saucer->y() - l->saucer_point.y);
        maxY = std::max(maxY, l->saucer->y() - l->saucer_point.y);
    }
    EXPECT_EQ(l->saucer_point, row.saucerPoint);
    EXPECT_NEAR(minX, -10, 0.1);
    EXPECT_NEAR(maxX, 10, 0.1);
    EXPECT_NEAR(minY, -5, 0.1);
    EXPECT_NEAR(maxY, 5, 0.1);
}

// Steps are 10 across and 7 up or down. A finger 11 right and 7 up of the start moves nothing; at
// 12 and 8 one step is taken, to (650, 575). For 700 the point climbs 18 steps, 568 + 126 = 694,
// and stops 6 short. For 40 it is held at the floor of 290, and at the sides it is held at 250 and
// 1030.
INSTANTIATE_TEST_SUITE_P(Targets, ScenarioAlienAttackSteer,
                         ::testing::Values(SteerRow{"LeftBandEdge", {0, 568}, {250, 568}},
                                           SteerRow{"RightBandEdge", {1280, 568}, {1030, 568}},
                                           SteerRow{"GrassKeepsTheFloor", {640, 40}, {640, 290}},
                                           SteerRow{"InsideTheDeadZone", {651, 575}, {640, 568}},
                                           SteerRow{"JustOutsideTheDeadZone", {652, 576}, {650, 575}},
                                           SteerRow{"StopsWithinSevenBelow", {640, 700}, {640, 694}},
                                           SteerRow{"FractionsAreDropped", {651.9f, 575.9f}, {640, 568}}),
                         [](const ::testing::TestParamInfo<SteerRow>& p) { return p.param.name; });

// Holding the finger beyond an edge scrolls the layers at their own speeds; lifting it stops them.
struct EdgeRow {
    const char* name;
    float finger;
    float edge;
    // Where the finger lifts: still outside the band, so the release has to pull the target back
    // to the edge.
    float release;
    float direction;  // +1: the meadow moves right
    float tilt;
};

class ScenarioAlienAttackEdge : public ScenarioAlienAttack, public ::testing::WithParamInterface<EdgeRow> {};

// Distance moved by a wrapping layer, folded into (-1280, 1280].
float wrappedDelta(float before, float after) {
    // Layers wrap by 2560, so a raw difference can be off by that much. From 1900 to -180 the raw
    // value is -2080, and adding 2560 gives the true move of +480. This works only for moves up to
    // 1280, far more than a second of scrolling makes.
    float d = std::fmod(after - before, 2560.0f);
    if (d > 1280) d -= 2560;
    if (d <= -1280) d += 2560;
    return d;
}

TEST_P(ScenarioAlienAttackEdge, MeadowScrollsBeyondTheBandAndStopsOnRelease) {
    const EdgeRow row = GetParam();
    AlienAttack* l = start();
    down(row.finger, 568);
    stepSeconds(1);  // 39 ticks of 10 bring the saucer from 640 to the edge
    EXPECT_EQ(l->saucer_point.x, row.edge);
    // The tilt is compared exactly: while the finger pulls past the edge, it rests at its limit of
    // 20 towards that side.
    EXPECT_EQ(l->saucer->rotation(), row.tilt);

    float before[AlienAttack::kTiledLayerCount];
    for (int layer = 0; layer < AlienAttack::kTiledLayerCount; ++layer)
        before[layer] = l->tiles[layer][1]->x();
    const float ramBefore = l->rams[0]->x();
    stepSeconds(1);
    EXPECT_EQ(l->saucer_point.x, row.edge);
    const float earth = wrappedDelta(before[AlienAttack::kEarth], l->tiles[AlienAttack::kEarth][1]->x());
    // The earth's own movement tells how many ticks ran, as a second may hold one more or less.
    // The other layers are checked against that same count: at 48 ticks the earth moves 480, the
    // ground 240 and the mountains 96. Dividing by the direction keeps the count positive on both
    // sides.
    const float ticks = earth / (10 * row.direction);
    EXPECT_NEAR(ticks, 48, 1);
    EXPECT_FLOAT_EQ(wrappedDelta(before[AlienAttack::kGround], l->tiles[AlienAttack::kGround][1]->x()),
                    5 * ticks * row.direction);
    EXPECT_FLOAT_EQ(wrappedDelta(before[AlienAttack::kMountains], l->tiles[AlienAttack::kMountains][1]->x()),
                    2 * ticks * row.direction);
    // Rams stand on the meadow, so they have to move with the earth layer at 10 a tick. If they
    // did not, they would seem to slide over the grass.
    EXPECT_FLOAT_EQ(wrappedDelta(ramBefore, l->rams[0]->x()), 10 * ticks * row.direction);
    EXPECT_EQ(l->background->position(), Vec2(640, 384));
    for (int layer = 0; layer < AlienAttack::kTiledLayerCount; ++layer)
        for (eng::Sprite* tile : l->tiles[layer]) {
            // A tile may pass its limit by one tick's move before it is wrapped, hence the 10 to
            // spare on both sides.
            EXPECT_GE(tile->x(), -640 - 10);
            EXPECT_LE(tile->x(), 1920 + 10);
        }

    up(row.release, 568);
    // The clamp on release is what stops the scrolling: the target now equals the saucer's own x,
    // so nothing pulls beyond the edge any more.
    EXPECT_EQ(l->target.x, row.edge);
    for (int layer = 0; layer < AlienAttack::kTiledLayerCount; ++layer)
        before[layer] = l->tiles[layer][1]->x();
    stepSeconds(1);
    for (int layer = 0; layer < AlienAttack::kTiledLayerCount; ++layer)
        EXPECT_EQ(l->tiles[layer][1]->x(), before[layer]) << layer;
    EXPECT_EQ(l->saucer_point.x, row.edge);
    EXPECT_NEAR(l->saucer->rotation(), 0, 0.01);  // the tilt halves away once the saucer is still
}

INSTANTIATE_TEST_SUITE_P(Sides, ScenarioAlienAttackEdge,
                         ::testing::Values(EdgeRow{"Left", 0, 250, 100, +1, -20},
                                           EdgeRow{"Right", 1280, 1030, 1200, -1, 20}),
                         [](const ::testing::TestParamInfo<EdgeRow>& p) { return p.param.name; });

// Fractions are dropped first and limits applied afterwards. The band of 250 to 1030 counts only
// on release: a finger put down at x 5 is stored as 5, but lifted at -3.5 it gives 250. The screen
// limits hold for moves and releases alike, as with y 800.5, which becomes 768.
TEST_F(ScenarioAlienAttack, TouchesStoreWholeUnitsAndReleaseClampsIntoTheBand) {
    AlienAttack* l = start();
    // Touches follow one another as a finger would: down, moves, up.
    struct Row {
        char phase;  // 'd' down, 'm' move, 'u' up
        Vec2 at;
        Vec2 target;
    } rows[] = {
        {'d', {100.9f, 300.7f}, {100, 300}}, {'m', {-0.5f, 12.9f}, {0, 12}},  // towards zero
        {'m', {2000, 900}, {1280, 768}},                                      // off the screen: on its corner
        {'u', {249.9f, 400}, {250, 400}},    {'d', {5, 5}, {5, 5}},          {'u', {-3.5f, 5}, {250, 5}},
        {'d', {250.7f, 5}, {250, 5}},        {'u', {250.7f, 5}, {250, 5}},   {'d', {640, 5}, {640, 5}},
        {'u', {1030.9f, 5}, {1030, 5}},      {'d', {640, 5}, {640, 5}},      {'u', {1031, 5}, {1030, 5}},
        {'d', {640, 5}, {640, 5}},           {'u', {5000.5f, 5}, {1030, 5}}, {'d', {640, 5}, {640, 5}},
        {'u', {700.5f, 800.5f}, {700, 768}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.phase << " at " << r.at.x << ", " << r.at.y);
        if (r.phase == 'd') down(r.at.x, r.at.y);
        if (r.phase == 'm') move(r.at.x, r.at.y);
        if (r.phase == 'u') up(r.at.x, r.at.y);
        EXPECT_EQ(l->target, r.target);
    }
}

TEST_F(ScenarioAlienAttack, PauseButtonOpensTheMenuAndFreezesTheSaucer) {
    AlienAttack* l = start();
    down(100, 400);
    stepSeconds(0.5f);
    up(100, 400);
    tap(kPauseButton.x, kPauseButton.y);
    ASSERT_TRUE(l->menu->isVisible());
    // After half a second, about 24 ticks of 10, the saucer is near x 400 and still on its way to
    // 250. An unchanged point therefore really shows the pause, not a saucer that had already
    // arrived.
    const Vec2 frozen = l->saucer_point;
    stepSeconds(1);
    EXPECT_EQ(l->saucer_point, frozen);
    EXPECT_EQ(l->target.x, 250);  // the tap on the button did not steer
}

// ---- sheep ----

TEST_F(ScenarioAlienAttack, BeamLiftsASheepAndDropsItWhenTheSaucerFliesOff) {
    AlienAttack* l = startOnEmptyMeadow();
    holdSaucer(l, {640, 500});
    eng::Sprite* c = l->sheep[0];
    eng::Sprite* standing = l->sheep_pics[0][0];
    c->setPosition(640, kSheepLine);
    // The sheep is set walking towards a far point so that the check below can tell that the lift
    // itself cancelled the walk.
    l->sheep_walking[0] = true;
    l->sheep_walk_target[0] = 2000;

    stepSeconds(0.5f);
    EXPECT_GT(c->y(), kSheepLine + 60);
    // About 70 percent of full opacity. Going back to 255 is used further down as the sign that
    // the beam has let go.
    EXPECT_EQ(standing->opacity(), 178);
    EXPECT_LT(c->rotation(), -2);
    EXPECT_FALSE(l->sheep_walking[0]) << "a lifted sheep stops walking";
    EXPECT_TRUE(l->beam_busy);
    // The beam is drawn down to the grass line, no further (give or take this tick's hover).
    EXPECT_LT(l->beam_a->scaleY(), 1);
    // The beam's top is 50 below the saucer. With the saucer at 500 it starts at 450 and has to be
    // 317 long to end at 133, so its scale is 317 divided by the unscaled height.
    EXPECT_NEAR(l->saucer->y() - 50 - l->beam_height * l->beam_a->scaleY(), kSheepLine, 1);
    EXPECT_EQ(l->beam_b->scaleY(), l->beam_a->scaleY());
    EXPECT_EQ(countEffect("ufoup"), 1);
    EXPECT_TRUE(lastEffectLoops("ufoup"));
    EXPECT_EQ(lastEffectState("ufoup"), eng::PlayState::Playing);
    // Exactly one beam picture shows, and they take turns on every flip.
    for (int flip = 0; flip < 3; ++flip) {
        const bool aWas = l->beam_a->isVisible();
        EXPECT_NE(aWas, l->beam_b->isVisible());
        stepToNextFlip(l);
        EXPECT_NE(l->beam_a->isVisible(), aWas);
    }
    EXPECT_EQ(countEffect("ufoup"), 1) << "the loop starts once, not on every flip";

    // The saucer flies right at 10 a tick; the sheep drifts after it at 5 and loses the beam.
    l->target = {1030, 500};
    // Letting go shows in the opacity before the sheep has landed, so the fall can be measured
    // from here.
    ASSERT_TRUE(stepUntil([&] { return standing->opacity() == 255; }, 120));
    EXPECT_GT(c->y(), kSheepLine);
    EXPECT_EQ(c->rotation(), 0);
    const float fallingFrom = c->y();
    step(5);
    const float fallen = fallingFrom - c->y();
    // Five frames hold about four ticks, and at least three: 15 is three ticks of 5. The remainder
    // check below allows any whole number of ticks, but no other speed.
    EXPECT_GE(fallen, 15);
    EXPECT_FLOAT_EQ(std::fmod(fallen, 5.0f), 0) << "5 a tick";
    // The height at which the beam lets go need not be a multiple of 5 above the line, so an exact
    // match requires the last step to end on the line and not pass it. The quarter second that
    // follows shows that the sheep stays there.
    ASSERT_TRUE(stepUntil([&] { return c->y() == kSheepLine; }, 120));
    stepSeconds(0.25f);
    EXPECT_EQ(c->y(), kSheepLine);
    EXPECT_EQ(standing->opacity(), 255);
    EXPECT_EQ(l->score, 0);
    EXPECT_FALSE(l->beam_busy);
    EXPECT_FALSE(l->beam_a->isVisible() || l->beam_b->isVisible());
    EXPECT_EQ(lastEffectState("ufoup"), eng::PlayState::Stopped);

    // Back on the grass it walks again when picked.
    l->sheep_walking[0] = true;
    l->sheep_walk_target[0] = c->x() + 200;
    const float x = c->x();
    stepSeconds(0.5f);
    EXPECT_GE(c->x(), x + 10);
    EXPECT_EQ(c->scaleX(), -1) << "walking right faces right";
}

struct CatchRow {
    const char* name;
    bool golden;
    int points;
    const char* counter;
    const char* popup;
};

class ScenarioAlienAttackCatch : public ScenarioAlienAttack,
                                 public ::testing::WithParamInterface<CatchRow> {};

TEST_P(ScenarioAlienAttackCatch, CaughtSheepScoresAndComesBackOffScreen) {
    const CatchRow row = GetParam();
    AlienAttack* l = startOnEmptyMeadow();
    holdSaucer(l, {640, 300});
    eng::Sprite* c = l->sheep[0];
    c->setPosition(600, kSheepLine);
    // The colour decides the points, and all three pictures carry it, so all three are set. This
    // overrides the random colour from the set-up.
    for (eng::Sprite* pic : l->sheep_pics[0])
        pic->setColor(row.golden ? eng::Color3B::yellow() : eng::Color3B::white());

    ASSERT_TRUE(stepUntil([&] { return l->score > 0; }, 120));
    EXPECT_EQ(l->score, row.points);
    EXPECT_EQ(l->score_label->string(), row.counter);
    EXPECT_EQ(countEffect("sheep1"), 1);
    eng::Label* popup = findLabel(l, row.popup);
    ASSERT_NE(popup, nullptr);
    // The popup appears up to 100 to either side of the saucer. The extra 1 allows for the
    // saucer's hover between the catch and this check.
    EXPECT_NEAR(popup->x(), l->saucer->x(), 100 + 1);

    EXPECT_EQ(c->y(), kSheepLine);
    EXPECT_EQ(c->rotation(), 0);
    // The sheep may reappear on either side, within one screen's width of the edge: 1280 to 2560
    // on the right or -1280 to 0 on the left.
    const bool right = c->x() >= 1280 && c->x() <= 2560;
    const bool left = c->x() >= -1280 && c->x() <= 0;
    EXPECT_TRUE(right || left) << c->x();
    EXPECT_EQ(l->sheep_pics[0][0]->opacity(), 255) << "a caught sheep is back to full opacity";
    stepSeconds(1);
    EXPECT_EQ(l->score, row.points) << "one sheep, one catch";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScenarioAlienAttackCatch,
                         ::testing::Values(CatchRow{"Ordinary", false, 1, "0001", "+1"},
                                           CatchRow{"Golden", true, 10, "0010", "+10"}),
                         [](const ::testing::TestParamInfo<CatchRow>& p) { return p.param.name; });

TEST_F(ScenarioAlienAttack, PicturesFlipForWalkersGrazersAndLeapingRams) {
    AlienAttack* l = startOnEmptyMeadow();
    // No picks: these animals must keep the roles the test gives them.
    l->unschedule("spec2");
    l->unschedule("spec3");
    eng::Sprite* const* walker = l->sheep_pics[0];
    eng::Sprite* const* grazer = l->sheep_pics[1];
    l->sheep[0]->setPosition(-600, kSheepLine);
    l->sheep_walking[0] = true;
    l->sheep_walk_target[0] = -1000;
    l->sheep[1]->setPosition(-500, kSheepLine);
    grazer[1]->setVisible(true);  // a stray step picture is put away
    l->rams[0]->setPosition(-400, 320);
    l->ram_charging[1] = true;
    // The far target keeps this ram running through the flips checked next; a ram that arrived
    // would leave its charge and its running pictures.
    l->ram_charge_target[1] = -1270;
    l->rams[1]->setPosition(-800, kRamLine);

    stepToNextFlip(l);
    EXPECT_FALSE(walker[0]->isVisible());
    EXPECT_TRUE(walker[1]->isVisible());
    EXPECT_FALSE(walker[2]->isVisible());
    EXPECT_EQ(l->sheep[0]->scaleX(), 1) << "walking left faces left";
    EXPECT_LT(l->sheep[0]->x(), -600);
    EXPECT_FALSE(grazer[0]->isVisible());
    EXPECT_FALSE(grazer[1]->isVisible());
    EXPECT_TRUE(grazer[2]->isVisible());
    EXPECT_FALSE(l->ram_pics[0][0]->isVisible() || l->ram_pics[0][1]->isVisible());
    EXPECT_TRUE(l->ram_pics[0][2]->isVisible()) << "a ram in the air shows its leap";
    EXPECT_TRUE(l->ram_pics[1][1]->isVisible() && !l->ram_pics[1][0]->isVisible());

    stepToNextFlip(l);
    EXPECT_TRUE(walker[0]->isVisible());
    EXPECT_FALSE(walker[1]->isVisible());
    EXPECT_TRUE(l->ram_pics[1][0]->isVisible() && !l->ram_pics[1][1]->isVisible());
    EXPECT_EQ(l->rams[1]->scaleX(), 1);

    // A grazing sheep keeps its head down most of the time and never shows two pictures.
    int headUp = 0;
    // The head comes up at random, so the count has wide limits: more than 5 and fewer than 40 of
    // 140 flips. The comparison inside the loop demands that exactly one of the two pictures shows
    // at each flip.
    for (int flip = 0; flip < 140; ++flip) {
        stepToNextFlip(l);
        EXPECT_NE(grazer[0]->isVisible(), grazer[2]->isVisible());
        headUp += grazer[0]->isVisible();
    }
    EXPECT_GT(headUp, 5);
    EXPECT_LT(headUp, 40);
    // The fallen ram is back on its line, showing its standing picture.
    EXPECT_EQ(l->rams[0]->y(), kRamLine);
    EXPECT_TRUE(l->ram_pics[0][0]->isVisible());
    EXPECT_FALSE(l->ram_pics[0][2]->isVisible());
}

// ---- rams ----

TEST_F(ScenarioAlienAttack, RamHitSpinsTheSaucerAndASecondHitDuringTheSpinOnlyCounts) {
    AlienAttack* l = startOnEmptyMeadow();
    holdSaucer(l, {640, 420});
    step(2);
    ramIntoCatchBox(l, 0);
    ASSERT_TRUE(stepUntil([&] { return l->hits == 1; }, 5));
    step(3);
    EXPECT_TRUE(l->spinning);
    EXPECT_TRUE(l->isScheduled("spec5"));
    EXPECT_EQ(countEffect("hit1"), 1);
    EXPECT_FALSE(l->ram_charging[0]);
    EXPECT_TRUE(l->smoke[0]->isVisible());
    EXPECT_FALSE(l->smoke[1]->isVisible());
    EXPECT_TRUE(l->saucer_pic->isVisible()) << "the first hit leaves the saucer whole";
    EXPECT_GT(l->saucer->rotation(), 20);
    EXPECT_NE(l->y(), 0) << "the level shakes";

    // Steering on during the spin neither tilts nor levels the saucer: only the spin turns it.
    l->target.x = 100;
    // The spin turns in steps of 30, so its angle stays a multiple of 30. Any tilt or levelling
    // mixed in would leave a remainder, which is why the target is moved far left first: normally
    // that would tilt the saucer.
    for (int f = 0; f < 3; ++f) {
        step();
        EXPECT_EQ(std::fmod(l->saucer->rotation(), 30.0f), 0) << l->saucer->rotation();
    }
    EXPECT_LT(l->saucer_point.x, 640);
    ASSERT_TRUE(l->spinning);
    ramIntoCatchBox(l, 1);
    ASSERT_TRUE(stepUntil([&] { return l->hits == 2; }, 5));
    EXPECT_TRUE(l->spinning);
    // Ends the flight to the left that was started above, so that the saucer has no reason to tilt
    // when the spin ends and the angle is read.
    holdSaucer(l, l->saucer_point);
    EXPECT_EQ(countEffect("hit1"), 1) << "no new sound during the spin";
    EXPECT_TRUE(l->smoke[1]->isVisible());
    EXPECT_FALSE(l->saucer_pic->isVisible());
    EXPECT_TRUE(l->damaged_pic->isVisible());

    ASSERT_TRUE(stepUntil([&] { return !l->spinning; }, 30)) << "a spin lasts about a quarter second";
    EXPECT_EQ(l->saucer->rotation(), 0);
    EXPECT_EQ(l->y(), 0);
    EXPECT_FALSE(l->isScheduled("spec5"));
    EXPECT_FALSE(l->is_ending);

    // The rams fall forward back onto their line; a new hit spins again.
    stepSeconds(1);
    EXPECT_EQ(l->rams[0]->y(), kRamLine);
    EXPECT_EQ(l->rams[1]->y(), kRamLine);
    EXPECT_NEAR(l->saucer->rotation(), 0, 0.01);
}

TEST_F(ScenarioAlienAttack, ChargePickSendsAStandingRamTowardsTheSaucer) {
    AlienAttack* l = startOnEmptyMeadow();
    holdSaucer(l, {400, 560});
    // The pick is random, so all rams stand at the same place and the checks below hold whichever
    // one is chosen.
    for (eng::Sprite* r : l->rams) r->setPosition(900, kRamLine);
    ASSERT_TRUE(stepUntil(
        [&] {
            for (bool c : l->ram_charging)
                if (c) return true;
            return false;
        },
        60 * 5));
    // The wait above has ended with at least one ram charging, so the search is sure to stop at a
    // valid index.
    int j = 0;
    while (!l->ram_charging[j]) ++j;
    EXPECT_EQ(l->ram_charge_target[j], 400);
    stepSeconds(1);
    EXPECT_LT(l->rams[j]->x(), 900 - 100);
    EXPECT_EQ(l->rams[j]->scaleX(), 1);
    ASSERT_TRUE(stepUntil([&] { return l->rams[j]->y() > kRamLine; }, 60 * 5)) << "it leaps near the target";
    // The leap begins within 160 of the target; the 5 allows for the run between the take-off and
    // this check.
    EXPECT_LT(std::fabs(l->rams[j]->x() - 400), 160 + 5);
    // A saucer high above is out of reach: the leap ends above 323 and the ram falls back.
    ASSERT_TRUE(stepUntil([&] { return !l->ram_charging[j]; }, 60));
    // The climb stops on the first step past 323, so the top lies just above it, at most 7 higher.
    // At 560 the saucer is well out of that reach, and the hit count stays at 0.
    EXPECT_GT(l->rams[j]->y(), 323);
    EXPECT_LE(l->rams[j]->y(), 330);
    ASSERT_TRUE(stepUntil([&] { return l->rams[j]->y() == kRamLine; }, 60));
    EXPECT_EQ(l->hits, 0);
}

// ---- the end ----

TEST_F(ScenarioAlienAttack, ThirdHitSendsTheSaucerOffAndThePanelFollowsAfterEightPointSixSeconds) {
    // A lower stored score is put in first, so reading 7 at the end proves that the finish wrote
    // the new one.
    eng::settings().setInt("ALIEN_LEVEL_score", 3);
    AlienAttack* l = startOnEmptyMeadow();
    holdSaucer(l, {640, 420});
    l->score = 7;
    step(2);
    for (int j = 0; j < 2; ++j) {
        ramIntoCatchBox(l, j);
        ASSERT_TRUE(stepUntil([&] { return l->hits == j + 1; }, 5));
    }
    // The last hit is to arrive outside a spin, and its effects are then not mixed with those of
    // the second hit.
    ASSERT_TRUE(stepUntil([&] { return !l->spinning; }, 30));
    // A sheep half-way up the beam when the last hit comes.
    l->sheep[0]->setPosition(640, 250);
    step(2);
    ASSERT_TRUE(l->beam_busy);
    ramIntoCatchBox(l, 2);
    ASSERT_TRUE(stepUntil([&] { return l->hits == 3; }, 5));
    int framesSinceHit = 0;
    // The checks use up frames of their own, so frames since the hit are counted and later waits
    // are given as total minus count. That keeps each moment below at a fixed distance from the
    // hit, whatever is added in between.
    auto advance = [&](int frames) {
        step(frames);
        framesSinceHit += frames;
    };
    EXPECT_TRUE(l->is_ending);
    EXPECT_TRUE(l->smoke[2]->isVisible());
    EXPECT_FALSE(l->beam_busy);
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    EXPECT_TRUE(lastEffectLoops("ufo-floating"));
    EXPECT_EQ(lastEffectState("ufo-floating"), eng::PlayState::Playing);
    // Kept to show that the touches sent below, including a release that would normally store a
    // new target, are ignored once the ending has begun.
    const Vec2 targetAtHit = l->target;

    // Meanwhile the sheep drops, a charging ram passes through and no input reaches the level.
    ramIntoCatchBox(l, 3);
    advance(30);
    EXPECT_EQ(l->hits, 3);
    EXPECT_LT(l->sheep[0]->y(), 250);
    EXPECT_EQ(l->sheep_pics[0][0]->opacity(), 255);
    EXPECT_EQ(l->score, 7);
    down(100, 700);
    move(900, 300);
    up(900, 300);
    tap(kPauseButton.x, kPauseButton.y);
    back();
    advance(1);
    EXPECT_EQ(l->target, targetAtHit);
    EXPECT_FALSE(l->menu->isVisible());
    EXPECT_FALSE(l->isPaused());

    // The meadow flashes: red after a second, black after two, white again after four.
    advance(54 - framesSinceHit);
    eng::Color3B c = l->background->color();
    EXPECT_TRUE(c.r > 200 && c.g < 40 && c.b < 40) << int(c.r) << " " << int(c.g) << " " << int(c.b);
    advance(114 - framesSinceHit);
    c = l->background->color();
    EXPECT_TRUE(c.r < 40 && c.g < 40 && c.b < 40) << int(c.r) << " " << int(c.g) << " " << int(c.b);

    // 8.6 s after the hit the saucer is off the top and the panel is up.
    advance(510 - framesSinceHit);
    // At 60 frames a second 8.6 s is frame 516. The panel must still be missing at frame 510 and
    // present at 522, which pins the moment to within 0.1 s on either side.
    EXPECT_EQ(l->panel, nullptr);
    EXPECT_FALSE(l->is_finished);
    EXPECT_GT(l->saucer->y(), 768);
    advance(12);
    ASSERT_NE(l->panel, nullptr);
    EXPECT_TRUE(l->is_finished);
    // The flight ends 150 above the screen's top edge of 768.
    EXPECT_EQ(l->saucer->position(), Vec2(640, 918));
    EXPECT_EQ(l->background->color(), eng::Color3B::white());
    EXPECT_EQ(lastEffectState("ufo-floating"), eng::PlayState::Stopped);
    for (eng::ParticleSystem* s : l->smoke) EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(eng::settings().getInt("ALIEN_LEVEL_score", 0), 7);
    EXPECT_EQ(l->panel->localZOrder(), 1000);
    EXPECT_NE(findByPicture(l->panel->frame_pic, "AlienLevel/all_wins.png"), nullptr);

    // Finished: a walker stands still, no picture flips, only the red light keeps blinking.
    l->sheep_walking[5] = true;
    l->sheep_walk_target[5] = 0;
    const Vec2 sheepAt = l->sheep[5]->position();
    // Takes the visible flag of all 150 sheep pictures in a fixed order, so that comparing two
    // snapshots finds a single flip.
    auto shownPictures = [&] {
        std::vector<bool> shown;
        for (auto& pics : l->sheep_pics)
            for (eng::Sprite* p : pics) shown.push_back(p->isVisible());
        return shown;
    };
    const std::vector<bool> shownAtEnd = shownPictures();
    const Vec2 lightAt = l->red_light->position();
    stepSeconds(0.15f);
    EXPECT_NE(l->red_light->position(), lightAt);
    stepSeconds(2);
    EXPECT_EQ(l->sheep[5]->position(), sheepAt);
    EXPECT_EQ(shownPictures(), shownAtEnd);
}

struct NetRow {
    int score;
    int sheepInNet;
};

class ScenarioAlienAttackNet : public ScenarioAlienAttack, public ::testing::WithParamInterface<NetRow> {};

TEST_P(ScenarioAlienAttackNet, PanelShowsTheSaucerTowingUpToFortySheep) {
    const NetRow row = GetParam();
    AlienAttack* l = start();
    // The score is set by hand and the finish called directly, which skips the hits and the
    // departure and leaves only the panel to check.
    l->score = row.score;
    l->lev_success();
    ASSERT_NE(l->panel, nullptr);
    eng::Sprite* holder = l->end_picture_holder;
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->parent(), l->panel->frame_pic);
    EXPECT_EQ(holder->position(), Vec2(260, 370));
    EXPECT_EQ(holder->anchorPoint(), Vec2(0, 0.5f));

    const std::vector<eng::Node*>& inNet = holder->children();
    // One child more than the sheep: the net itself. It has to be added last, so that it is drawn
    // over the sheep it holds.
    ASSERT_EQ(static_cast<int>(inNet.size()), row.sheepInNet + 1);
    for (int i = 0; i < row.sheepInNet; ++i) {
        auto* s = dynamic_cast<eng::Sprite*>(inNet[i]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->picturePath(), "AlienLevel/ovca1.png");
        // Each sheep lies within 55 of a point 20 right of the holder's origin; the hundredth on
        // top is for rounding.
        EXPECT_LE(s->position().distance({20, 0}), 55.01f);
        EXPECT_GE(s->rotation(), 0);
        EXPECT_LE(s->rotation(), 360);
        EXPECT_EQ(s->rotation(), std::trunc(s->rotation()));
    }
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(inNet.back())->picturePath(), "AlienLevel/setka.png");
    EXPECT_EQ(inNet.back()->position(), Vec2(0, 0));

    std::vector<eng::Sprite*> towing = findAllByPicture(l->panel->frame_pic, "AlienLevel/tarelka2.png");
    ASSERT_EQ(towing.size(), 1u);
    EXPECT_EQ(towing[0]->position(), Vec2(170, 430));
    EXPECT_EQ(towing[0]->rotation(), -25);
    EXPECT_EQ(towing[0]->scale(), 0.7f);

    // Both bob for ever.
    stepSeconds(0.5f);
    // Both have risen by 15, from 430 to 445 and from 370 to 385. Finding the saucer at the same
    // height two seconds later shows that the movement repeats.
    EXPECT_NEAR(towing[0]->y(), 445, 0.6);
    EXPECT_NEAR(holder->y(), 385, 0.6);
    stepSeconds(2);  // half-way up the second bob
    EXPECT_NEAR(towing[0]->y(), 445, 0.6);
    EXPECT_GT(towing[0]->numberOfRunningActions(), 0u);
    EXPECT_GT(holder->numberOfRunningActions(), 0u);

    // A second call changes nothing.
    Levele_class* panel = l->panel;
    // The panel must not be built twice, nor the net filled again: the same panel object and an
    // unchanged number of children show both.
    l->lev_success();
    EXPECT_EQ(l->panel, panel);
    EXPECT_EQ(holder->children().size(), inNet.size());
}

// The rows 40 and 41 stand on either side of the limit: both give 40 sheep, while lower scores
// give one sheep a point.
INSTANTIATE_TEST_SUITE_P(Scores, ScenarioAlienAttackNet,
                         ::testing::Values(NetRow{0, 0}, NetRow{1, 1}, NetRow{7, 7}, NetRow{40, 40},
                                           NetRow{41, 40}, NetRow{9999, 40}),
                         [](const ::testing::TestParamInfo<NetRow>& p) {
                             return "Score" + std::to_string(p.param.score);
                         });

}  // namespace

// ---- the headless script, run by the game binary ----

class BinaryAlienAttack : public binary_test::BinaryFixture {};

// The script runs in the game binary, and the checks read the JSON it leaves: scenes, node tree,
// settings and sounds. They ask for a finished game with some points and at least one hit, not for
// exact numbers.
TEST_F(BinaryAlienAttack, ScriptPlaysFromTheStartToThePanel) {
    using namespace binary_test;
    const Json d = playLevelScript("AlienAttack.txt", 0);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "AlienAttack");
    EXPECT_FALSE(spritesWithPicture(d["tree"], "MainMenu/winmenu.png").empty()) << "the panel is up";
    EXPECT_FALSE(spritesWithPicture(d["tree"], "AlienLevel/setka.png").empty());
    EXPECT_GT(d["settings"]["ALIEN_LEVEL_score"].get<int>(), 0);
    int hits = 0;
    for (const Json& e : d["audio"]["effects"]) hits += e["name"] == "hit1";
    EXPECT_GE(hits, 1);
    const PngSize shot = readPngSize(dir_ / "AlienAttack_mid.png");
    EXPECT_EQ(shot.width, 1280u);
    EXPECT_EQ(shot.height, 768u);
}
