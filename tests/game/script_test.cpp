// Script parsing (every command form, comments, line numbers, each kind of bad line) and the
// runner's timing of commands at frame boundaries.
#include "platform/script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using platform::Command;
using platform::CommandKind;
using platform::parseScript;

// A row spells out every compared field, so the 0, {} and "" entries also check that a kind leaves
// alone the fields it has no use for.
TEST(ScriptParse, EachCommandForm) {
    // Times turn into frames at 60 a second, rounded to the nearest: 2.5 s gives 150, and 0.005 s
    // is 0.3 of a frame and gives 0. The two tap rows also cover leading blanks, a tab between
    // words, a trailing comment, an exponent, and the carriage return left at the end of a line in
    // a file with CRLF line ends.
    const struct {
        const char* line;
        CommandKind kind;
        uint64_t frames;
        eng::Vec2 point;
        const char* path;
    } cases[] = {
        {"wait 10", CommandKind::Wait, 10, {}, ""},
        {"wait 0", CommandKind::Wait, 0, {}, ""},
        {"wait 2.5s", CommandKind::Wait, 150, {}, ""},
        {"wait 0.01s", CommandKind::Wait, 1, {}, ""},  // 0.6 frames rounds to one
        {"wait 0.005s", CommandKind::Wait, 0, {}, ""},
        {"wait 0s", CommandKind::Wait, 0, {}, ""},
        {"down 1.5 -2", CommandKind::Down, 0, {1.5f, -2}, ""},
        {"move 640 384", CommandKind::Move, 0, {640, 384}, ""},
        {"up 0 0", CommandKind::Up, 0, {0, 0}, ""},
        {"cancel 1280 768", CommandKind::Cancel, 0, {1280, 768}, ""},
        {"  tap\t60 706   # the music switch", CommandKind::Tap, 0, {60, 706}, ""},
        {"tap 1e2 2\r", CommandKind::Tap, 0, {100, 2}, ""},
        {"back", CommandKind::Back, 0, {}, ""},
        {"key back down", CommandKind::KeyBackDown, 0, {}, ""},
        {"key back up", CommandKind::KeyBackUp, 0, {}, ""},
        {"background", CommandKind::Background, 0, {}, ""},
        {"foreground", CommandKind::Foreground, 0, {}, ""},
        {"screenshot out/menu shot.PNG", CommandKind::Screenshot, 0, {}, "out/menu shot.PNG"},
        {"dump d#1.json", CommandKind::Dump, 0, {}, "d#1.json"},  // '#' inside a word is no comment
        {"dump /tmp/d.json # why", CommandKind::Dump, 0, {}, "/tmp/d.json"},
        {"quit", CommandKind::Quit, 0, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const platform::ParsedScript s = parseScript(c.line);
        // The streamed text is evaluated only when the assertion fails, so error is dereferenced
        // only while it is set.
        ASSERT_FALSE(s.error) << s.error->text();
        // This has to stop the test on failure, because the next line takes element 0 without a
        // check.
        ASSERT_EQ(s.commands.size(), 1u);
        const Command& cmd = s.commands[0];
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.frames, c.frames);
        EXPECT_EQ(cmd.point, c.point);
        // The path is looked up through the parsed script, so a command alone is not enough to get
        // at it.
        EXPECT_EQ(s.pathOf(cmd), c.path);
        EXPECT_EQ(cmd.line, 1);
    }
}

TEST(ScriptParse, CommentsAndBlankLinesCountForLineNumbers) {
    // Counted from 1, the lines are: comment, empty, blanks, wait, indented comment, tap, a bare
    // '#', quit. That puts the three commands on 4, 6 and 8. The last line has no newline after it
    // and must still be read.
    const platform::ParsedScript s = parseScript("# start\n\n   \nwait 1\n\t# note\ntap 1 2\n#\nquit");
    ASSERT_FALSE(s.error);
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].line, 4);
    EXPECT_EQ(s.commands[1].line, 6);
    EXPECT_EQ(s.commands[2].line, 8);
    EXPECT_TRUE(parseScript("").commands.empty());
}

