// The pause menu's buttons: continue, play again, exit, and touches that begin on one place and
// end on another.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "engine/director.h"
#include "frame/Menu1.h"
#include "tests/game/test_support.h"

namespace {

const eng::Vec2 kSound{710, 324};
// A point that hits no menu button, used both to start and to end a touch that must do nothing.
const eng::Vec2 kBesideButtons{640, 150};

class ScenarioPauseMenu : public ScenarioFixture {
  protected:
    // Opens the menu with the back key on row 13 after a second of play. The visibility check is
    // an EXPECT because gtest's ASSERT macros need a function returning void, and this one returns
    // the level.
    LevelLayer* pausedLevel() {
        LevelLayer* l = pushLevel(13);
        stepSeconds(1);
        back();
        EXPECT_TRUE(l->menu->isVisible());
        return l;
    }
};

TEST_F(ScenarioPauseMenu, ReplayBuildsAFreshGameOverTheSameList) {
    LevelLayer* l = pausedLevel();
    // A score other than zero, so that the 0 read below can't be a value carried over from the old
    // game.
    l->score = 42;
    tap(kMenuReplay.x, kMenuReplay.y);
    step();
    LevelLayer* fresh = level();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->levelIndex(), 13);
    EXPECT_EQ(fresh->score, 0);
    EXPECT_FALSE(fresh->menu->isVisible());
    // Replay swaps the top scene: the list stays at the bottom with one game above it. A pushed
    // replay would make three scenes, and exit would then land on the old game.
    EXPECT_EQ(eng::director().sceneStack().size(), 2u);
    EXPECT_EQ(eng::director().sceneStack().front(), baseScene());
    EXPECT_EQ(countEffect("item1"), 1);
    EXPECT_EQ(musicName(), "walk1");
}

TEST_F(ScenarioPauseMenu, ExitPopsBackToTheList) {
    pausedLevel();
    tap(kMenuExit.x, kMenuExit.y);
    step(10);
    EXPECT_EQ(runningScene(), baseScene());
    EXPECT_EQ(eng::director().sceneStack().size(), 1u);
    EXPECT_EQ(musicName(), "MysticalJourney");
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
    EXPECT_EQ(countEffect("item1"), 1);
}

TEST_F(ScenarioPauseMenu, SoundSwitchIsStoredAndSilencesLaterEffects) {
    LevelLayer* l = pausedLevel();
    tap(kSound.x, kSound.y);
    EXPECT_FALSE(isSoundOn);
    EXPECT_TRUE(l->menu->cross_sound->isVisible());
    tap(kMenuReplay.x, kMenuReplay.y);  // play again sounds "item1" only while sound is on
    EXPECT_EQ(countEffect("item1"), 0);
}

// `closes` is true where the touch should continue the game, so it gives the expected state of
// both the menu and the pause.
struct PressRow {
    const char* name;
    eng::Vec2 downAt, upAt;
    bool closes;
};

class ScenarioPauseMenuPress : public ScenarioPauseMenu, public ::testing::WithParamInterface<PressRow> {};

TEST_P(ScenarioPauseMenuPress, ActsOnlyWhenTheTouchEndsOnTheButtonItBeganOn) {
    const PressRow row = GetParam();
    LevelLayer* l = pausedLevel();
    stepSeconds(0.6f);
    down(row.downAt.x, row.downAt.y);
    step();
    up(row.upAt.x, row.upAt.y);
    step();
    EXPECT_EQ(l->menu->isVisible(), !row.closes);
    EXPECT_EQ(l->isPaused(), !row.closes);
    // -1 means no button is held. It must come back wherever the touch ends, or the next touch
    // would start with a stale button.
    EXPECT_EQ(l->menu->pressed, -1);
    for (eng::Sprite* b : {l->menu->but_play, l->menu->but_replay, l->menu->but_exit})
        EXPECT_FLOAT_EQ(b->scale(), 1);
    EXPECT_EQ(level(), l);  // neither replaced nor popped
}

// The crossed rows tell the two halves of the rule apart: ContinueOnExit would leave the level if
// the release alone counted, and ExitOnContinue would close the menu.
INSTANTIATE_TEST_SUITE_P(Presses, ScenarioPauseMenuPress,
                         ::testing::Values(PressRow{"ContinueOnContinue", kMenuContinue, kMenuContinue, true},
                                           PressRow{"ContinueOnExit", kMenuContinue, kMenuExit, false},
                                           PressRow{"ExitOnContinue", kMenuExit, kMenuContinue, false},
                                           PressRow{"ReplayBeside", kMenuReplay, kBesideButtons, false},
                                           PressRow{"BesideOnContinue", kBesideButtons, kMenuContinue,
                                                    false}),
                         [](const ::testing::TestParamInfo<PressRow>& p) { return p.param.name; });

TEST_F(ScenarioPauseMenu, PressedButtonShrinksUntilReleased) {
    LevelLayer* l = pausedLevel();
    down(kMenuExit.x, kMenuExit.y);
    // No frame runs between the touch and this check, so the shrink has to happen in the touch
    // handling itself, not in an animation.
    EXPECT_FLOAT_EQ(l->menu->but_exit->scale(), 0.7f);
    EXPECT_EQ(l->menu->pressed, Menu1::kExit);
    up(kBesideButtons.x, kBesideButtons.y);
    EXPECT_FLOAT_EQ(l->menu->but_exit->scale(), 1);
}

}  // namespace
