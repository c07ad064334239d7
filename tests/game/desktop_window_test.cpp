// The window as a run sets it up (platform::runtimeOptions), fed the events a desktop sends:
// the close request, the system's quit, F11 and Escape, with and without the child lock. The
// runtime is headless; SDL delivers pushed events exactly as it would a window manager's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/runtime_impl.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "platform/runner.h"

namespace {

class DesktopWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::director().reset();
        eng::settings().openInMemory();
    }
    void TearDown() override {
        eng::director().reset();
        runtime.shutdown();
        eng::settings().openInMemory();
    }

    void start(bool childLock, std::vector<uint8_t>* icon = nullptr) {
        platform::Options o;
        o.headless = true;
        platform::WindowChoices w;
        w.childLock = childLock;
        eng::RuntimeOptions r = platform::runtimeOptions(o, w, nullptr);
        if (icon) r.iconPng = *icon;
        ASSERT_TRUE(runtime.init(r));
        // A layer that records the keys the game hears.
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        eng::KeyListener keys;
        keys.onPressed = [this](eng::Key k) { heard.push_back(k); };
        layer->addKeyListener(keys);
        scene->addChild(layer);
        eng::director().runWithScene(scene);
    }

    Uint32 windowId() { return SDL_GetWindowID(runtime.impl().window()); }

    void pushCloseRequest() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
    }
    void pushQuit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    void pushKey(SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = windowId();
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            SDL_PushEvent(&e);
        }
    }
    // One frame's events; false once the run should end.
    bool poll() { return runtime.pollEvents(); }

    eng::Runtime runtime;
    std::vector<eng::Key> heard;
};

// Alt+F4 reaches a game on a Linux desktop as the window manager's close request.
TEST_F(DesktopWindow, TheCloseRequestEndsTheRunAtOnceUnlessTheChildLockIsOn) {
    start(false);
    ASSERT_TRUE(poll());
    pushCloseRequest();
    EXPECT_FALSE(poll());
    runtime.shutdown();

    start(true);
    testing::internal::CaptureStderr();
    pushCloseRequest();
    EXPECT_TRUE(poll());
    pushCloseRequest();
    pushCloseRequest();
    EXPECT_TRUE(poll());
    const std::string err = testing::internal::GetCapturedStderr();
    // Said once, however often a child tries.
    EXPECT_EQ(err,
              "tinymeadow: the child lock is on: to quit, hold the close button at the top right of the "
              "main menu for a second and answer the grown-up question\n");
}

// A quit that is not the window's (Ctrl+C in the terminal, logging out) is a grown-up's or the
// system's, and ends the run under the lock too.
TEST_F(DesktopWindow, TheSystemsQuitEndsTheRunEvenUnderTheChildLock) {
    start(true);
    pushQuit();
    EXPECT_FALSE(poll());
}

TEST_F(DesktopWindow, F11SwitchesFullScreenAndTheChoiceIsStored) {
    start(false);
    EXPECT_FALSE(runtime.isFullscreen());
    pushKey(SDL_SCANCODE_F11);
    ASSERT_TRUE(poll());
    EXPECT_TRUE(runtime.isFullscreen());
    EXPECT_TRUE(eng::settings().getBool("fullscreen", false));
    pushKey(SDL_SCANCODE_F11);
    ASSERT_TRUE(poll());
    EXPECT_FALSE(runtime.isFullscreen());
    EXPECT_FALSE(eng::settings().getBool("fullscreen", true));
}

TEST_F(DesktopWindow, UnderTheChildLockF11DoesNothingAndEscapeStillReachesTheGame) {
    start(true);
    pushKey(SDL_SCANCODE_F11);
    pushKey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(poll());
    EXPECT_FALSE(runtime.isFullscreen());
    EXPECT_TRUE(eng::settings().all().empty()) << "nothing stored";
    // The main menu's hold-to-quit listens for the back key: it must still arrive.
    EXPECT_EQ(heard, std::vector<eng::Key>{eng::Key::Back});
}

TEST_F(DesktopWindow, TheWindowShowsTheMenuIconAndABrokenIconIsOneWarning) {
    start(false);
    EXPECT_EQ(runtime.windowIconSize(), (eng::Size{128, 128}));
    runtime.shutdown();

    std::vector<uint8_t> broken{0x89, 'P', 'N', 'G', 0, 0, 0};
    testing::internal::CaptureStderr();
    start(false, &broken);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(runtime.windowIconSize(), (eng::Size{0, 0}));
    // (libpng may say so in a line of its own before ours.)
    EXPECT_NE(err.find("tinymeadow: warning: the window icon is not a PNG picture"), std::string::npos)
        << err;
    EXPECT_TRUE(poll());
}

}  // namespace