TEST(ScriptParse, BadLinesGiveLineAndMessage) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"jump 1 2", "script:1: unknown command 'jump'"},
        {"Wait 1", "script:1: unknown command 'Wait'"},
        {"wait", "script:1: wait needs one frame count or a time like 2.5s"},
        {"wait 1 2", "script:1: wait needs one frame count or a time like 2.5s"},
        {"wait -1", "script:1: '-1' is not a whole number of frames"},
        {"wait 1.5", "script:1: '1.5' is not a whole number of frames"},
        {"wait s", "script:1: 's' is not a whole number of frames"},
        {"wait -1s", "script:1: '-1s' is not a time like 2.5s"},
        {"wait 2.5ms", "script:1: '2.5ms' is not a time like 2.5s"},
        {"wait infs", "script:1: 'infs' is not a time like 2.5s"},
        {"wait 100000001", "script:1: wait of more than 100000000 frames"},
        {"wait 1e9s", "script:1: wait of more than 100000000 frames"},
        {"tap 1", "script:1: tap needs X Y in design units"},
        {"down 1 2 3", "script:1: down needs X Y in design units"},
        {"move a 2", "script:1: 'a' is not a number"},
        {"up 1 nan", "script:1: 'nan' is not a number"},
        {"cancel 1 2,", "script:1: '2,' is not a number"},
        {"key menu down", "script:1: key needs 'back down' or 'back up'"},
        {"key back", "script:1: key needs 'back down' or 'back up'"},
        {"back now", "script:1: back takes no arguments"},
        {"quit 0", "script:1: quit takes no arguments"},
        {"screenshot", "script:1: screenshot needs a file name ending in .png"},
        {"screenshot shot.jpg", "script:1: screenshot needs a file name ending in .png"},
        {"dump", "script:1: dump needs a file name"},
        {"dump # nothing", "script:1: dump needs a file name"},
        // Many waits that each pass the limit on their own may not pass it together.
        {"wait 60000000\ntap 1 2\nwait 40000001\n", "script:3: waits add up to more than 100000000 frames"},
        // Only the first bad line is reported, with its own number.
        {"wait 1\n\n# c\ntap 1 2 3\nbogus\n", "script:4: tap needs X Y in design units"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const platform::ParsedScript s = parseScript(c.script);
        ASSERT_TRUE(s.error);
        EXPECT_EQ(s.error->text(), c.error);
        // Commands read before the bad line are dropped too: in the last row 'wait 1' is good, yet
        // the list must come back empty.
        EXPECT_TRUE(s.commands.empty()) << "nothing of a bad script may run";
    }
}

TEST(ScriptParse, UnreadableFileIsLineZero) {
    // Line numbers start at 1, so 0 marks an error of the file as a whole rather than of a line in
    // it.
    const std::string missing = "/no/such/dir/script.txt";
    const platform::ParsedScript s = platform::loadScript(missing);
    ASSERT_TRUE(s.error);
    EXPECT_EQ(s.error->text(), "script:0: cannot read " + missing);

    // Directories and endless devices are refused at once instead of being read for ever.
    for (const std::string path :
         {std::filesystem::temp_directory_path().string(), std::string("/dev/zero")}) {
        // The ending ': not a regular file' tells this refusal from the missing file above, whose
        // message stops after the path.
        const platform::ParsedScript bad = platform::loadScript(path);
        ASSERT_TRUE(bad.error) << path;
        EXPECT_EQ(bad.error->text(), "script:0: cannot read " + path + ": not a regular file");
    }
}

// Files of /proc pass for regular files but say they are empty, then give data, errors or nothing
// at all: each is one line naming the file, never a stream exception or a wait.
TEST(ScriptParse, FilesWhoseSizeIsNotKnownOrThatFailToReadAreRefused) {
    for (const char* path : {"/proc/self/mem", "/proc/self/pagemap", "/proc/self/clear_refs",
                             "/proc/self/attr/current", "/proc/self/status"}) {
        SCOPED_TRACE(path);
        const platform::ParsedScript bad = platform::loadScript(path);
        ASSERT_TRUE(bad.error);
        // Searching with rfind from position 0 can match only at the start, so this is a prefix
        // test. The reason after the colon is left open, as it may differ from file to file.
        EXPECT_EQ(bad.error->text().rfind(std::string("script:0: cannot read ") + path + ": ", 0), 0u)
            << bad.error->text();
        EXPECT_EQ(bad.error->text().find('\n'), std::string::npos);
    }
    // A file that really is empty is an empty script.
    const std::string empty =
        std::filesystem::temp_directory_path() / ("tm-empty-script-" + std::to_string(::getpid()));
    // Opening the stream for output creates the file and nothing is written to it. The process id
    // in the name keeps test runs going on at the same time from sharing one file.
    std::ofstream(empty).close();
    const platform::ParsedScript none = platform::loadScript(empty);
    EXPECT_FALSE(none.error);
    EXPECT_TRUE(none.commands.empty());
    std::filesystem::remove(empty);
}

TEST(ScriptParse, AByteOrderMarkIsSkipped) {
    // The three bytes are the UTF-8 byte order mark. A hex escape in C++ takes in every hex digit
    // that follows, so the text after \xBF must not start with one: 'wait' is fine, while 'back'
    // or 'down' would lose its first letter to the escape.
    const platform::ParsedScript s = parseScript("\xEF\xBB\xBFwait 2\nquit\n");
    ASSERT_FALSE(s.error) << s.error->text();
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].frames, 2u);
}

namespace {

// Records what the runner asked for, tagged with the boundary it happened at.
class RecordingHost : public platform::ScriptHost {
  public:
    // The class never advances this itself; play() counts it up, and a test that drives the runner
    // by hand leaves it at 0.
    int boundary = 0;
    std::vector<std::string> log;

