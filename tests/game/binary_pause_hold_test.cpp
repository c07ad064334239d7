// Going to the background in the middle of play, in every mini-game: the game binary plays each
// level's whole-game script up to a few of its taps (candies in the air, a tongue out, a meal
// being chewed), goes to the background and comes back, and nothing then scores, pops up or
// sounds while the pause menu is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/level_registry.h"
#include "tests/game/binary_support.h"

namespace {

using namespace binary_test;

// The script up to just after its n-th tap (empty when it has fewer), then a moment for what that
// tap set going, then the background and back, with a dump either side of five seconds.
std::string pausedAfterTap(const std::string& script, int n) {
    size_t at = 0;
    for (int seen = 0; seen < n; ++seen) {
        at = script.find("\ntap ", at);
        if (at == std::string::npos) return "";
        at = script.find('\n', at + 1);
        if (at == std::string::npos) return "";
    }
    return script.substr(0, at + 1) +
           "wait 12\nbackground\nforeground\ndump before.json\nwait 5s\ndump after.json\n";
}

std::vector<std::string> labelTexts(const Json& tree) {
    std::vector<std::string> texts;
    forEachNode(tree, [&](const Json& n) {
        if (n.contains("text") && n["visible"] == true) texts.push_back(n["text"]);
    });
    std::sort(texts.begin(), texts.end());
    return texts;
}

bool pauseMenuUp(const Json& tree) {
    return !nodesWhere(tree, [](const Json& n) {
                return n["class"] == "Menu1" && n["visible"] == true;
            }).empty();
}

class BinaryPauseHold : public BinaryFixture {};

TEST_F(BinaryPauseHold, NothingScoresPopsUpOrSoundsBehindTheMenuAfterTheBackground) {
    for (int level = 0; level < kLevelCount; ++level) {
        const std::string script = levelScript(std::string(levelInfo(level).className) + ".txt");
        ASSERT_FALSE(script.empty()) << level;
        for (int taps : {2, 5, 9}) {
            SCOPED_TRACE(std::string(levelInfo(level).className) + " after tap " + std::to_string(taps));
            const std::string cut = pausedAfterTap(script, taps);
            if (cut.empty()) continue;
            const RunResult r = runScript(cut, {"--level", std::to_string(level)}, 1);
            ASSERT_EQ(r.status, 0) << r.err;
            const Json before = readJson(dir_ / "before.json"), after = readJson(dir_ / "after.json");
            ASSERT_TRUE(before.is_object() && after.is_object());
            if (!pauseMenuUp(before["tree"])) continue;  // the game was already over
            EXPECT_TRUE(pauseMenuUp(after["tree"]));
            // No new points and no new popup (one already rising may finish its rise).
            std::vector<std::string> left = labelTexts(before["tree"]);
            for (const std::string& text : labelTexts(after["tree"])) {
                const auto it = std::find(left.begin(), left.end(), text);
                EXPECT_NE(it, left.end()) << "new label " << text;
                if (it != left.end()) left.erase(it);
            }
            for (const Json& e : after["audio"]["effects"])
                EXPECT_LE(e["frame"].get<int>(), before["frame"].get<int>()) << e["name"];
        }
    }
}

}  // namespace
