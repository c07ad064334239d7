// The flying cat played headless: the layout and the creature pools with their decorations, the
// parallax before, during and after play, the launch rhythm, steering and the world's vertical
// limits, swallowing and shocks, splashes and bubbles, the speed-up that outlives a game, steering
// across a pause, the end with its panel, and the whole level run by the game binary from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/Flycat_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = Flycat_level;
const char* const kKey = "FLYCAT_LEVEL_score";
const eng::Vec2 kCatStart{400, 474};
const eng::Vec2 kLeftHalf{300, 300};
const eng::Vec2 kRightHalf{900, 300};
constexpr float kLayerStartY[Level::kLayers] = {424, 184, 254, -124, -824, -824};
constexpr int kLayerFactor[Level::kLayers] = {1, 2, 3, 4, 5, 5};
constexpr float kSeaTopLimit = 376;

class ScenarioFlycat : public ScenarioFixture {
  protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        // The count outlives a game by design; every test starts as the first game of a run.
        Level::speedup_cnt = 0;
    }

    Level* enter() { return static_cast<Level*>(pushLevel(8)); }

    // Entered, clock popped up, the first tap sent it to its corner, play running.
    Level* startPlay() { return beginPlay(enter(), {640, 400}); }

    // n game ticks by hand, with no frame between them (actions stand still).
    static void ticks(Level* l, int n) {
        for (int k = 0; k < n; ++k) l->shed1(0);
    }

    static bool parked(const eng::Sprite* c) { return c->x() >= 1430; }
    static int inPlay(eng::Sprite* const pool[]) {
        return static_cast<int>(
            std::count_if(pool, pool + Level::kPool, [](const eng::Sprite* c) { return !parked(c); }));
    }

    // A parked creature of the pool with that picture, put in play at p with speed tag and scale.
    static eng::Sprite* place(eng::Sprite* const pool[], const std::string& picture, eng::Vec2 p, int tag,
                              float scale = 0.5f) {
        for (int i = 0; i < Level::kPool; ++i) {
            eng::Sprite* c = pool[i];
            if (c->picturePath() != picture || !parked(c)) continue;
            c->setPosition(p);
            c->setTag(tag);
            c->setScale(scale);
            return c;
        }
        ADD_FAILURE() << "no parked " << picture;
        return pool[0];
    }
};

// ---- layout ----

TEST_F(ScenarioFlycat, LayoutFollowsTheTableInDrawingOrder) {
    Level* l = enter();
    for (int i = 0; i < Level::kLayers; ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(l->layers[i][k]->position(), eng::Vec2(640 + 1280 * k, kLayerStartY[i]));
            EXPECT_EQ(l->layers[i][k]->blendFunc(), eng::BlendFunc::alphaPremultiplied());
            EXPECT_EQ(l->layers[i][k]->opacity(), i == Level::kSeaOver ? 150 : 255);
        }
    }
    const eng::Color3B bluish{200, 224, 255};
    EXPECT_EQ(l->layers[Level::kSky3][1]->color(), bluish);
    // The sea picture's top is the surface line, 450 over its centre.
    EXPECT_FLOAT_EQ(l->waterTop(), -824 + 450);
    EXPECT_EQ(l->splash->position(), eng::Vec2(200, l->waterTop()));
    EXPECT_FALSE(l->splash->isVisible());

    EXPECT_EQ(l->cat->position(), kCatStart);
    EXPECT_FLOAT_EQ(l->cat->scale(), 0.4f);
    const std::vector<eng::Node*> catKids{l->tail, l->cat_pic, l->cat_shocked, l->bubbles};
    EXPECT_EQ(l->cat->children(), catKids);
    const std::vector<eng::Node*> tailKids{l->star_trail, l->smoke, l->tail_pic};
    EXPECT_EQ(l->tail->children(), tailKids);
    EXPECT_EQ(l->tail->position(), eng::Vec2(-150, 0));
    EXPECT_FLOAT_EQ(l->tail_pic->x(), -255);
    EXPECT_FLOAT_EQ(l->cat_pic->x(), -100);
    EXPECT_FLOAT_EQ(l->cat_shocked->x(), -100);
    EXPECT_FALSE(l->cat_shocked->isVisible());
    EXPECT_EQ(l->star_trail->position(), eng::Vec2(-300, 0));
    EXPECT_EQ(l->smoke->position(), eng::Vec2(-380, 0));
    EXPECT_TRUE(l->star_trail->isVisible());
    EXPECT_FALSE(l->smoke->isVisible());
    EXPECT_FALSE(l->bubbles->isVisible());
    // The smoke is the engine's own soft dot blended normally, the trail's stars are premultiplied.
    EXPECT_TRUE(l->smoke->texture().empty());
    EXPECT_EQ(l->smoke->blendFunc(), eng::BlendFunc{});
    EXPECT_EQ(l->star_trail->blendFunc(), eng::BlendFunc::alphaPremultiplied());
    EXPECT_EQ(l->up_but->position(), eng::Vec2(1200, 80));
    EXPECT_EQ(l->down_but->position(), eng::Vec2(80, 80));

    // Sea under the creatures, its second copy over them and the cat; buttons on top; frame last.
    const std::vector<eng::Node*>& kids = l->children();
    auto at = [&](const eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    const eng::Node* order[] = {l->backdrop,
                                l->layers[Level::kFarSky][0],
                                l->layers[Level::kSky4][1],
                                l->layers[Level::kSeaUnder][1],
                                l->splash,
                                l->cat,
                                l->sky_obj[0],
                                l->sky_obj[99],
                                l->sea_obj[0],
                                l->sea_obj[99],
                                l->layers[Level::kSeaOver][0],
                                l->layers[Level::kSeaOver][1],
                                l->up_but,
                                l->down_but,
                                l->score_label};
    for (size_t k = 1; k < std::size(order); ++k) EXPECT_LT(at(order[k - 1]), at(order[k])) << k;
}