    void touchDown(eng::Vec2 p) override { add("down", p); }
    void touchMove(eng::Vec2 p) override { add("move", p); }
    void touchUp(eng::Vec2 p) override { add("up", p); }
    void touchCancel(eng::Vec2 p) override { add("cancel", p); }
    // Press and release arrive through the same call, so the log gives them different names to
    // keep their order visible.
    void backKey(bool down) override { add(down ? "back-down" : "back-up"); }
    void background() override { add("background"); }
    void foreground() override { add("foreground"); }
    void screenshot(const std::string& path) override { add("screenshot " + path); }
    void dump(const std::string& path) override { add("dump " + path); }
    void quit() override { add("quit"); }

  private:
    // Entries read like '2: move 3 4', boundary first, so a single comparison checks both the
    // order and the timing.
    void add(const std::string& what) { log.push_back(std::to_string(boundary) + ": " + what); }
    void add(const std::string& what, eng::Vec2 p) {
        // A stream prints whole floats without decimals, so 3.0f is logged as '3'; std::to_string
        // would give '3.000000'.
        std::ostringstream s;
        s << what << " " << p.x << " " << p.y;
        add(s.str());
    }
};

// Plays the script as the frame loop does, for at most maxFrames frames.
std::vector<std::string> play(const std::string& text, int maxFrames = 100) {
    const platform::ParsedScript parsed = parseScript(text);
    // The ASSERT macros return without a value, so they cannot be used in a function that returns
    // one. A parse error is therefore noted and the run goes on.
    EXPECT_FALSE(parsed.error);
    platform::ScriptRunner runner(parsed);
    RecordingHost host;
    // Boundary 0 comes before the first frame, so a limit of 100 allows boundaries 0 to 100. The
    // limit also ends a script whose waits are longer than the test expects.
    for (; host.boundary <= maxFrames && !runner.finished(); ++host.boundary) {
        runner.runBoundary(host);
        // This looks at the log only after the whole boundary has run, so it cannot hide commands
        // the runner carries out after quit within the same boundary.
        if (!host.log.empty() && host.log.back().find("quit") != std::string::npos) break;
        // Waits run down by stepped frames, so this call must follow each boundary; without it a
        // script would stay at its first wait.
        runner.frameStepped();
    }
    return host.log;
}

}  // namespace

TEST(ScriptRunner, CommandsRunAtFrameBoundariesInOrder) {
    // The wait of 2 moves everything after it to boundary 2. The tap presses there and releases
    // one boundary later, which holds back the commands behind it until 3. Back presses and
    // releases within one boundary, and 'wait 0' costs nothing, so all the rest lands on 3.
    EXPECT_EQ(
        play("down 1 2\nwait 2\nmove 3 4\ntap 5 6\nback\nkey back down\nwait 0\ndump d.json\n"
             "screenshot s.png\nbackground\nforeground\ncancel 7 8\nup 9 9\n"),
        (std::vector<std::string>{"0: down 1 2", "2: move 3 4", "2: down 5 6", "3: up 5 6", "3: back-down",
                                  "3: back-up", "3: back-down", "3: dump d.json", "3: screenshot s.png",
                                  "3: background", "3: foreground", "3: cancel 7 8", "3: up 9 9"}));
}

TEST(ScriptRunner, WaitInSecondsIsWholeFrames) {
    // The larger limit is needed because the default of 100 frames would end the run before
    // boundary 150.
    EXPECT_EQ(play("wait 2.5s\nquit\n", 1000), (std::vector<std::string>{"150: quit"}));
}

TEST(ScriptRunner, NothingRunsAfterQuit) {
    // The dump shares boundary 1 with quit, so it is the runner itself that must stop there; the
    // loop in play() ends too late to prevent it.
    EXPECT_EQ(play("tap 1 1\nquit\ndump late.json\n"),
              (std::vector<std::string>{"0: down 1 1", "1: up 1 1", "1: quit"}));
}

TEST(ScriptRunner, FinishedOnlyOnceTheLastWaitHasPassed) {
    // A runner built without a script has nothing left to do and counts as finished before any
    // boundary.
    platform::ScriptRunner empty;
    EXPECT_TRUE(empty.finished());

    platform::ScriptRunner runner(parseScript("wait 3\n"));
    RecordingHost host;
    for (int frame = 0; frame < 3; ++frame) {
        runner.runBoundary(host);
        // At boundaries 0, 1 and 2 the wait still has 3, 2 and 1 frames to go, so having no
        // command left to start is not enough to be finished.
        EXPECT_FALSE(runner.finished()) << frame;
        runner.frameStepped();
    }
    runner.runBoundary(host);
    EXPECT_TRUE(runner.finished());
    EXPECT_TRUE(host.log.empty());
}
