// The settings file under the worst a child and a power cut can do: a process killed with SIGKILL
// while it rewrites the file, and files damaged in the ways disks and people damage them. Each
// must give the values that could be read (or the defaults), one warning line, the damaged file
// kept aside, and a game that still starts and still stores its switches.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/settings.h"
#include "tests/game/binary_support.h"

namespace {

namespace fs = std::filesystem;
using binary_test::readFile;
using binary_test::TempDir;
using binary_test::writeFile;
using Values = std::map<std::string, eng::Settings::Value>;

constexpr const char* kCounter = "ALIEN_LEVEL_score";

int warningLines(const std::string& err) {
    int n = 0;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) n += line.rfind("tinymeadow: warning: ", 0) == 0;
    return n;
}

// The stored switches and scores every round of the kill loop must find intact around the counter.
const Values kSteadyValues = {{"Tivmusicon", false},
                              {"Tivsoundon", true},
                              {"BEGEMOT_LEVEL_score", 321},
                              {"ICECREAM_LEVEL_score", 9999}};

// Child: counts the counter up for ever, one atomic rewrite per step, reporting on `report` each
// value once its write has returned. Never returns.
[[noreturn]] void rewriteForever(const fs::path& dir, int report) {
    alarm(10);  // a parent that died must not leave it running
    eng::settings().open(dir.string());
    for (int v = eng::settings().getInt(kCounter, 0) + 1;; ++v) {
        eng::settings().setInt(kCounter, v);
        if (::write(report, &v, sizeof v) != sizeof v) _exit(3);
    }
}

// The next value the child reports (blocking), or `fallback` when it reports none.
int nextReported(int report, int fallback) {
    int v = 0;
    return ::read(report, &v, sizeof v) == sizeof v ? v : fallback;
}

// The last value the child reported before it died, or `fallback` when it reported none.
int lastReported(int report, int fallback) {
    int v = 0, last = fallback;
    while (::read(report, &v, sizeof v) == sizeof v) last = v;
    return last;
}

// Temporary files a killed writer left beside the store.
int temporariesIn(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().rfind("settings.json.tmp.", 0) == 0;
    return n;
}

TEST(SettingsDurability, KilledMidRewriteTheFileHoldsTheOldOrTheNewValue) {
    TempDir dir;
    eng::settings().open(dir.path().string());
    for (const auto& [key, value] : kSteadyValues) {
        if (std::holds_alternative<bool>(value))
            eng::settings().setBool(key, std::get<bool>(value));
        else
            eng::settings().setInt(key, std::get<int>(value));
    }
    eng::settings().openInMemory();

    // Each child is killed at a random moment after its first rewrite, so that every kill lands in
    // the loop however slow the machine's disk is.
    std::mt19937 gen(15);
    std::uniform_int_distribution<int> killAfterMicros(0, 3000);
    int committed = 0;  // the counter as the file holds it between two children
    int killsMidWrite = 0;
    for (int kill = 0; kill < 100; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) rewriteForever(dir.path(), pipeEnds[1]);
        ::close(pipeEnds[1]);
        const int first = nextReported(pipeEnds[0], committed);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros(gen)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with status " << status;
        const int reported = lastReported(pipeEnds[0], first);
        ::close(pipeEnds[0]);
        killsMidWrite += temporariesIn(dir.path()) > 0;

        // Read it as any JSON reader would, then as the game does.
        const nlohmann::json onDisk =
            nlohmann::json::parse(readFile(dir / "settings.json"), nullptr, /*allow_exceptions=*/false);
        ASSERT_TRUE(onDisk.is_object()) << readFile(dir / "settings.json");
        testing::internal::CaptureStderr();
        eng::settings().open(dir.path().string());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(warningLines(err), 0) << err;
        EXPECT_FALSE(fs::exists(dir / "settings.json.bad"));
        Values expected = kSteadyValues;
        const int found = eng::settings().getInt(kCounter, 0);
        // The value last reported is written; the one after it may or may not have been renamed in.
        EXPECT_TRUE(found == reported || found == reported + 1) << found << " after " << reported;
        expected[kCounter] = found;
        EXPECT_EQ(eng::settings().all(), expected);
        committed = found;
        eng::settings().openInMemory();
    }
    // Some kills must have landed in the middle of a rewrite, or this proves nothing.
    EXPECT_GE(committed, 100);
    EXPECT_GT(killsMidWrite, 0);
}

// ---- damaged files ----

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

constexpr size_t kTenMegabytes = 10u << 20;

struct Damage {
    const char* what;
    std::string contents;
    Values readable;  // what the store must hold afterwards
    bool keptAside;   // the file is set aside as settings.json.bad
};

