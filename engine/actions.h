// Factories for every action the game uses. Durations are seconds (0 and very short durations
// are fine); positions design units; angles degrees, clockwise positive; opacity 0-255.
//
//   node->runAction(act::sequence(act::moveTo(0.5f, {x, y + 80}), act::removeSelf()));
#pragma once

#include <functional>
#include <vector>

#include "engine/action.h"
#include "engine/math.h"

namespace eng::act {

// Every action takes its start values (position, scale, angle, ...) when it is run, or when its
// sequence reaches it, so several run on one node in the same frame all start from the same values.
//
// Every move and jump is additive: it adds each frame's share of its offset to wherever the node is,
// so a timer or another action moving the node meanwhile is kept, and overlapping move-bys cancel
// exactly. A "to" move's offset is (target - position when it starts); left alone, it ends exactly
// on its target.
ActionPtr moveTo(float d, Vec2 p);
ActionPtr moveBy(float d, Vec2 delta);
ActionPtr jumpTo(float d, Vec2 p, float height, int jumps);
ActionPtr jumpBy(float d, Vec2 delta, float height, int jumps);
ActionPtr scaleTo(float d, float s);
ActionPtr scaleTo(float d, float sx, float sy);
ActionPtr scaleBy(float d, float s);
ActionPtr scaleBy(float d, float sx, float sy);
// Turns the shortest way to the target angle.
ActionPtr rotateTo(float d, float deg);
// Relative and unbounded.
ActionPtr rotateBy(float d, float deg);
ActionPtr skewTo(float d, float skewX, float skewY);
ActionPtr skewBy(float d, float dSkewX, float dSkewY);
ActionPtr fadeIn(float d);
ActionPtr fadeOut(float d);
ActionPtr fadeTo(float d, uint8_t opacity);
ActionPtr tintTo(float d, uint8_t r, uint8_t g, uint8_t b);
ActionPtr tintBy(float d, int dr, int dg, int db);
ActionPtr toggleVisibility();
ActionPtr show();
ActionPtr hide();
ActionPtr place(Vec2 p);
ActionPtr delay(float d);
ActionPtr callFunc(std::function<void()> fn);
// Removes the target from its parent (safe: deletion happens after the frame step).
ActionPtr removeSelf();

ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr spawn(std::vector<ActionPtr> parts);
template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(v));
}
template <class... A>
ActionPtr spawn(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return spawn(std::move(v));
}
ActionPtr repeat(ActionPtr a, unsigned times);
ActionPtr repeatForever(ActionPtr a);

// Ease wrappers for a finite action. rate is the exponent of the polynomial families.
ActionPtr easeIn(ActionPtr a, float rate);
ActionPtr easeOut(ActionPtr a, float rate);
ActionPtr easeInOut(ActionPtr a, float rate);
ActionPtr easeBackIn(ActionPtr a);
ActionPtr easeBackOut(ActionPtr a);
ActionPtr easeBackInOut(ActionPtr a);
ActionPtr easeSineIn(ActionPtr a);
ActionPtr easeSineOut(ActionPtr a);
ActionPtr easeSineInOut(ActionPtr a);
ActionPtr easeExponentialIn(ActionPtr a);
ActionPtr easeExponentialOut(ActionPtr a);
ActionPtr easeExponentialInOut(ActionPtr a);
ActionPtr easeBounceOut(ActionPtr a);
ActionPtr easeElasticOut(ActionPtr a, float period = 0.3f);

}  // namespace eng::act
