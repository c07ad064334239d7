// Window input as the runtime hands it to the director: exact-fit mapping of window points to
// design units, the one-touch rule, keys and the background / foreground transitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "app/globals.h"
#include "app/sound.h"
#include "engine/backend/sdl/input_router.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/settings.h"
#include "engine_fixture.h"
#include "game/scenes.h"

namespace {

using eng::Size;
using eng::Vec2;
using Router = eng::sdl::InputRouter;

// Calls an InputRouter by hand with pointer, key and window events and checks what comes out of
// the director. The first fixture logs touches and keys from listeners on a bare layer; the second
// runs the application's first scene and checks the music setting, pause state and audio. The
// router remembers the held pointer, the pressed keys and whether the window is in the background,
// so the order of calls within a test is part of what is checked. Window points have y down from
// the top-left corner, design points y up in 1280 x 768.
const Router::Pointer kMouse{};
// The fingers differ only in their number, and that has to be enough for the router to tell them
// apart.
const Router::Pointer kFinger1{true, 11};
const Router::Pointer kFinger2{true, 12};

class RuntimeInput : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Node* catcher = runLayer();
        eng::TouchListener t;
        t.onBegan = [this](const eng::Touch& x) {
            log.push_back({'b', x.location});
            return true;
        };
        t.onMoved = [this](const eng::Touch& x) { log.push_back({'m', x.location}); };
        t.onEnded = [this](const eng::Touch& x) { log.push_back({'e', x.location}); };
        t.onCancelled = [this](const eng::Touch& x) { log.push_back({'c', x.location}); };
        catcher->addTouchListener(t);
        eng::KeyListener k;
        k.onPressed = [this](eng::Key key) {
            // Any key but Back is logged as menu, so a Key::Other that got through would show up
            // as an extra entry.
            keys.push_back(key == eng::Key::Back ? "back down" : "menu down");
        };
        k.onReleased = [this](eng::Key key) {
            keys.push_back(key == eng::Key::Back ? "back up" : "menu up");
        };
        catcher->addKeyListener(k);
        // The frame equals the design size, so unless a test changes it window points differ from
        // design points only in the flipped y.
        eng::director().setFrameSize(kWindow);
    }
    void TearDown() override {
        // Handlers set by a test refer to its local variables and the director outlives the test,
        // so they must not stay installed.
        eng::director().onEnterBackground = nullptr;
        eng::director().onEnterForeground = nullptr;
        EngineTest::TearDown();
    }
    // Joins the logged letters into one string: "bme" is began, moved, ended.
    std::string phases() const {
        std::string s;
        for (const auto& e : log) s += e.phase;
        return s;
    }

    struct Event {
        char phase;
        Vec2 at;
    };
    static constexpr Size kWindow{1280, 768};
    Router router;
    std::vector<Event> log;
    std::vector<std::string> keys;
};

struct MappingCase {
    const char* name;
    Size frame;   // drawable pixels at start-up
    Size window;  // window units now
    Vec2 windowPoint;
    Vec2 design;
};

