// The settings store on disk. Each test works in its own fresh directory.
#include "engine/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using eng::settings;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

int countLines(const std::string& s, const std::string& needle) {
    int n = 0;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
    return n;
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tm-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        settings().openInMemory();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / "settings.json"; }
    // Opens the store and returns what it printed on stderr.
    std::string openCapturing(const fs::path& d) {
        testing::internal::CaptureStderr();
        settings().open(d.string());
        return testing::internal::GetCapturedStderr();
    }
    fs::path dir;
};

}  // namespace

TEST_F(SettingsTest, ValuesSurviveReopeningAsJsonBoolsAndIntegers) {
    const fs::path data = dir / "nested" / "tinymeadow";  // created on open
    EXPECT_EQ(openCapturing(data), "");
    EXPECT_TRUE(settings().getBool("Tivmusicon", true));
    EXPECT_EQ(settings().getInt("ALIEN_LEVEL_score", 0), 0);
    settings().setBool("Tivmusicon", false);
    settings().setInt("ALIEN_LEVEL_score", 42);
    settings().setInt("ICECREAM_LEVEL_score", -7);

    const auto j = nlohmann::json::parse(readFile(data / "settings.json"));
    EXPECT_TRUE(j["Tivmusicon"].is_boolean());
    EXPECT_TRUE(j["ALIEN_LEVEL_score"].is_number_integer());
    EXPECT_FALSE(fs::exists(data / "settings.json.tmp"));

    settings().openInMemory();
    EXPECT_TRUE(settings().getBool("Tivmusicon", true));
    EXPECT_EQ(openCapturing(data), "");
    EXPECT_FALSE(settings().getBool("Tivmusicon", true));
    EXPECT_EQ(settings().getInt("ALIEN_LEVEL_score", 0), 42);
    EXPECT_EQ(settings().getInt("ICECREAM_LEVEL_score", 0), -7);
    // A value of the other kind reads as the default.
    EXPECT_EQ(settings().getInt("Tivmusicon", 5), 5);
    EXPECT_TRUE(settings().getBool("ALIEN_LEVEL_score", true));
}

TEST_F(SettingsTest, CorruptFileGivesDefaultsOneWarningAndIsKeptAsBad) {
    const char* contents[] = {"{\"Tivmusicon\": fal", "[true, 1]", "", "\x89PNG\r\n\x1a\n binary", "42"};
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        writeFile(file(), text);
        const std::string err = openCapturing(dir);
        EXPECT_EQ(countLines(err, "tinymeadow: warning: "), 1) << err;
        EXPECT_NE(err.find("settings.json.bad"), std::string::npos) << err;
        EXPECT_TRUE(settings().all().empty());
        EXPECT_TRUE(settings().getBool("Tivmusicon", true));
        EXPECT_EQ(readFile(dir / "settings.json.bad"), text);
        EXPECT_FALSE(fs::exists(file()));

        settings().setBool("Tivmusicon", false);  // a fresh file; the bad one stays
        EXPECT_TRUE(fs::exists(file()));
        EXPECT_EQ(readFile(dir / "settings.json.bad"), text);
        fs::remove(file());
    }
}

// Each damaged file is kept, newest as .bad, older ones numbered, the oldest of five dropped; so
// a second damaged file never takes the first (and the best scores it held) with it. The same file
// found again, as on every start before a change is saved, adds no copy.
TEST_F(SettingsTest, DamagedFilesAreKeptNumberedOldestDropped) {
    for (int i = 1; i <= 6; ++i) {
        writeFile(file(), "{ damaged " + std::to_string(i));
        openCapturing(dir);
    }
    const std::string bad = file().string() + ".bad";
    EXPECT_EQ(readFile(bad), "{ damaged 6");
    for (int age = 1; age <= 4; ++age)
        EXPECT_EQ(readFile(bad + "." + std::to_string(age)), "{ damaged " + std::to_string(6 - age)) << age;
    EXPECT_FALSE(fs::exists(bad + ".5"));

    // Entries of the wrong type: the original is copied aside, once per distinct file.
    writeFile(file(), R"({"ALIEN_LEVEL_score": 5, "note": "x"})");
    openCapturing(dir);
    openCapturing(dir);
    EXPECT_EQ(readFile(bad), R"({"ALIEN_LEVEL_score": 5, "note": "x"})");
    EXPECT_EQ(readFile(bad + ".1"), "{ damaged 6");
    EXPECT_EQ(readFile(bad + ".4"), "{ damaged 3");
}

