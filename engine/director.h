// The director: scene stack, frame step, input entry points and the design space.
//
// Frame step order: apply pending scene switches; advance actions (in the order they were run);
// fire timers (in the order they were scheduled); simulate particles; step the running scene's
// physics world; apply scene switches requested during the step; delete removed and unowned nodes.
// Only the running (top) scene advances and receives input; covered scenes are suspended.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"

namespace eng {

class Node;
class Scene;

class Director {
  public:
    static Director& instance();

    // ---- scene stack (no transitions) ----
    // A switch requested while the director is dispatching (a touch, key, event, timer, action or
    // contact call-back) takes effect when that dispatch returns, before the next frame; otherwise
    // at once. Replace and pop release the old scene with everything it owns.
    void runWithScene(Scene* s);
    void replaceScene(Scene* s);
    void pushScene(Scene* s);
    void popScene();
    Scene* runningScene() const;
    const std::vector<Scene*>& sceneStack() const { return stack_; }  // bottom to top

    // ---- frame loop ----
    // Advances one frame of dt seconds. Does nothing while the loop is stopped.
    void step(float dt);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the main loop: the runner quits after the current frame. Idempotent.
    void end() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void setAnimationInterval(float s) { interval_ = s; }
    float animationInterval() const { return interval_; }  // 1/60 s by default
    uint64_t frameCount() const { return frames_; }
    double totalTime() const { return time_; }  // simulated seconds since start

    // ---- design space ----
    // Exact fit: the design area is stretched to the frame in x and y independently.
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size frameSize() const { return frameSize_; }
    void setDesignResolution(Size s) { designSize_ = s; }
    Size designSize() const { return designSize_; }  // 1280 x 768
    // Window pixels (origin top-left, y down) to design units (origin bottom-left, y up).
    Vec2 pixelToDesign(Vec2 px) const;
    Vec2 clampToDesign(Vec2 p) const;

    // ---- input from the platform (design units) ----
    // Touch points are clamped into the design area (0-1280, 0-768) before anyone hears them.
    void touchBegan(Vec2 p);
    void touchMoved(Vec2 p);
    void touchEnded(Vec2 p);
    void touchCancelled(Vec2 p);
    void keyPressed(Key k);
    void keyReleased(Key k);
    // Delivers to every listener of that name in the running scene.
    void dispatchCustomEvent(const std::string& name);

    // ---- lifecycle notifications, set by the application ----
    std::function<void()> onEnterBackground;
    std::function<void()> onEnterForeground;

    // ---- scene release, for the renderer ----
    // fn hears every scene as it is released (replaced, popped, or dropped by reset()), before
    // its tree is deleted: the renderer frees the textures only that scene used. Listeners stay
    // through reset(). The id removes the listener again.
    using SceneReleasedFn = std::function<void(const Scene&)>;
    int addSceneReleasedListener(SceneReleasedFn fn);
    void removeSceneReleasedListener(int id);

    // Releases every scene and pending node and clears all state (tests and shutdown).
    void reset();

    // Engine internals.
    class Impl;
    Impl& impl() { return *impl_; }

  private:
    Director();
    ~Director();
    Impl* impl_;
    std::vector<Scene*> stack_;
    bool animating_ = true;
    bool quitRequested_ = false;
    float interval_ = 1.0f / 60;
    uint64_t frames_ = 0;
    double time_ = 0;
    Size frameSize_{1280, 768};
    Size designSize_{1280, 768};
};

inline Director& director() {
    return Director::instance();
}

}  // namespace eng
