#include "platform/script.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <system_error>

#include "engine/printable.h"

namespace platform {
namespace {

// A typo such as "wait 60000000000" would otherwise hold a headless run for years.
constexpr uint64_t kMaxWaitFrames = 100000000;
constexpr uint64_t kLargestScriptBytes = 16u << 20;
// 16 MB of "back" lines are 3.4 million commands: at this size about 80 MB, not the 800 MB that
// a file name in every command cost.
static_assert(sizeof(Command) <= 24, "keep a script's commands small");

struct LineParse {
    std::optional<Command> command;  // none for blank and comment lines
    std::string path;                // the file a screenshot or dump names
    std::string error;               // non-empty: the line is bad
};

// Drops a '#' comment that starts the line or follows white space, and a trailing '\r'.
std::string withoutComment(const std::string& line) {
    std::string s = line;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '#' inside a word stays, so "dump a#1" writes to "a#1", while "dump a #1" writes to
        // "a".
        if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) {
            s.resize(i);
            break;
        }
    }
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The text after the first word, trimmed: file names may contain spaces.
std::string restAfterFirstWord(const std::string& s) {
    // Works on the line and not on the split words, which would lose the spacing inside a name:
    // "dump my  file" gives "my  file". With no second word the search ends at npos and the result
    // is "".
    size_t i = s.find_first_not_of(" \t");
    i = s.find_first_of(" \t", i);
    if (i == std::string::npos) return "";
    i = s.find_first_not_of(" \t", i);
    return i == std::string::npos ? "" : s.substr(i);
}

bool parseNumber(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    // The whole word must be used up, so "12px" fails although 12 was read from it. The finite
    // test is needed because from_chars accepts "inf" and "nan".
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool parseWholeNumber(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    // A value too large for 64 bits comes back as an error code and is refused, not wrapped.
    return ec == std::errc() && p == end;
}

bool endsWithPng(const std::string& path) {
    // Needs at least one character before the extension, so ".png" alone and an empty path are
    // refused. Case does not matter: "a.PNG" passes.
    if (path.size() < 5) return false;
    std::string ext = path.substr(path.size() - 4);
    // The cast to unsigned char is required: tolower is undefined for the negative values a plain
    // char can hold in non-ASCII names.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Screenshot and dump keep their file names beside the commands, in ParsedScript::paths.
bool namesAFile(CommandKind kind) {
    return kind == CommandKind::Screenshot || kind == CommandKind::Dump;
}

LineParse ok(Command c, std::string path = "") {
    return LineParse{c, std::move(path), ""};
}

LineParse bad(const std::string& message) {
    return LineParse{std::nullopt, "", message};
}

LineParse parseWait(const std::vector<std::string>& w) {
    if (w.size() != 2) return bad("wait needs one frame count or a time like 2.5s");
    Command c;
    c.kind = CommandKind::Wait;
    const std::string& arg = w[1];
    if (arg.size() > 1 && arg.back() == 's') {
        float seconds = 0;
        if (!parseNumber(arg.substr(0, arg.size() - 1), seconds) || seconds < 0)
            return bad("'" + arg + "' is not a time like 2.5s");
        if (seconds > static_cast<double>(kMaxWaitFrames) / 60)
            return bad("wait of more than 100000000 frames");
        c.frames = static_cast<uint32_t>(framesForSeconds(seconds));
        return ok(c);
    }
    uint64_t frames = 0;
    if (!parseWholeNumber(arg, frames)) return bad("'" + arg + "' is not a whole number of frames");
    if (frames > kMaxWaitFrames) return bad("wait of more than 100000000 frames");
    c.frames = static_cast<uint32_t>(frames);
    return ok(c);
}

LineParse parseTouch(CommandKind kind, const std::vector<std::string>& w) {
    if (w.size() != 3) return bad(w[0] + " needs X Y in design units");
    Command c;
    c.kind = kind;
    if (!parseNumber(w[1], c.point.x)) return bad("'" + w[1] + "' is not a number");
    if (!parseNumber(w[2], c.point.y)) return bad("'" + w[2] + "' is not a number");
    return ok(c);
}

LineParse parseKey(const std::vector<std::string>& w) {
    if (w.size() != 3 || w[1] != "back" || (w[2] != "down" && w[2] != "up"))
        return bad("key needs 'back down' or 'back up'");
    Command c;
    c.kind = w[2] == "down" ? CommandKind::KeyBackDown : CommandKind::KeyBackUp;
    return ok(c);
}

LineParse parseFileCommand(CommandKind kind, const std::vector<std::string>& w, const std::string& line) {
    Command c;
    c.kind = kind;
    std::string path = restAfterFirstWord(line);
    if (kind == CommandKind::Screenshot && !endsWithPng(path))
        return bad("screenshot needs a file name ending in .png");
    if (kind == CommandKind::Dump && path.empty()) return bad("dump needs a file name");
    return ok(c, std::move(path));
}

LineParse parseBare(CommandKind kind, const std::vector<std::string>& w) {
    if (w.size() != 1) return bad(w[0] + " takes no arguments");
    Command c;
    c.kind = kind;
    return ok(c);
}

// Ties a script word to its kind. A new row in one of the tables below is enough for parsing, but
// the kind also needs a case in runBoundary to have an effect.
struct NamedKind {
    const char* word;
    CommandKind kind;
};

const NamedKind kTouchCommands[] = {
    {"down", CommandKind::Down},     {"move", CommandKind::Move}, {"up", CommandKind::Up},
    {"cancel", CommandKind::Cancel}, {"tap", CommandKind::Tap},
};

const NamedKind kBareCommands[] = {
    {"back", CommandKind::Back},
    {"background", CommandKind::Background},
    {"foreground", CommandKind::Foreground},
    {"quit", CommandKind::Quit},
};

LineParse parseLine(const std::string& raw) {
    const std::string line = withoutComment(raw);
    const std::vector<std::string> w = splitWords(line);
    // Blank and comment-only lines give neither command nor error, so parseScript skips them.
    if (w.empty()) return LineParse{};
    const std::string& word = w[0];
    if (word == "wait") return parseWait(w);
    if (word == "key") return parseKey(w);
    if (word == "screenshot") return parseFileCommand(CommandKind::Screenshot, w, line);
    if (word == "dump") return parseFileCommand(CommandKind::Dump, w, line);
    for (const NamedKind& t : kTouchCommands)
        if (word == t.word) return parseTouch(t.kind, w);
    for (const NamedKind& b : kBareCommands)
        if (word == b.word) return parseBare(b.kind, w);
    return bad("unknown command '" + word + "'");
}

// How long a script file may keep the game waiting for its next bytes.
constexpr int kReadTimeoutMs = 2000;

// Waits for fd to have data; false when none came in time.
bool awaitData(int fd) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, kReadTimeoutMs);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

// Reads a whole script: a regular file of at most kLargestScriptBytes whose size the file system
// reports. Files of /proc and /sys say they are empty and then give data, errors or nothing at all
// (kmsg waits for the kernel), and devices and FIFOs never end; all of them are refused, and no
// read waits longer than kReadTimeoutMs. On failure why says why ("" for a name that is not there).
bool readScriptFile(const std::string& path, std::string& text, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) why = std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = true;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ok = false;
    } else if (static_cast<uint64_t>(st.st_size) > kLargestScriptBytes) {
        why = "larger than 16 MB";
        ok = false;
    }
    // One byte more than the stated size shows a file that is longer than it says.
    const size_t expected = ok ? static_cast<size_t>(st.st_size) : 0;
    text.clear();
    if (ok) text.reserve(expected);
    char buf[65536];
    while (ok) {
        if (!awaitData(fd)) {
            why = "no data within 2 s";
            ok = false;
            break;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = errno == EAGAIN ? "no data within 2 s" : std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<size_t>(n) > expected) {
            why = expected == 0 ? "its size is not known" : "it grew while being read";
            ok = false;
        } else {
            text.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}

}  // namespace

std::string ScriptError::text() const {
    // The message quotes words and paths from the file; they must not reach the terminal raw.
    return "script:" + std::to_string(line) + ": " + eng::printable(message);
}

uint64_t framesForSeconds(double seconds) {
    // Rounds to the nearest frame: 0.01 s is 0.6 and gives 1 frame, 0.005 s is 0.3 and gives none.
    return static_cast<uint64_t>(std::llround(seconds * 60.0));
}

const std::string& ParsedScript::pathOf(const Command& c) const {
    static const std::string kNoPath;
    return namesAFile(c.kind) && c.path < paths.size() ? paths[c.path] : kNoPath;
}

ParsedScript parseScript(const std::string& text) {
    ParsedScript out;
    // Editors on some systems save a byte-order mark first; it is not part of the first command.
    const size_t bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int lineNo = 0;
    uint64_t totalWait = 0;
    auto fail = [&out](int line, const std::string& message) {
        out.commands.clear();
        out.paths.clear();
        out.error = ScriptError{line, message};
        return out;
    };
    for (size_t start = bom; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++lineNo;
        LineParse p = parseLine(text.substr(start, end - start));
        start = end + 1;
        if (!p.error.empty()) return fail(lineNo, p.error);
        if (!p.command) continue;
        // Each wait is bounded, and so is their sum: a script may not hold a run for ever.
        totalWait += p.command->frames;
        if (totalWait > kMaxWaitFrames) return fail(lineNo, "waits add up to more than 100000000 frames");
        p.command->line = lineNo;
        if (namesAFile(p.command->kind)) {
            p.command->path = static_cast<uint32_t>(out.paths.size());
            out.paths.push_back(std::move(p.path));
        }
        out.commands.push_back(*p.command);
    }
    out.commands.shrink_to_fit();
    return out;
}

ParsedScript loadScript(const std::string& path) {
    ParsedScript out;
    std::string text, why;
    if (!readScriptFile(path, text, why)) {
        out.error = ScriptError{0, "cannot read " + path + (why.empty() ? "" : ": " + why)};
        return out;
    }
    return parseScript(text);
}

ScriptRunner::ScriptRunner(ParsedScript parsed) : script_(std::move(parsed)) {}

// A tap is its touch down, one frame, then its touch up; a back is the key pressed and released.
void ScriptRunner::runBoundary(ScriptHost& host) {
    while (!quit_ && pendingFrames_ == 0 && next_ < script_.commands.size()) {
        const Command& c = script_.commands[next_];
        if (c.kind == CommandKind::Tap && !tapDown_) {
            host.touchDown(c.point);
            tapDown_ = true;
            pendingFrames_ = 1;
            continue;
        }
        tapDown_ = false;
        ++next_;
        runCommand(c, host);
    }
}

void ScriptRunner::runCommand(const Command& c, ScriptHost& host) {
    switch (c.kind) {
        case CommandKind::Wait:
            pendingFrames_ = c.frames;
            break;
        case CommandKind::Down:
            host.touchDown(c.point);
            break;
        case CommandKind::Move:
            host.touchMove(c.point);
            break;
        case CommandKind::Up:
        case CommandKind::Tap:  // its second half
            host.touchUp(c.point);
            break;
        case CommandKind::Cancel:
            host.touchCancel(c.point);
            break;
        case CommandKind::KeyBackDown:
            host.backKey(true);
            break;
        case CommandKind::KeyBackUp:
            host.backKey(false);
            break;
        case CommandKind::Back:
            host.backKey(true);
            host.backKey(false);
            break;
        case CommandKind::Background:
            host.background();
            break;
        case CommandKind::Foreground:
            host.foreground();
            break;
        case CommandKind::Screenshot:
            host.screenshot(script_.pathOf(c));
            break;
        case CommandKind::Dump:
            host.dump(script_.pathOf(c));
            break;
        case CommandKind::Quit:
            quit_ = true;
            host.quit();
            break;
    }
}

void ScriptRunner::frameStepped() {
    // Stays at zero when no wait is running; a count that went past zero would fail the test in
    // runBoundary and hold up the remaining steps.
    if (pendingFrames_ > 0) --pendingFrames_;
}

}  // namespace platform
