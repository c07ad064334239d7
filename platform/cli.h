// The command line: what a parent, a developer or a test can ask of one run.
//
//   tinymeadow [--level N] [--seed S] [--headless] [--script FILE] [--data-dir DIR] [--resources DIR]
//              [--window WxH] [--fullscreen] [--child-lock[=on|off]] [--mute] [--music-volume N]
//              [--sound-volume N] [--monkey SECONDS] [--daily-minutes N|off] [--no-hints]
//              [--help] [--version]
//
// Every flag that takes a value accepts it as the next argument or after '=' (--level=3).
// --child-lock's value is optional: it is taken after '=', or as the next argument when that is
// "on" or "off".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Options {
    int level = -1;                  // 0-14: open that mini-game over the level list; -1: main menu
    std::optional<uint64_t> seed;    // none: seeded from the clock
    bool headless = false;           // offscreen video, recording audio, 1/60 s frames
    std::string scriptPath;          // empty: no script
    std::string dataDir;             // empty: the default data directory
    std::string resourcesDir;        // empty: only the source tree's resources/ and the pack
    int width = 1280, height = 768;  // window (or headless frame) size in pixels
    bool fullscreen = false;         // this run only; F11's choice is what the settings remember
    // --child-lock: locked for this run; --child-lock=on|off: that, and stored for later runs.
    // None: the stored choice holds.
    std::optional<bool> childLock;
    bool storeChildLock = false;
    bool mute = false;  // music and sound off for this run; the stored switches stay as they are
    // 0-100, stored for later runs as "music_volume" / "sound_volume"; none: the stored value holds.
    std::optional<int> musicVolume, soundVolume;
    bool noHints = false;      // no hint hand this run; the stored "hints" stays as it is
    double monkeySeconds = 0;  // > 0: play at random for that much game time (platform/monkey.h)
    // --daily-minutes: 1-600 stores that daily play-time budget, 0 ("off") removes it. None: the
    // stored budget holds.
    std::optional<int> dailyMinutes;
};

enum class CliAction { Run, Help, Version, Error };

struct CliResult {
    CliAction action = CliAction::Run;
    Options options;
    std::string error;  // one line naming the flag, for CliAction::Error
};

// args excludes the program name.
CliResult parseCommandLine(const std::vector<std::string>& args);

// Full usage text for --help in the user's language (ends with a newline).
std::string usageText();
// "tinymeadow <version>" (--version, -V).
std::string versionText();

}  // namespace platform
