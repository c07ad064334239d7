// How a run opens its window: full screen or not, child lock or not. Both come from the flags and
// the settings file, which keeps F11's last choice and the child lock between runs.
//
//   full screen  --fullscreen (this run), else the stored "fullscreen"; always with the lock
//   child lock   --child-lock (this run), --child-lock=on|off (stored), else the stored "child_lock"
//
// Headless runs have no window: they never start full screen, but keep the lock's other rules.
#pragma once

#include "platform/cli.h"

namespace platform {

constexpr const char* kFullscreenKey = "fullscreen";
constexpr const char* kChildLockKey = "child_lock";

struct WindowChoices {
    bool fullscreen = false;
    bool childLock = false;
};

// Reads the open settings store. A stored value that is not true or false gives one warning line
// and reads as off.
WindowChoices chooseWindow(const Options& o);

// Writes --child-lock=on|off into the settings store; called once the run has started, so a run
// that cannot open its window leaves the stored lock as it was.
void rememberChildLock(const Options& o);

// F11's choice, kept for the next start.
void rememberFullscreen(bool on);

}  // namespace platform
