#include "platform/runner.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "app/application.h"
#include "app/child_lock.h"
#include "app/hint_switch.h"
#include "app/level_registry.h"
#include "app/play_budget.h"
#include "app/volume.h"
#include "engine/assets.h"
#include "engine/atomic_file.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/settings.h"
#include "game/scenes.h"
#include "menus/SelectLevelScene.h"
#include "menus/url_opener.h"
#include "platform/calendar.h"
#include "platform/dump.h"
#include "platform/monkey.h"
#include "platform/paths.h"
#include "platform/script.h"
#include "platform/window_choices.h"
#include "platform/window_icon.h"

namespace platform {
namespace {

constexpr float kHeadlessFrameSeconds = 1.0f / 60;

// Carries script commands to the director, the application and the runtime. Writing into a
// directory that does not exist is a warning, not an error: the script goes on.
class GameHost : public ScriptHost {
  public:
    GameHost(AppDelegate& app, eng::Runtime& runtime) : app_(app), runtime_(runtime) {}

    void touchDown(eng::Vec2 p) override { eng::director().touchBegan(p); }
    void touchMove(eng::Vec2 p) override { eng::director().touchMoved(p); }
    void touchUp(eng::Vec2 p) override { eng::director().touchEnded(p); }
    void touchCancel(eng::Vec2 p) override { eng::director().touchCancelled(p); }
    void backKey(bool down) override {
        if (down)
            eng::director().keyPressed(eng::Key::Back);
        else
            eng::director().keyReleased(eng::Key::Back);
    }
    void background() override { app_.applicationDidEnterBackground(); }
    void foreground() override { app_.applicationWillEnterForeground(); }

    void screenshot(const std::string& path) override {
        if (!writable("screenshot", path)) return;
        if (!runtime_.screenshot(path)) eng::warn("screenshot: cannot write " + path);
    }

    void dump(const std::string& path) override {
        if (!writable("dump", path)) return;
        std::string error;
        if (!writeDump(path, error)) eng::warn("dump: " + error);
    }

