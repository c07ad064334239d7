// Shared fixture for scenario tests of the game: a clean director, globals, in-memory settings,
// a silent recording audio backend, the random generator seeded with 1 and the asset roots of the
// build. Frames are always exactly 1/60 s, and each is fed to the play-time budget on the day
// setToday() names; touches are in design units.
//
//   class ScenarioBegemot : public ScenarioFixture {};
//   TEST_F(ScenarioBegemot, FirstTapStartsTheClock) {
//       LevelLayer* level = pushLevel(2);
//       stepSeconds(0.5f);
//       tap(640, 100);
//       ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/play_budget.h"
#include "engine/audio.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "frame/LevelLayer.h"

// Where every mini-game's frame puts its buttons, in design units: the pause button at the top
// right, the pause menu's (the menu sits at (640, 384)) and the score panel's.
inline constexpr eng::Vec2 kPauseButton{1225, 712};
inline constexpr eng::Vec2 kMenuContinue{530, 424};
inline constexpr eng::Vec2 kMenuReplay{640, 464};
inline constexpr eng::Vec2 kMenuExit{750, 424};
inline constexpr eng::Vec2 kPanelNext{520, 224};
inline constexpr eng::Vec2 kPanelReplay{640, 224};
inline constexpr eng::Vec2 kPanelExit{760, 224};

class ScenarioFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override;
    void TearDown() override;

    // ---- time ----
    void step(int frames = 1);
    // Whole frames for that many seconds (rounded to the nearest frame).
    void stepSeconds(float seconds);
    // Steps until pred holds, at most maxFrames; returns whether it came true.
    bool stepUntil(const std::function<bool()>& pred, int maxFrames = 60 * 120);

    // ---- the calendar the play-time budget sees (YYYYMMDD; 2027-01-04 unless a test sets it) ----
    void setToday(CalendarDate day) { today_ = day; }
    CalendarDate today() const { return today_; }

    // ---- input (design units) ----
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void cancel(float x, float y);
    void tap(float x, float y);  // down, one frame, up
    void back();                 // back key pressed and released
    // The platform's lifecycle notifications, through the application's own handlers.
    void background();
    void foreground();
    // The three ways a game in play goes behind its pause menu; the background one comes back to
    // the front at once (the frame loop stands still in between anyway).
    enum class PauseWay { Button, BackKey, Background };
    static constexpr PauseWay kPauseWays[] = {PauseWay::Button, PauseWay::BackKey, PauseWay::Background};
    static const char* name(PauseWay how);
    void pauseBy(PauseWay how);

    // ---- scenes ----
    // An empty scene stands in for the level list; mini-game i is pushed over it, as the level
    // list does, so that exit pops back to baseScene().
    LevelLayer* pushLevel(int index);
    eng::Scene* baseScene() const { return base_; }
    eng::Scene* runningScene() const;
    // The mini-game layer of the running scene, or null.
    LevelLayer* level() const;
    // A level whose clock pops up at entry, just entered: waits a second for the clock, taps at
    // firstTap (where a tap does nothing else) and steps until play has started.
    template <class Level>
    Level* beginPlay(Level* entered, eng::Vec2 firstTap) {
        startClockWithTap(entered, firstTap);
        return entered;
    }
    void startClockWithTap(LevelLayer* l, eng::Vec2 firstTap);

    // ---- audio ----
    // Short names ("item1") of every effect started since SetUp, in order.
    std::vector<std::string> effectNames() const;
    int countEffect(const std::string& name) const;
    // Short name of the current music track ("" when none) and its state.
    std::string musicName() const;
    eng::PlayState musicState() const;

    // ---- node look-up ----
    static eng::Sprite* findByPicture(eng::Node* root, const std::string& path);
    static std::vector<eng::Sprite*> findAllByPicture(eng::Node* root, const std::string& path);
    static eng::Label* findLabel(eng::Node* root, const std::string& text);

  private:
    AppDelegate app_;
    eng::Scene* base_ = nullptr;
    CalendarDate today_ = 20270104;
};
