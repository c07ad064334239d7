// The score popup: the row's colour, rise and sounds, the counter's four digits and its cap.
#include <gtest/gtest.h>

#include "engine/label.h"
#include "tests/game/test_support.h"

namespace {

// One case of the popup test. index goes to pushLevel and points to ochko. rise is the full height
// climbed in units, and sounds must equal the whole effect log, so an empty list means the point
// is silent.
struct PopupRow {
    const char* name;
    int index;
    int points;
    eng::Color3B colour;
    float rise;
    std::vector<std::string> sounds;
};

constexpr eng::Color3B kRed = eng::Color3B::red();
constexpr eng::Color3B kGreen = eng::Color3B::green();
constexpr eng::Color3B kYellow = eng::Color3B::yellow();
constexpr eng::Color3B kMagenta = eng::Color3B::magenta();

class ScenarioFramePopup : public ScenarioFixture, public ::testing::WithParamInterface<PopupRow> {};

TEST_P(ScenarioFramePopup, PopupRisesInTheRowsColourAndCountsThePoints) {
    const PopupRow row = GetParam();
    LevelLayer* l = pushLevel(row.index);
    // Emptied after the level is built, so that effectNames() below lists only what ochko starts.
    eng::audio().clearLog();
    l->ochko(300, 200, row.points);

    const std::string text = "+" + std::to_string(row.points);
    eng::Label* popup = findLabel(l, text);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->fontSize(), 56);
    // No frame has been stepped yet, so this is the scale the popup starts from, not the size it
    // grows to.
    EXPECT_FLOAT_EQ(popup->scale(), 0.2f);
    const eng::Color4B c = popup->textColor();
    EXPECT_EQ((eng::Color3B{c.r, c.g, c.b}), row.colour);
    EXPECT_EQ(effectNames(), row.sounds);
    char counter[8];
    // Padding to four digits turns 1 into "0001" and 10 into "0010", the same form the counter
    // label must show.
    std::snprintf(counter, sizeof counter, "%04d", row.points);
    EXPECT_EQ(l->score, row.points);
    EXPECT_EQ(l->score_label->string(), counter);

    stepSeconds(0.25f);  // half-way up
    // With a rise of 80 the popup must be near 240 here, and with the golden sheep's 160 near 280.
    EXPECT_NEAR(popup->y(), 200 + row.rise / 2, 0.5);
    EXPECT_EQ(popup->x(), 300);
    // That makes 0.6 s since the point, by which time the popup must have left the tree, not
    // merely faded.
    stepSeconds(0.35f);
    EXPECT_EQ(findLabel(l, text), nullptr);
}

// Points won near the top edge: the popup starts low enough that at its full size and the top of
// its rise it is still wholly on screen; lower down it starts where the points were won.
TEST_P(ScenarioFramePopup, APopupFromNearTheTopStaysOnScreenThroughItsRise) {
    const PopupRow row = GetParam();
    LevelLayer* l = pushLevel(row.index);
    const std::string text = "+" + std::to_string(row.points);
    for (float y : {768.0f, 740.0f, 700.0f, 650.0f, 500.0f}) {
        SCOPED_TRACE(y);
        l->ochko(900, y, row.points);
        eng::Label* popup = findLabel(l, text);
        ASSERT_NE(popup, nullptr);
        const float start = popup->y();
        EXPECT_LE(start, y);
        float top = 0;
        for (int f = 0; f < 29; ++f) {  // the 30th frame ends the rise and removes the popup
            step();
            top = std::max(top, popup->boundingBox().maxY());
        }
        EXPECT_NEAR(popup->y(), start + row.rise * 29 / 30, 0.01f);
        EXPECT_LE(top, 768.01f);
        if (start < y) {
            EXPECT_NEAR(top, 768, row.rise / 30 + 0.5f);  // moved down only as far as it must
        }
        if (y == 500) {
            EXPECT_EQ(start, y);
        }
        step(10);
        EXPECT_EQ(findLabel(l, text), nullptr);
    }
}

