// Whole runs of the game binary: stored switches across runs, --mute, the lifecycle commands,
// the ways a run ends, and byte-identical dumps for the same seed and script.
#include "tests/game/binary_support.h"

using namespace binary_test;

namespace {

// The main menu's music switch, once its 0.2 s entry animation has brought it to (60, 706).
constexpr const char* kTapMusicSwitch = "wait 15\ntap 60 706\nwait 1\n";

bool visibleSprite(const Json& tree, const std::string& picture) {
    const std::vector<Json> found = spritesWithPicture(tree, picture);
    return !found.empty() && found[0]["visible"] == true;
}

}  // namespace

class BinarySession : public BinaryFixture {};

TEST_F(BinarySession, MusicSwitchedOffStaysOffInTheNextRun) {
    const RunResult first = runScript(std::string(kTapMusicSwitch) + "quit\n");
    ASSERT_EQ(first.status, 0) << first.err;

    const Json d = dumpAfter("wait 15\ndump second.json\n", "second.json");
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["globals"]["isMusicOn"], false);
    EXPECT_EQ(d["globals"]["isSoundOn"], true);
    EXPECT_EQ(d["settings"]["Tivmusicon"], false);
    EXPECT_NE(d["audio"]["music"]["state"], "playing");
    EXPECT_TRUE(visibleSprite(d["tree"], "MainMenu/music_off.png"));
    EXPECT_FALSE(visibleSprite(d["tree"], "MainMenu/music_on.png"));
}

TEST_F(BinarySession, MuteSilencesThisRunOnlyAndStoresNothing) {
    const Json muted = dumpAfter("wait 15\ndump muted.json\n", "muted.json", {"--mute"});
    ASSERT_TRUE(muted.is_object());
    EXPECT_EQ(muted["globals"]["isMusicOn"], false);
    EXPECT_EQ(muted["globals"]["isSoundOn"], false);
    EXPECT_NE(muted["audio"]["music"]["state"], "playing");
    EXPECT_EQ(muted["settings"], Json::object());

    const Json next = dumpAfter("wait 15\ndump next.json\n", "next.json");
    ASSERT_TRUE(next.is_object());
    EXPECT_EQ(next["globals"]["isMusicOn"], true);
    EXPECT_EQ(next["audio"]["music"]["state"], "playing");
}

TEST_F(BinarySession, BackgroundStopsTheFrameLoopAndForegroundResumesTheMenuMusic) {
    const Json bg = dumpAfter(
        "wait 15\nbackground\nwait 30\ndump bg.json\nforeground\nwait 1\ndump fg.json\n", "bg.json");
    ASSERT_TRUE(bg.is_object());
    EXPECT_EQ(bg["globals"]["_is_pause"], true);
    EXPECT_EQ(bg["audio"]["music"]["state"], "paused");
    EXPECT_EQ(bg["frame"], 15) << "frames advanced while in the background";

    const Json fg = readJson(dir_ / "fg.json");
    EXPECT_EQ(fg["globals"]["_is_pause"], false);
    EXPECT_EQ(fg["audio"]["music"]["state"], "playing");
    EXPECT_EQ(fg["frame"], 16);
}

TEST_F(BinarySession, RunEndsAtQuitOrWhenTheGameQuitsItself) {
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"quit command", "wait 2\nquit\ndump late.json\n"},
        // Holding the back key about a second on the main menu ends the game.
        {"held back key", "wait 15\nkey back down\nwait 240\ndump late.json\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runScript(c.script);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "late.json")) << "commands ran after the end";
    }
}

// Two runs with one seed and script give the same bytes. Where the scene draws from the shared
// generator (the menu's ray lengths), another seed must change the dump, so the check has teeth.
TEST_F(BinarySession, SameSeedAndScriptGiveByteIdenticalDumps) {
    const struct {
        const char* name;
        std::vector<std::string> extra;
        const char* script;
        bool seedShows;
    } cases[] = {
        {"main menu and the cat",
         {},
         "wait 15\ntap 400 470\nwait 30\ntap 400 470\nwait 0.5s\ndump d.json\n",
         true},
        {"level list drag",
         {},
         "wait 15\ntap 900 404\nwait 20\ndown 640 384\nmove 500 384\nup 500 384\nwait 1s\ndump d.json\n",
         false},
        {"alien attack",
         {"--level", "0"},
         "wait 30\ntap 640 300\nwait 2s\ntap 300 500\nwait 2s\ndump d.json\n",
         false},
        {"pinball physics", {"--level", "7"}, "wait 30\ntap 640 300\nwait 3s\ndump d.json\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dumpWithSeed = [&](uint64_t seed) {
            fs::remove_all(dir_ / "data");
            fs::remove(dir_ / "d.json");
            const RunResult r = runScript(c.script, c.extra, seed);
            EXPECT_EQ(r.status, 0) << r.err;
            return readFile(dir_ / "d.json");
        };
        const std::string first = dumpWithSeed(42);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, dumpWithSeed(42));
        if (c.seedShows) {
            EXPECT_NE(first, dumpWithSeed(43));
        }
    }
}
