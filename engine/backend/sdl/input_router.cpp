/*
 * Turns window pointer and key events into the director's single touch and its key presses. The
 * first pointer down owns the touch until it is lifted or cancelled, and other pointers are
 * ignored meanwhile. Presses and releases are kept in pairs, so losing focus or entering the
 * background first ends whatever is still held.
 */
#include "engine/backend/sdl/input_router.h"

#include "engine/director.h"

namespace eng::sdl {

Vec2 InputRouter::toDesign(Vec2 windowPoint, Size windowSize) {
    const Size frame = director().frameSize();
    // A window without area would divide by zero, so its points are taken as frame pixels.
    if (windowSize.width <= 0 || windowSize.height <= 0) windowSize = frame;
    // With a 1600 x 1200 frame in an 800 x 600 window, (400, 300) becomes (800, 600).
    const Vec2 framePixels(windowPoint.x * frame.width / windowSize.width,
                           windowPoint.y * frame.height / windowSize.height);
    return director().pixelToDesign(framePixels);
}

void InputRouter::pointerDown(Pointer p, Vec2 windowPoint, Size windowSize) {
    if (held_ || background_) return;
    held_ = true;
    owner_ = p;
    last_ = toDesign(windowPoint, windowSize);
    director().touchBegan(last_);
}

void InputRouter::pointerMoved(Pointer p, Vec2 windowPoint, Size windowSize) {
    if (!held_ || !(p == owner_)) return;
    const Vec2 d = toDesign(windowPoint, windowSize);
    // Compared after conversion, so moves that land on the same design point are not sent.
    if (d == last_) return;
    last_ = d;
    director().touchMoved(last_);
}

void InputRouter::pointerUp(Pointer p, Vec2 windowPoint, Size windowSize) {
    if (!held_ || !(p == owner_)) return;
    // Cleared before the director is told, so a handler that calls cancelTouch does not end the
    // same touch twice.
    held_ = false;
    last_ = toDesign(windowPoint, windowSize);
    director().touchEnded(last_);
}

void InputRouter::cancelTouch() {
    if (!held_) return;
    held_ = false;
    director().touchCancelled(last_);
}

// A key held when the window loses focus would never see its release; the main menu's
// hold-to-quit must not keep counting then.
void InputRouter::releaseKeys() {
    // keyUp clears the flag, so a real release arriving later is dropped.
    if (backDown_) keyUp(Key::Back);
    if (menuDown_) keyUp(Key::Menu);
}

void InputRouter::focusLost() {
    cancelTouch();
    releaseKeys();
}

void InputRouter::keyDown(Key k, bool autoRepeat) {
    if (autoRepeat || k == Key::Other) return;
    bool& down = k == Key::Back ? backDown_ : menuDown_;
    if (down) return;
    down = true;
    director().keyPressed(k);
}

void InputRouter::keyUp(Key k) {
    if (k == Key::Other) return;
    bool& down = k == Key::Back ? backDown_ : menuDown_;
    if (!down) return;
    down = false;
    director().keyReleased(k);
}

void InputRouter::enterBackground() {
    if (background_) return;
    // Runs before the hook, which therefore finds no touch or key held.
    focusLost();
    background_ = true;
    if (director().onEnterBackground) director().onEnterBackground();
}

void InputRouter::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (director().onEnterForeground) director().onEnterForeground();
}

}  // namespace eng::sdl
