// The settings store on disk. Each test works in its own fresh directory.
#include "engine/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        // (Permissions do not stop root, so the temp file's name is taken by a directory instead.)
        {"temp file cannot be created",
         [](const fs::path& d) {
             fs::create_directory(d / "settings.json.tmp");
             return d;
         }},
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