TEST_F(RuntimeInput, ExactFitMapsWindowPointsToDesignUnits) {
    // Design x is px * 1280 / window width and y is 768 - py * 768 / window height. For the music
    // button, 90 * 1280 / 1920 = 60 and 768 - 87.1875 * 768 / 1080 = 706. The last two cases have
    // a frame that differs from the window: dividing by the frame in the HiDPI one would give x =
    // 160 instead of 320.
    const MappingCase cases[] = {
        {"16:9 centre", {1920, 1080}, {1920, 1080}, {960, 540}, {640, 384}},
        {"16:9 top-left corner", {1920, 1080}, {1920, 1080}, {0, 0}, {0, 768}},
        {"16:9 bottom-right corner", {1920, 1080}, {1920, 1080}, {1920, 1080}, {1280, 0}},
        {"16:9 the music button", {1920, 1080}, {1920, 1080}, {90, 87.1875f}, {60, 706}},
        {"4:3 centre", {1024, 768}, {1024, 768}, {512, 384}, {640, 384}},
        {"4:3 quarter point", {1024, 768}, {1024, 768}, {256, 192}, {320, 576}},
        {"4:3 the pause button", {1024, 768}, {1024, 768}, {980, 56}, {1225, 712}},
        {"HiDPI: window units are half the drawable's pixels",
         {2560, 1536},
         {1280, 768},
         {320, 192},
         {320, 576}},
        {"window resized since start-up", {1280, 768}, {1920, 1080}, {480, 810}, {320, 192}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        eng::director().setFrameSize(c.frame);
        router.pointerDown(kMouse, c.windowPoint, c.window);
        // Releasing the pointer leaves no touch held, which the next case needs for its own press
        // to count.
        router.pointerUp(kMouse, c.windowPoint, c.window);
        // Fatal on a mismatch, since log[0] is read next.
        ASSERT_EQ(phases(), "be");
        EXPECT_NEAR(log[0].at.x, c.design.x, 1e-3);
        EXPECT_NEAR(log[0].at.y, c.design.y, 1e-3);
    }
}

TEST_F(RuntimeInput, MouseAndFirstFingerAreTheOneTouch) {
    // The mouse owns the touch until its release, so the finger's press, move and release leave no
    // trace in the log.
    router.pointerDown(kMouse, {100, 100}, kWindow);
    router.pointerDown(kFinger1, {500, 500}, kWindow);  // a second pointer while one is held
    router.pointerMoved(kFinger1, {510, 500}, kWindow);
    router.pointerUp(kFinger1, {510, 500}, kWindow);
    router.pointerMoved(kMouse, {120, 100}, kWindow);
    router.pointerUp(kMouse, {130, 100}, kWindow);
    EXPECT_EQ(phases(), "bme");
    // The end carries the release point, not the last move: window (130, 100) is design (130, 768
    // - 100).
    EXPECT_EQ(log[2].at, Vec2(130, 668));

    log.clear();
    router.pointerDown(kFinger1, {10, 10}, kWindow);
    router.pointerDown(kFinger2, {20, 20}, kWindow);  // a second finger
    // Lifting a finger that does not own the touch must not end it.
    router.pointerUp(kFinger2, {20, 20}, kWindow);
    router.pointerMoved(kMouse, {30, 30}, kWindow);
    router.pointerUp(kFinger1, {40, 40}, kWindow);
    EXPECT_EQ(phases(), "be");
    EXPECT_EQ(log[1].at, Vec2(40, 728));
}

TEST_F(RuntimeInput, LosingFocusCancelsAHeldTouch) {
    router.pointerDown(kMouse, {100, 100}, kWindow);
    router.pointerMoved(kMouse, {200, 100}, kWindow);
    // No point comes with a focus loss, so the cancel reports the last known one, window (200,
    // 100).
    router.focusLost();
    router.pointerUp(kMouse, {300, 100}, kWindow);  // the release that follows belongs to no touch
    // Nothing is held any more, so a second loss must not log another cancel.
    router.focusLost();
    EXPECT_EQ(phases(), "bmc");
    EXPECT_EQ(log[2].at, Vec2(200, 668));
    EXPECT_FALSE(router.touchHeld());
}

TEST_F(RuntimeInput, KeysIgnoreAutoRepeatAndAreReleasedOnFocusLoss) {
    router.keyDown(eng::Key::Back, false);
    // The flag marks auto-repeat: the five repeats must not add to the one "back down".
    for (int i = 0; i < 5; ++i) router.keyDown(eng::Key::Back, true);
    router.keyUp(eng::Key::Back);
    router.keyUp(eng::Key::Back);  // a stray release
    router.keyDown(eng::Key::Other, false);
    router.keyDown(eng::Key::Menu, false);
    router.focusLost();  // the release would never come
    // The focus loss has already released Menu, so the real release must not be reported again.
    router.keyUp(eng::Key::Menu);
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up", "menu down", "menu up"}));
}

TEST_F(RuntimeInput, BackgroundAndForegroundOncePerTransition) {
    std::vector<std::string> calls;
    // The log is read at the moment of the call, so "bc" shows that the held touch was cancelled
    // before the handler ran.
    eng::director().onEnterBackground = [&] { calls.push_back("background, touch " + phases()); };
    eng::director().onEnterForeground = [&] { calls.push_back("foreground"); };
    router.enterForeground();  // not in the background: nothing
    router.pointerDown(kMouse, {10, 10}, kWindow);
    router.enterBackground();                       // minimised...
    router.enterBackground();                       // ...and hidden
    router.pointerDown(kMouse, {10, 10}, kWindow);  // nothing reaches a window in the background
    router.enterForeground();                       // restored...
    router.enterForeground();                       // ...and shown
    // The log is never cleared here, so the second "bc" shows that the press made in the
    // background was dropped.
    router.enterBackground();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"background, touch bc", "foreground", "background, touch bc"}));
}

