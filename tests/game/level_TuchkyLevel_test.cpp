// Rain on the meadow, played headless: the sky, the clouds and the meadow as laid out, the clouds'
// drift and wrap, taps on one, two or a raining cloud, the rain with its water draining and its
// sound, growth strictly under the rain and the slow shrink, the gauge, the seconds, the win and
// the time counted into points, the panel, and whole games played as a child would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/level_registry.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/TuchkyLevel.h"
#include "tests/game/test_support.h"

namespace {

using Level = TuchkyLevel;
using eng::Vec2;

const char* const kKey = "TUCHKY_LEVEL_score";
const Vec2 kSky{640, 300};  // under both clouds' rows, above the meadow
constexpr float kTick = 1.0f / 48;

class ScenarioTuchky : public ScenarioFixture {
  protected:
    Level* enter() {
        auto* l = dynamic_cast<Level*>(pushLevel(5));
        EXPECT_NE(l, nullptr);
        return l;
    }

    static Vec2 cloudAt(const Level* l, int n) { return l->clouds[n]->position(); }

    // Puts the two clouds where a test wants them.
    static void placeClouds(Level* l, Vec2 c0, Vec2 c1) {
        l->clouds[0]->setPosition(c0);
        l->clouds[1]->setPosition(c1);
    }

    // The effect started last under that name, or null.
    static const eng::EffectRecord* lastEffect(const std::string& name) {
        const auto& all = eng::audio().effects();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->path == "sfx/" + name + ".ogg") return &*it;
        return nullptr;
    }

    // The meadow's growth as the gauge and the win count it: each plant up to its limit.
    static float meadowGrowth(const Level* l) {
        float s = 0;
        for (int i = 0; i < Level::kPlants; ++i) s += std::min(l->plant_grow[i], l->plant_limit[i]);
        return s;
    }

    // A child who waits for each rain to end, then taps the cloud nearest the middle of the screen,
    // at its middle as far as the screen (and the pause button beside it) allow. Returns whether it
    // tapped this frame (a tap takes one frame).
    bool tapNearestCloud(Level* l, Vec2* where = nullptr) {
        if (l->rain_busy || l->is_ending) return false;
        const float rightmost = l->pause_but->boundingBox().minX() - 10;
        int best = -1;
        float bestDistance = 0, bestX = 0;
        for (int n = 0; n < Level::kClouds; ++n) {
            const eng::Rect r = l->cloudRect(n);
            const float lo = std::max(r.minX(), 10.0f), hi = std::min(r.maxX(), rightmost);
            if (lo > hi) continue;
            const float d = std::fabs(r.midX() - 640);
            if (best < 0 || d < bestDistance) {
                best = n;
                bestDistance = d;
                bestX = std::clamp(r.midX(), lo, hi);
            }
        }
        if (best < 0) return false;
        const Vec2 p{std::round(bestX), std::round(l->cloudRect(best).midY())};
        if (where) *where = p;
        tap(p.x, p.y);
        return true;
    }

    // A child who taps now and then, a random 0.3-2 s apart, on a random point of a random cloud
    // on screen, raining or not (a refused tap plays "wrong"). Draws from its own generator, so
    // the game's draws stay as they are.
    struct RandomChild {
        std::mt19937 gen;
        int wait = 0;
        explicit RandomChild(uint64_t seed) : gen(static_cast<unsigned>(seed)) {}
        float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); }
    };
    bool tapRandomCloud(Level* l, RandomChild& child) {
        if (l->is_ending || child.wait-- > 0) return false;
        child.wait = static_cast<int>(child.real(0.3f, 2.0f) * 60);
        const eng::Rect r = l->cloudRect(std::uniform_int_distribution<int>(0, 1)(child.gen));
        const float rightmost = l->pause_but->boundingBox().minX() - 10;
        const float lo = std::max(r.minX(), 1.0f), hi = std::min(r.maxX(), rightmost);
        if (lo >= hi) return false;
        tap(std::round(child.real(lo, hi)), std::round(child.real(r.minY(), r.maxY())));
        return true;
    }

    // Plays by tapNearestCloud until the meadow is grown; returns the frames it took.
    int playUntilWon(Level* l, int maxFrames = 60 * 600) {
        int frames = 0;
        while (!l->is_ending && frames < maxFrames) {
            if (!tapNearestCloud(l)) step();
            ++frames;
        }
        return frames;
    }
};

// ---- layout ----

