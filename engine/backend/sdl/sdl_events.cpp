// Window, mouse, finger and keyboard events of the SDL runtime.
#include <string>

#include "engine/assets.h"
#include "engine/backend/sdl/runtime_impl.h"

namespace eng {
namespace {

// Either the physical key or the layout's symbol is enough to match, so Escape and a device's back
// button both give Key::Back. Anything unmatched is still reported, as Key::Other.
Key keyFor(const SDL_Keysym& k) {
    if (k.scancode == SDL_SCANCODE_ESCAPE || k.scancode == SDL_SCANCODE_AC_BACK || k.sym == SDLK_AC_BACK)
        return Key::Back;
    if (k.sym == SDLK_MENU || k.scancode == SDL_SCANCODE_MENU || k.scancode == SDL_SCANCODE_APPLICATION)
        return Key::Menu;
    return Key::Other;
}

}  // namespace

// Drains the whole queue before answering, so events queued behind a quit are still handled. False
// means stop: SDL never started, or closed_ was set by this or an earlier call.
bool Runtime::Impl::pollEvents() {
    if (!sdlStarted_) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !closed_;
}

// Measured in window coordinates, the units of SDL's mouse positions, which can differ from output
// pixels on high-density displays. Without a window it is 0 x 0.
Size Runtime::Impl::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Runtime::Impl::handle(const SDL_Event& e) {
    using Pointer = sdl::InputRouter::Pointer;
    // The default Pointer stands for the mouse; fingers set the first field to true and carry
    // their own id, which keeps simultaneous touches apart.
    const Pointer mouse{};
    switch (e.type) {
        case SDL_QUIT:
            // Not the window (that is SDL_WINDOWEVENT_CLOSE) but the system: a signal or a
            // log-out, which the child lock does not hold back.
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            input_.enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            input_.enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event under SDL_TOUCH_MOUSEID. Those are
            // skipped here, since the finger cases below already deliver the touch and it would
            // count twice.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input_.pointerDown(mouse, Vec2(e.button.x, e.button.y), windowSize());
            break;
        case SDL_MOUSEMOTION:
            // Only drags with the left button held are passed on; plain hovering is not.
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                input_.pointerMoved(mouse, Vec2(e.motion.x, e.motion.y), windowSize());
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input_.pointerUp(mouse, Vec2(e.button.x, e.button.y), windowSize());
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come normalised to the window.
            const Size win = windowSize();
            // For example, x = 0.25 in a window 800 wide becomes 200, the same units as the mouse
            // positions.
            const Vec2 at(e.tfinger.x * win.width, e.tfinger.y * win.height);
            const Pointer finger{true, static_cast<int64_t>(e.tfinger.fingerId)};
            if (e.type == SDL_FINGERDOWN)
                input_.pointerDown(finger, at, win);
            else if (e.type == SDL_FINGERMOTION)
                input_.pointerMoved(finger, at, win);
            else
                input_.pointerUp(finger, at, win);
            break;
        }
        case SDL_KEYDOWN:
            handleKey(e.key, true);
            break;
        case SDL_KEYUP:
            handleKey(e.key, false);
            break;
        default:
            break;
    }
}

void Runtime::Impl::handleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // Its close button, or Alt+F4 as the window manager passes it on.
            if (!opts_.childLock)
                closed_ = true;
            else if (opts_.onCloseRefused)
                opts_.onCloseRefused();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input_.focusLost();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // The headless window is hidden from the start; that is not the game going away.
            if (!opts_.headless) input_.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (!opts_.headless) input_.enterForeground();
            break;
        default:
            break;
    }
}

void Runtime::Impl::handleKey(const SDL_KeyboardEvent& e, bool down) {
    // F11 is taken before keyFor, so neither its press nor its release reaches input_, even when
    // the child lock stops it from switching.
    if (e.keysym.scancode == SDL_SCANCODE_F11) {
        // Key repeats are ignored, or holding F11 would flip the mode back and forth.
        if (down && !e.repeat && !opts_.childLock) toggleFullscreen();
        return;
    }
    const Key k = keyFor(e.keysym);
    if (down)
        input_.keyDown(k, e.repeat != 0);
    else
        input_.keyUp(k);
}

void Runtime::Impl::toggleFullscreen() {
    if (!window_) return;
    const bool full = !fullscreen_;
    // Headless skips the SDL call but still flips the flag and notifies. Otherwise a failure
    // returns early, leaving fullscreen_ at the old mode and the callback uncalled.
    if (!opts_.headless && SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        warn(std::string("cannot switch full screen ") + (full ? "on" : "off") + ": " + SDL_GetError());
        return;
    }
    fullscreen_ = full;
    if (opts_.onFullscreenChanged) opts_.onFullscreenChanged(full);
}

}  // namespace eng
