// Actions that change one property of their node over a length of time.
#include <algorithm>
#include <cmath>

#include "engine/actions.h"
#include "engine/internal/action_base.h"
#include "engine/node.h"

namespace eng::act {
namespace {

using internal::IntervalAction;
using internal::lerpExact;

// Relative moves add each frame's share of their offset to wherever the node is now, so several
// moves on one node add up. Shares are rounded to 1/1024 unit: then every float sum involved is
// exact (for positions on that grid within +-8192 units), and a move and its opposite, overlapping
// or not, leave the node exactly where it was instead of a few ulps off after each round trip.
constexpr float kMoveGrid = 1024.0f;
float onMoveGrid(float v) {
    return std::round(v * kMoveGrid) / kMoveGrid;
}

// Offset along a straight line or a row of parabolic hops at progress t; exactly delta at t == 1.
Vec2 pathOffset(Vec2 delta, float height, int jumps, float t) {
    if (t == 1.0f) return delta;
    float hop = 0;
    if (jumps > 0 && height != 0) {
        const float phase = t * static_cast<float>(jumps);
        const float f = phase - std::floor(phase);  // progress within the current hop
        hop = height * 4.0f * f * (1.0f - f);
    }
    return {delta.x * t, delta.y * t + hop};
}

// move-to, move-by, jump-to, jump-by. All four add their share to wherever the node is, so a
// timer or another action moving the node meanwhile is kept; a "to" move is a "by" move whose
// offset is measured when it starts. A "to" move that nothing else disturbed lands exactly on its
// target rather than a rounding step away from it.
class PathMove : public IntervalAction {
  public:
    PathMove(float d, Vec2 arg, float height, int jumps, bool relative)
        : IntervalAction(d), arg_(arg), height_(height), jumps_(jumps), relative_(relative) {}

    void start(Node* target) override {
        IntervalAction::start(target);
        delta_ = relative_ ? arg_ : arg_ - target->position();
        applied_ = {};
        last_ = target->position();
        undisturbed_ = true;
    }

    void update(float t) override {
        if (target_->position() != last_) undisturbed_ = false;
        const Vec2 offset = pathOffset(delta_, height_, jumps_, t);
        const Vec2 now = t == 1.0f ? delta_ : Vec2{onMoveGrid(offset.x), onMoveGrid(offset.y)};
        const bool landOnTarget = t == 1.0f && !relative_ && undisturbed_;
        target_->setPosition(landOnTarget ? arg_ : target_->position() + (now - applied_));
        applied_ = now;
        last_ = target_->position();
    }

    ActionPtr clone() const override {
        return std::make_unique<PathMove>(duration(), arg_, height_, jumps_, relative_);
    }

  private:
    Vec2 arg_;
    float height_;
    int jumps_;
    bool relative_;
    Vec2 delta_, applied_;
    Vec2 last_;  // where this move left the node, to tell whether anything else moved it since
    bool undisturbed_ = true;
};

// How a two-component tween finds its end value from the node's value at its start.
enum class EndRule { To, By, Times };

struct PairProperty {
    Vec2 (*get)(const Node&);
    void (*set)(Node&, Vec2);
};
const PairProperty kScale{[](const Node& n) {
                              return Vec2{n.scaleX(), n.scaleY()};
                          },
                          [](Node& n, Vec2 v) { n.setScale(v.x, v.y); }};
const PairProperty kSkew{[](const Node& n) {
                             return Vec2{n.skewX(), n.skewY()};
                         },
                         [](Node& n, Vec2 v) {
                             n.setSkewX(v.x);
                             n.setSkewY(v.y);
                         }};

// scale-to, scale-by, skew-to, skew-by.
class PairTween : public IntervalAction {
  public:
    PairTween(float d, PairProperty prop, EndRule rule, Vec2 arg)
        : IntervalAction(d), prop_(prop), rule_(rule), arg_(arg) {}

    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = prop_.get(*target);
        switch (rule_) {
            case EndRule::To:
                to_ = arg_;
                break;
            case EndRule::By:
                to_ = from_ + arg_;
                break;
            case EndRule::Times:
                to_ = {from_.x * arg_.x, from_.y * arg_.y};
                break;
        }
    }
    void update(float t) override { prop_.set(*target_, lerpExact(from_, to_, t)); }
    ActionPtr clone() const override { return std::make_unique<PairTween>(duration(), prop_, rule_, arg_); }