TEST_F(ScenarioTuchky, SkyCloudsMeadowSoilAndGaugeInDrawingOrderUnderTheTimeCounter) {
    Level* l = enter();
    EXPECT_EQ(l->background->picturePath(), "TuchkyLevel/back1.png");
    EXPECT_EQ(l->background->position(), Vec2(640, 384));
    EXPECT_EQ(l->foreground->picturePath(), "TuchkyLevel/back2.png");
    EXPECT_EQ(l->foreground->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(l->foreground->position(), Vec2(0, 0));

    std::vector<eng::Node*> order{l->background, l->clouds[0], l->clouds[1]};
    order.insert(order.end(), std::begin(l->plants), std::end(l->plants));
    order.insert(order.end(), {l->foreground, l->gauge, l->gauge_frame, l->score_label});
    const std::vector<eng::Node*>& children = l->children();
    ASSERT_GE(children.size(), order.size());
    EXPECT_TRUE(std::equal(order.begin(), order.end(), children.begin()));

    // The gauge: its filling hidden under a stencil at rest, its ring over it.
    EXPECT_EQ(l->gauge->position(), Vec2(106, 670));
    EXPECT_TRUE(l->gauge->isInverted());
    EXPECT_EQ(l->gauge->stencil(), l->gauge_stencil);
    ASSERT_EQ(l->gauge_stencil->rects().size(), 1u);
    EXPECT_EQ(l->gauge_stencil->rects()[0].origin, Vec2(-88, -96));
    EXPECT_EQ(l->gauge_stencil->rects()[0].dest, Vec2(88, 96));
    EXPECT_EQ(l->gauge_stencil->position(), Vec2(0, 0));
    ASSERT_EQ(l->gauge->children().size(), 2u);
    for (eng::Node* fill : l->gauge->children())
        EXPECT_EQ(static_cast<eng::Sprite*>(fill)->picturePath(), "TuchkyLevel/scroll1.png");
    EXPECT_EQ(l->gauge_frame->picturePath(), "TuchkyLevel/scroll2.png");
    EXPECT_EQ(l->gauge_frame->position(), Vec2(106, 670));

    // The counter is the level's timer: no icon, no frame clock, the timers running from entry.
    EXPECT_EQ(l->score_label->string(), "00:00");
    EXPECT_EQ(l->score_label->fontSize(), 45);
    EXPECT_EQ(l->score_icon, nullptr);
    EXPECT_EQ(l->clock, nullptr);
    EXPECT_EQ(musicName(), "PicnicBreeze");
    EXPECT_TRUE(l->timer_running);
    for (const char* timer : {"timer", "spec1", "spec2"}) EXPECT_TRUE(l->isScheduled(timer)) << timer;
}

TEST_F(ScenarioTuchky, EachCloudHoldsItsHiddenRainItsPictureAndItsWaterCoveredByTheStencil) {
    Level* l = enter();
    const char* pictures[] = {"TuchkyLevel/tuchka1.png", "TuchkyLevel/tuchka2.png"};
    const Vec2 starts[] = {{440, 544}, {940, 674}};
    const float lives[] = {2.0f, 2.3f};
    for (int n = 0; n < Level::kClouds; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(l->clouds[n]->position(), starts[n]);
        const std::vector<eng::Node*>& parts = l->clouds[n]->children();
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0], l->rain[n]);
        EXPECT_EQ(parts[1], l->cloud_pics[n]);
        EXPECT_EQ(parts[2], l->water[n]);
        EXPECT_EQ(l->cloud_pics[n]->picturePath(), pictures[n]);

        // The stencil is the cloud's own rectangle: at rest it hides all of the water.
        EXPECT_EQ(l->cloud_pics[n]->contentSize(), (eng::Size{320, 230}));
        EXPECT_TRUE(l->water[n]->isInverted());
        EXPECT_EQ(l->water[n]->anchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(l->water[n]->stencil(), l->water_stencil[n]);
        ASSERT_EQ(l->water_stencil[n]->rects().size(), 1u);
        EXPECT_EQ(l->water_stencil[n]->rects()[0].origin, Vec2(-160, -115));
        EXPECT_EQ(l->water_stencil[n]->rects()[0].dest, Vec2(160, 115));
        EXPECT_EQ(l->water_stencil[n]->position(), Vec2(0, 0));
        const std::vector<eng::Node*>& water = l->water[n]->children();
        ASSERT_EQ(water.size(), 2u);
        EXPECT_EQ(static_cast<eng::Sprite*>(water[0])->picturePath(), pictures[n]);
        EXPECT_EQ(water[0]->color(), eng::Color3B::white());
        EXPECT_EQ(static_cast<eng::Sprite*>(water[1])->picturePath(), pictures[n]);
        EXPECT_EQ(water[1]->color(), (eng::Color3B{44, 213, 255}));

        const eng::ParticleSystem* r = l->rain[n];
        EXPECT_FALSE(r->isVisible());
        EXPECT_EQ(r->texture(), "TuchkyLevel/kaplya.png");
        EXPECT_EQ(r->totalParticles(), 1000);
        EXPECT_EQ(r->emissionRate(), 400);
        EXPECT_EQ(r->angle(), 270);
        EXPECT_EQ(r->speed(), 280);
        EXPECT_EQ(r->speedVar(), 40);
        EXPECT_EQ(r->gravity(), Vec2(0, 0));
        EXPECT_FLOAT_EQ(r->life(), lives[n]);
        EXPECT_FLOAT_EQ(r->lifeVar(), 0.2f);
        EXPECT_EQ(r->startSize(), 30);
        EXPECT_EQ(r->endSize(), 20);
        EXPECT_FLOAT_EQ(r->endColor().a, 0.1f);
        EXPECT_EQ(r->posVar(), Vec2(130, 0));
        EXPECT_EQ(r->duration(), eng::ParticleSystem::kDurationInfinity);
        // The budget holds every drop a rain can have in the air: 400 a second living at most 2.5 s.
        EXPECT_GE(r->totalParticles(), r->emissionRate() * (r->life() + r->lifeVar()));
    }
    // A hidden emitter sheds nothing while its cloud drifts.
    stepSeconds(3);
    for (const eng::ParticleSystem* r : l->rain) EXPECT_TRUE(r->particles().empty());
}