// The real first scene on a 16:9 screen: a click where the music switch is shown turns the music
// off, and minimising the window pauses the game's audio through the application's handlers.
class ScenarioRuntimeInput : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::director().reset();
        // The game keeps state such as isMusicOn in globals, which would otherwise carry over from
        // an earlier test.
        resetGlobals();
        eng::settings().openInMemory();
        // No backend is attached; the play states checked below come from the audio object itself.
        eng::audio().setBackend(nullptr);
        eng::audio().clearLog();
        eng::assets().setRoots({TM_RESOURCES_DIR, TM_PACK_DIR});
    }
    void TearDown() override { eng::director().reset(); }
    static void stepSeconds(float s) {
        // The frame count is truncated: 0.5 s gives 30 steps.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) eng::director().step(1.0f / 60);
    }
};

TEST_F(ScenarioRuntimeInput, ClickOnTheMusicSwitchOfAStretchedMenu) {
    constexpr Size kScreen{1920, 1080};
    // The scenes are registered before the launch call that brings up the first of them.
    registerGameScenes();
    AppDelegate app;
    app.applicationDidFinishLaunching(kScreen);
    stepSeconds(0.5f);  // the switches have dropped in
    ASSERT_TRUE(isMusicOn);
    Router router;
    // The exact-fit mapping in reverse: design (60, 706) becomes window (90, 87.1875), as 62 *
    // 1080 / 768 = 87.1875.
    const Vec2 musicSwitch(60 * 1.5f, (768 - 706) * 1080.0f / 768);
    router.pointerDown(kMouse, musicSwitch, kScreen);
    eng::director().step(1.0f / 60);
    router.pointerUp(kMouse, musicSwitch, kScreen);
    EXPECT_FALSE(isMusicOn);
    // The default is true, so false can only come from a stored value.
    EXPECT_FALSE(eng::settings().getBool("Tivmusicon", true));

    isMusicOn = true;  // back on, to see the background pause it
    // Setting the flag alone does not touch the audio; this call makes the music follow it.
    MusicOnOff();
    // Fatal, because the pause check below means nothing unless music is playing first.
    ASSERT_EQ(eng::audio().musicState(), eng::PlayState::Playing);
    // The test sets no background handler itself, so the pause seen below comes through those the
    // application installed.
    router.enterBackground();
    EXPECT_TRUE(_is_pause);
    EXPECT_EQ(eng::audio().musicState(), eng::PlayState::Paused);
    EXPECT_FALSE(eng::director().isAnimating());
    router.enterForeground();
    EXPECT_FALSE(_is_pause);
    EXPECT_TRUE(eng::director().isAnimating());
    EXPECT_EQ(eng::audio().musicState(), eng::PlayState::Playing);  // the menu resumes it
}

}  // namespace
