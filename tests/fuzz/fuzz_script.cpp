// libFuzzer target for the script reader: any text must parse without a crash or a sanitizer
// report, a parse either fails with nothing to run or gives commands that play to the end.
//
//   fuzz_script -runs=20000 CORPUS_DIR
//
// Checked for every input:
// - an error names a line of the text (1 to the number of lines) and leaves no commands;
// - commands carry the line they came from, in order, and touches carry finite coordinates;
// - a script without long waits plays through a runner to its end, each touch phase arriving
//   at the host.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/script.h"

namespace {

using platform::Command;
using platform::CommandKind;

// Scripts longer than this many frames are only parsed, not played.
constexpr uint64_t kMaxPlayedFrames = 10000;

class CountingHost : public platform::ScriptHost {
  public:
    void touchDown(eng::Vec2) override { ++calls; }
    void touchMove(eng::Vec2) override { ++calls; }
    void touchUp(eng::Vec2) override { ++calls; }
    void touchCancel(eng::Vec2) override { ++calls; }
    void backKey(bool) override { ++calls; }
    void background() override { ++calls; }
    void foreground() override { ++calls; }
    void screenshot(const std::string&) override { ++calls; }
    void dump(const std::string&) override { ++calls; }
    void quit() override { ++calls; }
    uint64_t calls = 0;
};

int countLines(const std::string& text) {
    int lines = 0;
    for (char c : text)
        if (c == '\n') ++lines;
    return lines + (text.empty() || text.back() == '\n' ? 0 : 1);
}

bool isTouch(CommandKind k) {
    return k == CommandKind::Down || k == CommandKind::Move || k == CommandKind::Up ||
           k == CommandKind::Cancel || k == CommandKind::Tap;
}

// Host calls a command makes when it runs: tap and back are two each, a wait none.
uint64_t expectedCalls(const Command& c) {
    if (c.kind == CommandKind::Wait) return 0;
    if (c.kind == CommandKind::Tap || c.kind == CommandKind::Back) return 2;
    return 1;
}

void play(const platform::ParsedScript& parsed) {
    const std::vector<Command>& commands = parsed.commands;
    uint64_t frames = 0, calls = 0;
    for (const Command& c : commands) {
        frames += c.kind == CommandKind::Wait ? c.frames : c.kind == CommandKind::Tap ? 1 : 0;
        if (frames > kMaxPlayedFrames) return;
        calls += expectedCalls(c);
        if (c.kind == CommandKind::Quit) break;
    }
    CountingHost host;
    platform::ScriptRunner runner(parsed);
    for (uint64_t f = 0; f <= frames + 1 && !runner.finished(); ++f) {
        runner.runBoundary(host);
        runner.frameStepped();
    }
    runner.runBoundary(host);
    if (host.calls != calls) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const platform::ParsedScript parsed = platform::parseScript(text);
    const int lines = countLines(text);
    if (parsed.error) {
        if (!parsed.commands.empty() || parsed.error->line < 1 || parsed.error->line > lines) std::abort();
        return 0;
    }
    int previousLine = 0;
    for (const Command& c : parsed.commands) {
        if (c.line <= previousLine || c.line > lines) std::abort();
        previousLine = c.line;
        if (isTouch(c.kind) && !(std::isfinite(c.point.x) && std::isfinite(c.point.y))) std::abort();
    }
    play(parsed);
    return 0;
}
