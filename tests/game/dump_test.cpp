// The dump's JSON: number format, class and sound names, every node field in its published order,
// and the process-wide parts (scene stack, globals, settings, audio).
#include "platform/dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/globals.h"
#include "engine/actions.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/sprite.h"

using platform::Json;

namespace {

// A layer type of the test's own, so its name cannot be mistaken for an engine class. It lives in
// an unnamed namespace, and the expected plain "ProbeLayer" shows that this qualifier is left out
// of the dump too.
class ProbeLayer : public eng::Layer {
  public:
    static ProbeLayer* create() { return new ProbeLayer(); }
};

// The director, settings, audio, asset roots and globals are shared by the whole process, so each
// test sets them to a known state first and cleans up after itself. A test that changes another
// piece of shared state needs it reset here as well.
class DumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to be read before setRoots replaces the list, since TearDown puts this copy back for
        // whatever runs later in the same process.
        savedRoots_ = eng::assets().roots();
        eng::assets().setRoots({TM_PACK_DIR});
        eng::director().reset();
        // Keeps the tests away from a settings file on disk; the state test expects exactly the
        // two keys it sets itself.
        eng::settings().openInMemory();
        eng::audio().setBackend(nullptr);
        // The state test expects one logged effect, so entries from earlier tests must be gone.
        eng::audio().clearLog();
        resetGlobals();
    }
    void TearDown() override {
        eng::audio().stopBackgroundMusic();
        eng::director().reset();
        resetGlobals();
        eng::assets().setRoots(savedRoots_);
    }

  private:
    std::vector<std::string> savedRoots_;
};

}  // namespace

// Each value is rounded to four decimals: 0.93749994 becomes 0.9375, and 0.00005, half a step,
// goes up to 0.0001. Whole results must be stored as integers, because the JSON library would
// print the double 1.0 as "1.0". NaN and infinity have no JSON number and become null.
TEST(DumpNumbers, RoundedToFourDecimalsWithWholeValuesAsIntegers) {
    const struct {
        double value;
        const char* json;
    } cases[] = {
        {0.93749994f, "0.9375"},  // gl_scX of a 16:9 screen in single precision
        {1.0, "1"},
        {640, "640"},
        {-12, "-12"},
        {2.05, "2.05"},
        {0.00005, "0.0001"},
        {-1.23456, "-1.2346"},
        {-0.00001, "0"},  // never "-0"
        {-0.0, "0"},
        {1.0f / 60 * 15, "0.25"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::roundedNumber(c.value).dump(), c.json) << c.value;
}

// An array of plain values stays on one line, one that holds an object is opened up, and empty
// arrays and objects stay closed as [] and {}.
TEST(DumpFormat, OneFieldPerLineWithFlatArraysInline) {
    const Json j =
        Json::parse(R"({"a": [0.5, 1], "b": {"c": [{"d": null}], "e": []}, "f": {}, "g": "\u00e9"})");
    EXPECT_EQ(platform::formatJson(j),
              "{\n"
              "  \"a\": [0.5, 1],\n"
              "  \"b\": {\n"
              "    \"c\": [\n"
              "      {\n"
              "        \"d\": null\n"
              "      }\n"
              "    ],\n"
              "    \"e\": []\n"
              "  },\n"
              "  \"f\": {},\n"
              "  \"g\": \"\u00e9\"\n"
              "}");
    // The layout may change only whitespace: reading the text back has to give an equal value.
    EXPECT_EQ(Json::parse(platform::formatJson(j)), j);
    // A label may hold bytes that are not UTF-8; the dump must still be written.
    EXPECT_NO_THROW(platform::formatJson(Json{{"text", std::string("\xff\xfe")}}));
}

// The folder has to go before the extension is looked for: in "a.b/c" the dot belongs to the
// folder, and cutting there first would lose the "c". A dot that opens the file name starts no
// extension, so ".hidden" stays whole.
TEST(DumpNames, SoundNamesDropFolderAndExtension) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"sfx/sheep1.ogg", "sheep1"},
        {"mfx/MysticalJourney.ogg", "MysticalJourney"},
        {"a.b/c", "c"},
        {"noext", "noext"},
        {"sfx/.hidden", ".hidden"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::shortSoundName(c.path), c.name) << c.path;
}

// A scene without a layer goes by its own class; once it has one, the layer's class names it, even
// with a sprite added earlier.
TEST_F(DumpTest, ClassNamesAreTheDynamicTypeWithoutTheEngineNamespace) {
    eng::Scene* scene = eng::Scene::create();
    EXPECT_EQ(platform::sceneName(*scene), "Scene");
    eng::Sprite* decor = scene->add(eng::Sprite::create());
    EXPECT_EQ(platform::sceneName(*scene), "Scene") << "a sprite is not a layer";
    ProbeLayer* layer = scene->add(ProbeLayer::create());
    EXPECT_EQ(platform::sceneName(*scene), "ProbeLayer");

    EXPECT_EQ(platform::className(*scene), "Scene");
    EXPECT_EQ(platform::className(*decor), "Sprite");
    EXPECT_EQ(platform::className(*layer), "ProbeLayer");
    EXPECT_EQ(platform::className(*eng::Label::createWithTTF("7", "fonts/bambina.ttf", 20)), "Label");
    eng::director().runWithScene(scene);
}