TEST_F(ScenarioTuchky, TwentyTreesAndTwoHundredFiftySixBladesStandBareOnTheMeadowLine) {
    Level* l = enter();
    float total = 0;
    for (int i = 0; i < Level::kPlants; ++i) {
        SCOPED_TRACE(i);
        const bool tree = i < Level::kTrees;
        const int j = tree ? i : i - Level::kTrees;
        const eng::Sprite* p = l->plants[i];
        const std::string& pic = p->picturePath();
        if (tree)
            EXPECT_TRUE(pic == "TuchkyLevel/der1.png" || pic == "TuchkyLevel/der2.png") << pic;
        else
            EXPECT_TRUE(pic == "TuchkyLevel/trava1.png" || pic == "TuchkyLevel/trava2.png") << pic;
        const float spacing = tree ? 64 : 5, jitter = tree ? 10 : 2;
        EXPECT_GE(p->x(), spacing * j - jitter);
        EXPECT_LE(p->x(), spacing * j + jitter);
        EXPECT_EQ(p->x(), std::round(p->x()));
        EXPECT_EQ(p->y(), 100);
        const float h = p->contentSize().height;
        // Anchored 10 above a tree's foot, 100 below a blade's top: both feet lie under the soil.
        EXPECT_FLOAT_EQ(p->anchorPoint().y, tree ? 10 / h : 1 - 100 / h);
        EXPECT_GT(p->anchorPoint().y, 0);
        EXPECT_LT(p->anchorPoint().y, 1);
        const float tilt = tree ? p->skewX() : p->rotation();
        EXPECT_EQ(tilt, std::round(tilt));
        EXPECT_LE(std::fabs(tilt), tree ? 5 : 10);
        EXPECT_EQ(tree ? p->rotation() : p->skewX(), 0);
        EXPECT_EQ(p->scaleX(), 0);
        EXPECT_EQ(p->scaleY(), 0);
        EXPECT_EQ(l->plant_grow[i], 0);
        EXPECT_GE(l->plant_limit[i], tree ? 0.4f : 0.7f);
        EXPECT_LT(l->plant_limit[i], tree ? 0.8f : 1.0f);
        total += l->plant_limit[i];
    }
    EXPECT_FLOAT_EQ(l->limit_total, total);
    // Grown plants stand on the meadow: their feet hide under the soil and they show above it.
    const float soilTop = l->foreground->boundingBox().maxY();
    for (const eng::Sprite* p : {l->plants[0], l->plants[Level::kTrees]}) {
        const float h = p->contentSize().height;
        EXPECT_LT(100 - p->anchorPoint().y * h * 0.4f, soilTop);
        EXPECT_GT(100 + (1 - p->anchorPoint().y) * h * 0.4f, soilTop + 20);
    }
}

// ---- drift ----

TEST_F(ScenarioTuchky, CloudsDriftEveryFortyEighthOfASecond) {
    Level* l = enter();
    const Vec2 c0 = cloudAt(l, 0), c1 = cloudAt(l, 1);
    stepSeconds(1);  // 48 ticks
    EXPECT_FLOAT_EQ(cloudAt(l, 0).x, c0.x + 48 * 5.5f);
    EXPECT_FLOAT_EQ(cloudAt(l, 1).x, c1.x - 48 * 4);
    EXPECT_EQ(cloudAt(l, 0).y, 544);
    EXPECT_EQ(cloudAt(l, 1).y, 674);
}

struct WrapCase {
    const char* name;
    int cloud;
    float before, after;  // x around one drift tick
};

class ScenarioTuchkyWrap : public ScenarioTuchky, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(ScenarioTuchkyWrap, ACloudLeavingTheScreenComesBackAtTheOtherEdge) {
    const WrapCase& c = GetParam();
    Level* l = enter();
    l->clouds[c.cloud]->setPositionX(c.before);
    const float otherX = cloudAt(l, 1 - c.cloud).x;
    l->spec1_onTimePassed(kTick);
    EXPECT_FLOAT_EQ(cloudAt(l, c.cloud).x, c.after);
    EXPECT_NE(cloudAt(l, 1 - c.cloud).x, otherX);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ScenarioTuchkyWrap,
    ::testing::Values(WrapCase{"RightEdgeReachedNotPassed", 0, 1434.5f, 1440},  // 1280 + 320 / 2
                      WrapCase{"RightEdgePassed", 0, 1440, -160}, WrapCase{"FarPastTheRight", 0, 2000, -160},
                      WrapCase{"LeftEdgeReachedNotPassed", 1, -156, -160},
                      WrapCase{"LeftEdgePassed", 1, -160, 1440}, WrapCase{"FarPastTheLeft", 1, -900, 1440},
                      // A cloud drifting away from an edge is never wrapped by it.
                      WrapCase{"LeftCloudBeyondTheRight", 1, 1500, 1496},
                      WrapCase{"RightCloudBeyondTheLeft", 0, -300, -294.5f}),
    [](const ::testing::TestParamInfo<WrapCase>& p) { return p.param.name; });

// ---- taps on the clouds ----

struct TapCase {
    const char* name;
    Vec2 cloud0, cloud1;
    Vec2 point;
    int raining;  // -1: none
    int wrongs;
};

