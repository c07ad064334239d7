// The clock that times a game: it pops up at entry, waits for the first lifted touch, paints one
// red radius per step and ends the game with the panel after 720 steps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/draw_node.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "tests/game/test_support.h"

namespace {

class ScenarioFrameClock : public ScenarioFixture {
  protected:
    size_t painted(LevelLayer* l) const { return l->clock_draw->segments().size(); }
};

TEST_F(ScenarioFrameClock, TapWhileTheClockPopsUpDoesNotStartTheGame) {
    LevelLayer* l = pushLevel(2);
    stepSeconds(0.2f);
    ASSERT_FALSE(l->clock_shown);
    tap(640, 700);
    stepSeconds(1.5f);
    EXPECT_TRUE(l->clock_shown);
    EXPECT_FALSE(l->is_running);
    EXPECT_EQ(l->clock->position(), eng::Vec2(640, 384));
    EXPECT_FLOAT_EQ(l->clock->scale(), 1);
    EXPECT_FLOAT_EQ(l->clock_hand->rotation(), 0);
    EXPECT_EQ(painted(l), 0u);

    // The first tap after the pop-up moves the clock to the top-left corner, then play starts.
    tap(640, 700);
    EXPECT_FALSE(l->clock_shown);
    EXPECT_FALSE(l->is_running);
    stepSeconds(0.55f);
    EXPECT_TRUE(l->is_running);
    EXPECT_EQ(painted(l), 0u);  // the first step comes one clock interval later
    stepSeconds(0.1f);
    const eng::Size face = l->clock->contentSize();
    EXPECT_NEAR(l->clock->x(), face.width * 0.3f + 10, 1e-3);
    EXPECT_NEAR(l->clock->y(), 768 - face.height * 0.3f - 10, 1e-3);
    EXPECT_FLOAT_EQ(l->clock->scale(), 0.6f);
    EXPECT_GT(painted(l), 0u);
}

TEST_F(ScenarioFrameClock, RadiusLinesUseTheRoundedDegreeFactor) {
    LevelLayer* l = pushLevel(2);
    stepSeconds(1);
    tap(640, 700);
    ASSERT_TRUE(stepUntil([&] { return painted(l) > 180; }));
    const eng::Size face = l->clock->contentSize();
    const eng::Vec2 c{face.width / 2, face.height / 2};
    const auto& segs = l->clock_draw->segments();
    const double k = 3.14 / 180;
    for (size_t i : {size_t(0), size_t(90), size_t(180)}) {
        SCOPED_TRACE(i);
        const double r = 0.5 * static_cast<double>(i);
        EXPECT_EQ(segs[i].from, c);
        EXPECT_FLOAT_EQ(segs[i].to.x, static_cast<float>(c.x + 80 * std::sin(r * k)));
        EXPECT_FLOAT_EQ(segs[i].to.y, static_cast<float>(c.y + 80 * std::cos(r * k)));
        EXPECT_EQ(segs[i].color, (eng::Color4F{1, 0, 0, 1}));
        EXPECT_EQ(segs[i].width, 2);
    }
    // At a quarter turn the rounded factor leaves the line a little above the centre line.
    EXPECT_GT(segs[180].to.y, c.y + 0.05f);
}

struct ClockRow {
    int index;
    const char* name;
    float gameSeconds;  // 720 steps of the row's interval
};

class ScenarioFrameClockGame : public ScenarioFixture, public ::testing::WithParamInterface<ClockRow> {};

TEST_P(ScenarioFrameClockGame, GameLastsSevenHundredTwentyStepsThenShowsThePanel) {
    const ClockRow row = GetParam();
    LevelLayer* l = pushLevel(row.index);
    stepSeconds(1);
    tap(640, 700);
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));

    stepSeconds(row.gameSeconds - 0.2f);
    EXPECT_FALSE(l->is_ending);
    EXPECT_EQ(l->panel, nullptr);
    stepSeconds(0.4f);
    EXPECT_TRUE(l->is_ending);
    EXPECT_TRUE(l->is_finished);
    ASSERT_NE(l->panel, nullptr);
    EXPECT_EQ(l->panel->localZOrder(), 1000);
    EXPECT_EQ(l->clock_draw->segments().size(), 720u);
    EXPECT_FLOAT_EQ(l->clock_hand->rotation(), 360);
    EXPECT_NE(findByPicture(l->panel->frame_pic, levelInfo(row.index).endPicture), nullptr);

    // No further steps, and the pause button and back key are dead from now on.
    stepSeconds(1);
    EXPECT_EQ(l->clock_draw->segments().size(), 720u);
    tap(1225, 712);
    back();
    EXPECT_FALSE(l->menu->isVisible());
    // A game of 0 points stores nothing.
    EXPECT_EQ(eng::settings().all().count(all_keys_txt[row.index]), 0u);
}

INSTANTIATE_TEST_SUITE_P(ClockRows, ScenarioFrameClockGame,
                         ::testing::Values(ClockRow{2, "Begemot", 60.0f}, ClockRow{13, "Skakalka", 30.0f},
                                           ClockRow{12, "Hamel", 20.0f}),
                         [](const ::testing::TestParamInfo<ClockRow>& p) { return p.param.name; });

TEST_F(ScenarioFrameClock, ClockStandsStillWhilePaused) {
    LevelLayer* l = pushLevel(13);
    stepSeconds(1);
    tap(640, 700);
    stepSeconds(2);
    back();
    const size_t before = l->clock_draw->segments().size();
    stepSeconds(3);
    EXPECT_EQ(l->clock_draw->segments().size(), before);
    back();
    stepSeconds(1);
    EXPECT_GT(l->clock_draw->segments().size(), before + 20);
}

TEST_F(ScenarioFrameClock, ClockThatIsNeverShownNeverStarts) {
    LevelLayer* l = pushLevel(1);
    stepSeconds(1);
    tap(640, 700);
    stepSeconds(2);
    EXPECT_FALSE(l->clock_shown);
    EXPECT_FLOAT_EQ(l->clock->scale(), 0);
    EXPECT_EQ(l->clock_draw->segments().size(), 0u);
}

}  // namespace
