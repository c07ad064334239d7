// One run of the game: settings, seed, window or offscreen runtime, the application, an optional
// script, and the frame loop.
//
// Frame loop, per frame: poll events -> script commands due at this boundary -> director step ->
// render (-> pacing in the window). Headless frames are exactly 1/60 s and the run ends when the
// script does (after one frame without a script); a window runs on real, capped frame time and
// stays open until it is closed, the game quits, or the script says quit.
#pragma once

#include "engine/runtime.h"
#include "platform/cli.h"
#include "platform/window_choices.h"

namespace platform {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the window or offscreen renderer could not be opened
constexpr int kExitUsage = 2;    // a bad flag or a bad script

// Returns the process exit status.
int run(const Options& options, const char* argv0);

// The runtime's options for a run: window, child lock, icon, asset roots, and F11's choice stored
// in the settings.
eng::RuntimeOptions runtimeOptions(const Options& o, const WindowChoices& window, const char* argv0);

}  // namespace platform
