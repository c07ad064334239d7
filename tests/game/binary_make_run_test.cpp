// `make run` where there is no desktop to open a window on: one line for a parent, a failing
// status, no lines of make's own, and nothing built. (The check comes before any other step.)
#include "tests/game/binary_support.h"

using namespace binary_test;

class BinaryMakeRun : public BinaryFixture {
  protected:
    // make run in the source tree with no display, from a plain environment (no outer make's
    // flags); the shell's last line reports make's status.
    RunResult makeRunWithoutDisplay(const std::string& before) {
        const std::string script = "unset DISPLAY WAYLAND_DISPLAY MAKEFLAGS MFLAGS MAKELEVEL; " + before +
                                   " make --no-print-directory -C \"$1\" run BUILD=\"$2\"; echo status=$?";
        return runProgram("/bin/sh", {"-c", script, "sh", TM_SOURCE_DIR, (dir_ / "build").string()},
                          dir_.path());
    }
};

TEST_F(BinaryMakeRun, WithoutADisplayItSaysHowInOneLineAndStops) {
    const RunResult r = makeRunWithoutDisplay("");
    EXPECT_EQ(r.out, "status=130\n") << "stopped as by Ctrl+C, so make adds no error line";
    EXPECT_EQ(r.err.rfind("tinymeadow: no screen to open the game on: run 'make run' in a terminal", 0), 0u)
        << r.err;
    EXPECT_NE(r.err.find("--headless --script FILE"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "build")) << "nothing is built first";
}

// Started with Ctrl+C ignored (in the background), make cannot be stopped quietly: it fails loudly
// rather than going on.
TEST_F(BinaryMakeRun, AMakeThatIgnoresInterruptsStillFails) {
    const RunResult r = makeRunWithoutDisplay("trap '' INT;");
    EXPECT_EQ(r.out, "status=2\n");
    EXPECT_NE(r.err.find("tinymeadow: no screen to open the game on"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "build"));
}
