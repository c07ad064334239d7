// Which touches reach the mini-game behind the frame: a probe level records what it is handed.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "frame/Menu1.h"
#include "tests/game/test_support.h"

namespace {

// A clock level (row 2) whose play area only counts the touches the frame passes on.
class ProbeLevel : public LevelLayer {
  public:
    ProbeLevel() : LevelLayer(2) {}
    int began = 0, moved = 0, ended = 0;
    myTouchEvent last{};

  protected:
    void InitAll() override {}
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch&) override {
        ++began;
        last = ev;
    }
    void levelTouchMoved(const myTouchEvent& ev, const eng::Touch&) override {
        ++moved;
        last = ev;
    }
    void levelTouchEnded(const myTouchEvent& ev, const eng::Touch&) override {
        ++ended;
        last = ev;
        startClockOnFirstTap();
    }
};

class ScenarioFrameRouting : public ScenarioFixture {
  protected:
    ProbeLevel* pushProbe() {
        eng::director().runWithScene(eng::Scene::create());
        eng::director().pushScene(LevelLayer::createLevelScene<ProbeLevel>());
        return dynamic_cast<ProbeLevel*>(level());
    }
    // One whole drag: began, two moves, ended.
    void drag(float x, float y) {
        down(x, y);
        move(x + 10, y);
        move(x + 20, y);
        up(x + 20, y);
    }
};

TEST_F(ScenarioFrameRouting, PlayAreaTouchesReachTheLevelWithTheirPhases) {
    ProbeLevel* p = pushProbe();
    ASSERT_NE(p, nullptr);
    down(300, 200);
    EXPECT_EQ(p->last.phase, kTouchBegan);
    EXPECT_EQ(p->last.x, 300);
    EXPECT_EQ(p->last.y, 200);
    move(310, 205);
    EXPECT_EQ(p->last.phase, kTouchMoved);
    up(320, 210);
    EXPECT_EQ(p->last.phase, kTouchEnded);
    EXPECT_EQ(p->last.x, 320);
    // A cancelled touch is an ended one.
    down(300, 200);
    cancel(300, 200);
    EXPECT_EQ(p->last.phase, kTouchEnded);
    EXPECT_EQ(p->began, 2);
    EXPECT_EQ(p->moved, 1);
    EXPECT_EQ(p->ended, 2);
}

TEST_F(ScenarioFrameRouting, PauseButtonTouchOpensTheMenuAndNeverReachesTheLevel) {
    ProbeLevel* p = pushProbe();
    tap(1225, 712);
    EXPECT_TRUE(p->menu->isVisible());
    EXPECT_TRUE(p->isPaused());
    EXPECT_EQ(p->began, 0);
    EXPECT_EQ(p->ended, 0);
}

// A drag on the open pause menu must not steer the game behind it.
TEST_F(ScenarioFrameRouting, NothingReachesTheLevelWhileTheMenuIsOpen) {
    ProbeLevel* p = pushProbe();
    back();
    ASSERT_TRUE(p->menu->isVisible());
    drag(300, 200);
    drag(640, 600);
    EXPECT_EQ(p->began + p->moved + p->ended, 0);
}

TEST_F(ScenarioFrameRouting, OnlyMovesAndEndsReachTheLevelWhilePlayIsEnding) {
    ProbeLevel* p = pushProbe();
    p->is_ending = true;
    drag(300, 200);
    EXPECT_EQ(p->began, 0);
    EXPECT_EQ(p->moved, 2);
    EXPECT_EQ(p->ended, 1);
    // Nor does the pause button react any more.
    tap(1225, 712);
    EXPECT_FALSE(p->menu->isVisible());
}

TEST_F(ScenarioFrameRouting, NothingReachesTheLevelOnceThePanelIsUp) {
    ProbeLevel* p = pushProbe();
    p->lev_success();
    ASSERT_NE(p->panel, nullptr);
    drag(300, 200);
    tap(1225, 712);
    back();
    stepSeconds(1);
    drag(300, 200);
    EXPECT_EQ(p->began + p->moved + p->ended, 0);
    EXPECT_FALSE(p->menu->isVisible());
}

TEST_F(ScenarioFrameRouting, SecondEndCallMakesNoSecondPanel) {
    ProbeLevel* p = pushProbe();
    p->lev_success();
    p->lev_success();
    stepSeconds(1);
    EXPECT_EQ(findAllByPicture(p, "MainMenu/winmenu.png").size(), 1u);
}

}  // namespace