TEST_F(ScenarioFlycat, PoolsHoldAThirdOfEachKindWithTheirDecorations) {
    Level* l = enter();
    struct Kind {
        const char* picture;
        const char* name;
        bool eye;
        const char* flash;
    } kinds[] = {
        {"FlycatLevel/tucha.png", "tucha", false, "FlycatLevel/tucha1.png"},
        {"FlycatLevel/fish_cl.png", " ", true, nullptr},
        {"FlycatLevel/fish1.png", "", true, nullptr},
        {"FlycatLevel/fish2.png", "", true, nullptr},
        {"FlycatLevel/ugr.png", "tucha", true, "FlycatLevel/ugr1.png"},
    };
    std::map<std::string, int> count;
    std::vector<eng::Sprite*> eyes, flashes, darkening;
    for (eng::Sprite* const* pool : {l->sky_obj, l->sea_obj}) {
        for (int i = 0; i < Level::kPool; ++i) {
            eng::Sprite* c = pool[i];
            EXPECT_EQ(c->x(), 1480);
            EXPECT_EQ(c->tag(), 0);
            const Kind* kind = nullptr;
            for (const Kind& k : kinds)
                if (c->picturePath() == k.picture) kind = &k;
            ASSERT_NE(kind, nullptr) << c->picturePath();
            // Clouds only in the sky, fish and eels only in the sea.
            const bool sky = pool == l->sky_obj;
            EXPECT_EQ(sky, kind == &kinds[0] || kind == &kinds[1]) << kind->picture;
            ++count[kind->picture];
            EXPECT_EQ(c->name(), kind->name);
            eng::Sprite* eye = findByPicture(c, "FlycatLevel/fish_glaz.png");
            EXPECT_EQ(eye != nullptr, kind->eye);
            if (eye) {
                EXPECT_EQ(eye->position(), eng::Vec2(40, 50));
                EXPECT_EQ(eye->anchorPoint(), eng::Vec2(0.5f, 0.1f));
                eyes.push_back(eye);
            }
            if (kind->flash) {
                eng::Sprite* flash = findByPicture(c, kind->flash);
                ASSERT_NE(flash, nullptr);
                EXPECT_FALSE(flash->isVisible());
                flashes.push_back(flash);
                darkening.push_back(c);
            }
        }
    }
    // About a third each: clouds of the sky, and fish1, fish2 and eels of the sea.
    for (const char* p :
         {"FlycatLevel/tucha.png", "FlycatLevel/fish1.png", "FlycatLevel/fish2.png", "FlycatLevel/ugr.png"}) {
        EXPECT_GT(count[p], 15) << p;
        EXPECT_LT(count[p], 55) << p;
    }

    // Within 2.5 s every eye has blinked, every lightning and spark has flashed and every cloud
    // and eel has darkened, each on its own random beat.
    std::set<const eng::Sprite*> blinked, flashed, darkened;
    for (int f = 0; f < 150; ++f) {
        step();
        for (eng::Sprite* e : eyes)
            if (e->scaleY() < 0.5f) blinked.insert(e);
        for (eng::Sprite* s : flashes)
            if (s->isVisible()) flashed.insert(s);
        for (eng::Sprite* c : darkening)
            if (c->color().r < 128) darkened.insert(c);
    }
    EXPECT_EQ(blinked.size(), eyes.size());
    EXPECT_EQ(flashed.size(), flashes.size());
    EXPECT_EQ(darkened.size(), darkening.size());
}

// ---- parallax ----