class ScenarioTuchkyTap : public ScenarioTuchky, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ScenarioTuchkyTap, ATapStartsTheRainOfTheFirstFreeCloudUnderItAndRefusesTheOther) {
    const TapCase& c = GetParam();
    Level* l = enter();
    placeClouds(l, c.cloud0, c.cloud1);
    tap(c.point.x, c.point.y);
    for (int n = 0; n < Level::kClouds; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(l->cloud_rain[n], n == c.raining);
        EXPECT_EQ(l->rain[n]->isVisible(), n == c.raining);
        EXPECT_EQ(l->water_stencil[n]->position().y > 100, n == c.raining);
    }
    EXPECT_EQ(l->rain_busy, c.raining >= 0);
    EXPECT_EQ(countEffect("rain_2"), c.raining >= 0 ? 1 : 0);
    EXPECT_EQ(countEffect("wrong"), c.wrongs);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, ScenarioTuchkyTap,
    ::testing::Values(TapCase{"FirstCloud", {400, 500}, {1000, 650}, {400, 500}, 0, 0},
                      TapCase{"SecondCloud", {400, 500}, {1000, 650}, {1000, 650}, 1, 0},
                      TapCase{"CloudsEdgeCounts", {400, 500}, {1000, 650}, {560, 385}, 0, 0},
                      TapCase{"JustBesideACloud", {400, 500}, {1000, 650}, {561, 500}, -1, 0},
                      TapCase{"Sky", {400, 500}, {1000, 650}, {640, 200}, -1, 0},
                      // Where they overlap, cloud 0 rains, and cloud 1, tried next, finds a rain going on.
                      TapCase{"Overlap", {600, 544}, {700, 674}, {650, 600}, 0, 1},
                      TapCase{"OverlapWithCloudOneOnTop", {700, 674}, {600, 544}, {650, 600}, 0, 1},
                      // A cloud half beyond the edge still takes a tap on the part that shows.
                      TapCase{"HalfOffTheRight", {1400, 500}, {200, 650}, {1270, 500}, 0, 0}),
    [](const ::testing::TestParamInfo<TapCase>& p) { return p.param.name; });

TEST_F(ScenarioTuchky, WhileOneCloudRainsEveryTapOnACloudIsRefusedAndChangesNothing) {
    Level* l = enter();
    placeClouds(l, {400, 500}, {1000, 650});
    tap(400, 500);
    ASSERT_TRUE(l->cloud_rain[0]);
    step(10);
    const Vec2 stencil = l->water_stencil[0]->position();
    const Vec2 other = cloudAt(l, 1);
    const size_t actions = l->numberOfRunningActions();

    tap(400, 500);  // the raining cloud
    EXPECT_EQ(countEffect("wrong"), 1);
    tap(other.x, other.y);  // the other one, where it has drifted to
    EXPECT_EQ(countEffect("wrong"), 2);
    EXPECT_TRUE(l->cloud_rain[0]);
    EXPECT_FALSE(l->cloud_rain[1]);
    EXPECT_FALSE(l->rain[1]->isVisible());
    EXPECT_EQ(l->water_stencil[1]->position(), Vec2(0, 0));
    EXPECT_EQ(countEffect("rain_2"), 1);
    EXPECT_EQ(l->numberOfRunningActions(), actions);          // no second end of rain under way
    EXPECT_LT(l->water_stencil[0]->position().y, stencil.y);  // the first rain drains on

    // Its end comes 2 s after the first tap, not after the refused ones.
    ASSERT_TRUE(stepUntil([&] { return !l->rain_busy; }, 200));
    EXPECT_EQ(l->rain[0]->isVisible(), false);
}

// ---- a rain ----

TEST_F(ScenarioTuchky, ARainingCloudStandsStillForTwoSecondsWhileItsWaterDrainsThenDriftsOn) {
    Level* l = enter();
    placeClouds(l, {400, 500}, {1000, 650});
    tap(400, 500);
    const eng::EffectRecord* sound = lastEffect("rain_2");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->loop);
    const unsigned id = sound->id;
    EXPECT_EQ(l->rain_sound_id, id);
    EXPECT_EQ(l->cloud_pics[0]->position(), Vec2(0, 0));

    // The stencil went up by half the cloud on the tap and comes down evenly over the rain.
    struct Mark {
        float t, stencilY;
    } const marks[] = {{0.5f, 86.25f}, {1, 57.5f}, {1.5f, 28.75f}};
    float now = 1.0f / 60;  // the tap's frame
    const float x1 = cloudAt(l, 1).x;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.t);
        stepSeconds(m.t - now);
        now = m.t;
        EXPECT_NEAR(l->water_stencil[0]->y(), m.stencilY, 0.6f);
        EXPECT_EQ(cloudAt(l, 0), Vec2(400, 500));
        EXPECT_TRUE(l->rain[0]->isVisible());
        EXPECT_FALSE(l->rain[0]->particles().empty());
    }
    EXPECT_LT(cloudAt(l, 1).x, x1);  // the other cloud drifts on meanwhile

    // Drops fall from the cloud straight down, from a strip under its middle.
    for (const auto& p : l->rain[0]->particles()) {
        EXPECT_NEAR(p.startPos.x + p.pos.x, 400, 131);
        EXPECT_LE(p.startPos.y + p.pos.y, 500.01f);
    }

    // The end comes 2 s after the tap began.
    int frames = static_cast<int>(std::lround(now * 60));
    while (l->rain_busy && frames < 200) {
        EXPECT_EQ(lastEffect("rain_2")->state, eng::PlayState::Playing);
        step();
        ++frames;
    }
    EXPECT_EQ(frames, 120);
    EXPECT_EQ(l->water_stencil[0]->position(), Vec2(0, 0));
    EXPECT_FALSE(l->cloud_rain[0]);
    EXPECT_FALSE(l->rain[0]->isVisible());
    EXPECT_EQ(lastEffect("rain_2")->id, id);
    EXPECT_EQ(lastEffect("rain_2")->state, eng::PlayState::Stopped);
    EXPECT_EQ(l->rain_sound_id, 0u);

    const float x0 = cloudAt(l, 0).x;
    stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(cloudAt(l, 0).x, x0 + 24 * 5.5f);

    // Free again: the next tap on it rains again, from a full cloud, with drops only from now on.
    const Vec2 c = cloudAt(l, 0);
    tap(c.x, c.y);
    EXPECT_TRUE(l->cloud_rain[0]);
    EXPECT_EQ(countEffect("rain_2"), 2);
    EXPECT_GT(l->water_stencil[0]->y(), 110);
    for (const auto& p : l->rain[0]->particles()) EXPECT_NEAR(p.startPos.x, c.x, 0.01f);
}

