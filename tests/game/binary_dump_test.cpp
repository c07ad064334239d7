// The game binary run headless against its first scenes: the dump's format and contents, the
// frame size of --window, screenshots and --level.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "app/level_registry.h"
#include "tests/game/binary_support.h"

using namespace binary_test;

namespace {

// The published order of a node's fields; "text" only on labels, "body" only with a physics body.
std::vector<std::string> expectedNodeKeys(const Json& node) {
    // The caller compares this list in order, so the Json type must keep keys as they stand in the
    // file; one that sorted them would put "actions" first.
    std::vector<std::string> keys{"type", "class", "picture"};
    if (node["type"] == "Label") keys.push_back("text");
    for (const char* k :
         {"name", "tag", "x", "y", "z", "anchor", "width", "height", "scale_x", "scale_y", "rotation",
          "rotation_x", "skew_x", "skew_y", "visible", "opacity", "color", "world", "actions"})
        keys.push_back(k);
    // Presence is taken from the node under test, so this checks where "body" stands, not which
    // nodes should have one.
    if (node.contains("body")) keys.push_back("body");
    keys.push_back("children");
    return keys;
}

std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// After the main menu's 0.2 s entry animation (12 frames) the buttons are in place.
constexpr const char* kAfterEntry = "wait 15\n";

}  // namespace

class BinaryMainMenu : public BinaryFixture {};

TEST_F(BinaryMainMenu, DumpShowsTheFirstScene) {
    const Json d = dumpAfter(std::string(kAfterEntry) + "dump menu.json\n", "menu.json");
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(keysOf(d),
              (std::vector<std::string>{"frame", "time", "scenes", "globals", "settings", "audio", "tree"}));
    // Fifteen frames at 60 per second are 0.25 s; the exact comparison needs the time to advance
    // by a fixed step per frame.
    EXPECT_EQ(d["frame"], 15);
    EXPECT_EQ(d["time"], 0.25);
    EXPECT_EQ(d["scenes"], Json::array({"MainMenuScene"}));
    EXPECT_EQ(d["globals"], Json::parse(R"({"curr_level": 0, "isMusicOn": true, "isSoundOn": true,
                                            "_is_pause": false, "gl_scX": 1, "gl_scY": 1})"));
    // Nothing is stored on a first start: the switches read true in globals without a key having
    // been written.
    EXPECT_EQ(d["settings"], Json::object());
    EXPECT_EQ(d["audio"]["music"], Json::parse(R"({"track": "MysticalJourney", "state": "playing"})"));
    EXPECT_TRUE(d["audio"]["effects"].is_array());

    const Json& tree = d["tree"];
    EXPECT_EQ(tree["type"], "Scene");
    ASSERT_FALSE(tree["children"].empty());
    EXPECT_EQ(tree["children"][0]["class"], "MainMenuScene");

    const std::vector<Json> play = spritesWithPicture(tree, "MainMenu/play_but.png");
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0]["type"], "Sprite");
    // Scripts that open the level list tap this point, so moving the button breaks them too.
    EXPECT_EQ(play[0]["world"], Json::array({900, 404}));
    EXPECT_EQ(play[0]["scale_x"], 1);

    forEachNode(tree, [](const Json& n) {
        EXPECT_EQ(keysOf(n), expectedNodeKeys(n)) << "node of class " << n["class"];
        // The check runs one way: a picture on a node that is not a Sprite is wrong, while a
        // Sprite without one passes.
        if (n["type"] != "Sprite") {
            EXPECT_TRUE(n["picture"].is_null()) << n["class"];
        }
    });
}

