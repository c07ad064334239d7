// The game's own scenes through the headless renderer: pictures packed on atlas pages (with the
// opaque ones unblended and frames that open with an opaque cover left uncleared) look like the
// same pictures each on a texture of its own, all blended; pictures drawn through the outline of
// their visible pixels look like their whole boxes, in no more batches; and a game left for the
// level list takes its pictures with it while the two menus keep theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/level_registry.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/render_list.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "game/scenes.h"
#include "menus/MainMenuScene.h"
#include "menus/SelectLevelScene.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class ScenarioRenderedScenes : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameScenes();
        eng::settings().openInMemory();
        freshGame();
    }
    // No scene, the globals as at start, the random generators seeded alike.
    static void freshGame() {
        eng::director().reset();
        resetGlobals();
        eng::rng().seed(1);
        eng::ParticleSystem::seedAll(1);
    }
    void TearDown() override {
        eng::director().reset();
        runtime.shutdown();
    }

    void start(bool atlases, bool trimmed = true) {
        eng::RuntimeOptions o;
        o.headless = true;
        o.assetRoots = {TM_RESOURCES_DIR, TM_PACK_DIR};
        o.pictureAtlases = atlases;
        o.trimPictures = trimmed;
        ASSERT_TRUE(runtime.init(o));
    }
    // Frames as the headless game runs them: stepped, then drawn (which loads what is new).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng::director().step(kFrame);
            runtime.render();
        }
    }
    static std::set<std::string> picturesOf(eng::Scene* s) {
        const std::vector<std::string> all = eng::picturesIn(s);
        return {all.begin(), all.end()};
    }
    std::string missing(const std::set<std::string>& pictures) const {
        std::string out;
        for (const std::string& p : pictures)
            if (!runtime.isPictureLoaded(p)) out += p + " ";
        return out;
    }
    std::string present(const std::set<std::string>& pictures) const {
        std::string out;
        for (const std::string& p : pictures)
            if (runtime.isPictureLoaded(p)) out += p + " ";
        return out;
    }

    eng::Runtime runtime;
};

void openList() {
    eng::director().runWithScene(SelectLevelScene::createScene());
    eng::director().step(kFrame);
}

int worstChannelDifference(const eng::Image& a, const eng::Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int{a.rgba[i]} - int{b.rgba[i]}));
    return worst;
}

// A few scenes a parent sees most: both menus, a level with many small sprites (apple), the
// fill-heavy hippo level and the maze of walls, each after a second and a half of play.
TEST_F(ScenarioRenderedScenes, AtlasPagesLookLikePicturesOnTheirOwn) {
    struct Subject {
        const char* name;
        std::function<void()> open;
    };
    const Subject subjects[] = {
        {"main menu", [] { eng::director().runWithScene(MainMenuScene::createScene()); }},
        {"level list", openList},
        {"apple and worms",
         [] {
             openList();
             level_picked_push(1);
         }},
        {"feed the hippo",
         [] {
             openList();
             level_picked_push(2);
         }},
        {"mouse maze",
         [] {
             openList();
             level_picked_push(3);
         }},
    };
    for (const Subject& s : subjects) {
        SCOPED_TRACE(s.name);
        freshGame();
        start(true);
        s.open();
        frames(90);
        eng::Image atlased, plain;
        ASSERT_TRUE(runtime.capture(atlased));
        // The very same scene, drawn the plain way.
        runtime.shutdown();
        start(false);
        ASSERT_TRUE(runtime.capture(plain));
        runtime.shutdown();
        ASSERT_EQ(atlased.rgba.size(), plain.rgba.size());
        // Texture coordinates on a page round differently: a level apart at most, here and there.
        EXPECT_LE(worstChannelDifference(atlased, plain), 2);
    }
}

// Both menus and every mini-game after two seconds of play with two taps (away from the menus'
// buttons and the pause button), drawn through the outlines and cells of the pictures' visible
// pixels and then with every picture's whole box.
TEST_F(ScenarioRenderedScenes, TrimmedPicturesLookLikeTheirWholeBoxes) {
    struct Subject {
        std::string name;
        std::function<void()> open;
    };
    std::vector<Subject> subjects = {
        {"main menu", [] { eng::director().runWithScene(MainMenuScene::createScene()); }},
        {"level list", openList},
    };
    for (int i = 0; i < kLevelCount; ++i)
        subjects.push_back({levelInfo(i).className, [i] {
                                openList();
                                level_picked_push(i);
                            }});
    for (const Subject& s : subjects) {
        SCOPED_TRACE(s.name);
        freshGame();
        start(true, true);
        s.open();
        frames(60);
        for (const eng::Vec2 at : {eng::Vec2{300, 300}, eng::Vec2{1000, 200}}) {
            eng::director().touchBegan(at);
            eng::director().touchEnded(at);
            frames(30);
        }
        // Each drawn by a runtime of its own, so that both pack the same pictures on their pages.
        runtime.shutdown();
        eng::Image trimmed, whole;
        size_t trimmedBatches = 0, wholeBatches = 0;
        for (const bool trim : {true, false}) {
            start(true, trim);
            ASSERT_TRUE(runtime.capture(trim ? trimmed : whole));
            ASSERT_NE(runtime.lastDrawList(), nullptr);
            (trim ? trimmedBatches : wholeBatches) = runtime.lastDrawList()->commands().size();
            runtime.shutdown();
        }
        ASSERT_EQ(trimmed.rgba.size(), whole.rgba.size());
        EXPECT_LE(worstChannelDifference(trimmed, whole), 2);
        EXPECT_LE(trimmedBatches, wholeBatches);
    }
}

// The player's way: from the main menu to the list, a game and back with the pause menu's exit.
TEST_F(ScenarioRenderedScenes, ALeftGameTakesItsPicturesTheMenusKeepTheirs) {
    start(true);
    eng::director().runWithScene(MainMenuScene::createScene());
    frames(10);
    const std::set<std::string> menu = picturesOf(eng::director().runningScene());
    eng::director().touchBegan({900, 404});  // play
    eng::director().touchEnded({900, 404});
    frames(10);
    const std::set<std::string> list = picturesOf(eng::director().runningScene());
    ASSERT_EQ(eng::director().sceneStack().size(), 1u);

    int pagesWithTheMenus = 0;
    for (int level : {1, 3, 1}) {
        SCOPED_TRACE(levelInfo(level).className);
        level_picked_push(level);
        frames(60);
        ASSERT_EQ(eng::director().sceneStack().size(), 2u);
        std::set<std::string> own;
        for (const std::string& p : picturesOf(eng::director().runningScene()))
            if (!menu.count(p) && !list.count(p)) own.insert(p);
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(missing(own), "");

        eng::director().keyPressed(eng::Key::Back);  // the pause menu
        eng::director().keyReleased(eng::Key::Back);
        frames(40);
        eng::director().touchBegan({750, 424});  // its exit button
        eng::director().touchEnded({750, 424});
        frames(5);
        ASSERT_EQ(eng::director().sceneStack().size(), 1u);
        EXPECT_EQ(present(own), "") << "still loaded after the game was left";
        EXPECT_EQ(missing(menu), "");
        EXPECT_EQ(missing(list), "");
        // Every visit ends with the same pages: nothing piles up.
        if (pagesWithTheMenus == 0) pagesWithTheMenus = runtime.textureStats().pages;
        EXPECT_EQ(runtime.textureStats().pages, pagesWithTheMenus);
    }
}

}  // namespace