TEST_F(ScenarioFlycat, ParallaxScrollsEachLayerAtItsOwnPaceFromTheStart) {
    Level* l = enter();
    // Before the clock has started: the layers scroll, nothing is launched and nothing steers.
    down(kLeftHalf.x, kLeftHalf.y);
    ticks(l, 10);
    for (int i = 0; i < Level::kLayers; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(l->layers[i][0]->x(), 640 - 10 * 4 * kLayerFactor[i]);
        EXPECT_FLOAT_EQ(l->layers[i][1]->x(), 1920 - 10 * 4 * kLayerFactor[i]);
        EXPECT_FLOAT_EQ(l->layers[i][0]->y(), kLayerStartY[i]);
    }
    EXPECT_EQ(l->dir, Level::kNoSteer);
    EXPECT_EQ(l->cat->position(), kCatStart);
    EXPECT_EQ(inPlay(l->sky_obj) + inPlay(l->sea_obj), 0);
    EXPECT_EQ(l->sky_cnt, 0);
    EXPECT_EQ(Level::speedup_cnt, 0);

    // A copy that has gone wholly off the left edge moves behind the other one: no gap, ever.
    for (int f = 0; f < 400; ++f) {
        l->shed1(0);
        for (int i = 0; i < Level::kLayers; ++i) {
            const float a = l->layers[i][0]->x(), b = l->layers[i][1]->x();
            ASSERT_FLOAT_EQ(std::fabs(a - b), 1280) << i;
            ASSERT_GE(std::min(a, b), -640) << i;
            ASSERT_LE(std::min(a, b), 640) << i;
        }
    }
}

// ---- launches ----

TEST_F(ScenarioFlycat, OneSkyAndOneSeaLaunchEveryFifteenTicksAboveAndBelowTheWater) {
    Level* l = startPlay();
    l->pause();  // ticks by hand
    // Dive for a while first so that the water top has moved: launch heights follow it.
    down(kLeftHalf.x, kLeftHalf.y);
    ticks(l, 40);
    up(kLeftHalf.x, kLeftHalf.y);
    ASSERT_FLOAT_EQ(l->waterTop(), -374 + 400);
    for (eng::Sprite* const* pool : {l->sky_obj, l->sea_obj})
        for (int i = 0; i < Level::kPool; ++i) pool[i]->setPositionX(1480);
    l->sky_cnt = l->sea_cnt = 0;

    int launches = 0;
    for (int tick = 1; tick <= 600; ++tick) {
        std::vector<eng::Sprite*> waiting;
        for (eng::Sprite* const* pool : {l->sky_obj, l->sea_obj})
            for (int i = 0; i < Level::kPool; ++i)
                if (parked(pool[i])) waiting.push_back(pool[i]);
        const float top = l->waterTop();
        l->shed1(0);
        int sky = 0, sea = 0;
        for (eng::Sprite* c : waiting) {
            if (parked(c)) continue;
            const bool isSky =
                std::find(l->sky_obj, l->sky_obj + Level::kPool, c) != l->sky_obj + Level::kPool;
            (isSky ? sky : sea) += 1;
            SCOPED_TRACE(::testing::Message() << "tick " << tick << (isSky ? " sky" : " sea"));
            // It swam its first step in the launch tick.
            EXPECT_GE(c->tag(), l->speed + 2);
            EXPECT_LE(c->tag(), l->speed + 8);
            EXPECT_GE(c->x() + c->tag(), 1290);
            EXPECT_LE(c->x() + c->tag(), 1370);
            const float above = c->y() - top;
            if (isSky) {
                EXPECT_GE(above, 200);
                EXPECT_LE(above, 1400);
            } else {
                EXPECT_GE(-above, 100);
                EXPECT_LE(-above, 1100);
            }
            EXPECT_GE(c->scale(), 0.3f);
            EXPECT_LT(c->scale(), 0.7f);
        }
        const int expected = tick % 15 == 0 ? 1 : 0;
        ASSERT_EQ(sky, expected) << "tick " << tick;
        ASSERT_EQ(sea, expected) << "tick " << tick;
        launches += sky;
        // Launched creatures swim away and are parked again off the left edge: never near twenty.
        ASSERT_LT(inPlay(l->sky_obj), 20);
        ASSERT_LT(inPlay(l->sea_obj), 20);
    }
    EXPECT_EQ(launches, 40);
}

TEST_F(ScenarioFlycat, ALaunchWithNoParkedCreatureIsSkipped) {
    Level* l = startPlay();
    for (eng::Sprite* c : l->sea_obj) {
        c->setPosition(1400, -3000);  // out of play, yet not waiting at the park
        c->setTag(Level::kSwallowed);
    }
    l->sea_cnt = 14;
    l->shed1(0);  // must return rather than draw forever
    EXPECT_EQ(l->sea_cnt, 0);
    for (eng::Sprite* c : l->sea_obj) EXPECT_FLOAT_EQ(c->x(), 1400);
    // One creature back at the park is the one the next launch takes.
    l->sea_obj[63]->setPositionX(1480);
    l->sea_cnt = 14;
    l->shed1(0);
    EXPECT_LT(l->sea_obj[63]->x(), 1380);
}

