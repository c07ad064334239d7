// Broken or missing art must never stop a child's game: a missing picture, a picture that is not
// a PNG (or is a picture in another format), an empty sound file and a missing font each give exactly one
// warning line naming the file, and the game goes on through the menus into a mini-game.
//
// Files are broken in two ways. A bad file is laid over the pack with --resources (file by file);
// a missing one needs a pack without it, so the game binary is linked into a temp directory
// beside a copy of the pack made of links to every file but that one (the binary looks for its
// pack beside itself first).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/game/binary_support.h"

namespace {

namespace fs = std::filesystem;
using binary_test::Json;
using binary_test::readFile;
using binary_test::TempDir;
using binary_test::writeFile;

// Main menu, its play button, the level list, the centre box: Alien attack.
constexpr const char* kIntoAGame =
    "wait 15\n"
    "tap 900 404\n"
    "wait 10\n"
    "tap 640 384\n"
    "wait 30\n"
    "dump state.json\n"
    "quit\n";

// Mirrors src into dst with a symbolic link per entry, except the relative paths in `left_out`;
// a directory holding one of them is made for real and mirrored entry by entry.
void mirrorWithout(const fs::path& src, const fs::path& dst, const std::set<std::string>& left_out,
                   const std::string& rel = "") {
    fs::create_directories(dst);
    for (const fs::directory_entry& e : fs::directory_iterator(src)) {
        const std::string name = rel + e.path().filename().string();
        if (left_out.count(name)) continue;
        const bool holdsOne = std::any_of(left_out.begin(), left_out.end(),
                                          [&](const std::string& p) { return p.rfind(name + "/", 0) == 0; });
        if (e.is_directory() && holdsOne)
            mirrorWithout(e.path(), dst / e.path().filename(), left_out, name + "/");
        else
            fs::create_symlink(e.path(), dst / e.path().filename());
    }
}

// The game binary in `dir` (a hard link, or a copy across file systems).
fs::path gameBinaryIn(const fs::path& dir) {
    const fs::path exe = dir / "tinymeadow";
    std::error_code ec;
    fs::create_hard_link(TM_BINARY, exe, ec);
    if (ec) fs::copy_file(TM_BINARY, exe);
    return exe;
}

struct Run {
    int status = -1;
    std::string err;
};

// Runs exe in cwd with extra environment entries ("NAME=value"), stderr into a file.
Run runGame(const fs::path& exe, const std::vector<std::string>& args, const fs::path& cwd,
            const std::vector<std::string>& extraEnv) {
    std::vector<std::string> argStore{exe.string()};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);  // earlier entries win
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path errPath = cwd / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Run r;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return r;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.err = readFile(errPath);
    return r;
}

std::vector<std::string> warningLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("tinymeadow: warning: ", 0) == 0) lines.push_back(line);
    return lines;
}

struct Breakage {
    const char* what;
    const char* path;      // the asset broken, relative to the pack
    const char* contents;  // laid over the pack with --resources; null: left out of the pack
    bool withSoundDevice;  // headless runs never open sound files; this one needs a (dummy) device
};

const Breakage kBreakages[] = {
    {"a missing picture", "MainMenu/play_but.png", nullptr, false},
    {"a picture that is not a PNG", "MainMenu/back1.png", "GIF89a, or so it says\n", false},
    // Real pictures in other formats under a .png name: never decoded, whatever size they claim.
    {"a PNM picture under a .png name", "MainMenu/play_but.png", "P1\n2 2\n0 1\n1 0\n", false},
    {"an SVG picture under a .png name", "MainMenu/play_but.png",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\">"
     "<rect width=\"30000\" height=\"30000\" fill=\"red\"/></svg>\n",
     false},
    {"a zero-byte sound", "sfx/ding.ogg", "", true},
    {"a missing font", "fonts/bambina.ttf", nullptr, false},
};

// Runs the game into Alien attack with one asset broken; returns stderr after checking the run.
std::string playIntoAGameWith(const Breakage& b) {
    TempDir dir;
    std::vector<std::string> args{"--seed",   "4",         "--data-dir", (dir / "data").string(),
                                  "--script", "script.txt"};
    fs::path exe = TM_BINARY;
    if (b.contents) {
        fs::create_directories((dir / "art" / b.path).parent_path());
        writeFile(dir / "art" / b.path, b.contents);
        args.insert(args.end(), {"--resources", (dir / "art").string()});
    } else {
        fs::create_directory(dir / "bin");
        mirrorWithout(TM_PACK_DIR, dir / "bin" / "pack", {b.path});
        exe = gameBinaryIn(dir / "bin");
    }
    // A window on the offscreen video driver, with SDL's dummy sound device behind the mixer.
    std::vector<std::string> env;
    if (b.withSoundDevice)
        env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    else
        args.insert(args.begin(), "--headless");
    writeFile(dir / "script.txt", kIntoAGame);

    const Run r = runGame(exe, args, dir.path(), env);
    EXPECT_EQ(r.status, 0) << r.err;
    if (fs::exists(dir / "state.json")) {
        const Json dump = binary_test::readJson(dir / "state.json");
        EXPECT_EQ(dump["scenes"], Json::array({"SelectLevelScene", "AlienAttack"}));
    } else {
        ADD_FAILURE() << "no dump was written";
    }
    return r.err;
}

TEST(BinaryAssetFailure, EachBrokenAssetGivesOneWarningLineAndTheGameGoesOn) {
    for (const Breakage& b : kBreakages) {
        SCOPED_TRACE(b.what);
        const std::string err = playIntoAGameWith(b);
        const std::vector<std::string> warnings = warningLines(err);
        ASSERT_EQ(warnings.size(), 1u) << err;
        EXPECT_NE(warnings[0].find(b.path), std::string::npos) << warnings[0];
    }
}

}  // namespace