std::vector<Damage> damages() {
    return {
        {"truncated in the middle of a key",
         R"({"Tivmusicon": false, "APPLE_LEVEL_score": 12, "BEGEM)",
         {},
         true},
        {"random bytes", randomBytes(4096, 7), {}, true},
        {"values of the wrong types",
         R"({"Tivmusicon": "off", "Tivsoundon": false, "ALIEN_LEVEL_score": 12.5, "APPLE_LEVEL_score": 7,
             "BEGEMOT_LEVEL_score": [3], "KASTR_LEVEL_score": 99999999999, "HAMEL_LEVEL_score": null})",
         {{"Tivsoundon", false}, {"APPLE_LEVEL_score", 7}},
         false},
        {"10 MB of zero bytes", std::string(kTenMegabytes, '\0'), {}, true},
        // Over 1 MB is not a settings file of ours: it is not read into memory at all.
        {"10 MB of text in one entry",
         R"({"JIRAF_LEVEL_score": 40, "notes": ")" + std::string(kTenMegabytes, 'x') + R"("})",
         {},
         true},
    };
}

TEST(SettingsDurability, DamagedFilesGiveWhatCouldBeReadOneWarningAndKeepTheFile) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        writeFile(dir / "settings.json", d.contents);
        testing::internal::CaptureStderr();
        eng::settings().open(dir.path().string());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(warningLines(err), 1) << err.substr(0, 500);
        EXPECT_EQ(eng::settings().all(), d.readable);
        if (d.keptAside) {
            EXPECT_TRUE(readFile(dir / "settings.json.bad") == d.contents);
        }

        // The store works on: a change is written and read back, and the damaged copy stays.
        eng::settings().setBool("Tivmusicon", true);
        eng::settings().open(dir.path().string());
        Values after = d.readable;
        after["Tivmusicon"] = true;
        EXPECT_EQ(eng::settings().all(), after);
        if (d.keptAside) {
            EXPECT_TRUE(readFile(dir / "settings.json.bad") == d.contents);
        }
        eng::settings().openInMemory();
    }
}

// A directory nothing can be written into, even by root (permissions do not stop root).
fs::path unwritableDirectory(const TempDir& scratch) {
    if (::geteuid() == 0) return "/proc";
    const fs::path dir = scratch / "read-only";
    fs::create_directory(dir);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    return dir;
}

TEST(SettingsDurability, UnwritableDataDirectoryKeepsChangesForTheRunWithOneWarning) {
    TempDir scratch;
    const fs::path dir = unwritableDirectory(scratch);
    testing::internal::CaptureStderr();
    eng::settings().open(dir.string());
    eng::settings().setBool("Tivmusicon", false);
    eng::settings().setInt("PUZYR_LEVEL_score", 5);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warningLines(err), 1) << err;
    EXPECT_FALSE(eng::settings().getBool("Tivmusicon", true));
    EXPECT_EQ(eng::settings().getInt("PUZYR_LEVEL_score", 0), 5);
    EXPECT_FALSE(fs::exists(dir / "settings.json"));
    eng::settings().openInMemory();
}

// ---- the game over a damaged store ----

// Waits for the menu to settle, taps the music switch (a write) and dumps.
constexpr const char* kToggleMusicScript = "wait 15\ntap 60 706\nwait 1\ndump state.json\n";

class BinarySettingsDamage : public binary_test::BinaryFixture {
  protected:
    binary_test::RunResult runOver(const fs::path& dataDir) {
        binary_test::writeFile(dir_ / "script.txt", kToggleMusicScript);
        return run({"--headless", "--seed", "3", "--data-dir", dataDir.string(), "--script", "script.txt"});
    }
};

TEST_F(BinarySettingsDamage, TheGameStartsWithWhatCouldBeReadAndStoresItsSwitches) {
    const std::vector<Damage> all = damages();
    for (size_t i = 0; i < all.size(); ++i) {
        const Damage& d = all[i];
        SCOPED_TRACE(d.what);
        const fs::path data = dir_ / ("data " + std::to_string(i));
        fs::create_directories(data);
        writeFile(data / "settings.json", d.contents);
        const binary_test::RunResult r = runOver(data);
        ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
        EXPECT_EQ(warningLines(r.err), 1) << r.err.substr(0, 500);
        if (d.keptAside) {
            EXPECT_TRUE(fs::exists(data / "settings.json.bad"));
        }

        // Music starts on (the default) unless the file said otherwise; the tap switched it off.
        const binary_test::Json stored = binary_test::readJson(data / "settings.json");
        EXPECT_EQ(stored.value("Tivmusicon", true), false) << stored.dump();
        for (const auto& [key, value] : d.readable) {
            if (key != "Tivmusicon") {
                EXPECT_TRUE(stored.contains(key)) << key;
            }
        }
        const binary_test::Json dump = binary_test::readJson(dir_ / "state.json");
        EXPECT_EQ(dump["scenes"], binary_test::Json::array({"MainMenuScene"}));
        EXPECT_EQ(dump["globals"]["isMusicOn"], false);
    }
}

TEST_F(BinarySettingsDamage, AnUnwritableDataDirectoryStillGivesARunningGame) {
    const fs::path data = unwritableDirectory(dir_);
    const binary_test::RunResult r = runOver(data);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(warningLines(r.err), 1) << r.err;
    const binary_test::Json dump = binary_test::readJson(dir_ / "state.json");
    EXPECT_EQ(dump["globals"]["isMusicOn"], false);  // kept for this run
    EXPECT_EQ(dump["settings"]["Tivmusicon"], false);
}

}  // namespace
