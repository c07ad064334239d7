// The level strip's arithmetic and the menus' scrolling sky.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "menus/level_strip.h"
#include "menus/sky.h"

namespace {

TEST(MenuStrip, BoxScaleIsFullAtTheCentreAndSevenTenthsFromOneSpacingOut) {
    struct Row {
        float x;
        double scale;
    };
    // The scale falls in a straight line from 1.0 at x 640 to 0.7 at one spacing, 451 units, to
    // either side. At x 740 the box is 100 units off, which gives 0.7 + 0.3 * (1 - 100 / 451),
    // about 0.933. Further out the line must not carry on down: 188.9 and 1091.5 lie just past the
    // bend and still read 0.7.
    const Row rows[] = {
        {640, 1.0},
        {1091, 0.7},
        {189, 0.7},  // exactly one spacing away on either side: exactly 0.7
        {188.9f, 0.7},
        {1091.5f, 0.7},
        {-5000, 0.7},
        {6954, 0.7},
        {865, 0.7 + 0.3 * (1 - 225.0 / 451)},
        {415, 0.7 + 0.3 * (1 - 225.0 / 451)},
        {740, 0.7 + 0.3 * (1 - 100.0 / 451)},
    };
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(boxScale(r.x), r.scale) << "x = " << r.x;
    // EXPECT_DOUBLE_EQ above lets a few units of rounding through; these two demand exactly 0.7 at
    // the bend.
    EXPECT_EQ(boxScale(1091), 0.7);
    EXPECT_EQ(boxScale(189), 0.7);
}

TEST(MenuStrip, SnapStepsHalveTheWholeDistanceUpToTwentyAndStopWithinTwo) {
    struct Row {
        float target, x;
        int step;
        bool over;
    };
    // A step is the distance cut to a whole number, halved in whole numbers and held to 20 either
    // way. From 189 to 640 is 451, halved to 225, capped to 20. A step of at most 2 ends the snap,
    // so it can end with the strip just under 6 units from its target: 5.5 away gives 2 and is
    // over, 6 away gives 3 and is not.
    const Row rows[] = {
        {640, 189, 20, false},    // far: capped
        {189, 640, -20, false},   //
        {640, 600, 20, false},    // 40 / 2
        {640, 610, 15, false},    //
        {640, 630, 5, false},     //
        {640, 634.5f, 2, true},   // int(5.5) / 2
        {640, 635, 2, true},      // 5 / 2
        {640, 644.9f, -2, true},  // int(-4.9) / 2: toward zero
        {640, 646, -3, false},    //
        {640, 640, 0, true},      //
        {-5674, -5600, -20, false},
    };
    for (const Row& r : rows) {
        const int step = snapStep(r.target, r.x);
        EXPECT_EQ(step, r.step) << r.target << " from " << r.x;
        EXPECT_EQ(snapIsOver(step), r.over) << r.target << " from " << r.x;
    }
}

TEST(MenuStrip, CentringXPutsTheChosenBoxAtTheCentre) {
    // The result is the x of box 0, from which the others follow 451 apart, so centring box k
    // means 640 - 451 * k. Box 14 gives 640 - 6314 = -5674.
    EXPECT_EQ(centringX(0), 640);
    EXPECT_EQ(centringX(1), 189);
    EXPECT_EQ(centringX(14), kLastBoxCentredX);
}

// The scene is never run during a test, so the bands move only when the test itself calls scroll.
// Until TearDown hands it over, root_ is a plain pointer that nothing else frees.
class MenuSkyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = eng::Scene::create();
        sky_.addTo(root_);
    }
    void TearDown() override {
        eng::director().runWithScene(root_);  // hands the tree to the director, which frees it
        eng::director().reset();
    }
    eng::Scene* root_ = nullptr;
    MenuSky sky_;
};