  private:
    PairProperty prop_;
    EndRule rule_;
    Vec2 arg_;
    Vec2 from_, to_;
};

// The turn from `from` to `to` the short way, in (-180, 180].
float shortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// rotate-to (the short way; the node's rotation is never wrapped, so it may end outside [0, 360))
// and rotate-by (relative, unbounded).
class Rotate : public IntervalAction {
  public:
    Rotate(float d, float deg, bool relative) : IntervalAction(d), deg_(deg), relative_(relative) {}

    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->rotation();
        turn_ = relative_ ? deg_ : shortestTurn(from_, deg_);
    }
    void update(float t) override { target_->setRotation(from_ + turn_ * t); }
    ActionPtr clone() const override { return std::make_unique<Rotate>(duration(), deg_, relative_); }

  private:
    float deg_;
    bool relative_;
    float from_ = 0, turn_ = 0;
};

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

class FadeTo : public IntervalAction {
  public:
    FadeTo(float d, uint8_t to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->opacity();
    }
    void update(float t) override { target_->setOpacity(toByte(lerpExact(from_, to_, t))); }
    ActionPtr clone() const override { return std::make_unique<FadeTo>(duration(), to_); }

  private:
    uint8_t to_;
    float from_ = 0;
};

// tint-to and tint-by; channels that a tint-by would push past 0 or 255 stop there.
class Tint : public IntervalAction {
  public:
    Tint(float d, int r, int g, int b, bool relative)
        : IntervalAction(d), arg_{r, g, b}, relative_(relative) {}

    void start(Node* target) override {
        IntervalAction::start(target);
        const Color3B c = target->color();
        const int from[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            from_[i] = static_cast<float>(from[i]);
            to_[i] = static_cast<float>(std::clamp(relative_ ? from[i] + arg_[i] : arg_[i], 0, 255));
        }
    }
    void update(float t) override {
        target_->setColor({toByte(lerpExact(from_[0], to_[0], t)), toByte(lerpExact(from_[1], to_[1], t)),
                           toByte(lerpExact(from_[2], to_[2], t))});
    }
    ActionPtr clone() const override {
        return std::make_unique<Tint>(duration(), arg_[0], arg_[1], arg_[2], relative_);
    }

  private:
    int arg_[3];
    bool relative_;
    float from_[3] = {}, to_[3] = {};
};

class Delay : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;
    void update(float) override {}
    ActionPtr clone() const override { return std::make_unique<Delay>(duration()); }
};

}  // namespace

ActionPtr moveTo(float d, Vec2 p) {
    return std::make_unique<PathMove>(d, p, 0.0f, 0, false);
}
ActionPtr moveBy(float d, Vec2 delta) {
    return std::make_unique<PathMove>(d, delta, 0.0f, 0, true);
}
ActionPtr jumpTo(float d, Vec2 p, float height, int jumps) {
    return std::make_unique<PathMove>(d, p, height, jumps, false);
}
ActionPtr jumpBy(float d, Vec2 delta, float height, int jumps) {
    return std::make_unique<PathMove>(d, delta, height, jumps, true);
}
ActionPtr scaleTo(float d, float s) {
    return scaleTo(d, s, s);
}
ActionPtr scaleTo(float d, float sx, float sy) {
    return std::make_unique<PairTween>(d, kScale, EndRule::To, Vec2{sx, sy});
}
ActionPtr scaleBy(float d, float s) {
    return scaleBy(d, s, s);
}
ActionPtr scaleBy(float d, float sx, float sy) {
    return std::make_unique<PairTween>(d, kScale, EndRule::Times, Vec2{sx, sy});
}
ActionPtr rotateTo(float d, float deg) {
    return std::make_unique<Rotate>(d, deg, false);
}
ActionPtr rotateBy(float d, float deg) {
    return std::make_unique<Rotate>(d, deg, true);
}
ActionPtr skewTo(float d, float skewX, float skewY) {
    return std::make_unique<PairTween>(d, kSkew, EndRule::To, Vec2{skewX, skewY});
}
ActionPtr skewBy(float d, float dSkewX, float dSkewY) {
    return std::make_unique<PairTween>(d, kSkew, EndRule::By, Vec2{dSkewX, dSkewY});
}
ActionPtr fadeIn(float d) {
    return fadeTo(d, 255);
}
ActionPtr fadeOut(float d) {
    return fadeTo(d, 0);
}
ActionPtr fadeTo(float d, uint8_t opacity) {
    return std::make_unique<FadeTo>(d, opacity);
}
ActionPtr tintTo(float d, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_unique<Tint>(d, r, g, b, false);
}
ActionPtr tintBy(float d, int dr, int dg, int db) {
    return std::make_unique<Tint>(d, dr, dg, db, true);
}
ActionPtr delay(float d) {
    return std::make_unique<Delay>(d);
}

}  // namespace eng::act
