#include "engine/window_fit.h"

#include <algorithm>
#include <numeric>

namespace eng {

PixelSize fitWindow(PixelSize wanted, PixelSize usable, WindowBorders borders) {
    const int roomW = usable.width - borders.left - borders.right;
    const int roomH = usable.height - borders.top - borders.bottom;
    if (usable.width <= 0 || usable.height <= 0 || wanted.width <= 0 || wanted.height <= 0) return wanted;
    if (wanted.width <= roomW && wanted.height <= roomH) return wanted;
    if (roomW <= 0 || roomH <= 0) return wanted;
    // Whole steps of the reduced shape (1280 x 768 is 5:3) keep the shape exact, so the design
    // area is stretched by the same factor both ways.
    const int g = std::gcd(wanted.width, wanted.height);
    const int stepW = wanted.width / g, stepH = wanted.height / g;
    const int steps = std::min(roomW / stepW, roomH / stepH);
    if (steps >= 1) return {stepW * steps, stepH * steps};
    // A shape too odd to have a whole step that fits: as close to it as whole pixels allow.
    const long long w = wanted.width, h = wanted.height;
    if (w * roomH > h * roomW) return {roomW, std::max(1, int(h * roomW / w))};  // the width limits
    return {std::max(1, int(w * roomH / h)), roomH};
}

}  // namespace eng