// ---- growth ----

TEST_F(ScenarioTuchky, OnlyPlantsStrictlyInsideTheRainingCloudsSpanGrow) {
    Level* l = enter();
    placeClouds(l, {640, 544}, {100, 674});
    tap(640, 544);
    ASSERT_TRUE(l->cloud_rain[0]);
    // A few plants moved onto the span's edges and just inside them; the rest keep their places.
    struct Probe {
        int plant;
        float x;
        bool grows;
    } const probes[] = {
        {Level::kTrees + 10, 480, false},    // on the left edge: 640 - 160
        {Level::kTrees + 11, 800, false},    // on the right edge
        {Level::kTrees + 12, 480.5f, true},  // just inside
        {Level::kTrees + 13, 799.5f, true},
        {3, 479, false},  // a tree just outside
        {4, 481, true},
    };
    for (const Probe& p : probes) l->plants[p.plant]->setPositionX(p.x);
    std::vector<float> before(std::begin(l->plant_grow), std::end(l->plant_grow));
    for (int k = 0; k < 5; ++k) l->spec2_onTimePassed(1.0f / 24);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.plant);
        EXPECT_EQ(l->plant_grow[p.plant] > 0, p.grows);
        if (p.grows) {
            EXPECT_NEAR(l->plant_grow[p.plant], 5 * (0.01f - 0.001f), 1e-5);
            EXPECT_FLOAT_EQ(l->plants[p.plant]->scaleY(), l->plant_grow[p.plant]);
        }
    }
    // Everything else: inside strictly grows, outside stays bare.
    int watered = 0;
    for (int i = 0; i < Level::kPlants; ++i) {
        const float x = l->plants[i]->x();
        const bool inside = x > 480 && x < 800;
        EXPECT_EQ(l->plant_grow[i] > before[i], inside) << i << " at " << x;
        watered += inside;
    }
    EXPECT_GE(watered, 64);  // about 64 blades and 5 trees, with the probes moved in and out
    EXPECT_LE(watered, 78);
    // The other cloud stays dry while it drifts.
    EXPECT_FALSE(l->cloud_rain[1]);
}

TEST_F(ScenarioTuchky, EveryPlantShrinksSlowlyAndOneThatHadMuchRainStaysAtItsLimitForAWhile) {
    Level* l = enter();
    const int tree = 2, blade = Level::kTrees + 7;
    l->plant_limit[tree] = 0.5f;
    l->plant_grow[tree] = 0.6f;  // well above its limit
    l->plants[tree]->setScale(0.5f);
    l->plant_grow[blade] = 0.3f;
    l->plants[blade]->setScale(0.3f);
    const int almostBare = Level::kTrees + 8;
    l->plant_grow[almostBare] = 0.0015f;

    placeClouds(l, {-400, 544}, {-400, 674});  // no rain anywhere
    for (int k = 0; k < 60; ++k) {
        l->spec2_onTimePassed(1.0f / 24);
        // Still above its limit after 60 ticks: its size waits for its growth to come back down.
        EXPECT_EQ(l->plants[tree]->scaleY(), 0.5f) << k;
    }
    EXPECT_NEAR(l->plant_grow[tree], 0.54f, 1e-4);
    EXPECT_NEAR(l->plant_grow[blade], 0.24f, 1e-4);
    EXPECT_FLOAT_EQ(l->plants[blade]->scaleY(), l->plant_grow[blade]);
    // Growth never goes below nothing.
    EXPECT_NEAR(l->plant_grow[almostBare], 0.0005f, 1e-6);
    EXPECT_GE(l->plant_grow[almostBare], 0);

    for (int k = 0; k < 41; ++k) l->spec2_onTimePassed(1.0f / 24);
    EXPECT_LT(l->plant_grow[tree], 0.5f);
    EXPECT_FLOAT_EQ(l->plants[tree]->scaleY(), l->plant_grow[tree]);
}

TEST_F(ScenarioTuchky, ThePlantsUnderTheRainGrowPastTheirLimitsWhileTheirSizesStopThere) {
    Level* l = enter();
    placeClouds(l, {640, 544}, {-400, 674});
    int blade = -1;
    for (int i = Level::kTrees; i < Level::kPlants && blade < 0; ++i)
        if (std::fabs(l->plants[i]->x() - 640) < 20) blade = i;
    ASSERT_GE(blade, 0);
    l->plant_grow[blade] = l->plant_limit[blade] - 0.02f;
    tap(640, 544);
    ASSERT_TRUE(stepUntil([&] { return !l->rain_busy; }, 200));
    // About 48 growth ticks of 0.009.
    EXPECT_NEAR(l->plant_grow[blade], l->plant_limit[blade] - 0.02f + 0.43f, 0.03f);
    EXPECT_LE(l->plants[blade]->scaleY(), l->plant_limit[blade]);
    EXPECT_GT(l->plants[blade]->scaleY(), l->plant_limit[blade] - 0.01f);
}