// Levels 0 and 6 appear twice because there the number of points also picks the colour, and in
// level 0 the rise as well.
INSTANTIATE_TEST_SUITE_P(Rows, ScenarioFramePopup,
                         ::testing::Values(PopupRow{"AlienOne", 0, 1, kGreen, 80, {"sheep1"}},
                                           PopupRow{"AlienGolden", 0, 10, kYellow, 160, {"sheep1"}},
                                           PopupRow{"AppleRed", 1, 1, kRed, 80, {}},
                                           PopupRow{"EdyatYellow", 4, 1, kYellow, 80, {}},
                                           PopupRow{"JirafOne", 6, 1, kRed, 80, {}},
                                           PopupRow{"JirafMany", 6, 2, kYellow, 80, {}},
                                           PopupRow{"PinballChik", 7, 1, kGreen, 80, {"chik2"}},
                                           PopupRow{"FlycatMagenta", 8, 1, kMagenta, 80, {}},
                                           PopupRow{"SkakalkaFive", 13, 5, kMagenta, 80, {}}),
                         [](const ::testing::TestParamInfo<PopupRow>& p) { return p.param.name; });

class ScenarioFrameScore : public ScenarioFixture {};

TEST_F(ScenarioFrameScore, ScoreStopsAtNineThousandNineHundredNinetyNine) {
    LevelLayer* l = pushLevel(2);
    l->score = 9994;
    // 9994 + 10 would be 10004, one digit too many for the counter, so the sum is cut to 9999.
    l->ochko(640, 300, 10);
    EXPECT_NE(findLabel(l, "+10"), nullptr);  // the popup still shows every point won
    EXPECT_EQ(l->score, 9999);
    EXPECT_EQ(l->score_label->string(), "9999");
    l->ochko(640, 300, 1);
    EXPECT_EQ(l->score, 9999);
    EXPECT_EQ(l->score_label->string(), "9999");
}

TEST_F(ScenarioFrameScore, CounterAndIconBounceBackToRest) {
    LevelLayer* l = pushLevel(2);
    // Read before the first point, since once a bounce runs the label is away from its rest
    // position.
    const eng::Vec2 rest = l->score_label->position();
    l->ochko(640, 300, 1);
    stepSeconds(0.1f);
    l->ochko(640, 300, 1);  // a second point while the first bounce is under way
    // The second bounce is now 0.2 s old and must still be visible: label below rest, icon
    // enlarged.
    stepSeconds(0.2f);
    EXPECT_LT(l->score_label->y(), rest.y);
    EXPECT_GT(l->score_icon->scale(), 1);
    stepSeconds(0.5f);
    EXPECT_NEAR(l->score_label->y(), rest.y, 1e-3);
    EXPECT_EQ(l->score_label->x(), rest.x);
    EXPECT_FLOAT_EQ(l->score_icon->scale(), 1);
    EXPECT_EQ(l->score_label->string(), "0002");
}

// Nine points in one frame (nine balls reaching the eater together), or a few frames apart, bump
// the counter from its rest pose each time: it never dips more than 20 units, the icon never grows
// past 2, and both come back to rest.
class ScenarioFrameScoreBurst : public ScenarioFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ScenarioFrameScoreBurst, PointsInQuickSuccessionRestartTheBumpFromRest) {
    const int gap = GetParam();
    LevelLayer* l = pushLevel(14);
    const eng::Vec2 rest = l->score_label->position();
    // Both extremes start at the rest values and can only move outwards, so a single bad frame
    // anywhere in the burst is remembered until the checks at the end.
    float lowest = rest.y, largest = 1;
    auto stepAndWatch = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            step();
            lowest = std::min(lowest, l->score_label->y());
            largest = std::max(largest, l->score_icon->scale());
        }
    };
    int popups = 0;
    for (int i = 0; i < 9; ++i) {
        l->ochko(130, 300, 1);
        // Looked up straight after the call, before any frame passes, so a point that fails to
        // show its popup lowers the count.
        if (findLabel(l, "+1")) ++popups;
        stepAndWatch(gap);
    }
    // Half a second at 60 frames a second lets the last bump finish before the rest pose is
    // compared.
    stepAndWatch(30);
    EXPECT_GE(lowest, rest.y - 20 - 1e-3);
    EXPECT_LE(largest, 2.0f);
    EXPECT_EQ(l->score_label->position(), rest);
    EXPECT_FLOAT_EQ(l->score_icon->scale(), 1);
    EXPECT_EQ(l->score_label->string(), "0009");
    EXPECT_EQ(popups, 9);
}

// With 0 the nine calls come with no frame between them and stepAndWatch does nothing until the
// final 30. With 3 each call lands inside the bump before it.
INSTANTIATE_TEST_SUITE_P(Gaps, ScenarioFrameScoreBurst, ::testing::Values(0, 3),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "FramesBetween" + std::to_string(p.param);
                         });

}  // namespace
