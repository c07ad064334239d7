// Ease wrappers: the same action and duration, with progress remapped by an easing curve.
// Every curve starts at exactly 0 and ends at exactly 1, so an eased action ends where the plain
// one would; back and elastic curves overshoot on the way.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/actions.h"
#include "engine/internal/action_base.h"

namespace eng::act {
namespace {

using internal::IntervalAction;

constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve overshoots by the same visible amount on each half.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

using Curve = float (*)(float t, float param);

float polyIn(float t, float rate) {
    return std::pow(t, rate);
}
float polyOut(float t, float rate) {
    return 1.0f - std::pow(1.0f - t, rate);
}
float polyInOut(float t, float rate) {
    return t < 0.5f ? 0.5f * std::pow(2.0f * t, rate) : 1.0f - 0.5f * std::pow(2.0f * (1.0f - t), rate);
}

float backIn(float t, float) {
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}
float backOut(float t, float) {
    const float u = t - 1.0f;
    return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
}
float backInOut(float t, float) {
    constexpr float s = kBackInOutOvershoot;
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * ((s + 1.0f) * u - s);
    const float v = u - 2.0f;
    return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
}

float sineIn(float t, float) {
    return 1.0f - std::cos(t * kPi * 0.5f);
}
float sineOut(float t, float) {
    return std::sin(t * kPi * 0.5f);
}
float sineInOut(float t, float) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float expoIn(float t, float) {
    return std::exp2(10.0f * (t - 1.0f));
}
float expoOut(float t, float) {
    return 1.0f - std::exp2(-10.0f * t);
}
float expoInOut(float t, float) {
    return t < 0.5f ? 0.5f * std::exp2(10.0f * (2.0f * t - 1.0f))
                    : 0.5f * (2.0f - std::exp2(-10.0f * (2.0f * t - 1.0f)));
}

float bounceOut(float t, float) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float elasticOut(float t, float period) {
    const float p = period > 0 ? period : 0.3f;
    return std::exp2(-10.0f * t) * std::sin((t - p / 4.0f) * 2.0f * kPi / p) + 1.0f;
}

// The curve with its end points pinned, so rounding in a curve never moves where an action ends.
float pinned(Curve curve, float param, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return curve(t, param);
}

// Wraps an interval action by driving its update() with the eased progress. Composite actions
// (sequences, spawns, repeats) have no update(); for them the eased progress is turned back into
// time and fed through step(), held between 0 and 1 and never backwards, since time cannot be
// taken back from a call-back that has already run.
class Ease : public IntervalAction {
  public:
    Ease(ActionPtr inner, Curve curve, float param)
        : IntervalAction(inner->duration()),
          inner_(std::move(inner)),
          interval_(dynamic_cast<IntervalAction*>(inner_.get())),
          curve_(curve),
          param_(param) {}

    void start(Node* target) override {
        IntervalAction::start(target);
        inner_->start(target);
        fedTime_ = 0;
    }

    void update(float t) override {
        const float eased = pinned(curve_, param_, t);
        if (interval_) {
            interval_->update(eased);
            return;
        }
        const double until = std::clamp(static_cast<double>(eased), 0.0, 1.0) * duration();
        if (t >= 1.0f) {
            // Enough to finish the inner action whatever its own rounding.
            inner_->step(static_cast<float>(std::max(0.0, until - fedTime_)) + 1e-3f);
            return;
        }
        if (until <= fedTime_) return;
        inner_->step(static_cast<float>(until - fedTime_));
        fedTime_ = until;
    }

    void stop() override { inner_->stop(); }

    ActionPtr clone() const override { return std::make_unique<Ease>(inner_->clone(), curve_, param_); }

  private:
    ActionPtr inner_;
    IntervalAction* interval_;
    Curve curve_;
    float param_;
    double fedTime_ = 0;
};

ActionPtr wrap(ActionPtr a, Curve curve, float param = 0) {
    // An endless action has no progress to remap.
    if (!a || !std::isfinite(a->duration())) return a;
    return std::make_unique<Ease>(std::move(a), curve, param);
}

}  // namespace

ActionPtr easeIn(ActionPtr a, float rate) {
    return wrap(std::move(a), polyIn, rate);
}
ActionPtr easeOut(ActionPtr a, float rate) {
    return wrap(std::move(a), polyOut, rate);
}
ActionPtr easeInOut(ActionPtr a, float rate) {
    return wrap(std::move(a), polyInOut, rate);
}
ActionPtr easeBackIn(ActionPtr a) {
    return wrap(std::move(a), backIn);
}
ActionPtr easeBackOut(ActionPtr a) {
    return wrap(std::move(a), backOut);
}
ActionPtr easeBackInOut(ActionPtr a) {
    return wrap(std::move(a), backInOut);
}
ActionPtr easeSineIn(ActionPtr a) {
    return wrap(std::move(a), sineIn);
}
ActionPtr easeSineOut(ActionPtr a) {
    return wrap(std::move(a), sineOut);
}
ActionPtr easeSineInOut(ActionPtr a) {
    return wrap(std::move(a), sineInOut);
}
ActionPtr easeExponentialIn(ActionPtr a) {
    return wrap(std::move(a), expoIn);
}
ActionPtr easeExponentialOut(ActionPtr a) {
    return wrap(std::move(a), expoOut);
}
ActionPtr easeExponentialInOut(ActionPtr a) {
    return wrap(std::move(a), expoInOut);
}
ActionPtr easeBounceOut(ActionPtr a) {
    return wrap(std::move(a), bounceOut);
}
ActionPtr easeElasticOut(ActionPtr a, float period) {
    return wrap(std::move(a), elasticOut, period);
}

}  // namespace eng::act