TEST_F(ScenarioTuchky, TheGaugeRisesWithTheMeadowsGrowth) {
    Level* l = enter();
    for (int i = 0; i < Level::kPlants; i += 2) l->plant_grow[i] = l->plant_limit[i] / 2 + 0.001f;
    l->spec2_onTimePassed(1.0f / 24);
    const float s = meadowGrowth(l);
    EXPECT_FLOAT_EQ(l->gauge_stencil->y(), s / l->limit_total * 194);
    EXPECT_GT(l->gauge_stencil->y(), 30);
    EXPECT_LT(l->gauge_stencil->y(), 70);
    EXPECT_EQ(l->gauge_stencil->x(), 0);
    EXPECT_FALSE(l->is_ending);
}

// ---- the seconds ----

TEST_F(ScenarioTuchky, SecondsCountFromEntryStopWhilePausedAndStayAtAnHour) {
    Level* l = enter();
    stepSeconds(61.05f);
    EXPECT_EQ(l->elapsed, 61);
    EXPECT_EQ(l->score_label->string(), "01:01");

    tap(kPauseButton.x, kPauseButton.y);
    ASSERT_TRUE(l->menu->isVisible());
    const Vec2 c0 = cloudAt(l, 0);
    stepSeconds(5);
    EXPECT_EQ(l->elapsed, 61);
    EXPECT_EQ(cloudAt(l, 0), c0);
    tap(kMenuContinue.x, kMenuContinue.y);
    ASSERT_FALSE(l->menu->isVisible());
    stepSeconds(2);
    EXPECT_EQ(l->elapsed, 63);

    l->elapsed = 3598;
    stepSeconds(5);
    EXPECT_EQ(l->elapsed, 3600);
    EXPECT_EQ(l->score_label->string(), "60:00");
}

// ---- the win and the points ----

struct PointsCase {
    const char* name;
    int secondsAtWin;
    int points;
    int storedBefore;
    int storedAfter;
};

class ScenarioTuchkyPoints : public ScenarioTuchky, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(ScenarioTuchkyPoints, AGrownMeadowTurnsTheTimeLeftOfAnHourIntoPointsThenThePanelShows) {
    const PointsCase& c = GetParam();
    if (c.storedBefore) eng::settings().setInt(kKey, c.storedBefore);
    Level* l = enter();
    for (int i = 0; i < Level::kPlants; ++i) l->plant_grow[i] = l->plant_limit[i];
    l->elapsed = c.secondsAtWin;
    l->spec2_onTimePassed(1.0f / 24);
    ASSERT_TRUE(l->is_ending);
    for (const char* timer : {"timer", "spec1", "spec2"}) EXPECT_FALSE(l->isScheduled(timer)) << timer;

    // The plants grow to their limits in a second, then the meadow sways.
    stepSeconds(1.05f);
    for (int i = 0; i < Level::kPlants; i += 25) EXPECT_NEAR(l->plants[i]->scaleY(), l->plant_limit[i], 1e-4);
    ASSERT_NE(l->result_label, nullptr);
    EXPECT_EQ(l->result_label->string(), "00:00");
    EXPECT_EQ(l->result_label->position(), Vec2(640, 284));
    stepSeconds(0.5f);
    EXPECT_GT(l->plants[0]->skewX(), 0);
    EXPECT_LT(l->plants[Level::kTrees]->skewX(), 0);
    EXPECT_GT(l->clouds[0]->skewX(), 0);

    // The time moves to the middle and grows; the points below it grow with it.
    stepSeconds(1);
    EXPECT_EQ(l->score_label->position(), Vec2(640, 484));
    EXPECT_FLOAT_EQ(l->score_label->scale(), 1.8f);
    EXPECT_FLOAT_EQ(l->result_label->scale(), 1.8f);
    EXPECT_EQ(countEffect("score_count"), 0);
    EXPECT_EQ(musicState(), eng::PlayState::Playing);

    ASSERT_TRUE(stepUntil([&] { return l->isScheduled("timer_on_win"); }, 90));
    EXPECT_EQ(countEffect("score_count"), 1);
    EXPECT_TRUE(lastEffect("score_count")->loop);
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    if (c.secondsAtWin <= 3579) {
        ASSERT_TRUE(stepUntil([&] { return l->score > 0; }, 3));
        EXPECT_EQ(l->score, 20);
        EXPECT_EQ(l->elapsed, c.secondsAtWin + 20);
        EXPECT_EQ(l->result_label->string(), "0020");
        char clock[32];
        std::snprintf(clock, sizeof clock, "%02d:%02d", (c.secondsAtWin + 20) / 60,
                      (c.secondsAtWin + 20) % 60);
        EXPECT_EQ(l->score_label->string(), clock);
    }

    ASSERT_TRUE(stepUntil([&] { return !l->isScheduled("timer_on_win"); }, 60 * 6));
    EXPECT_EQ(l->score, c.points);
    EXPECT_EQ(l->elapsed, 3600);
    EXPECT_EQ(l->score_label->string(), "60:00");
    char result[32];
    std::snprintf(result, sizeof result, "%04d", c.points);
    EXPECT_EQ(l->result_label->string(), result);
    EXPECT_EQ(lastEffect("score_count")->state, eng::PlayState::Stopped);

