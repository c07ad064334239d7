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
const eng::Vec2 kMusicSwitch{570, 324};
const eng::Vec2 kSoundSwitch{710, 324};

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
    static eng::PlayState effectState(unsigned id) {
        for (const eng::EffectRecord& e : eng::audio().effects())
            if (e.id == id) return e.state;
        return eng::PlayState::Stopped;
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

    tap(kMenuContinue.x, kMenuContinue.y);
    expectPlaying(l);
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
    EXPECT_EQ(musicName(), "ExoticCruising");
    // A loop the game still runs plays on; new effects play.
    EXPECT_EQ(effectState(loop), eng::PlayState::Playing);
    EXPECT_NE(PlaySound("item1", false), 0u);
}

// Loops silenced by the pause play again when play resumes, unless the game stopped them or the
// child switched sound off in the menu; a level that is left takes its paused loops with it.
TEST_F(ScenarioFramePause, PausedLoopsResumeOnlyWhileTheGameStillWantsThem) {
    LevelLayer* l = startedLevel();
    const unsigned kept = PlaySound("ufoup", true);
    const unsigned stopped = PlaySound("rain_2", true);
    back();
    StopSound(stopped);
    back();
    EXPECT_EQ(effectState(kept), eng::PlayState::Playing);
    EXPECT_EQ(effectState(stopped), eng::PlayState::Stopped);

    back();
    stepSeconds(0.6f);
    tap(kSoundSwitch.x, kSoundSwitch.y);
    EXPECT_FALSE(isSoundOn);
    tap(kMenuContinue.x, kMenuContinue.y);
    expectPlaying(l);
    EXPECT_EQ(effectState(kept), eng::PlayState::Paused);
    isSoundOn = true;

    const unsigned left = PlaySound("sup", true);
    back();
    stepSeconds(0.6f);
    tap(kMenuExit.x, kMenuExit.y);
    step();
    LevelLayer* next = pushLevel(2);
    step();
    back();
    back();
    expectPlaying(next);
    EXPECT_EQ(effectState(left), eng::PlayState::Paused);
}

// The soup's bubbling loop, with sound switched off and on again in the pause menu: within one
// pause, or off for a while of play and on again in a later pause. Either way it bubbles on
// after the continue that follows sound coming back on.
TEST_F(ScenarioFramePause, LoopComesBackWhenSoundIsSwitchedOnAgain) {
    for (bool offForAWhile : {false, true}) {
        SCOPED_TRACE(offForAWhile ? "off during play" : "off and on in one pause");
        LevelLayer* l = startedLevel(11);
        unsigned soup = 0;
        for (const eng::EffectRecord& e : eng::audio().effects())
            if (e.path == "sfx/sup.ogg") soup = e.id;
        ASSERT_NE(soup, 0u);
        tap(kPauseButton.x, kPauseButton.y);
        stepSeconds(0.6f);
        tap(kSoundSwitch.x, kSoundSwitch.y);
        EXPECT_FALSE(isSoundOn);
        if (offForAWhile) {
            tap(kMenuContinue.x, kMenuContinue.y);
            stepSeconds(1);
            EXPECT_EQ(effectState(soup), eng::PlayState::Paused);
            tap(kPauseButton.x, kPauseButton.y);
            stepSeconds(0.6f);
        }
        tap(kSoundSwitch.x, kSoundSwitch.y);
        EXPECT_TRUE(isSoundOn);
        EXPECT_EQ(effectState(soup), eng::PlayState::Paused);  // the game is still paused
        tap(kMenuContinue.x, kMenuContinue.y);
        expectPlaying(l);
        EXPECT_EQ(effectState(soup), eng::PlayState::Playing);
        TearDown();
        SetUp();
    }
}

TEST_F(ScenarioFramePause, BackgroundDuringPlayKeepsLoopsSilentUntilContinue) {
    LevelLayer* l = startedLevel();
    const unsigned loop = PlaySound("ufoup", true);
    background();
    foreground();
    stepSeconds(1);
    EXPECT_EQ(effectState(loop), eng::PlayState::Paused);
    tap(kMenuContinue.x, kMenuContinue.y);
    expectPlaying(l);
    EXPECT_EQ(effectState(loop), eng::PlayState::Playing);
}

// A game that is over but still animating (the saucer flying off with its own hum, the music
// paused by the game) comes back from the background as it left: hum on, music still paused.
TEST_F(ScenarioFramePause, BackgroundDuringTheEndKeepsTheGamesOwnSound) {
    LevelLayer* l = startedLevel();
    l->is_ending = true;
    eng::audio().pauseBackgroundMusic();
    const unsigned hum = PlaySound("ufo-floating", true);
    background();
    foreground();
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    EXPECT_EQ(effectState(hum), eng::PlayState::Playing);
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

    tap(kMenuContinue.x, kMenuContinue.y);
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

// Physics rows: the world stops with the pause button, the back key and the background.
struct WorldRow {
    int index;
    const char* name;
    float speed;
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
    EXPECT_EQ(world->speed(), 0);
    foreground();
    tap(kMenuContinue.x, kMenuContinue.y);
    expectPlaying(l);
    EXPECT_EQ(world->speed(), row.speed);
}

INSTANTIATE_TEST_SUITE_P(PhysicsRows, ScenarioFramePauseWorld,
                         ::testing::Values(WorldRow{7, "Pinball", 2.0f}, WorldRow{14, "Icecream", 4.0f}),
                         [](const ::testing::TestParamInfo<WorldRow>& p) { return p.param.name; });

}  // namespace