// Keys from the file are printed as text: control bytes in them never reach the terminal.
TEST_F(SettingsTest, IgnoredKeysArePrintedEscaped) {
    writeFile(file(), "{\"a\\u001b[2Jb\": \"x\", \"c\\u009bd\": null}");
    const std::string err = openCapturing(dir);
    EXPECT_NE(err.find("\"a\\x1b[2Jb\", \"c\\xc2\\x9bd\""), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_EQ(countLines(err, "warning"), 1) << err;
}

TEST_F(SettingsTest, EntriesOfTheWrongTypeAreSkippedWithOneWarning) {
    writeFile(
        file(),
        R"({"a": true, "b": "yes", "c": 1.5, "d": [1], "e": 7, "f": 99999999999, "g": null, "h": {"x": 1}})");
    const std::string err = openCapturing(dir);
    EXPECT_EQ(countLines(err, "tinymeadow: warning: "), 1) << err;
    EXPECT_EQ(settings().all().size(), 2u);
    EXPECT_TRUE(settings().getBool("a", false));
    EXPECT_EQ(settings().getInt("e", 0), 7);
    EXPECT_EQ(settings().getInt("c", 3), 3);
    EXPECT_EQ(settings().getInt("f", 3), 3);
    // The original is kept aside, since the next change rewrites the file without those entries.
    EXPECT_TRUE(fs::exists(dir / "settings.json.bad"));
    settings().setInt("e", 8);
    EXPECT_NE(readFile(dir / "settings.json.bad").find("\"yes\""), std::string::npos);
}

TEST_F(SettingsTest, FailedWritesWarnOnceAndKeepValuesInMemory) {
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path&)> prepare;  // returns the data directory to open
    };
    const Case cases[] = {
        {"data directory is a file",
         [](const fs::path& d) {
             writeFile(d / "not-a-dir", "x");
             return d / "not-a-dir";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path sub = dir / c.what;
        fs::create_directory(sub);
        const fs::path data = c.prepare(sub);
        testing::internal::CaptureStderr();
        settings().open(data.string());
        settings().setBool("Tivsoundon", false);
        settings().setInt("PINBALL_LEVEL_score", 12);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_LE(countLines(err, "tinymeadow: warning: "), 2) << err;  // the directory, then the write
        EXPECT_EQ(countLines(err, "changes are kept for this run only"), 1) << err;
        EXPECT_FALSE(settings().getBool("Tivsoundon", true));
        EXPECT_EQ(settings().getInt("PINBALL_LEVEL_score", 0), 12);
    }
}

TEST_F(SettingsTest, SettingTheSameValueAgainDoesNotRewrite) {
    openCapturing(dir);
    settings().setInt("k", 3);
    fs::remove(file());
    settings().setInt("k", 3);
    EXPECT_FALSE(fs::exists(file()));
    settings().setInt("k", 4);
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(SettingsTest, DefaultDataDirFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", "/data/x", 1);
    setenv("HOME", "/home/kid", 1);
    EXPECT_EQ(eng::defaultDataDir(), "/data/x/tinymeadow");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(eng::defaultDataDir(), "/home/kid/.local/share/tinymeadow");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::defaultDataDir(), "/home/kid/.local/share/tinymeadow");

    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

// Names beside the store that someone else planted (a data directory in a shared temporary folder):
// the store writes through none of them and settings.json stays a plain file.
TEST_F(SettingsTest, PlantedNamesBesideTheStoreAreNeverWrittenThrough) {
    const fs::path victim = dir / "victim.txt";
    writeFile(victim, "keep me");
    fs::create_directory(dir / "settings.json.tmp");               // the old fixed temporary name
    fs::create_symlink(victim, dir / "settings.json.tmp.000000");  // a guess at a unique one
    fs::create_symlink(victim, dir / "settings.json.bad");
    writeFile(file(), R"({"Tivmusicon": false, "notes": "x"})");  // an entry to skip: a copy goes to .bad

    const std::string err = openCapturing(dir);
    EXPECT_EQ(countLines(err, "tinymeadow: warning: "), 1) << err;
    settings().setInt("ALIEN_LEVEL_score", 5);
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(file()));
    EXPECT_FALSE(fs::is_symlink(dir / "settings.json.bad"));
    EXPECT_NE(readFile(dir / "settings.json.bad").find("notes"), std::string::npos);
    const auto j = nlohmann::json::parse(readFile(file()));
    EXPECT_EQ(j["ALIEN_LEVEL_score"], 5);

    // A damaged store moved aside replaces the link named .bad, not its target.
    fs::remove(dir / "settings.json.bad");
    fs::create_symlink(victim, dir / "settings.json.bad");
    writeFile(file(), "{ broken");
    openCapturing(dir);
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_EQ(readFile(dir / "settings.json.bad"), "{ broken");
}

// A store that exists but cannot be read is not judged damaged: it is left exactly as it is, one
// warning says so, and nothing is written over it during the run.
TEST_F(SettingsTest, AStoreThatCannotBeReadIsLeftAloneAndNotOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    const Case cases[] = {
        {"a directory", [](const fs::path& f) { fs::create_directory(f); }},
        {"a FIFO (opening it must not wait)",
         [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        // Root reads anything; this case shows the rule for a normal user only.
        {"unreadable for its user",
         [](const fs::path& f) {
             writeFile(f, R"({"ALIEN_LEVEL_score": 77})");
             fs::permissions(f, fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file());
        if (std::string(c.what) == "unreadable for its user" && ::geteuid() == 0) continue;
        c.plant(file());
        const auto before = fs::status(file()).type();
        const std::string err = openCapturing(dir);
        EXPECT_EQ(countLines(err, "tinymeadow: warning: "), 1) << err;
        EXPECT_NE(err.find("kept for this run only"), std::string::npos) << err;
        settings().setBool("Tivmusicon", false);
        EXPECT_FALSE(settings().getBool("Tivmusicon", true));
        EXPECT_EQ(fs::status(file()).type(), before);
        EXPECT_FALSE(fs::exists(dir / "settings.json.bad"));
        std::error_code ec;
        fs::permissions(file(), fs::perms::owner_all, ec);
    }
}

// Two copies of the game on one data directory: each save writes only what that copy changed
// over what is stored by then, so neither undoes the other's best score.
TEST_F(SettingsTest, TwoCopiesKeepEachOthersChanges) {
    auto inOtherCopy = [this](const std::function<void()>& work) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            settings().open(dir.string());
            work();
            _exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    openCapturing(dir);
    settings().setInt("ALIEN_LEVEL_score", 10);
    inOtherCopy([] {
        settings().setInt("ALIEN_LEVEL_score", 80);  // a better game in the other window
        settings().setInt("APPLE_LEVEL_score", 3);
    });
    settings().setBool("Tivmusicon", false);  // this copy's next save
    const auto j = nlohmann::json::parse(readFile(file()));
    EXPECT_EQ(j["ALIEN_LEVEL_score"], 80);
    EXPECT_EQ(j["APPLE_LEVEL_score"], 3);
    EXPECT_EQ(j["Tivmusicon"], false);
    EXPECT_EQ(settings().getInt("ALIEN_LEVEL_score", 0), 80);

    // A best is saved by maximum: this copy's 20 does not undo the other's 80, and a better one goes in.
    settings().raiseInt("ALIEN_LEVEL_score", 20, 9999);
    EXPECT_EQ(nlohmann::json::parse(readFile(file()))["ALIEN_LEVEL_score"], 80);
    EXPECT_EQ(settings().getInt("ALIEN_LEVEL_score", 0), 80);
    inOtherCopy([] { settings().setInt("APPLE_LEVEL_score", 5); });
    settings().raiseInt("APPLE_LEVEL_score", 9, 9999);
    EXPECT_EQ(nlohmann::json::parse(readFile(file()))["APPLE_LEVEL_score"], 9);
    // A stored value past the ceiling is no best and gives way.
    inOtherCopy([] { settings().setInt("PUZYR_LEVEL_score", 2147483647); });
    settings().raiseInt("PUZYR_LEVEL_score", 4, 9999);
    EXPECT_EQ(nlohmann::json::parse(readFile(file()))["PUZYR_LEVEL_score"], 4);

    // Both toggling at once, hundreds of times: every save lands whole and none is lost.
    auto toggler = [this](const char* key) {
        const pid_t child = ::fork();
        if (child == 0) {
            settings().open(dir.string());
            for (int i = 1; i <= 300; ++i) settings().setInt(key, i);
            _exit(0);
        }
        return child;
    };
    const pid_t a = toggler("HAMEL_LEVEL_score"), b = toggler("KASTR_LEVEL_score");
    for (pid_t p : {a, b}) {
        int status = 0;
        ::waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto both = nlohmann::json::parse(readFile(file()));
    EXPECT_EQ(both["HAMEL_LEVEL_score"], 300);
    EXPECT_EQ(both["KASTR_LEVEL_score"], 300);
    EXPECT_EQ(both["ALIEN_LEVEL_score"], 80);
}

TEST_F(SettingsTest, ARemovedEntryStaysRemovedAcrossTheMergeAndReopening) {
    openCapturing(dir);
    settings().setInt("daily_minutes", 30);
    settings().setBool("Tivmusicon", false);
    // The save merges with the file, which still holds the entry: it must not come back from there.
    settings().remove("daily_minutes");
    settings().remove("never_stored");  // harmless
    EXPECT_EQ(settings().getInt("daily_minutes", -1), -1);
    const auto j = nlohmann::json::parse(readFile(file()));
    EXPECT_FALSE(j.contains("daily_minutes"));
    EXPECT_EQ(j["Tivmusicon"], false);
    openCapturing(dir);
    EXPECT_EQ(settings().getInt("daily_minutes", -1), -1);
    EXPECT_FALSE(settings().getBool("Tivmusicon", true));
}