// The parent stands at (100, 50) with scale 2, so the child's (10, 20) lands at 100 + 2 * 10 = 120
// and 50 + 2 * 20 = 90 in the world, while x and y stay relative to the parent.
TEST_F(DumpTest, NodeHasEveryFieldInOrderWithWorldPosition) {
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* group = scene->add(eng::Sprite::create());
    group->setPosition(100, 50);
    group->setScale(2);
    eng::Sprite* child = group->add(eng::Sprite::create(), 3);
    child->setPosition(10, 20);
    child->setTag(5);
    child->setName("probe");
    child->setOpacity(128);
    child->setColor({200, 224, 255});
    // Small enough to round to zero, so the expected 0 also proves that no "-0" gets into a node.
    child->setRotation(-0.00001f);
    eng::director().runWithScene(scene);

    // Both sides are compared as text, not as JSON values, so a field in the wrong place fails
    // just like a wrong number.
    EXPECT_EQ(platform::dumpNode(*child).dump(), Json::parse(R"({
        "type": "Sprite", "class": "Sprite", "picture": null, "name": "probe", "tag": 5,
        "x": 10, "y": 20, "z": 3, "anchor": [0.5, 0.5], "width": 0, "height": 0,
        "scale_x": 1, "scale_y": 1, "rotation": 0, "rotation_x": 0, "skew_x": 0, "skew_y": 0,
        "visible": true, "opacity": 128, "color": [200, 224, 255], "world": [120, 90],
        "actions": 0, "children": []})")
                                                     .dump());
    const Json tree = platform::dumpNode(*scene);
    EXPECT_EQ(tree["type"], "Scene");
    EXPECT_EQ(tree["children"][0]["children"][0]["name"], "probe");
}

// "text" and "body" are missing altogether from nodes that have none, whereas "picture" is present
// on every node and null without a picture. A reader of the dump has to handle both forms.
TEST_F(DumpTest, PicturesTextsActionsAndBodiesOnlyWhereTheyExist) {
    eng::Scene* scene = eng::Scene::createWithPhysics();
    eng::Sprite* picture = scene->add(eng::Sprite::create("MainMenu/play_but.png"));
    eng::Label* label = scene->add(eng::Label::createWithTTF("0042", "fonts/bambina.ttf", 65));
    eng::Sprite* ball = scene->add(eng::Sprite::create());
    eng::BodyDef def = eng::defaultBodyDef();
    def.shapes.push_back(eng::circleShape(10));
    def.gravityEnabled = false;
    ball->setPhysicsBody(eng::PhysicsBody::create(def));
    eng::director().runWithScene(scene);
    // No frame is stepped between these calls and the dump, so the velocities come back exactly as
    // set.
    ball->physicsBody()->setVelocity({3, -4.5f});
    ball->physicsBody()->setAngularVelocity(0.25f);
    picture->runAction(eng::act::moveBy(1, {10, 0}));

    const Json p = platform::dumpNode(*picture);
    EXPECT_EQ(p["picture"], "MainMenu/play_but.png");
    EXPECT_FALSE(p.contains("text"));
    EXPECT_FALSE(p.contains("body"));
    EXPECT_EQ(p["actions"], 1);

    const Json l = platform::dumpNode(*label);
    EXPECT_EQ(l["type"], "Label");
    EXPECT_EQ(l["text"], "0042");
    EXPECT_TRUE(l["picture"].is_null());

    const Json b = platform::dumpNode(*ball);
    EXPECT_EQ(b["body"].dump(), R"({"dynamic":true,"enabled":true,"vx":3,"vy":-4.5,"w":0.25})");
    EXPECT_TRUE(b["picture"].is_null());
}

// Scenes are listed from the bottom of the stack up, and the tree belongs to the top one, here the
// pushed empty scene.
TEST_F(DumpTest, StateHasStackGlobalsSettingsAndAudio) {
    eng::Scene* list = eng::Scene::create();
    list->add(ProbeLayer::create());
    eng::director().runWithScene(list);
    eng::director().pushScene(eng::Scene::create());
    curr_level = 3;
    gl_scX = 0.93749994f;
    eng::settings().setBool("Tivmusicon", false);
    eng::settings().setInt("ALIEN_LEVEL_score", 12);

    Json d = platform::dumpState();
    EXPECT_EQ(d["scenes"], Json::array({"ProbeLayer", "Scene"}));
    EXPECT_EQ(d["tree"]["children"], Json::array());
    EXPECT_EQ(
        d["globals"].dump(),
        R"({"curr_level":3,"isMusicOn":true,"isSoundOn":true,"_is_pause":false,"gl_scX":0.9375,"gl_scY":1})");
    // Settings come out sorted by key, not in the order they were set: Tivmusicon was stored
    // first.
    EXPECT_EQ(d["settings"].dump(), R"({"ALIEN_LEVEL_score":12,"Tivmusicon":false})");
    EXPECT_EQ(d["audio"].dump(), R"({"music":{"track":null,"state":"stopped"},"effects":[]})");

    eng::audio().playBackgroundMusic("mfx/FlyingMeSoftly.ogg", true);
    const unsigned id = eng::audio().playEffect("sfx/sheep1.ogg", true);
    // A dump is a snapshot, so the sounds started after the first one show up only in a new dump.
    d = platform::dumpState();
    EXPECT_EQ(d["audio"]["music"].dump(), R"({"track":"FlyingMeSoftly","state":"playing"})");
    // Asserted before the next line takes element 0, which must exist.
    ASSERT_EQ(d["audio"]["effects"].size(), 1u);
    const Json& e = d["audio"]["effects"][0];
    // No frame has passed since playEffect, so the logged frame still equals the director's count.
    EXPECT_EQ(e["frame"], eng::director().frameCount());
    EXPECT_EQ(e["name"], "sheep1");
    EXPECT_EQ(e["loop"], true);
    EXPECT_EQ(e["id"], id);
    EXPECT_EQ(e["state"], "playing");
    // The effect loops and would not end by itself, and TearDown stops only the music.
    eng::audio().stopEffect(id);
}
