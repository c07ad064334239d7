#include "app/play_budget.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "app/globals.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/settings.h"

const char* const kDailyMinutesKey = "daily_minutes";
const char* const kPlayedTodayKey = "played_today";
const char* const kPlayedTodayDateKey = "played_today_date";
const char* const kExtraTodayKey = "extra_today";

namespace {

// A killed run loses at most this much counted play; a save is one small atomic file write.
constexpr int kStoreEverySeconds = 15;

// The stored value of key when it is an int; absent: def. Of another type: one warning, def.
int storedInt(const char* key, int def, bool (*valid)(int), const char* expected, const char* meaning) {
    const auto& all = eng::settings().all();
    const auto it = all.find(key);
    if (it == all.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    if (v && valid(*v)) return *v;
    eng::warn(std::string("settings: ") + key + " is not " + expected + "; " + meaning);
    return def;
}

bool isBudget(int m) {
    return m >= PlayBudget::kFewestMinutes && m <= PlayBudget::kMostMinutes;
}
bool isCount(int s) {
    return s >= 0;
}
// Plausible YYYYMMDD numbers; the month and day are not checked further, only compared.
bool isDate(int d) {
    return d >= 10000101 && d <= 99991231;
}

// A game held behind its pause menu pauses its layer; a menu never does.
bool showsPausedLayer(const eng::Scene* scene) {
    for (const eng::Node* child : scene->children())
        if (child->isPaused()) return true;
    return false;
}

}  // namespace

PlayBudget& playBudget() {
    static PlayBudget budget;
    return budget;
}

void PlayBudget::load(CalendarDate today) {
    minutes_ = storedInt(kDailyMinutesKey, 0, isBudget, "a whole number of minutes from 1 to 600",
                         "playing without a daily limit");
    played_ = storedInt(kPlayedTodayKey, 0, isCount, "a whole number of seconds",
                        "counting today's play from zero");
    stored_ = static_cast<int>(played_);
    extra_ = storedInt(kExtraTodayKey, 0, isCount, "a whole number of seconds", "adding no extra time");
    // No date (or a damaged one) with a count: the count is taken as today's, never as a fresh day.
    date_ =
        storedInt(kPlayedTodayDateKey, today, isDate, "a date like 20270104", "taking the count as today's");
    wasCounting_ = false;
    if (today > date_) startDay(today);
}

void PlayBudget::setDailyMinutes(int minutes, CalendarDate today) {
    if (minutes == 0)
        eng::settings().remove(kDailyMinutesKey);
    else
        eng::settings().setInt(kDailyMinutesKey, std::clamp(minutes, kFewestMinutes, kMostMinutes));
    load(today);
}

bool PlayBudget::spent() const {
    return limited() && played_ >= allowedSeconds();
}

bool PlayBudget::counting() const {
    if (_is_pause || !eng::director().isAnimating()) return false;
    const eng::Scene* running = eng::director().runningScene();
    return running && running != rest_ && !showsPausedLayer(running);
}

void PlayBudget::tick(float dt, CalendarDate today) {
    if (!limited()) return;
    if (today > date_) startDay(today);
    const bool now = counting();
    if (now) {
        const bool wasSpent = spent();
        played_ += dt;
        if (spent() != wasSpent || played_ - stored_ >= kStoreEverySeconds) store();
    } else if (wasCounting_) {
        store();  // going to the background or pausing: the process may not come back
    }
    wasCounting_ = now;
}

void PlayBudget::flush() {
    if (limited()) store();
}

void PlayBudget::grantExtraTime() {
    // From now: time played past the budget is not taken out of the fifteen minutes.
    const int over = static_cast<int>(std::ceil(played_)) - minutes_ * 60;
    extra_ = std::max(extra_, over) + kExtraSeconds;
    store();
}

void PlayBudget::startDay(CalendarDate today) {
    date_ = today;
    played_ = 0;
    extra_ = 0;
    if (limited()) store();
}

void PlayBudget::store() {
    stored_ = static_cast<int>(played_);
    eng::Settings& s = eng::settings();
    s.setInt(kPlayedTodayDateKey, date_);
    s.setInt(kPlayedTodayKey, stored_);
    s.setInt(kExtraTodayKey, extra_);
}

eng::Scene* PlayBudget::makeRestScene() {
    if (!makeRest_) return nullptr;
    if (!releaseListener_) {
        releaseListener_ = eng::director().addSceneReleasedListener([this](const eng::Scene& s) {
            if (&s == rest_) rest_ = nullptr;
        });
    }
    rest_ = makeRest_();
    return rest_;
}

eng::Scene* restSceneIfPlayIsOver() {
    return playBudget().spent() ? playBudget().makeRestScene() : nullptr;
}
