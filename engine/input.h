// Input records and listeners. Touch locations are design units (origin bottom-left).
#pragma once

#include <functional>

#include "engine/math.h"

namespace eng {

struct Touch {
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

// One-touch listener. A touch whose began handler returns false gets no further phases.
// With swallow set, a taken touch is not offered to listeners further down.
struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallow = true;
};

enum class Key { Back, Menu, Other };

struct KeyListener {
    std::function<void(Key)> onPressed;
    std::function<void(Key)> onReleased;
};

}  // namespace eng
