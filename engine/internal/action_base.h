// The two kinds of leaf action the families are built from, shared by the action sources.
// Not for game code: game code builds actions with the factories in engine/actions.h.
#pragma once

#include <limits>

#include "engine/action.h"
#include "engine/math.h"

namespace eng::internal {

// Elapsed time counts as having reached a duration within this margin, so a run of 1/60 s
// frames (whose float sum wanders by a few ulps) ends a 0.6 s action in frame 36, not 37.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kInfiniteDuration = std::numeric_limits<float>::infinity();

// An action with a length: maps elapsed / duration onto a progress t and calls update(t).
// Elapsed time is kept in double so long runs of small frames do not drift.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(float duration);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }

    // Sets the target's state at progress t: 0 at the start, exactly 1 at the end. Ease
    // wrappers may pass values a little outside [0, 1] (overshoot), so updates must accept them.
    virtual void update(float t) = 0;

  private:
    float duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

// An action that does its work once, in the step in which it is reached, and passes all the
// time of that step on.
class InstantAction : public Action {
  public:
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return 0; }

  protected:
    virtual void run() = 0;

  private:
    bool done_ = false;
};

// Interpolation that lands exactly on b at t == 1, whatever the rounding of a + (b - a).
inline float lerpExact(float a, float b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}
inline Vec2 lerpExact(Vec2 a, Vec2 b, float t) {
    return {lerpExact(a.x, b.x, t), lerpExact(a.y, b.y, t)};
}

}  // namespace eng::internal
