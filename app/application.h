// The game's entry point inside the engine: sets up the design space, reads the stored switches,
// computes the aspect factors and runs the main menu; turns background/foreground notifications
// into the two custom events every scene listens to.
#pragma once

#include "engine/math.h"

struct AspectFactors {
    float scX;
    float scY;
};

// Factors that cancel the exact-fit stretch for a W x H pixel screen, in single precision:
// wide screens get scX < 1 and scY = 1, narrow ones scX = 1 and scY <= 1.
AspectFactors computeAspectFactors(float width, float height);

class AppDelegate {
  public:
    AppDelegate() = default;
    ~AppDelegate();  // shuts the audio engine down
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // frameSize: the screen's drawable size in pixels. mute: music and sound off for this run
    // only (the stored switches are left as they are). Runs the main menu as the first scene.
    bool applicationDidFinishLaunching(eng::Size frameSize, bool mute = false);
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

  private:
    bool launched_ = false;
};