TEST_F(ScenarioFlycat, CreaturesSwimAtTheirTagAndAreParkedOffTheLeftEdge) {
    Level* l = startPlay();
    // Far below the cat, so that none meets it.
    struct Case {
        float x;
        int tag;
        float after;
    } cases[] = {
        {900, 7, 893},                  // swims by its tag
        {1379, 6, 1373},                // just in play
        {1380, 6, 1380},                // out of play: stands
        {-195, 6, 1480},                // past the left edge: parked in the same tick
        {900, Level::kSwallowed, 895},  // being swallowed: pulled towards the cat instead
    };
    std::vector<eng::Sprite*> placed;
    for (const Case& c : cases)
        placed.push_back(place(l->sea_obj, "FlycatLevel/fish1.png", {c.x, -2000}, c.tag));
    ticks(l, 1);
    for (size_t k = 0; k < std::size(cases); ++k) EXPECT_FLOAT_EQ(placed[k]->x(), cases[k].after) << k;
}

// ---- steering ----

TEST_F(ScenarioFlycat, EachHalfSteersAndDimsTheOtherButton) {
    struct Case {
        eng::Vec2 down, up;
        int dir;
    } cases[] = {
        {{639, 700}, {639, 700}, Level::kDive},
        {{10, 10}, {1270, 760}, Level::kDive},  // released anywhere
        {{640, 100}, {640, 100}, Level::kClimb},
        {{1200, 80}, {80, 80}, Level::kClimb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.down.x << ", " << c.down.y);
        SetUp();
        Level* l = startPlay();
        down(c.down.x, c.down.y);
        EXPECT_EQ(l->dir, c.dir);
        // The other half's picture dims, not the pressed one's.
        EXPECT_EQ(l->up_but->opacity(), c.dir == Level::kDive ? 170 : 255);
        EXPECT_EQ(l->down_but->opacity(), c.dir == Level::kClimb ? 170 : 255);
        // Sliding over to the other half changes nothing.
        move(1280 - c.down.x, c.down.y);
        step(5);
        EXPECT_EQ(l->dir, c.dir);
        up(c.up.x, c.up.y);
        EXPECT_EQ(l->dir, Level::kNoSteer);
        EXPECT_EQ(l->up_but->opacity(), 255);
        EXPECT_EQ(l->down_but->opacity(), 255);
    }
}

TEST_F(ScenarioFlycat, NoSteeringBeforeTheClockStartsOrWhileAlreadySteering) {
    Level* l = enter();
    stepSeconds(1);
    ASSERT_TRUE(l->clock_shown);
    down(kLeftHalf.x, kLeftHalf.y);
    EXPECT_EQ(l->dir, Level::kNoSteer);
    EXPECT_EQ(l->up_but->opacity(), 255);
    up(kLeftHalf.x, kLeftHalf.y);  // the first lifted touch starts the clock
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));

    // A touch that begins while steering is on keeps the steering it found.
    l->dir = Level::kDive;
    down(kRightHalf.x, kRightHalf.y);
    EXPECT_EQ(l->dir, Level::kDive);
    EXPECT_EQ(l->down_but->opacity(), 255);
    cancel(kRightHalf.x, kRightHalf.y);  // a cancelled touch ends steering like a lifted one
    EXPECT_EQ(l->dir, Level::kNoSteer);
}

TEST_F(ScenarioFlycat, DivingScrollsTheWorldUpUntilTheSeaStopsThenTheCatSinksToItsFloor) {
    Level* l = startPlay();
    eng::Sprite* fish = place(l->sea_obj, "FlycatLevel/fish2.png", {1300, -1500}, 0);  // hovers
    down(kLeftHalf.x, kLeftHalf.y);
    l->pause();  // ticks by hand
    float lastCatY = l->cat->y();
    for (int tick = 1; tick <= 120; ++tick) {
        SCOPED_TRACE(tick);
        const float fishY = fish->y(), waterY = l->waterY();
        l->shed1(0);
        // The world and the creatures in it scroll up 10 a tick, together.
        ASSERT_FLOAT_EQ(l->waterY(), waterY + 10);
        ASSERT_FLOAT_EQ(fish->y(), fishY + 10);
        // Nose down ever more, up to 50 degrees; the cat sinks by the sine of its tilt (which
        // reaches 53 before it is limited), down to 100.
        ASSERT_FLOAT_EQ(l->cat->rotation(), std::min(3.0f * tick, 50.0f));
        ASSERT_FLOAT_EQ(l->tail->rotation(), std::min(2.0f * tick, 50.0f));
        const float tilt = std::min(3.0f * tick, 53.0f);
        ASSERT_NEAR(l->cat->y(), std::max(100.0f, lastCatY + 5 * std::sin(-tilt * 3.14f / 180)), 1e-3f);
        lastCatY = l->cat->y();
    }
    ASSERT_EQ(l->waterY(), kSeaTopLimit);
    for (int i = 0; i < Level::kLayers; ++i)
        EXPECT_FLOAT_EQ(l->layers[i][1]->y(), kLayerStartY[i] + 1200) << i;

    // Held on at the limit: the world stands, the creatures no longer shift; the cat stays on its floor.
    const float fishY = fish->y();
    ticks(l, 30);
    EXPECT_EQ(l->waterY(), kSeaTopLimit);
    EXPECT_FLOAT_EQ(fish->y(), fishY);
    EXPECT_FLOAT_EQ(l->cat->y(), 100);
    EXPECT_FLOAT_EQ(l->cat->rotation(), 50);
    EXPECT_FLOAT_EQ(l->cat->x(), 400);  // the cat never moves sideways
}

