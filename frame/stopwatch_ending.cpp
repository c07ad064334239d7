/*
 * Keeps no state of its own. showTimeForCounting hands control back to the level through
 * thenCount, the level then passes its own seconds and score to countStep tick by tick, and
 * panelAfterCount follows once that returns true.
 */
#include "frame/stopwatch_ending.h"

#include <cstdio>

#include "engine/actions.h"
#include "frame/LevelLayer.h"

namespace stopwatch {
namespace {

const char* const kFont = "fonts/bambina.ttf";
const eng::Vec2 kTimeAtWin{640, 484};
const eng::Vec2 kResultAt{640, 284};
constexpr float kResultFontSize = 45;
constexpr float kGrow = 1.8f;
constexpr float kGrowTime = 1.5f;
constexpr float kPauseBeforeCount = 1;
constexpr int kCountStep = 20;                          // seconds (and points) per counting tick
constexpr int kLastWholeStep = kHour - kCountStep - 1;  // above this only what is left of the hour moves
constexpr float kPanelDelay = 2;

}  // namespace

std::string formatClock(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

eng::Label* showTimeForCounting(LevelLayer& level, std::function<void()> thenCount) {
    using namespace eng::act;
    level.score_label->runAction(scaleTo(kGrowTime, kGrow));
    level.score_label->runAction(
        sequence(moveTo(kGrowTime, kTimeAtWin), delay(kPauseBeforeCount), callFunc(std::move(thenCount))));
    eng::Label* result = level.add(eng::Label::createWithTTF("00:00", kFont, kResultFontSize));
    result->setTextColor({255, 0, 0, 255});
    result->setScale(0);
    result->setPosition(kResultAt);
    result->runAction(scaleTo(kGrowTime, kGrow));
    return result;
}

// Starting from 3550 seconds and 0 points, the ticks give 3570/20, 3590/40 and 3600/50, and 50 is
// 3600 - 3550. At exactly 3580 the last 20 take the final branch, so a full hour is always
// reported as true.
bool countStep(int& seconds, int& score) {
    if (seconds <= kLastWholeStep) {
        seconds += kCountStep;
        score += kCountStep;
        return false;
    }
    score += kHour - seconds;
    seconds = kHour;
    return true;
}

void panelAfterCount(LevelLayer& level) {
    using namespace eng::act;
    // The callback holds the level by reference, so the level must still exist when the delay runs
    // out.
    level.score_label->runAction(sequence(delay(kPanelDelay), callFunc([&level] { level.lev_success(); })));
}

}  // namespace stopwatch