TEST_F(BinaryMainMenu, FreshStartHasSoundOnAndEveryBestScoreZero) {
    const Json d = dumpAfter(std::string(kAfterEntry) + "tap 900 404\nwait 2\ndump list.json\n", "list.json");
    ASSERT_TRUE(d.is_object());
    // A single scene means the list replaced the menu and was not pushed on top of it.
    EXPECT_EQ(d["scenes"], Json::array({"SelectLevelScene"}));
    EXPECT_EQ(d["globals"]["isMusicOn"], true);
    EXPECT_EQ(d["globals"]["isSoundOn"], true);
    const std::vector<Json> labels =
        nodesWhere(d["tree"], [](const Json& n) { return n["type"] == "Label"; });
    // The count is asserted first: an empty label list would let the loop below pass without
    // checking anything.
    ASSERT_EQ(labels.size(), static_cast<size_t>(kLevelCount));
    for (const Json& l : labels) EXPECT_EQ(l["text"], "0000");
}

TEST_F(BinaryMainMenu, PathsAreRelativeToTheWorkingDirectoryAndAMissingFolderOnlyWarns) {
    const RunResult r = runScript(
        "screenshot shot.png\nscreenshot nowhere/shot.png\ndump nowhere/d.json\n"
        "dump after.json\n");
    // A refused write is a warning, so the exit status stays 0 and the next line of the script
    // runs; the absent folder must not be created either.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readPngSize(dir_ / "shot.png").width, 1280u);
    EXPECT_NE(r.err.find("nowhere/shot.png"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nowhere/d.json"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    EXPECT_TRUE(fs::exists(dir_ / "after.json")) << "the script goes on after a refused write";
}

// A script's dump and screenshot replace a file of their own name or make a new one, and touch
// nothing else: a FIFO without a reader (which would block the game), a directory, a link (which
// would be written through) each give one warning naming them and stay as they were.
TEST_F(BinaryMainMenu, DumpsAndScreenshotsReplaceOnlyRegularFiles) {
    writeFile(dir_ / "target.txt", "kept\n");
    ASSERT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0644), 0);
    fs::create_directory(dir_ / "folder.json");
    fs::create_symlink("target.txt", dir_ / "link.png");
    fs::create_symlink("target.txt", dir_ / "link.json");
    writeFile(dir_ / "old.json", "an older dump");
    writeFile(dir_ / "old.png", "an older screenshot");
    // Root may make a device node (the trial's "dump /dev/full"); others skip that case.
    const bool device = ::mknod((dir_ / "full").c_str(), S_IFCHR | 0644, makedev(1, 7)) == 0;
    const RunResult r = runScript(
        "screenshot fifo.png\nscreenshot link.png\ndump folder.json\ndump link.json\n"
        "dump old.json\nscreenshot old.png\n" +
        std::string(device ? "dump full\n" : ""));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), device ? 5 : 4) << r.err;
    if (device) {
        EXPECT_TRUE(fs::is_character_file(dir_ / "full"));
        EXPECT_NE(r.err.find("full is a device"), std::string::npos) << r.err;
    }
    for (const char* name : {"fifo.png", "link.png", "folder.json", "link.json"})
        EXPECT_NE(r.err.find(std::string(name) + " is a"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_ / "fifo.png")));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.json"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
    EXPECT_EQ(readFile(dir_ / "target.txt"), "kept\n");
    EXPECT_EQ(readJson(dir_ / "old.json")["scenes"], Json::array({"MainMenuScene"}));
    EXPECT_EQ(readPngSize(dir_ / "old.png").width, 1280u);
}

