// The daily play-time budget across runs of the game binary, through the real settings file: what
// --daily-minutes stores, the count a run leaves behind, a spent day opening the resting scene,
// and a hand-edited budget that is no budget.
#include "tests/game/binary_support.h"

using namespace binary_test;

class BinaryPlayBudget : public BinaryFixture {
  protected:
    fs::path settingsFile() const { return dir_ / "data/settings.json"; }
    Json stored() { return readJson(settingsFile()); }
    void store(const std::string& json) {
        fs::create_directories(dir_ / "data");
        writeFile(settingsFile(), json);
    }
    // The scene stack after a second of play.
    Json scenesAfterASecond(std::vector<std::string> flags = {}) {
        return dumpAfter("wait 60\ndump end.json\n", "end.json", std::move(flags))["scenes"];
    }
};

TEST_F(BinaryPlayBudget, TheFlagStoresTheBudgetAndEachRunItsPlayedSeconds) {
    RunResult r = runScript("wait 2s\n", {"--daily-minutes", "45"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Json s = stored();
    EXPECT_EQ(s["daily_minutes"], 45);
    EXPECT_EQ(s["played_today"], 2);
    EXPECT_GT(s["played_today_date"].get<int>(), 20240101);

    r = runScript("wait 3s\n");  // a later start keeps the budget and adds to the day's count
    ASSERT_EQ(r.status, 0) << r.err;
    s = stored();
    EXPECT_EQ(s["daily_minutes"], 45);
    EXPECT_EQ(s["played_today"], 5);

    r = runScript("wait 1s\n", {"--daily-minutes=off"});
    ASSERT_EQ(r.status, 0) << r.err;
    s = stored();
    EXPECT_FALSE(s.contains("daily_minutes"));
    EXPECT_EQ(s["played_today"], 5) << "without a budget nothing is counted";
}

// A day already spent (its date after today's, as a clock set back leaves it) opens the resting
// scene at start; with --level it comes over the level list instead of the game.
TEST_F(BinaryPlayBudget, ASpentDayStartsOnTheRestingScene) {
    store(R"({"daily_minutes": 20, "played_today": 1200, "played_today_date": 99991231})");
    const Json end = dumpAfter("wait 60\ndump end.json\n", "end.json");
    EXPECT_EQ(end["scenes"], Json::parse(R"(["RestScene"])"));
    EXPECT_EQ(end["audio"]["music"]["track"], "Lullaby");
    EXPECT_EQ(end["settings"]["played_today"], 1200) << "the rest is not play";
    EXPECT_EQ(scenesAfterASecond({"--level", "4"}), Json::parse(R"(["SelectLevelScene", "RestScene"])"));
    EXPECT_EQ(scenesAfterASecond({"--daily-minutes", "off"}), Json::parse(R"(["MainMenuScene"])"));
}

TEST_F(BinaryPlayBudget, AHandEditedBudgetOutOfRangeIsOneWarningAndNoLimit) {
    store(R"({"daily_minutes": 0, "played_today": 50000, "ALIEN_LEVEL_score": 12})");
    const RunResult r = runScript("wait 60\ndump end.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "tinymeadow: warning: settings: daily_minutes is not a whole number of minutes from 1 to 600; "
              "playing without a daily limit\n");
    const Json end = readJson(dir_ / "end.json");
    EXPECT_EQ(end["scenes"], Json::parse(R"(["MainMenuScene"])"));
    EXPECT_EQ(end["settings"]["daily_minutes"], 0) << "kept for a grown-up to mend";
    EXPECT_EQ(end["settings"]["ALIEN_LEVEL_score"], 12);
}
