/*
 * Stateless arithmetic for the strip's box sizes and snap speed.
 */
#include "menus/level_strip.h"

#include <algorithm>
#include <cmath>

double boxScale(float x) {
    if (x < 189 || x > 1091) return 0.7;
    return 0.7 + 0.3 * (1.0 - std::fabs((640.0 - x) / 451.0));
}

int snapStep(float target, float box0x) {
    // Truncates twice: 30.9 units left become 30, then 15; 5 gives 2.
    const int step = static_cast<int>(target - box0x) / 2;
    return std::clamp(step, -20, 20);
}