    void quit() override { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    // A script names its own files: a new one or an old one is replaced, nothing else (a device, a
    // FIFO that would block the game, a link that would be written through).
    static bool writable(const char* what, const std::string& path) {
        if (!parentDirectoryExists(path)) {
            eng::warn(std::string(what) + ": no such directory for " + path + "; skipped");
            return false;
        }
        std::string there;
        if (eng::isFreeOrRegularFile(path, there)) return true;
        eng::warn(std::string(what) + ": " + path + " is " + there + ", not a regular file; skipped");
        return false;
    }

    AppDelegate& app_;
    eng::Runtime& runtime_;
    bool quit_ = false;
};

// Whoever started the game from a terminal learns once why the window stays.
void explainChildLock() {
    static bool told = false;
    if (told) return;
    told = true;
    std::fprintf(stderr,
                 "tinymeadow: the child lock is on: to quit, hold the close button at the top right of "
                 "the main menu for a second and answer the grown-up question\n");
}

uint64_t clockSeed() {
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Headless runs (tests, CI, scripts) must never start a browser: the address is only reported.
void keepBrowserClosedWhenHeadless(const Options& o) {
    if (!o.headless) return;
    setUrlOpener(
        [](const std::string& url) { std::fprintf(stderr, "tinymeadow: would open %s\n", url.c_str()); });
}

void openSettingsAndSeed(const Options& o) {
    eng::settings().open(o.dataDir.empty() ? eng::defaultDataDir() : o.dataDir);
    eng::rng().seed(o.seed ? *o.seed : clockSeed());
}

// --music-volume and --sound-volume are kept for later runs, as --child-lock=on is.
void storeVolumeChoices(const Options& o) {
    if (o.musicVolume) eng::settings().setInt(kMusicVolumeKey, *o.musicVolume);
    if (o.soundVolume) eng::settings().setInt(kSoundVolumeKey, *o.soundVolume);
}

// --daily-minutes stores the new budget before the first scene is chosen, so a budget already
// spent today opens the resting scene at once.
void openPlayBudget(const Options& o) {
    const CalendarDate today = localDateToday();
    playBudget().load(today);
    if (o.dailyMinutes) playBudget().setDailyMinutes(*o.dailyMinutes, today);
}

constexpr size_t kEffectsKeptInLongSessions = 256;

// --level N: the level list comes up as the running scene and the mini-game is pushed over it
// after the first frame, exactly as a tap on its box would do, so leaving it returns to the list.
void showLevelList(int centred) {
    eng::director().replaceScene(SelectLevelScene::createScene(centred));
}

class FrameLoop {
  public:
    FrameLoop(const Options& o, eng::Runtime& runtime, ScriptRunner& script, GameHost& host)
        : options_(o), runtime_(runtime), script_(script), host_(host) {}

    void run() {
        for (;;) {
            const float dt = options_.headless ? kHeadlessFrameSeconds : runtime_.beginFrame();
            if (!runtime_.pollEvents()) return;  // the window was closed
            script_.runBoundary(host_);
            if (host_.quitRequested()) return;
            if (options_.headless && script_.finished() && stepped_ > 0) return;
            stepFrame(dt);
            if (eng::director().quitRequested()) return;  // the game's own hold-to-quit
        }
    }

  private:
    void stepFrame(float dt) {
        eng::director().step(dt);
        playBudget().tick(dt, localDateToday());
        // Headless, the runtime builds the draw list but leaves the GPU work to screenshots.
        runtime_.render();
        ++stepped_;
        script_.frameStepped();
        if (stepped_ == 1 && options_.level >= 0) level_picked_push(options_.level);
    }

    const Options& options_;
    eng::Runtime& runtime_;
    ScriptRunner& script_;
    GameHost& host_;
    uint64_t stepped_ = 0;
};

int runGame(const Options& o, const char* argv0, ScriptRunner& script) {
    openSettingsAndSeed(o);
    const WindowChoices window = chooseWindow(o);
    isChildLockOn = window.childLock;
    keepBrowserClosedWhenHeadless(o);
    eng::Runtime runtime;
    if (!runtime.init(runtimeOptions(o, window, argv0))) {
        std::fprintf(stderr, "tinymeadow: cannot open %s\n",
                     o.headless ? "the offscreen renderer"
                                : "a window: no display found (start it from the desktop, or add --headless "
                                  "to run it without one)");
        return kExitFailure;
    }
    // Choices the flags store are kept only by a run that really starts, like the child lock.
    rememberChildLock(o);
    storeVolumeChoices(o);
    openPlayBudget(o);
    int status = kExitOk;
    // A scripted run's dumps list every effect since launch; a window or a soak may run for hours,
    // so it keeps only the effects still sounding and a tail.
    const bool longSession = !o.headless || o.monkeySeconds > 0;
    eng::audio().setLogLimit(longSession ? kEffectsKeptInLongSessions : 0);
    {
        registerGameScenes();
        setHintsOffForRun(o.noHints);
        AppDelegate app;
        app.applicationDidFinishLaunching(eng::director().frameSize(), o.mute);
        if (o.level >= 0) showLevelList(o.level);
        GameHost host(app, runtime);
        if (o.monkeySeconds > 0)
            status = runMonkey(o, runtime, host);
        else
            FrameLoop(o, runtime, script, host).run();
        playBudget().flush();
        eng::director().reset();
    }
    runtime.shutdown();
    return status;
}

}  // namespace

eng::RuntimeOptions runtimeOptions(const Options& o, const WindowChoices& window, const char* argv0) {
    eng::RuntimeOptions r;
    r.headless = o.headless;
    r.width = o.width;
    r.height = o.height;
    r.fullscreen = window.fullscreen;
    r.childLock = window.childLock;
    r.onCloseRefused = explainChildLock;
    r.onFullscreenChanged = rememberFullscreen;
    r.iconPng = windowIconPng();
    r.assetRoots = assetRoots(o.resourcesDir, executableDir(argv0));
    return r;
}

int run(const Options& options, const char* argv0) {
    // The whole script is read and checked before the game starts, so a bad line changes nothing.
    ScriptRunner script;
    if (!options.scriptPath.empty()) {
        ParsedScript parsed = loadScript(options.scriptPath);
        if (parsed.error) {
            std::fprintf(stderr, "%s\n", parsed.error->text().c_str());
            return kExitUsage;
        }
        script = ScriptRunner(std::move(parsed));
    }
    return runGame(options, argv0, script);
}

}  // namespace platform
