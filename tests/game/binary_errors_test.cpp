// The game binary's answers to help, version, bad flags and bad scripts: messages, exit status,
// and that a bad script fails before anything has run.
#include <algorithm>

#include "tests/game/binary_support.h"

using namespace binary_test;

class BinaryErrors : public BinaryFixture {};

TEST_F(BinaryErrors, HelpAndVersionGoToStdoutAndSucceed) {
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tinymeadow"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--level N"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // A search that may only match at position 0 is a prefix test: the output must begin with the
    // name and a space, while the version after it is left open.
    EXPECT_EQ(version.out.rfind("tinymeadow ", 0), 0u) << version.out;
    EXPECT_EQ(version.err, "");
}

TEST_F(BinaryErrors, BadFlagsNameTheFlagOnOneLineAndExitWithTwo) {
    const struct {
        std::vector<std::string> args;
        // Text that must appear somewhere in the error line. The two --level cases, a rejected
        // value and a missing one, both have to name the flag.
        const char* named;
    } cases[] = {
        {{"--bogus"}, "'--bogus'"},         {{"--level", "15"}, "--level"},
        {{"--level"}, "--level"},           {{"--seed", "-1"}, "--seed"},
        {{"--window", "1280"}, "--window"}, {{"--resources", "no-such-dir"}, "--resources"},
        {{"--headless=1"}, "--headless"},   {{"stray"}, "'stray'"},
    };
    for (const auto& c : cases) {
        // Both --level cases get this same label, so the error text printed on failure is what
        // tells them apart.
        SCOPED_TRACE(c.args[0]);
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("try --help"), std::string::npos) << r.err;
        // Exactly one newline: an unfinished line counts 0 and a usage text printed after the
        // message counts more, so both fail.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(BinaryErrors, BadScriptStopsWithLineAndMessageBeforeAnythingRuns) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"dump early.json\n# fine\n\njump 1 2\n", "script:4: unknown command 'jump'\n"},
        {"dump early.json\nwait soon\n", "script:2: 'soon' is not a whole number of frames\n"},
        {"dump early.json\ntap 60\n", "script:2: tap needs X Y in design units\n"},
        {"dump early.json\nscreenshot shot.jpg\n", "script:2: screenshot needs a file name ending in .png\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = runScript(c.script);
        EXPECT_EQ(r.status, 2);
        // The whole error output is compared, so an extra warning fails too.
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(fs::exists(dir_ / "early.json")) << "a line before the bad one ran";
        EXPECT_FALSE(fs::exists(dir_ / "data")) << "the run got as far as opening the settings";
    }
}

TEST_F(BinaryErrors, UnreadableScriptIsLineZero) {
    // No line has been read when opening fails, hence 0, which no real script line can have.
    const RunResult r = run({"--headless", "--script", "missing.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "script:0: cannot read missing.txt\n");

    // Kernel files that pass for regular ones: one line and status 2, never an abort or a wait
    // (kmsg, readable by root, would wait for the kernel's next message).
    for (const char* path : {"/proc/self/mem", "/proc/self/clear_refs", "/proc/kmsg"}) {
        SCOPED_TRACE(path);
        const RunResult bad = run({"--headless", "--script", path});
        EXPECT_EQ(bad.status, 2) << bad.err;
        // Only the start is compared, leaving room for a reason after the path; the newline count
        // below still holds it to one line.
        EXPECT_EQ(bad.err.rfind(std::string("script:0: cannot read ") + path, 0), 0u) << bad.err;
        EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    }
}