    stepSeconds(1.9f);
    EXPECT_FALSE(l->is_finished);
    stepSeconds(0.2f);
    ASSERT_TRUE(l->is_finished);
    EXPECT_EQ(l->panel->res_score, c.points);
    EXPECT_EQ(l->panel->res_best, c.storedBefore);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Times, ScenarioTuchkyPoints,
                         ::testing::Values(PointsCase{"AMinuteAndAHalf", 90, 3510, 0, 3510},
                                           PointsCase{"NoTimeAtAll", 0, 3600, 0, 3600},
                                           PointsCase{"LastWholeStep", 3579, 21, 0, 21},
                                           PointsCase{"PartOfAStep", 3590, 10, 0, 10},
                                           PointsCase{"AnHourOrMore", 3600, 0, 0, 0},
                                           PointsCase{"OlderBestIsHigher", 90, 3510, 3550, 3550},
                                           PointsCase{"OlderBestIsLower", 90, 3510, 3000, 3510}),
                         [](const ::testing::TestParamInfo<PointsCase>& p) { return p.param.name; });

TEST_F(ScenarioTuchky, TheWinTestNeedsMoreThanNinetyEightHundredthsOfTheLimitsAfterTheShrink) {
    Level* l = enter();
    placeClouds(l, {-400, 544}, {-400, 674});
    // Growth spread evenly; each plant loses 0.001 in the tick before the test.
    const float target = 0.98f * l->limit_total;
    for (int i = 0; i < Level::kPlants; ++i)
        l->plant_grow[i] = l->plant_limit[i] * 0.98f + 0.001f - 0.05f / Level::kPlants;
    l->spec2_onTimePassed(1.0f / 24);
    EXPECT_LE(meadowGrowth(l), target);
    EXPECT_FALSE(l->is_ending);
    for (int i = 0; i < Level::kPlants; ++i) l->plant_grow[i] += 0.01f;
    l->spec2_onTimePassed(1.0f / 24);
    EXPECT_GT(meadowGrowth(l), target);
    EXPECT_TRUE(l->is_ending);
}

TEST_F(ScenarioTuchky, AWinDuringARainEndsItOnTimeAndLeavesTapsPauseAndBackKeyWithoutEffect) {
    Level* l = enter();
    placeClouds(l, {640, 544}, {100, 674});
    // Grown but for the stretch under the first cloud, which its rain then grows.
    const float half = l->cloudWidth(0) / 2;
    for (int i = 0; i < Level::kPlants; ++i) {
        const bool under = std::fabs(l->plants[i]->x() - 640) < half;
        l->plant_grow[i] = l->plant_limit[i] * (under ? 0.9f : 1.2f);
    }
    tap(640, 544);
    ASSERT_TRUE(stepUntil([&] { return l->is_ending; }, 120));
    EXPECT_TRUE(l->rain_busy);
    const int secondsAtWin = l->elapsed;
    const Vec2 c1 = cloudAt(l, 1);
    tap(c1.x, c1.y);
    tap(kPauseButton.x, kPauseButton.y);
    back();
    EXPECT_FALSE(l->menu->isVisible());
    EXPECT_EQ(countEffect("wrong"), 0);
    ASSERT_TRUE(stepUntil([&] { return !l->rain_busy; }, 130));
    EXPECT_EQ(lastEffect("rain_2")->state, eng::PlayState::Stopped);
    EXPECT_EQ(cloudAt(l, 1), c1);  // no drift once won
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 60 * 12));
    EXPECT_EQ(l->score, 3600 - secondsAtWin);
}

// ---- leaving during a rain ----

struct LeaveCase {
    const char* name;
    Vec2 button;
};

class ScenarioTuchkyLeave : public ScenarioTuchky, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(ScenarioTuchkyLeave, TheRainSoundStopsWhenTheLevelIsLeftDuringARain) {
    Level* l = enter();
    placeClouds(l, {400, 500}, {1000, 650});
    tap(400, 500);
    ASSERT_TRUE(l->rain_busy);
    const unsigned id = l->rain_sound_id;
    ASSERT_NE(id, 0u);
    tap(kPauseButton.x, kPauseButton.y);
    ASSERT_TRUE(l->menu->isVisible());
    tap(GetParam().button.x, GetParam().button.y);
    step();
    const auto& effects = eng::audio().effects();
    const auto rain =
        std::find_if(effects.begin(), effects.end(), [&](const eng::EffectRecord& e) { return e.id == id; });
    ASSERT_NE(rain, effects.end());
    EXPECT_EQ(rain->path, "sfx/rain_2.ogg");
    EXPECT_EQ(rain->state, eng::PlayState::Stopped);
    EXPECT_EQ(countEffect("item1"), 1);  // the menu button's own sound: the level was left
}

INSTANTIATE_TEST_SUITE_P(Ways, ScenarioTuchkyLeave,
                         ::testing::Values(LeaveCase{"Exit", kMenuExit}, LeaveCase{"Replay", kMenuReplay}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) { return p.param.name; });

