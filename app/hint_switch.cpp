#include "app/hint_switch.h"

#include <variant>

#include "engine/assets.h"
#include "engine/settings.h"

const char* const kHintsKey = "hints";

namespace {
bool offForRun = false;
}

void setHintsOffForRun(bool off) {
    offForRun = off;
}

// A hand-edited value that is not a bool ("yes", 0) reads as the default, with one warning.
bool hintsEnabled() {
    if (offForRun) return false;
    const auto& stored = eng::settings().all();
    const auto it = stored.find(kHintsKey);
    if (it == stored.end()) return true;
    if (const bool* on = std::get_if<bool>(&it->second)) return *on;
    eng::warnOnce("settings: \"hints\" is not true or false; showing hints");
    return true;
}
