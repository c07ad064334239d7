// Rain on the meadow from its start to its panel by the headless script: run here with the
// game's own script runner over the scenes the binary starts with, and by the game binary itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/level_registry.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "levels/TuchkyLevel.h"
#include "menus/MainMenuScene.h"
#include "menus/SelectLevelScene.h"
#include "platform/script.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = TuchkyLevel;
using eng::Vec2;

const char* const kKey = "TUCHKY_LEVEL_score";

// The script taps where and when the nearest-cloud child would in the game binary run with
// --seed 1 --level 5: the main menu and the level list run first, then the level is pushed.
class ScenarioTuchkyScript : public ScenarioFixture {
  protected:
    struct Host : platform::ScriptHost {
        ScenarioTuchkyScript* test;
        struct Shot {
            std::string path;
            bool raining, won, panel;
        };
        std::vector<Shot> shots;
        explicit Host(ScenarioTuchkyScript* t) : test(t) {}
        void touchDown(Vec2 p) override { test->down(p.x, p.y); }
        void touchMove(Vec2 p) override { test->move(p.x, p.y); }
        void touchUp(Vec2 p) override { test->up(p.x, p.y); }
        void touchCancel(Vec2 p) override { test->cancel(p.x, p.y); }
        void backKey(bool down) override {
            down ? eng::director().keyPressed(eng::Key::Back) : eng::director().keyReleased(eng::Key::Back);
        }
        void background() override { test->background(); }
        void foreground() override { test->foreground(); }
        void screenshot(const std::string& path) override {
            auto* l = dynamic_cast<Level*>(test->level());
            shots.push_back({path, l && l->rain_busy, l && l->is_ending, l && l->is_finished});
        }
        void dump(const std::string&) override {}
        void quit() override {}
    };
};

TEST_F(ScenarioTuchkyScript, ScriptGrowsTheSeededMeadowFromTheStartToThePanel) {
    const platform::ParsedScript parsed =
        platform::loadScript(TM_SOURCE_DIR "/tests/scripts/TuchkyLevel.txt");
    ASSERT_FALSE(parsed.error) << parsed.error->text();
    eng::director().runWithScene(MainMenuScene::createScene());
    eng::director().replaceScene(SelectLevelScene::createScene());
    platform::ScriptRunner runner(parsed);
    Host host(this);
    for (int frame = 0; frame < 60 * 400 && !runner.finished(); ++frame) {
        runner.runBoundary(host);
        step();
        runner.frameStepped();
        if (frame == 0) level_picked_push(5);
    }
    ASSERT_TRUE(runner.finished());
    auto* l = dynamic_cast<Level*>(level());
    ASSERT_NE(l, nullptr);
    // The bare meadow, a rain, the grown meadow, the panel.
    ASSERT_EQ(host.shots.size(), 4u);
    EXPECT_FALSE(host.shots[0].raining || host.shots[0].won);
    EXPECT_TRUE(host.shots[1].raining);
    EXPECT_TRUE(host.shots[2].won && !host.shots[2].panel);
    EXPECT_TRUE(host.shots[3].panel);
    EXPECT_EQ(countEffect("wrong"), 0);
    ASSERT_TRUE(l->is_finished);
    EXPECT_GT(l->score, 3000);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), l->score);
}

}  // namespace

// ---- the headless script, run by the game binary ----

class BinaryTuchkyLevel : public binary_test::BinaryFixture {};

TEST_F(BinaryTuchkyLevel, ScriptPlaysFromTheStartToThePanel) {
    using namespace binary_test;
    const Json d = playLevelScript("TuchkyLevel.txt", 5);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "TuchkyLevel");
    EXPECT_FALSE(spritesWithPicture(d["tree"], "TuchkyLevel/all_wins.png").empty()) << "the panel is up";
    EXPECT_GT(d["settings"][kKey].get<int>(), 3000);
    int rains = 0;
    for (const Json& e : d["audio"]["effects"]) {
        rains += e["name"] == "rain_2";
        EXPECT_NE(e["name"], "wrong");
    }
    EXPECT_GT(rains, 5);
    const PngSize shot = readPngSize(dir_ / "TuchkyLevel_rain.png");
    EXPECT_EQ(shot.width, 1280u);
    EXPECT_EQ(shot.height, 768u);
}
