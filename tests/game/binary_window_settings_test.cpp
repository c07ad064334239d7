// The child lock and full-screen memory across runs of the game binary, through the real settings
// file: what each form of --child-lock stores, and what an old or hand-edited file gives.
#include <cstdlib>
#include <optional>

#include "tests/game/binary_support.h"

using namespace binary_test;

class BinaryWindowSettings : public BinaryFixture {
  protected:
    fs::path settingsFile() const { return dir_ / "data/settings.json"; }
    Json stored() { return readJson(settingsFile()); }
    RunResult runWith(std::vector<std::string> flags) { return runScript("wait 2\n", std::move(flags)); }
};

TEST_F(BinaryWindowSettings, OnAndOffAreStoredAndTheBareFlagLocksOneRunOnly) {
    const struct {
        std::vector<std::string> flags;
        bool childLockAfter;
    } runs[] = {
        {{"--child-lock=on"}, true},
        {{}, true},  // a later start keeps it
        {{"--child-lock", "off"}, false},
        {{"--child-lock"}, false},  // this run only: the stored choice stays
        {{"--child-lock", "on"}, true},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(::testing::PrintToString(r.flags));
        const RunResult result = runWith(r.flags);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(stored()["child_lock"], r.childLockAfter);
    }
    EXPECT_FALSE(stored().contains("fullscreen")) << "headless runs store no full screen";
}

// Without a display the run stops at once (status 1), and a lock asked for on the command line is
// not stored: a later start from the desktop opens as it did before.
TEST_F(BinaryWindowSettings, ARunThatCannotOpenItsWindowStoresNoLock) {
    struct SavedEnv {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"SDL_VIDEODRIVER", {}}, {"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}};
    for (SavedEnv& e : saved)
        if (const char* v = std::getenv(e.name)) e.value = v;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const RunResult r = run({"--data-dir", (dir_ / "data").string(), "--child-lock=on"});
    for (const SavedEnv& e : saved)
        if (e.value)
            setenv(e.name, e.value->c_str(), 1);
        else
            unsetenv(e.name);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_TRUE(!fs::exists(settingsFile()) || !stored().contains("child_lock")) << readFile(settingsFile());
}

// A file from before these keys, and one with a value a hand edit got wrong: the game starts, the
// wrong value is named on one line, and the rest of the file still counts.
TEST_F(BinaryWindowSettings, OldAndHandEditedFilesStartTheGame) {
    const struct {
        const char* file;
        const char* warning;  // "" for none
    } cases[] = {
        {R"({"Tivmusicon": false})", ""},
        {R"({"Tivmusicon": false, "child_lock": 1})", "\"child_lock\" should be true or false, not 1"},
        {R"({"Tivmusicon": false, "fullscreen": "yes"})", "\"fullscreen\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(dir_ / "data");
        fs::create_directories(dir_ / "data");
        writeFile(settingsFile(), c.file);
        const Json d = dumpAfter("wait 2\ndump d.json\n", "d.json");
        ASSERT_TRUE(d.is_object());
        EXPECT_EQ(d["globals"]["isMusicOn"], false);
        const RunResult again = runWith({});
        EXPECT_EQ(again.status, 0);
        if (*c.warning) {
            EXPECT_NE(again.err.find(c.warning), std::string::npos) << again.err;
            EXPECT_EQ(std::count(again.err.begin(), again.err.end(), '\n'), 1) << again.err;
        } else {
            EXPECT_EQ(again.err, "");
        }
    }
}

// The volume flags are stored like --child-lock=on, and a later start without them keeps them.
TEST_F(BinaryWindowSettings, VolumeFlagsAreStoredForLaterRuns) {
    const struct {
        std::vector<std::string> flags;
        int musicAfter, soundAfter;
    } runs[] = {
        {{"--music-volume", "25", "--sound-volume=80"}, 25, 80},
        {{}, 25, 80},
        {{"--sound-volume", "0"}, 25, 0},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(::testing::PrintToString(r.flags));
        const RunResult result = runWith(r.flags);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(stored()["music_volume"], r.musicAfter);
        EXPECT_EQ(stored()["sound_volume"], r.soundAfter);
    }
    const RunResult bad = runWith({"--music-volume", "loud"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(stored()["music_volume"], 25) << "a rejected flag stores nothing";
}

// Under the child lock Escape (the back key) held on the main menu for five seconds quits nothing:
// the run reaches the end of its script and writes the dump there.
TEST_F(BinaryWindowSettings, UnderTheChildLockEscapeHeldForFiveSecondsDoesNotQuit) {
    const Json d =
        dumpAfter("wait 2\nkey back down\nwait 5s\ndump d.json\nkey back up\n", "d.json", {"--child-lock"});
    ASSERT_TRUE(d.is_object()) << "the game quit before the dump";
    EXPECT_GE(d["frame"].get<int>(), 300);
    EXPECT_EQ(d["scenes"], Json::array({"MainMenuScene"}));
    fs::remove(dir_ / "d.json");
    const RunResult unlocked = runScript("wait 2\nkey back down\nwait 5s\ndump d.json\n");
    EXPECT_EQ(unlocked.status, 0) << unlocked.err;
    EXPECT_FALSE(fs::exists(dir_ / "d.json")) << "without the lock the same hold quits within a second";
}
