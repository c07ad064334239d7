/*
 * Puts the process-wide engine and game objects into a known state around each scenario test and
 * drives them the way the running game would be driven. SetUp and TearDown reset the shared
 * director, globals and audio, so one test cannot colour the next. Input goes straight to the
 * director or the application's handlers, and time passes only through step(), on which the other
 * time helpers are built. The look-up functions then read the outcome from the audio log and the
 * node tree of the running scene.
 */
#include "tests/game/test_support.h"

#include <cmath>

#include "app/globals.h"
#include "app/level_registry.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "game/scenes.h"

namespace {

// "sfx/item1.ogg" -> "item1", "mfx/Theme1.ogg" -> "Theme1".
std::string shortName(const std::string& path) {
    // The folder is cut off before the dot is searched for, so a dot in a folder name does no
    // harm. Only the last extension goes: 'a.b.ogg' becomes 'a.b'.
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

void ScenarioFixture::SetUp() {
    registerGameScenes();
    eng::director().reset();
    resetGlobals();
    eng::settings().openInMemory();
    // This runs before the test body, so a setToday() made there misses this load and reaches the
    // budget with the next step().
    playBudget().load(today_);
    eng::audio().setBackend(nullptr);
    eng::audio().clearLog();
    eng::rng().seed(1);
    // Particles are seeded by a call of their own, next to the general generator, so both are
    // needed for repeatable runs.
    eng::ParticleSystem::seedAll(1);
    eng::assets().setRoots({TM_RESOURCES_DIR, TM_PACK_DIR});
}

void ScenarioFixture::TearDown() {
    // Leave nothing behind for the next suite: no scenes, default globals, no music.
    eng::director().reset();
    base_ = nullptr;
    resetGlobals();
    eng::audio().setBackend(nullptr);
    eng::audio().clearLog();
}

void ScenarioFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        eng::director().step(kFrame);
        playBudget().tick(kFrame, today_);
    }
}

void ScenarioFixture::stepSeconds(float seconds) {
    // Rounding makes 0.5 s exactly 30 frames even if the product is slightly off; less than half a
    // frame steps nothing.
    step(static_cast<int>(std::lround(seconds * 60)));
}

bool ScenarioFixture::stepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // The condition is asked before each step, so one that already holds costs no frame. The
        // final check after the loop covers the last frame stepped.
        if (pred()) return true;
        step();
    }
    return pred();
}

void ScenarioFixture::down(float x, float y) {
    eng::director().touchBegan({x, y});
}
void ScenarioFixture::move(float x, float y) {
    eng::director().touchMoved({x, y});
}
void ScenarioFixture::up(float x, float y) {
    eng::director().touchEnded({x, y});
}
void ScenarioFixture::cancel(float x, float y) {
    eng::director().touchCancelled({x, y});
}

void ScenarioFixture::tap(float x, float y) {
    down(x, y);
    // The finger stays down for one frame between press and release. No frame follows the release,
    // so whatever needs one to show must be stepped by the caller.
    step();
    up(x, y);
}

void ScenarioFixture::back() {
    eng::director().keyPressed(eng::Key::Back);
    eng::director().keyReleased(eng::Key::Back);
}

void ScenarioFixture::background() {
    app_.applicationDidEnterBackground();
}

void ScenarioFixture::foreground() {
    app_.applicationWillEnterForeground();
}

const char* ScenarioFixture::name(PauseWay how) {
    switch (how) {
        case PauseWay::Button:
            return "pause button";
        case PauseWay::BackKey:
            return "back key";
        case PauseWay::Background:
            return "background";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
    // when a new way has no name.
    return "";
}

void ScenarioFixture::pauseBy(PauseWay how) {
    if (how == PauseWay::Button) tap(kPauseButton.x, kPauseButton.y);
    if (how == PauseWay::BackKey) back();
    if (how == PauseWay::Background) {
        background();
        foreground();
    }
}

LevelLayer* ScenarioFixture::pushLevel(int index) {
    // The base scene must be running before the push, so that there is something to pop back to.
    // No frame is stepped here, so the level returned has only just been entered.
    base_ = eng::Scene::create();
    eng::director().runWithScene(base_);
    level_picked_push(index);
    return level();
}

eng::Scene* ScenarioFixture::runningScene() const {
    return eng::director().runningScene();
}

LevelLayer* ScenarioFixture::level() const {
    eng::Scene* s = runningScene();
    if (!s) return nullptr;
    // Only direct children of the scene are looked at; a level layer nested deeper would not be
    // found.
    for (eng::Node* child : s->children())
        if (auto* l = dynamic_cast<LevelLayer*>(child)) return l;
    return nullptr;
}

void ScenarioFixture::startClockWithTap(LevelLayer* l, eng::Vec2 firstTap) {
    stepSeconds(1);
    tap(firstTap.x, firstTap.y);
    // A clock that fails to start within 60 frames marks the test as failed but does not end it,
    // so the caller's next lines still run.
    EXPECT_TRUE(stepUntil([&] { return l->is_running; }, 60));
}

std::vector<std::string> ScenarioFixture::effectNames() const {
    std::vector<std::string> names;
    // The list covers the whole test so far, not just the time since the last call; compare counts
    // before and after to check one action.
    for (const eng::EffectRecord& e : eng::audio().effects()) names.push_back(shortName(e.path));
    return names;
}

int ScenarioFixture::countEffect(const std::string& name) const {
    int n = 0;
    for (const std::string& s : effectNames()) n += s == name;
    return n;
}

std::string ScenarioFixture::musicName() const {
    const std::string& path = eng::audio().musicPath();
    return path.empty() ? std::string() : shortName(path);
}

eng::PlayState ScenarioFixture::musicState() const {
    return eng::audio().musicState();
}

std::vector<eng::Sprite*> ScenarioFixture::findAllByPicture(eng::Node* root, const std::string& path) {
    std::vector<eng::Sprite*> found;
    if (!root) return found;
    root->walkSubtree([&](eng::Node* n) {
        auto* s = dynamic_cast<eng::Sprite*>(n);
        if (s && s->picturePath() == path) found.push_back(s);
    });
    return found;
}

eng::Sprite* ScenarioFixture::findByPicture(eng::Node* root, const std::string& path) {
    // The whole subtree is walked even for one sprite, and the first in walk order wins when
    // several show the same picture.
    std::vector<eng::Sprite*> all = findAllByPicture(root, path);
    return all.empty() ? nullptr : all.front();
}

eng::Label* ScenarioFixture::findLabel(eng::Node* root, const std::string& text) {
    eng::Label* found = nullptr;
    if (!root) return nullptr;
    root->walkSubtree([&](eng::Node* n) {
        auto* l = dynamic_cast<eng::Label*>(n);
        // The walk goes on after a match, so the test of found keeps the first label from being
        // replaced by a later one with the same text.
        if (!found && l && l->string() == text) found = l;
    });
    return found;
}
