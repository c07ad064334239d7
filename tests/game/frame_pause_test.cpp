// Pausing a mini-game by its pause button, the back key and going to the background, and the
// state of the music after each way back.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/director.h"
#include "engine/physics.h"
#include "engine/settings.h"
#include "frame/Menu1.h"
#include "tests/game/test_support.h"

namespace {

// Design-space centres of the pause menu's buttons (the menu sits at (640, 384)).
const eng::Vec2 kContinue{530, 424};
const eng::Vec2 kMusicSwitch{570, 324};
const eng::Vec2 kPauseButton{1225, 712};

class ScenarioFramePause : public ScenarioFixture {
  protected:
    // A clock level with its game running.
    LevelLayer* startedLevel(int index = 2) {
        LevelLayer* l = pushLevel(index);
        stepSeconds(1);
        tap(640, 700);
        stepSeconds(1);
        EXPECT_TRUE(l->is_running);
        return l;
    }
    void expectPausedBehindMenu(LevelLayer* l) {
        EXPECT_TRUE(l->menu->isVisible());
        EXPECT_TRUE(l->isPaused());
    }
    void expectPlaying(LevelLayer* l) {
        EXPECT_FALSE(l->menu->isVisible());
        EXPECT_FALSE(l->isPaused());
    }
};

TEST_F(ScenarioFramePause, PauseButtonThenContinue) {
    LevelLayer* l = startedLevel();
    const unsigned loop = PlaySound("item1", true);
    ASSERT_NE(loop, 0u);
    tap(kPauseButton.x, kPauseButton.y);
    expectPausedBehindMenu(l);
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    // The menu grows in from nothing.
    EXPECT_LT(l->menu->scale(), 1.0f);
    stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(l->menu->scale(), 1);

    tap(kContinue.x, kContinue.y);
    expectPlaying(l);
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
    EXPECT_EQ(musicName(), "ExoticCruising");
    // Effects silenced by the menu stay silent; new ones play.
    for (const eng::EffectRecord& e : eng::audio().effects()) {
        if (e.id == loop) EXPECT_EQ(e.state, eng::PlayState::Paused);
    }
    EXPECT_NE(PlaySound("item1", false), 0u);
}

TEST_F(ScenarioFramePause, BackKeyOpensAndClosesTheMenu) {
    LevelLayer* l = startedLevel();
    back();
    expectPausedBehindMenu(l);
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    back();
    expectPlaying(l);
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
}

TEST_F(ScenarioFramePause, BackKeyResumesMusicOnlyWhenItIsSwitchedOn) {
    LevelLayer* l = startedLevel();
    back();
    tap(kMusicSwitch.x, kMusicSwitch.y);  // music off from inside the menu
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(eng::settings().getBool(kMusicOnKey, true));
    EXPECT_TRUE(l->menu->cross_music->isVisible());
    back();
    expectPlaying(l);
    EXPECT_NE(musicState(), eng::PlayState::Playing);

    // Switching it on again restarts the level's track at once, though the game stays paused.
    back();
    tap(kMusicSwitch.x, kMusicSwitch.y);
    EXPECT_TRUE(isMusicOn);
    EXPECT_FALSE(l->menu->cross_music->isVisible());
    EXPECT_EQ(musicName(), "ExoticCruising");
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
    expectPausedBehindMenu(l);
}

TEST_F(ScenarioFramePause, BackgroundDuringPlayComesBackPausedWithMusicSilent) {
    LevelLayer* l = startedLevel();
    background();
    EXPECT_TRUE(_is_pause);
    expectPausedBehindMenu(l);
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    stepSeconds(1);  // the frame loop is stopped meanwhile
    foreground();
    stepSeconds(1);
    expectPausedBehindMenu(l);
    EXPECT_EQ(musicState(), eng::PlayState::Paused);

    tap(kContinue.x, kContinue.y);
    expectPlaying(l);
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
}

TEST_F(ScenarioFramePause, BackgroundAfterTheEndResumesMusicAtOnce) {
    LevelLayer* l = startedLevel();
    l->lev_success();
    stepSeconds(1);
    EXPECT_EQ(musicName(), "DanceAndJump");
    background();
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    foreground();
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
    EXPECT_FALSE(l->menu->isVisible());
}

// Physics rows: the world stops with the pause button and back key; on going to the background
// only the row that asks for it stops the world.
struct WorldRow {
    int index;
    const char* name;
    float speed;
    bool backgroundStops;
};

class ScenarioFramePauseWorld : public ScenarioFramePause, public ::testing::WithParamInterface<WorldRow> {};

TEST_P(ScenarioFramePauseWorld, WorldSpeedFollowsThePause) {
    const WorldRow row = GetParam();
    LevelLayer* l = pushLevel(row.index);
    eng::PhysicsWorld* world = runningScene()->physicsWorld();
    ASSERT_NE(world, nullptr);
    stepSeconds(1);
    tap(kPauseButton.x, kPauseButton.y);
    EXPECT_EQ(world->speed(), 0);
    back();
    EXPECT_EQ(world->speed(), row.speed);

    background();
    EXPECT_EQ(world->speed(), row.backgroundStops ? 0 : row.speed);
    foreground();
    tap(kContinue.x, kContinue.y);
    expectPlaying(l);
    EXPECT_EQ(world->speed(), row.speed);
}

INSTANTIATE_TEST_SUITE_P(PhysicsRows, ScenarioFramePauseWorld,
                         ::testing::Values(WorldRow{7, "Pinball", 2.0f, true},
                                           WorldRow{14, "Icecream", 4.0f, false}),
                         [](const ::testing::TestParamInfo<WorldRow>& p) { return p.param.name; });

}  // namespace
