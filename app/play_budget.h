// The play time a parent allows each day, and the time played so far today.
//
// A parent stores a budget of 1-600 minutes ("daily_minutes"); without one there is no limit and
// nothing is counted. What counts is time with a game or a menu on screen in the foreground: not
// while the application is in the background, not while the running scene's layer is paused (a
// game held behind its pause menu), and not on the resting scene. Whoever runs frames feeds each
// frame's time and the local calendar date to tick(); nothing here reads a clock.
//
//   playBudget().load(20270104);                     // after the settings are open
//   playBudget().tick(dt, 20270104);                 // after every frame step
//   if (eng::Scene* rest = restSceneIfPlayIsOver())  // at a natural point: rest instead
//
// Stored beside the budget, whole seconds, written every 15 s of play and whenever counting stops:
//   "played_today"       seconds played on that day
//   "played_today_date"  that day, as the number YYYYMMDD (20270104)
//   "extra_today"        seconds a grown-up added that day through the parent gate
// A later date starts from zero. A stored date after today (the clock was set back) counts as
// today, so moving the clock never gives more time than the budget.
#pragma once

#include "app/level_registry.h"

namespace eng {
class Scene;
}

// A local calendar day as the number YYYYMMDD: 2027-01-04 is 20270104, so later days are larger.
using CalendarDate = int;

// Settings keys.
extern const char* const kDailyMinutesKey;     // "daily_minutes"
extern const char* const kPlayedTodayKey;      // "played_today"
extern const char* const kPlayedTodayDateKey;  // "played_today_date"
extern const char* const kExtraTodayKey;       // "extra_today"

class PlayBudget {
  public:
    static constexpr int kFewestMinutes = 1;
    static constexpr int kMostMinutes = 600;
    static constexpr int kExtraSeconds = 15 * 60;  // what the right answer at the gate gives

    // Reads the budget and today's count from the settings. A budget that is not a whole number
    // of 1-600 minutes is one warning and no limit; a count that is not a whole number of seconds
    // is one warning and read as nothing played yet.
    void load(CalendarDate today);
    // Stores a new budget (1-600 minutes), or removes it with 0, and reads everything again.
    void setDailyMinutes(int minutes, CalendarDate today);

    // One frame of dt seconds has passed on that day.
    void tick(float dt, CalendarDate today);
    // Writes the count now (the run ends). Nothing is written without a budget.
    void flush();

    bool limited() const { return minutes_ > 0; }
    // The budget is set and today's play has reached it (plus what a grown-up added).
    bool spent() const;
    // Fifteen more minutes of play from now, for today only.
    void grantExtraTime();

    double playedSeconds() const { return played_; }
    int allowedSeconds() const { return minutes_ * 60 + extra_; }
    CalendarDate date() const { return date_; }

    // The scene a rest is spent on, registered by the composition root; the budget makes it, and
    // time on it does not count.
    void registerRestScene(SceneFactory make) { makeRest_ = make; }
    eng::Scene* makeRestScene();

  private:
    bool counting() const;
    void startDay(CalendarDate today);
    void store();

    int minutes_ = 0;    // 0: no budget
    double played_ = 0;  // seconds counted on date_
    int stored_ = 0;     // whole seconds last written
    int extra_ = 0;      // seconds added through the gate on date_
    CalendarDate date_ = 0;
    bool wasCounting_ = false;
    SceneFactory makeRest_ = nullptr;
    eng::Scene* rest_ = nullptr;  // the resting scene while it exists
    int releaseListener_ = 0;
};

PlayBudget& playBudget();

// At a natural point (a game is about to start, the game starts up, a panel has been shown): the
// resting scene when today's play is over, else null.
eng::Scene* restSceneIfPlayIsOver();
