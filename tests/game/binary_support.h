// Helpers for tests that run the built game binary (TM_BINARY): a temporary directory per test,
// a spawn with its own working directory and captured output, and readers for what the run wrote.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace binary_test {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A run that has not ended by then has hung; it is killed and the test fails.
constexpr std::chrono::seconds kRunTimeout{120};

struct RunResult {
    int status = -1;  // exit status; -1 when killed or not started
    std::string out;
    std::string err;
};

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline Json readJson(const fs::path& p) {
    return Json::parse(readFile(p));
}

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "tinymeadow-binary-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

// Runs program (a path, or a name looked up on PATH) with args in cwd; stdout and stderr go
// through files so a chatty run can never block on a full pipe.
inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                            const fs::path& cwd) {
    RunResult r;
    const fs::path outPath = cwd / ".stdout", errPath = cwd / ".stderr";
    std::vector<std::string> argvStore{program};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        r.err = "cannot start " + program;
        return r;
    }

    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            r.err = "timed out";
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

// Runs the game binary with args in cwd.
inline RunResult runBinary(const std::vector<std::string>& args, const fs::path& cwd) {
    return runProgram(TM_BINARY, args, cwd);
}

// Base for Binary* suites: a fresh directory as working directory and data directory.
class BinaryFixture : public ::testing::Test {
  protected:
    // Writes script into the temp dir and runs it headless with the given seed and extra flags.
    RunResult runScript(const std::string& script, std::vector<std::string> extra = {}, uint64_t seed = 7) {
        writeFile(dir_ / "script.txt", script);
        std::vector<std::string> args{
            "--headless", "--seed",    std::to_string(seed), "--data-dir", (dir_ / "data").string(),
            "--script",   "script.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }
    RunResult run(const std::vector<std::string>& args) { return runBinary(args, dir_.path()); }

    // A whole-game script from tests/scripts/, with its "/tmp/" screenshot and dump paths made
    // relative, so they land in this test's own directory (the run's working directory).
    static std::string levelScript(const std::string& file) {
        std::string script = readFile(fs::path(TM_SOURCE_DIR) / "tests/scripts" / file);
        for (size_t at; (at = script.find("/tmp/")) != std::string::npos;) script.erase(at, 5);
        return script;
    }

    // Plays a whole-game script from tests/scripts/ in the binary (--level `level`, the seed its
    // taps were laid out for) and returns its dump at the end; fails the test on a bad run.
    Json playLevelScript(const std::string& file, int level, uint64_t seed = 1) {
        const std::string script = levelScript(file);
        EXPECT_FALSE(script.empty()) << file;
        const RunResult r = runScript(script + "\ndump end.json\n", {"--level", std::to_string(level)}, seed);
        EXPECT_EQ(r.status, 0) << r.err;
        if (!fs::exists(dir_ / "end.json")) {
            ADD_FAILURE() << "end.json was not written; stderr: " << r.err;
            return Json();
        }
        return readJson(dir_ / "end.json");
    }

    // Runs script (which should write name) and parses that dump; fails the test on a bad run.
    Json dumpAfter(const std::string& script, const std::string& name, std::vector<std::string> extra = {}) {
        const RunResult r = runScript(script, std::move(extra));
        EXPECT_EQ(r.status, 0) << r.err;
        if (!fs::exists(dir_ / name)) {
            ADD_FAILURE() << name << " was not written; stderr: " << r.err;
            return Json();
        }
        return readJson(dir_ / name);
    }

    TempDir dir_;
};

// Every node of a dumped tree, depth first.
inline void forEachNode(const Json& node, const std::function<void(const Json&)>& fn) {
    if (!node.is_object()) return;
    fn(node);
    if (node.contains("children"))
        for (const Json& c : node["children"]) forEachNode(c, fn);
}

inline std::vector<Json> nodesWhere(const Json& tree, const std::function<bool(const Json&)>& pred) {
    std::vector<Json> found;
    forEachNode(tree, [&](const Json& n) {
        if (pred(n)) found.push_back(n);
    });
    return found;
}

inline std::vector<Json> spritesWithPicture(const Json& tree, const std::string& picture) {
    return nodesWhere(tree, [&](const Json& n) { return n["picture"] == picture; });
}

// Only labels carry "text"; looking it up on any other node of a const tree would read past the
// object.
inline std::vector<Json> labelsWithText(const Json& tree, const std::string& text) {
    return nodesWhere(tree, [&](const Json& n) { return n.contains("text") && n["text"] == text; });
}

struct PngSize {
    uint32_t width = 0, height = 0;
};

// Width and height from the PNG header; zeros when the file is not a PNG.
inline PngSize readPngSize(const fs::path& p) {
    const std::string data = readFile(p);
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (data.size() < 24 || data.compare(0, 8, kSignature, 8) != 0 || data.compare(12, 4, "IHDR") != 0)
        return {};
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(data[at])) << 24) | (uint32_t(uint8_t(data[at + 1])) << 16) |
               (uint32_t(uint8_t(data[at + 2])) << 8) | uint32_t(uint8_t(data[at + 3]));
    };
    return {be32(16), be32(20)};
}

}  // namespace binary_test