TEST_F(ScenarioTuchky, APauseDuringARainHoldsItsEndAndTheCloudUntilContinue) {
    Level* l = enter();
    placeClouds(l, {400, 500}, {1000, 650});
    tap(400, 500);
    stepSeconds(1);
    tap(kPauseButton.x, kPauseButton.y);
    stepSeconds(3);
    EXPECT_TRUE(l->cloud_rain[0]);
    EXPECT_EQ(lastEffect("rain_2")->state, eng::PlayState::Paused);
    tap(kMenuContinue.x, kMenuContinue.y);
    EXPECT_EQ(lastEffect("rain_2")->state, eng::PlayState::Playing);  // the rain goes on, and its sound
    // About a second of rain was left; the cloud waits for it, then drifts on in the same frame.
    int frames = 0;
    while (l->rain_busy && frames < 90) {
        EXPECT_EQ(cloudAt(l, 0), Vec2(400, 500));
        step();
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_EQ(lastEffect("rain_2")->state, eng::PlayState::Stopped);
    step(2);
    EXPECT_GT(cloudAt(l, 0).x, 405);
}

// ---- the panel ----

TEST_F(ScenarioTuchky, PanelShowsARainingCloudGoingToAndFroAndATreeThatGrowsAndShrinks) {
    Level* l = enter();
    l->is_ending = true;
    l->lev_success();
    ASSERT_TRUE(l->is_finished);
    EXPECT_EQ(l->panel->localZOrder(), 1000);
    eng::Sprite* frame = l->panel->frame_pic;
    EXPECT_NE(findByPicture(frame, "TuchkyLevel/all_wins.png"), nullptr);

    eng::Sprite* cloud = l->panel_cloud;
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->parent(), frame);
    EXPECT_EQ(cloud->position(), Vec2(159, 460));
    EXPECT_FLOAT_EQ(cloud->scale(), 0.3f);
    ASSERT_EQ(cloud->children().size(), 2u);
    auto* drops = dynamic_cast<eng::ParticleSystem*>(cloud->children()[0]);
    ASSERT_NE(drops, nullptr);
    EXPECT_FLOAT_EQ(drops->life(), 1.5f);
    EXPECT_EQ(drops->emissionRate(), 400);
    EXPECT_TRUE(drops->isVisible());
    EXPECT_EQ(static_cast<eng::Sprite*>(cloud->children()[1])->picturePath(), "TuchkyLevel/tuchka1.png");

    eng::Sprite* tree = l->panel_tree;
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->parent(), frame);
    EXPECT_EQ(tree->picturePath(), "TuchkyLevel/der1.png");
    EXPECT_EQ(tree->anchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(tree->position(), Vec2(299, 320));

    struct At {
        float t, cloudX, treeScale;
    } const marks[] = {{0, 159, 0.13f},
                       {1.5f, 264, 0.13f},
                       {2, 299, 0.13f + 0.16f / 3},
                       {3, 299, 0.29f},
                       {4, 229, 0.29f - 0.16f / 3},
                       {5, 159, 0.29f - 0.16f * 2 / 3},
                       {6, 159, 0.13f},
                       {12, 159, 0.13f}};
    float now = 0;
    for (const At& a : marks) {
        SCOPED_TRACE(a.t);
        stepSeconds(a.t - now);
        now = a.t;
        EXPECT_NEAR(cloud->x(), a.cloudX, 0.5f);
        EXPECT_EQ(cloud->y(), 460);
        EXPECT_NEAR(tree->scaleX(), a.treeScale, 0.005f);
        EXPECT_NEAR(tree->scaleY(), a.treeScale, 0.005f);
    }
    EXPECT_FALSE(drops->particles().empty());
    l->lev_success();  // once only
    EXPECT_EQ(findAllByPicture(l, "TuchkyLevel/all_wins.png").size(), 1u);
}

// ---- whole games ----

class ScenarioTuchkyPlay : public ScenarioTuchky, public ::testing::WithParamInterface<uint64_t> {};

// Rain after rain on one stretch of the meadow (the cloud nearest the middle, tapped as soon as it
// is free) grows that stretch far past its plants' limits but leaves the rest bare: the gauge
// shows what is green, and the game is not won.
TEST_P(ScenarioTuchkyPlay, RainOnOneStretchOnlyNeverWinsTheMeadow) {
    eng::rng().seed(GetParam());
    Level* l = enter();
    step(30);
    playUntilWon(l, 60 * 120);
    EXPECT_FALSE(l->is_ending);
    int grown = 0;
    for (int i = 0; i < Level::kPlants; ++i) grown += l->plant_grow[i] >= l->plant_limit[i] * 0.9f;
    EXPECT_LT(grown, Level::kPlants / 2);
    EXPECT_FLOAT_EQ(l->gauge_stencil->y(), meadowGrowth(l) / l->limit_total * 194);
    EXPECT_LT(l->gauge_stencil->y(), 194 * 0.5f);
}

// A child who taps clouds at random (often a raining one, refused with "wrong") greens the whole
// meadow in a few minutes; the time left of the hour is its score.
TEST_P(ScenarioTuchkyPlay, AChildWhoTapsCloudsAtRandomGrowsTheMeadowWithinMinutes) {
    eng::rng().seed(GetParam());
    Level* l = enter();
    RandomChild child(GetParam());
    int frames = 0;
    while (!l->is_ending && frames < 60 * 3600) {
        if (!tapRandomCloud(l, child)) step();
        ++frames;
    }
    ASSERT_TRUE(l->is_ending) << "not won after " << frames / 60 << " s";
    const int secondsAtWin = l->elapsed;
    std::printf("seed %llu: won at %02d:%02d after %d rains and %d refused taps\n",
                static_cast<unsigned long long>(GetParam()), l->elapsed / 60, l->elapsed % 60,
                countEffect("rain_2"), countEffect("wrong"));
    EXPECT_LT(l->elapsed, 6 * 60);
    int grown = 0;
    for (int i = 0; i < Level::kPlants; ++i) grown += l->plant_grow[i] >= l->plant_limit[i] * 0.9f;
    EXPECT_GT(grown, Level::kPlants * 0.9f);  // nearly the whole meadow, where it was 68 of 276
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 60 * 12));
    EXPECT_EQ(l->score, 3600 - secondsAtWin);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), l->score);
    stepSeconds(2.5f);
    EXPECT_NE(findLabel(l->panel, "New Highscore"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScenarioTuchkyPlay, ::testing::Values(1, 2, 77, 4096));

}  // namespace