// Names from a script are printed as text: control bytes (C0, C1, as raw bytes or UTF-8) show
// as \xNN and never reach the terminal.
TEST_F(BinaryMainMenu, ControlBytesInScriptWordsAndPathsArePrintedEscaped) {
    RunResult r = runScript("wait 1\njump\x1b]0;owned\x07\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "script:2: unknown command 'jump\\x1b]0;owned\\x07'\n");
    r = runScript(
        "wait \xc2\x9b"
        "2J\n");
    EXPECT_EQ(r.err, "script:1: '\\xc2\\x9b2J' is not a whole number of frames\n");
    r = runScript(
        "dump no\x9b"
        "dir/x.json\nscreenshot no\x1b"
        "dir/x.png\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "tinymeadow: warning: dump: no such directory for no\\x9bdir/x.json; skipped\n"
              "tinymeadow: warning: screenshot: no such directory for no\\x1bdir/x.png; skipped\n");
    r = run({"--headless", "--script", "no\x1b[2Jscript.txt"});
    EXPECT_EQ(r.err, "script:0: cannot read no\\x1b[2Jscript.txt\n");
}

// --window sets the frame size even headless: the aspect factors, the play button's end scale
// (the one place that applies them) and the screenshot all follow it.
struct WindowCase {
    const char* size;
    uint32_t width, height;
    // Expected as the dump writes them, to four decimals: 2340x1080 gives 0.7692308 in the program
    // and 0.7692 here. The test compares them exactly.
    double scX, scY;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WindowCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.size;
}

class BinaryWindow : public BinaryFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(BinaryWindow, FrameSizeGivesAspectFactorsAndScreenshotSize) {
    const WindowCase& c = GetParam();
    const Json d = dumpAfter(std::string(kAfterEntry) + "dump d.json\nscreenshot s.png\n", "d.json",
                             {"--window", c.size});
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["globals"]["gl_scX"], c.scX);
    EXPECT_EQ(d["globals"]["gl_scY"], c.scY);
    const std::vector<Json> play = spritesWithPicture(d["tree"], "MainMenu/play_but.png");
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0]["scale_x"], c.scX);
    EXPECT_EQ(play[0]["scale_y"], c.scY);
    const PngSize png = readPngSize(dir_ / "s.png");
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(BinaryScreenShapes, BinaryWindow,
                         ::testing::Values(WindowCase{"1280x768", 1280, 768, 1, 1},
                                           WindowCase{"1920x1080", 1920, 1080, 0.9375, 1},
                                           WindowCase{"2340x1080", 2340, 1080, 0.7692, 1},
                                           WindowCase{"1024x768", 1024, 768, 1, 0.8}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique; "Window1280x768" meets that, and a new size string has
                             // to as well.
                             return std::string("Window") + info.param.size;
                         });

class BinaryLevelFlag : public BinaryFixture {};

// Leaving a game opened by --level shows the list with that game's box in the middle, as if it
// had been tapped there.
TEST_F(BinaryLevelFlag, LeavingTheGameShowsItsBoxCentred) {
    const Json d = dumpAfter("wait 2\nback\nwait 40\ntap 750 424\nwait 5\ndump list.json\n", "list.json",
                             {"--level", "5"});
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"], Json::array({"SelectLevelScene"}));
    const std::vector<Json> box = spritesWithPicture(d["tree"], all_lev_w[5]);
    ASSERT_EQ(box.size(), 1u);
    // 640 is half the design width of 1280, so the box is centred.
    EXPECT_EQ(box[0]["x"], 640);
    EXPECT_EQ(box[0]["scale_x"], 1);
}

TEST_F(BinaryLevelFlag, OpensEachMiniGameOverTheLevelList) {
    for (int level = 0; level < kLevelCount; ++level) {
        SCOPED_TRACE(level);
        // Each level gets its own process. The ASSERT below ends the loop at the first missing
        // dump, while a wrong value only fails that level and the rest still run.
        const Json d =
            dumpAfter("wait 2\ndump level.json\n", "level.json", {"--level", std::to_string(level)});
        ASSERT_TRUE(d.is_object());
        // Scenes are listed from the bottom up, so the level list lies under the game.
        EXPECT_EQ(d["scenes"], Json::array({"SelectLevelScene", levelInfo(level).className}));
        EXPECT_EQ(d["globals"]["curr_level"], level);
        EXPECT_EQ(d["audio"]["music"]["track"], levelInfo(level).music);
    }
}
