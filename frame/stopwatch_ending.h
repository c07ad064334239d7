// The ending shared by the games whose counter is a stopwatch ("00:00", seconds up to an hour):
// the time grows and rises to the middle, the points (the seconds left of the hour) appear under
// it and are counted up 20 at a time, and the panel follows two seconds later.
//
//   void MyLevel::timer_on_win() { result_label = stopwatch::showTimeForCounting(*this, [this] { ... }); }
//   void MyLevel::countTick(float) { if (stopwatch::countStep(seconds, score))
//   stopwatch::panelAfterCount(*this); }
#pragma once

#include <functional>
#include <string>

#include "engine/label.h"

class LevelLayer;

namespace stopwatch {

constexpr int kHour = 3600;  // seconds: where the stopwatch stops, and the most points

// "%02d:%02d" minutes and seconds.
std::string formatClock(int seconds);

// Grows the level's counter and moves it to the middle, and adds the result label (points, "%04d")
// growing under it; after the growth and a pause of a second, thenCount runs.
eng::Label* showTimeForCounting(LevelLayer& level, std::function<void()> thenCount);

// One counting tick: 20 seconds move into the score; the last one moves only what is left to the
// hour, so the score ends at the hour less the time taken. True once the hour is full.
bool countStep(int& seconds, int& score);

// The panel (lev_success) two seconds after the count.
void panelAfterCount(LevelLayer& level);

}  // namespace stopwatch
