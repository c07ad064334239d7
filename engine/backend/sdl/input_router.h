// Window input and lifecycle, reduced to the director's one touch, keys and background /
// foreground notifications. Free of SDL so its rules can be tested with plain values.
//
// Rules: the mouse's left button and the first finger on a touch screen are the one touch; a
// second pointer while one is held is ignored. Losing focus or going to the background while the
// touch is held cancels it. Key auto-repeat sends nothing. Background and foreground are each
// reported once per transition.
#pragma once

#include <cstdint>

#include "engine/input.h"
#include "engine/math.h"

namespace eng::sdl {

class InputRouter {
  public:
    // Which pointer is the touch: the mouse, or a finger by its id.
    struct Pointer {
        bool finger = false;
        int64_t fingerId = 0;
        bool operator==(const Pointer& o) const { return finger == o.finger && fingerId == o.fingerId; }
    };

    // windowPoint: window units, origin top-left; windowSize: the window's current size in the
    // same units (on HiDPI screens these are not the drawable's pixels).
    void pointerDown(Pointer p, Vec2 windowPoint, Size windowSize);
    void pointerMoved(Pointer p, Vec2 windowPoint, Size windowSize);
    void pointerUp(Pointer p, Vec2 windowPoint, Size windowSize);
    void focusLost();

    void keyDown(Key k, bool autoRepeat);
    void keyUp(Key k);

    void enterBackground();
    void enterForeground();

    bool touchHeld() const { return held_; }
    bool inBackground() const { return background_; }

    // Window point to design units: through the frame size the director knows (the drawable
    // size at start-up), so touches land where the stretched picture shows them.
    static Vec2 toDesign(Vec2 windowPoint, Size windowSize);

  private:
    void cancelTouch();
    void releaseKeys();

    bool held_ = false;
    Pointer owner_;
    Vec2 last_;  // design units
    bool background_ = false;
    bool backDown_ = false, menuDown_ = false;
};

}  // namespace eng::sdl
