// The frame every mini-game carries, checked row by row against the level table: counter, icon,
// pause button, pause menu, clock, physics world and music on entry.
#include <gtest/gtest.h>

#include <array>

#include "app/globals.h"
#include "app/level_registry.h"
#include "engine/physics.h"
#include "frame/Menu1.h"
#include "tests/game/test_support.h"

namespace {

class ScenarioFrameLayout : public ScenarioFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ScenarioFrameLayout, FrameNodesFollowTheLevelRow) {
    const int index = GetParam();
    const LevelInfo& row = levelInfo(index);
    LevelLayer* l = pushLevel(index);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(curr_level, index);
    EXPECT_STREQ(l->className(), row.className);

    // Counter: the row's text and size, centred at the row's x, its top 10 units below the top edge.
    ASSERT_NE(l->score_label, nullptr);
    EXPECT_EQ(l->score_label->string(), row.counterText);
    EXPECT_EQ(l->score_label->fontSize(), row.counterSize);
    EXPECT_EQ(l->score_label->x(), row.counterX);
    EXPECT_FLOAT_EQ(l->score_label->y(), 768 - l->score_label->contentSize().height / 2 - 10);
    const eng::Color4B c = l->score_label->textColor();
    EXPECT_EQ((std::array<int, 3>{c.r, c.g, c.b}), (std::array<int, 3>{255, 0, 0}));

    // Icon: left of the counter by the row's offsets, or none at all.
    if (row.hasIcon) {
        ASSERT_NE(l->score_icon, nullptr);
        EXPECT_EQ(l->score_icon->picturePath(), all_lev_score_spr[index]);
        const float left = l->score_label->boundingBox().minX();
        EXPECT_FLOAT_EQ(l->score_icon->x(), left - l->score_icon->contentSize().width / 2 + row.iconOffset.x);
        EXPECT_FLOAT_EQ(l->score_icon->y(), l->score_label->y() + row.iconOffset.y);
    } else {
        EXPECT_EQ(l->score_icon, nullptr);
        // The icon's picture may be one of the level's own (the maze's cheese), never where an icon goes.
        for (eng::Sprite* s : findAllByPicture(l, all_lev_score_spr[index]))
            EXPECT_NE(s->y(), l->score_label->y() + 5) << s->x();
    }

    ASSERT_NE(l->pause_but, nullptr);
    EXPECT_EQ(l->pause_but->picturePath(), "pause_but.png");
    EXPECT_EQ(l->pause_but->position(), eng::Vec2(1225, 712));
    EXPECT_EQ(l->pause_but->localZOrder(), row.pauseButtonZ);

    ASSERT_NE(l->menu, nullptr);
    EXPECT_FALSE(l->menu->isVisible());
    EXPECT_EQ(l->menu->localZOrder(), row.menuZ);
    EXPECT_EQ(l->menu->parent(), l);

    // Clock rows have the face at scale 0 (popping up at entry for AtEntry rows only).
    if (row.clock == ClockMode::None) {
        EXPECT_EQ(l->clock, nullptr);
    } else {
        ASSERT_NE(l->clock, nullptr);
        EXPECT_EQ(l->clock_hand->parent(), l->clock);
        EXPECT_EQ(l->clock_draw->parent(), l->clock);
        EXPECT_EQ(l->clock_hand->anchorPoint(), eng::Vec2(0.5f, 0.1f));
        stepSeconds(1);
        EXPECT_FLOAT_EQ(l->clock->scale(), row.clock == ClockMode::AtEntry ? 1.0f : 0.0f);
        EXPECT_EQ(l->clock_shown, row.clock == ClockMode::AtEntry);
    }

    eng::PhysicsWorld* world = runningScene()->physicsWorld();
    if (row.physicsResumeSpeed != 0) {
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->speed(), row.physicsResumeSpeed);
    } else {
        EXPECT_EQ(world, nullptr);
    }

    EXPECT_EQ(musicName(), row.music);
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
    EXPECT_FALSE(l->is_ending || l->is_finished);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ScenarioFrameLayout, ::testing::Range(0, kLevelCount),
                         [](const ::testing::TestParamInfo<int>& p) { return levelInfo(p.param).className; });

}  // namespace
