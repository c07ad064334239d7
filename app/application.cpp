/*
 * Brings the game up and carries platform lifecycle changes into it. Launch makes the first scene,
 * configures the director, fills the shared globals from settings and screen shape, installs the
 * lifecycle handlers and only then runs the scene. Those handlers freeze or restart animation,
 * flip _is_pause and send the matching custom event. The destructor undoes a launch that
 * succeeded.
 */
#include "app/application.h"

#include <cstdio>

#include "app/globals.h"
#include "app/level_registry.h"
#include "app/sound.h"
#include "app/volume.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/settings.h"

// 1920x1080 gives scY 1.067, so scY becomes 1 and scX 0.5625 / 0.6 = 0.9375; 1024x768 gives scY
// 0.8 and leaves scX at 1.
AspectFactors computeAspectFactors(float width, float height) {
    AspectFactors f{1.0f, 1.0f};
    f.scY = (width / height) / 1.6666666f;
    if (f.scY > 1.0f) {
        f.scY = 1.0f;
        f.scX = (height / width) / 0.6f;
    }
    return f;
}

AppDelegate::~AppDelegate() {
    if (!launched_) return;
    // Both handlers capture this, so they must go before the object does.
    eng::director().onEnterBackground = nullptr;
    eng::director().onEnterForeground = nullptr;
    eng::audio().end();
}

bool AppDelegate::applicationDidFinishLaunching(eng::Size frameSize, bool mute) {
    eng::Scene* first = createFirstScene();
    if (!first) {
        std::fprintf(stderr, "tinymeadow: no first scene registered; call registerGameScenes() first\n");
        return false;
    }
    eng::Director& d = eng::director();
    d.setAnimationInterval(1.0f / 60);
    d.setDesignResolution({1280, 768});
    d.setFrameSize(frameSize);

    isMusicOn = eng::settings().getBool(kMusicOnKey, true);
    isSoundOn = eng::settings().getBool(kSoundOnKey, true);
    readStoredVolumes();
    // Only the globals change, after the stored switches were read.
    if (mute) {
        isMusicOn = false;
        isSoundOn = false;
    }

    const AspectFactors f = computeAspectFactors(frameSize.width, frameSize.height);
    gl_scX = f.scX;
    gl_scY = f.scY;

    d.onEnterBackground = [this] { applicationDidEnterBackground(); };
    d.onEnterForeground = [this] { applicationWillEnterForeground(); };
    launched_ = true;

    d.runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::director().stopAnimation();
    _is_pause = true;
    PauseAudioForBackground();
    eng::director().dispatchCustomEvent(kPauseEvent);
}

void AppDelegate::applicationWillEnterForeground() {
    eng::director().startAnimation();
    // Cleared before the event, so listeners already see the game as active.
    _is_pause = false;
    eng::director().dispatchCustomEvent(kResumeEvent);
}