TEST_F(MenuSkyTest, BandsAreAddedInDrawingOrderWithTheBlueTintOnTheThird) {
    ASSERT_EQ(root_->children().size(), 8u);
    const float ys[] = {484, 294, 184, 24};
    for (int band = 0; band < MenuSky::kBands; ++band) {
        for (int i = 0; i < MenuSky::kCopies; ++i) {
            eng::Sprite* s = sky_.copy(band, i);
            // Children are drawn in the order they were added, so both copies of a band must go in
            // before the next band's: copy 1 of band 2 is child 5.
            EXPECT_EQ(root_->children()[band * 2 + i], s);
            EXPECT_EQ(s->position(), eng::Vec2(i == 0 ? 640 : 1920, ys[band]));
            EXPECT_TRUE(s->blendFunc() == eng::BlendFunc::alphaPremultiplied());
            const eng::Color3B tint = band == 2 ? eng::Color3B{200, 224, 255} : eng::Color3B::white();
            EXPECT_TRUE(s->color() == tint);
        }
    }
    // Bands 2 and 3 share one picture; the tint checked above is what tells them apart.
    EXPECT_EQ(sky_.copy(2, 0)->picturePath(), "MainMenu/nebo2.png");
    EXPECT_EQ(sky_.copy(3, 0)->picturePath(), "MainMenu/nebo2.png");
}

// Wrapping must keep the two copies of a band exactly one picture width apart, or a gap opens.
TEST_F(MenuSkyTest, CopiesWrapRoundAndStayAScreenApart) {
    // Whole steps stay exact in a float, so the distance can be compared with ASSERT_EQ. Band 0
    // reaches exactly -640 at tick 320 (640 - 4 * 320) and must stay there: wrapping it already
    // would put it at 1920 and break the upper bound.
    const MenuSky::BandSteps steps = {4, 9, 12, 17};
    for (int tick = 1; tick <= 400; ++tick) {
        sky_.scroll(steps);
        for (int band = 0; band < MenuSky::kBands; ++band) {
            const float a = sky_.copy(band, 0)->x(), b = sky_.copy(band, 1)->x();
            ASSERT_EQ(std::fabs(a - b), 1280) << "band " << band << " tick " << tick;
            ASSERT_GE(std::min(a, b), -640);
            ASSERT_LT(std::max(a, b), 1920);
        }
    }
    // Band 4 after 76 ticks: 640 - 1292 = -652 wrapped to 1908.
    MenuSky fresh;
    // A second sky is needed because sky_ has already scrolled 400 ticks. Hanging it under root_
    // gets its sprites freed along with the scene.
    fresh.addTo(root_->add(eng::Node::create()));
    for (int tick = 0; tick < 76; ++tick) fresh.scroll(steps);
    EXPECT_EQ(fresh.copy(3, 0)->x(), 1908);
    EXPECT_EQ(fresh.copy(3, 1)->x(), 628);
}

// The level list ticks 36 times a second with fractional steps, the main menu 24 times with whole
// ones: a second of either moves the sky the same way.
TEST_F(MenuSkyTest, BothMenusMoveTheSkyAtTheSameSpeedPerSecond) {
    MenuSky list;
    list.addTo(root_->add(eng::Node::create()));
    // Per second, band 0 moves 4 * 24 = 96 units here and 8/3 * 36 = 96 in the list; band 3 moves
    // 408 in both. After five seconds no band is near the 1280 units at which copy 0 wraps, so
    // rounding in the fractional steps cannot wrap one sky and not the other.
    for (int tick = 0; tick < 24 * 5; ++tick) sky_.scroll({4, 9, 12, 17});
    for (int tick = 0; tick < 36 * 5; ++tick) list.scroll({8.0 / 3, 6, 8, 34.0 / 3});
    for (int band = 0; band < MenuSky::kBands; ++band)
        EXPECT_NEAR(list.copy(band, 0)->x(), sky_.copy(band, 0)->x(), 1e-2) << "band " << band;
}

}  // namespace
