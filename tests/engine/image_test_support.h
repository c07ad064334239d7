// Pictures and pixel checks shared by the tests that draw through the headless runtime.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/math.h"
#include "engine/runtime.h"

namespace imagetest {

// A picture of one colour.
inline eng::Image solid(int w, int h, eng::Color4B c) {
    eng::Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
    return img;
}

// Colours within tolerance of each other in red, green and blue (alpha is not compared).
inline bool near(eng::Color4B a, eng::Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string show(eng::Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace imagetest
