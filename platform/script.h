// Automation scripts: one command a line, run at frame boundaries in order.
//
//   wait N | wait 2.5s          advance N frames / whole frames for that time (1/60 s each)
//   down X Y | move X Y | up X Y | cancel X Y    touch phases, design units
//   tap X Y                     down, one frame, up
//   back                        back key pressed and released at the same boundary
//   key back down | key back up
//   background | foreground     the application's lifecycle notifications
//   screenshot F.png | dump F.json | quit
//
// '#' starts a comment (at the start of a line or after a space). The whole script is parsed
// before anything runs, so a bad line fails the run before it has done anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace platform {

enum class CommandKind : uint8_t {
    Wait,
    Down,
    Move,
    Up,
    Cancel,
    Tap,
    Back,
    KeyBackDown,
    KeyBackUp,
    Background,
    Foreground,
    Screenshot,
    Dump,
    Quit,
};

// One line of a script. A script may hold millions of them (up to 16 MB of text), so a command is
// kept small: file names live beside the commands, in ParsedScript::paths.
struct Command {
    CommandKind kind = CommandKind::Quit;
    int line = 0;         // 1-based line in the script
    uint32_t frames = 0;  // Wait; at most 100000000
    uint32_t path = 0;    // Screenshot, Dump: index into the script's paths
    eng::Vec2 point;      // touch commands, design units
};

struct ScriptError {
    int line = 0;  // 0 when the file itself could not be read
    std::string message;
    std::string text() const;  // "script:LINE: message"
};

struct ParsedScript {
    std::vector<Command> commands;
    std::vector<std::string> paths;    // the file names of screenshot and dump commands
    std::optional<ScriptError> error;  // set: commands is empty
    // The file a screenshot or dump names; "" for other commands.
    const std::string& pathOf(const Command& c) const;
};

// Frames a duration in seconds spans under 1/60 s frames, rounded to the nearest whole frame.
uint64_t framesForSeconds(double seconds);

ParsedScript parseScript(const std::string& text);
// Reads and parses a file; an unreadable file is "script:0: cannot read FILE".
ParsedScript loadScript(const std::string& path);

// What a running script acts on: the runner implements it over the director and the runtime.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual void touchDown(eng::Vec2 p) = 0;
    virtual void touchMove(eng::Vec2 p) = 0;
    virtual void touchUp(eng::Vec2 p) = 0;
    virtual void touchCancel(eng::Vec2 p) = 0;
    virtual void backKey(bool down) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void screenshot(const std::string& path) = 0;
    virtual void dump(const std::string& path) = 0;
    virtual void quit() = 0;
};

// Plays a parsed script against a host, one frame boundary at a time.
class ScriptRunner {
  public:
    ScriptRunner() = default;
    explicit ScriptRunner(ParsedScript parsed);

    // Runs every command due at this boundary, stopping at the first that spans frames (a wait,
    // the frame inside a tap) or after quit.
    void runBoundary(ScriptHost& host);
    // Tells the runner that one frame was stepped since the last boundary.
    void frameStepped();
    // Every command has run and no wait is pending.
    bool finished() const { return next_ >= script_.commands.size() && pendingFrames_ == 0; }

  private:
    void runCommand(const Command& c, ScriptHost& host);

    ParsedScript script_;
    size_t next_ = 0;
    uint64_t pendingFrames_ = 0;
    bool tapDown_ = false;  // the current tap's touch is down; its up follows one frame later
    bool quit_ = false;
};

}  // namespace platform
