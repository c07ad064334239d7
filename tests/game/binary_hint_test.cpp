// The hint hand changes nothing in the game: every whole-game script, played with the hand and
// with --no-hints, gives the same dumps apart from the "hint" layer itself.
#include <string>

#include "app/level_registry.h"
#include "tests/game/binary_support.h"

using namespace binary_test;

namespace {

// The scene's children without the hint layer; the number of hint layers taken out.
int withoutHintLayer(Json& dump) {
    Json& kids = dump["tree"]["children"];
    int removed = 0;
    for (auto it = kids.begin(); it != kids.end();) {
        if ((*it)["name"] == "hint") {
            it = kids.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

}  // namespace

class BinaryHint : public BinaryFixture, public ::testing::WithParamInterface<int> {
  protected:
    // The level's whole-game script, with a dump 2.7 s in (the hand is out by then) and at the end.
    std::pair<Json, Json> play(int level, bool hints) {
        std::error_code ec;
        fs::remove_all(dir_ / "data", ec);  // the first run's best score must not show in the second
        const std::string script = "wait 2.7s\ndump start.json\n" +
                                   levelScript(std::string(levelInfo(level).className) + ".txt") +
                                   "\ndump end.json\n";
        std::vector<std::string> extra{"--level", std::to_string(level)};
        if (!hints) extra.push_back("--no-hints");
        const RunResult r = runScript(script, extra, 1);
        EXPECT_EQ(r.status, 0) << r.err;
        if (!fs::exists(dir_ / "end.json")) return {};
        return {readJson(dir_ / "start.json"), readJson(dir_ / "end.json")};
    }
};

TEST_P(BinaryHint, DumpsWithAndWithoutHintsDifferOnlyInTheHintLayer) {
    const int level = GetParam();
    auto [startOn, endOn] = play(level, true);
    auto [startOff, endOff] = play(level, false);
    ASSERT_FALSE(startOn.is_null() || startOff.is_null());

    // Where the hand is out, the hint layer holds it, above the level layer.
    const Json& kids = startOn["tree"]["children"];
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0]["class"], levelInfo(level).className);
    EXPECT_EQ(kids[1]["name"], "hint");
    EXPECT_FALSE(spritesWithPicture(kids[1], "Hints/hand.png").empty());

    EXPECT_EQ(withoutHintLayer(startOn), 1);
    EXPECT_EQ(withoutHintLayer(endOn), 1);
    EXPECT_EQ(withoutHintLayer(startOff), 0);
    EXPECT_EQ(withoutHintLayer(endOff), 0);
    EXPECT_TRUE(startOn == startOff) << levelInfo(level).className << " differs 2.7 s in";
    EXPECT_TRUE(endOn == endOff) << levelInfo(level).className << " differs at the end";
}

INSTANTIATE_TEST_SUITE_P(BinaryEveryLevel, BinaryHint, ::testing::Range(0, kLevelCount),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(levelInfo(p.param).className);
                         });
