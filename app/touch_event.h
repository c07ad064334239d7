// The touch record the level frame, the menus and several mini-games pass to their handlers.
#pragma once

#include <cstdint>

struct myTouchEvent {
    uint32_t phase;  // 1 touch began, 2 touch ended, 3 touch moved
    float x, y;      // design units
};

constexpr uint32_t kTouchBegan = 1;
constexpr uint32_t kTouchEnded = 2;
constexpr uint32_t kTouchMoved = 3;