TEST_F(ScenarioFlycat, ClimbingScrollsTheWorldDownToItsLimitAndLevelsOutOnRelease) {
    Level* l = startPlay();
    l->pause();  // ticks by hand
    down(kRightHalf.x, kRightHalf.y);
    ticks(l, 10);
    EXPECT_FLOAT_EQ(l->cat->rotation(), -30);
    EXPECT_FLOAT_EQ(l->tail->rotation(), -20);
    EXPECT_GT(l->cat->y(), 474);
    EXPECT_FLOAT_EQ(l->waterY(), -824 - 100);
    ticks(l, 60);
    // The world moves at most 450 down from its start; the cat stops at 650.
    EXPECT_FLOAT_EQ(l->waterY(), -1274);
    EXPECT_FLOAT_EQ(l->layers[Level::kFarSky][0]->y(), 424 - 450);
    EXPECT_FLOAT_EQ(l->cat->y(), 650);
    EXPECT_FLOAT_EQ(l->cat->rotation(), -50);

    up(kRightHalf.x, kRightHalf.y);
    // 2 degrees a tick back to level flight, the tail 1.5; height and world stay.
    ticks(l, 1);
    EXPECT_FLOAT_EQ(l->cat->rotation(), -48);
    EXPECT_FLOAT_EQ(l->tail->rotation(), -48.5f);
    ticks(l, 40);
    EXPECT_FLOAT_EQ(l->cat->rotation(), 0);
    EXPECT_FLOAT_EQ(l->tail->rotation(), 0);
    EXPECT_FLOAT_EQ(l->cat->y(), 650);
    EXPECT_FLOAT_EQ(l->waterY(), -1274);
}

// ---- splashes and bubbles ----

TEST_F(ScenarioFlycat, TheCatSplashesOnTheWayDownAndUpAndBubblesOnlyUnderTheSurface) {
    Level* l = startPlay();
    int splashes = 0;
    bool wasOn = false;
    // One frame, checking the splash and the bubbles against the surface line (water y + 450).
    auto frame = [&] {
        step();
        const float surface = l->waterY() + 450;
        ASSERT_EQ(l->bubbles->isVisible(), l->cat->y() < surface) << l->cat->y() << " vs " << surface;
        // Turned against the cat so that they rise straight up (a shock's shake aside).
        if (!l->shock_on) {
            ASSERT_FLOAT_EQ(l->bubbles->rotation(), -l->cat->rotation());
        }
        if (l->splash_on && !wasOn) {
            ++splashes;
            EXPECT_LT(std::fabs(l->cat->y() - surface), 50 + 15);
            EXPECT_TRUE(l->splash->isVisible());
            EXPECT_NEAR(l->splash->y(), l->waterTop() - 70, 0.01f);
            EXPECT_NEAR(l->splash->x(), 500, 15);
        }
        if (l->splash_on) {
            EXPECT_NEAR(l->splash->y(), l->waterTop() - 70, 0.01f);  // it rides the sea
        }
        wasOn = l->splash_on;
    };

    down(kLeftHalf.x, kLeftHalf.y);
    for (int f = 0; f < 60 * 3; ++f) frame();
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(countEffect("tonet1"), 1);
    EXPECT_FALSE(l->splash_on);  // 0.6 s, then hidden again
    EXPECT_FALSE(l->splash->isVisible());
    EXPECT_TRUE(l->bubbles->isVisible());
    up(kLeftHalf.x, kLeftHalf.y);

    down(kRightHalf.x, kRightHalf.y);
    for (int f = 0; f < 60 * 3; ++f) frame();
    EXPECT_EQ(splashes, 2);
    EXPECT_EQ(countEffect("tonet1"), 2);
    EXPECT_FALSE(l->bubbles->isVisible());
}

