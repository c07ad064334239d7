#include "platform/window_choices.h"

#include <string>
#include <variant>

#include "engine/assets.h"
#include "engine/settings.h"

namespace platform {
namespace {

// A hand-edited file may hold 1 or 0 where true or false belongs. The settings reader has already
// dropped entries of other types with a warning of its own.
bool storedSwitch(const char* key, const char* whenOff) {
    const auto& all = eng::settings().all();
    const auto it = all.find(key);
    if (it == all.end()) return false;
    if (const bool* on = std::get_if<bool>(&it->second)) return *on;
    eng::warn(std::string("settings: \"") + key + "\" should be true or false, not " +
              std::to_string(std::get<int>(it->second)) + "; " + whenOff);
    return false;
}

}  // namespace

WindowChoices chooseWindow(const Options& o) {
    WindowChoices c;
    c.childLock = o.childLock ? *o.childLock : storedSwitch(kChildLockKey, "the child lock is off");
    const bool storedFullscreen = storedSwitch(kFullscreenKey, "the window opens windowed");
    c.fullscreen = !o.headless && (o.fullscreen || storedFullscreen || c.childLock);
    return c;
}

void rememberChildLock(const Options& o) {
    if (o.childLock && o.storeChildLock) eng::settings().setBool(kChildLockKey, *o.childLock);
}

void rememberFullscreen(bool on) {
    eng::settings().setBool(kFullscreenKey, on);
}

}  // namespace platform