TEST_F(ScenarioFlycat, TheSplashGrowsDriftsAndTurnsForSixTenths) {
    Level* l = startPlay();
    down(kLeftHalf.x, kLeftHalf.y);
    ASSERT_TRUE(stepUntil([&] { return l->splash_on; }, 120));
    EXPECT_NEAR(l->splash->scale(), 0.2f, 0.05f);
    EXPECT_NEAR(l->splash->rotation(), -10, 2);
    step(18);  // 0.3 s into it
    EXPECT_NEAR(l->splash->scale(), 0.6f, 0.05f);
    EXPECT_NEAR(l->splash->x(), 300, 15);
    EXPECT_NEAR(l->splash->rotation(), -30, 2);
    step(18);
    EXPECT_FALSE(l->splash_on);
    EXPECT_FALSE(l->splash->isVisible());
    EXPECT_NEAR(l->splash->x(), 100, 0.5f);
    EXPECT_NEAR(l->splash->rotation(), -50, 0.5f);
}

// ---- swallowing and shocks ----

TEST_F(ScenarioFlycat, FoodIsSwallowedOnceForAPointAndParkedAfterThreeTenths) {
    struct Case {
        bool sky;
        const char* picture;
    } cases[] = {{true, "FlycatLevel/fish_cl.png"},
                 {false, "FlycatLevel/fish1.png"},
                 {false, "FlycatLevel/fish2.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        SetUp();
        Level* l = startPlay();
        l->pause();  // ticks by hand below, frames only for the actions
        // Its box (90 x 50 at scale 0.5) reaches the cat's point from the right.
        eng::Sprite* fish = place(c.sky ? l->sky_obj : l->sea_obj, c.picture, {480, 474}, 6);
        ticks(l, 1);  // swims to 474, its box's left edge at 429: 29 from the point, inside the reach
        EXPECT_EQ(l->score, 1);
        EXPECT_EQ(fish->tag(), Level::kSwallowed);
        EXPECT_EQ(countEffect("glot"), 1);
        eng::Label* popup = findLabel(l, "+1");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->position(), eng::Vec2(430, 504));
        EXPECT_EQ(popup->textColor().r, 255);
        EXPECT_EQ(popup->textColor().g, 0);

        // It no longer swims but is pulled in, 5 a tick on each axis; it earns nothing more.
        const eng::Vec2 p = fish->position();
        ticks(l, 1);
        EXPECT_EQ(fish->position(), eng::Vec2(p.x - 5, p.y + 5));  // level with the cat counts as below
        for (int f = 0; f < 17; ++f) {
            l->shed1(0);
            step();
        }
        EXPECT_EQ(l->score, 1);
        EXPECT_EQ(countEffect("glot"), 1);
        EXPECT_LT(fish->scale(), 0.2f);
        ASSERT_TRUE(stepUntil([&] { return parked(fish); }, 3));
        EXPECT_EQ(fish->position(), eng::Vec2(1480, 0));
        ticks(l, 5);
        EXPECT_EQ(fish->position(), eng::Vec2(1480, 0));
        EXPECT_EQ(l->score, 1);
    }
}

TEST_F(ScenarioFlycat, DangerShocksWithoutCostingPointsAndRepeatsWhileItStillTouches) {
    struct Case {
        bool sky;
        const char* picture;
    } cases[] = {{true, "FlycatLevel/tucha.png"}, {false, "FlycatLevel/ugr.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        SetUp();
        Level* l = startPlay();
        l->score = 3;
        // Hovering on the cat (a speed of 0) so that it keeps touching.
        eng::Sprite* danger = place(c.sky ? l->sky_obj : l->sea_obj, c.picture, {420, 480}, 0);
        ASSERT_TRUE(stepUntil([&] { return l->shock_on; }, 3));
        EXPECT_EQ(countEffect("elektr"), 1);
        EXPECT_TRUE(l->smoke->isVisible());
        EXPECT_TRUE(l->cat_shocked->isVisible());

        // Frame by frame from the first shock: the shocked cat flashes on the plain one for 0.4 s
        // while the cat shakes; a new shock follows each ended one for as long as they touch.
        std::vector<int> shockFrames{0};
        float shake = 0;
        for (int f = 1; f <= 150; ++f) {
            const int before = countEffect("elektr");
            step();
            if (countEffect("elektr") > before) shockFrames.push_back(f);
            ASSERT_EQ(l->smoke->isVisible(), l->shock_on) << f;
            if (f < 24) shake = std::max(shake, std::fabs(l->cat->rotation()));
            if (f == 3 || f == 9 || f == 15 || f == 21) {
                EXPECT_EQ(l->cat_shocked->isVisible(), f != 9) << f;
            }
        }
        EXPECT_GT(shake, 1);
        ASSERT_GE(shockFrames.size(), 5u);
        for (size_t k = 1; k < shockFrames.size(); ++k) {
            const int gap = shockFrames[k] - shockFrames[k - 1];
            EXPECT_GE(gap, 24) << k;  // never before the previous one has ended
            EXPECT_LE(gap, 27) << k;  // and at the first tick after it
        }
        // Not swallowed, not moved, and no points taken.
        EXPECT_EQ(danger->tag(), 0);
        EXPECT_EQ(danger->position(), eng::Vec2(420, 480));
        EXPECT_EQ(l->score, 3 + countEffect("glot"));  // only fish met on the way count

        // Once it is gone the last shock ends and the cat is plain again.
        danger->setPositionX(1480);
        stepSeconds(0.5f);
        EXPECT_FALSE(l->shock_on);
        EXPECT_FALSE(l->smoke->isVisible());
        EXPECT_FALSE(l->cat_shocked->isVisible());
    }
}

// ---- speed ----

TEST_F(ScenarioFlycat, SpeedRisesEveryThreeHundredRunningTicksAcrossGames) {
    Level* l = enter();
    ticks(l, 400);  // before the start: not counted
    EXPECT_EQ(Level::speedup_cnt, 0);
    stepSeconds(1);
    tap(640, 400);
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));
    l->pause();                        // ticks by hand
    ASSERT_LE(Level::speedup_cnt, 2);  // the ticks of the frame play started in
    ticks(l, 299 - Level::speedup_cnt);
    EXPECT_EQ(l->speed, 4);
    ticks(l, 1);
    EXPECT_EQ(l->speed, 5);
    // The far sky now scrolls 5 a tick.
    const float x = l->layers[Level::kFarSky][0]->x();
    ticks(l, 1);
    EXPECT_FLOAT_EQ(l->layers[Level::kFarSky][0]->x(), x - 5 < -640 ? x - 5 + 2560 : x - 5);
    ticks(l, 449);
    EXPECT_EQ(l->speed, 6);
    EXPECT_EQ(Level::speedup_cnt, 150);

    // The next game starts slow again, but its first speed-up comes after the 150 ticks left over.
    level_picked_replace(8);
    step();
    l = static_cast<Level*>(level());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->speed, 4);
    stepSeconds(1);
    EXPECT_EQ(Level::speedup_cnt, 150);
    tap(640, 400);
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));
    l->pause();
    ASSERT_LE(Level::speedup_cnt, 152);
    ticks(l, 299 - Level::speedup_cnt);
    EXPECT_EQ(l->speed, 4);
    ticks(l, 1);
    EXPECT_EQ(l->speed, 5);
}

// ---- pause ----

TEST_F(ScenarioFlycat, APauseWhileSteeringStopsTheSteering) {
    enum How { kBackKey, kBackground };
    for (How how : {kBackKey, kBackground}) {
        SCOPED_TRACE(how == kBackKey ? "back key" : "background");
        SetUp();
        Level* l = startPlay();
        down(kLeftHalf.x, kLeftHalf.y);
        stepSeconds(0.5f);
        ASSERT_EQ(l->dir, Level::kDive);
        if (how == kBackKey) {
            back();
        } else {
            background();
            step(5);
            foreground();
        }
        ASSERT_TRUE(l->menu->isVisible());
        EXPECT_EQ(l->dir, Level::kNoSteer);
        EXPECT_EQ(l->up_but->opacity(), 255);
        EXPECT_EQ(l->down_but->opacity(), 255);
        // The finger comes up on the menu, which the level never hears of.
        stepSeconds(0.5f);
        up(640, 300);
        tap(kMenuContinue.x, kMenuContinue.y);
        ASSERT_FALSE(l->menu->isVisible());

        // The cat levels out where it is; the world stands.
        const float catY = l->cat->y(), waterY = l->waterY();
        stepSeconds(1);
        EXPECT_EQ(l->dir, Level::kNoSteer);
        EXPECT_FLOAT_EQ(l->cat->y(), catY);
        EXPECT_FLOAT_EQ(l->waterY(), waterY);
        EXPECT_FLOAT_EQ(l->cat->rotation(), 0);
        // And steering works again with the next touch.
        down(kRightHalf.x, kRightHalf.y);
        EXPECT_EQ(l->dir, Level::kClimb);
    }
}

TEST_F(ScenarioFlycat, NothingMovesWhilePaused) {
    Level* l = startPlay();
    stepSeconds(2);
    back();
    const float waterY = l->waterY(), farSky = l->layers[Level::kFarSky][0]->x();
    std::vector<float> xs;
    for (const eng::Sprite* c : l->sea_obj) xs.push_back(c->x());
    stepSeconds(1);
    EXPECT_FLOAT_EQ(l->layers[Level::kFarSky][0]->x(), farSky);
    EXPECT_FLOAT_EQ(l->waterY(), waterY);
    for (int i = 0; i < Level::kPool; ++i) EXPECT_FLOAT_EQ(l->sea_obj[i]->x(), xs[i]);
}

// ---- the end ----

TEST_F(ScenarioFlycat, TheEndShowsTheBobbingShockedCatAndFreezesAllButTheSky) {
    Level* l = startPlay();
    l->score = 12;
    eng::settings().setInt(kKey, 7);
    down(kLeftHalf.x, kLeftHalf.y);  // held as the clock runs out
    ASSERT_EQ(l->up_but->opacity(), 170);
    l->clock_hand->setRotation(359.5f);
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 10));
    // The finger is lifted on the panel, which the level never hears of: the end itself restores
    // both buttons.
    EXPECT_EQ(l->up_but->opacity(), 255);
    EXPECT_EQ(l->down_but->opacity(), 255);
    EXPECT_EQ(l->dir, Level::kNoSteer);
    up(kLeftHalf.x, kLeftHalf.y);
    EXPECT_EQ(l->up_but->opacity(), 255);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), 12);
    ASSERT_NE(l->panel, nullptr);
    EXPECT_EQ(l->panel->localZOrder(), 1000);
    eng::Sprite* frame = l->panel->frame_pic;
    EXPECT_NE(findByPicture(frame, "FlycatLevel/all_wins.png"), nullptr);

    eng::Sprite* figure = nullptr;
    for (eng::Node* n : frame->children())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && !s->hasPicture()) figure = s;
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->position(), eng::Vec2(229, 400));
    EXPECT_FLOAT_EQ(figure->rotation(), -45);
    EXPECT_FLOAT_EQ(figure->scale(), 0.4f);
    ASSERT_EQ(figure->children().size(), 3u);
    auto* figTail = static_cast<eng::Sprite*>(figure->children()[0]);
    auto* figShocked = static_cast<eng::Sprite*>(figure->children()[2]);
    EXPECT_EQ(figTail->picturePath(), "MainMenu/hvost.png");
    EXPECT_FLOAT_EQ(figTail->x(), -200);
    EXPECT_EQ(static_cast<eng::Sprite*>(figure->children()[1])->picturePath(), "MainMenu/kot.png");
    EXPECT_EQ(figShocked->picturePath(), "FlycatLevel/kot3.png");
    EXPECT_FALSE(figShocked->isVisible());

    const float farSky = l->layers[Level::kFarSky][0]->x(), waterY = l->waterY();
    std::vector<eng::Vec2> where;
    for (const eng::Sprite* c : l->sea_obj) where.push_back(c->position());
    auto beingSwallowed = [&](int i) { return l->sea_obj[i]->tag() == Level::kSwallowed; };
    // It shudders every 0.7 s, bobs 10 up in 1 s and back in the next.
    struct Moment {
        int frame;
        bool shocked;
        float y, rotation;
    } moments[] = {{45, true, 407.5f, -47.5f},
                   {51, false, 408.5f, -45},
                   {57, true, 409.5f, -42.5f},
                   {117, true, 400.5f, -42.5f}};
    int now = 0;
    for (const Moment& m : moments) {
        step(m.frame - now);
        now = m.frame;
        SCOPED_TRACE(now);
        EXPECT_EQ(figShocked->isVisible(), m.shocked);
        EXPECT_NEAR(figure->y(), m.y, 0.3f);
        EXPECT_NEAR(figure->rotation(), m.rotation, 1.0f);
    }
    // The playing cat has flown to the middle; creatures and steering stand, the sky scrolls on.
    EXPECT_EQ(l->cat->position(), eng::Vec2(640, 384));
    EXPECT_FLOAT_EQ(l->waterY(), waterY);
    EXPECT_NE(l->layers[Level::kFarSky][0]->x(), farSky);
    for (int i = 0; i < Level::kPool; ++i)
        if (!beingSwallowed(i)) {
            EXPECT_EQ(l->sea_obj[i]->position(), where[i]) << i;
        }
    up(kLeftHalf.x, kLeftHalf.y);
    EXPECT_EQ(l->score, 12);
}

// ---- the game binary ----

class BinaryFlycatScript : public binary_test::BinaryFixture {};

TEST_F(BinaryFlycatScript, ScriptPlaysFromTheStartToThePanel) {
    using namespace binary_test;
    const Json d = playLevelScript("Flycat_level.txt", 8);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "Flycat_level");
    EXPECT_EQ(readPngSize(dir_ / "Flycat_level_mid.png").width, 1280u);

    const Json& tree = d["tree"];
    EXPECT_EQ(spritesWithPicture(tree, "FlycatLevel/all_wins.png").size(), 1u);  // the panel is up
    const int score = d["settings"].value(kKey, 0);
    EXPECT_GE(score, 3);  // the script's dives meet fish
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", score);
    EXPECT_EQ(labelsWithText(tree, counter).size(), 1u);
    int swallowed = 0;
    for (const Json& e : d["audio"]["effects"]) swallowed += e["name"] == "glot";
    EXPECT_EQ(swallowed, score);
}

}  // namespace
