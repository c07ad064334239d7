#include "engine/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

namespace {
uint8_t toByte(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}
}  // namespace

Color4B Color4F::toBytes() const {
    // NaN components clamp to 0 rather than reaching the integer conversion.
    auto safe = [](float v) { return std::isnan(v) ? 0.0f : v; };
    return {toByte(safe(r)), toByte(safe(g)), toByte(safe(b)), toByte(safe(a))};
}

AffineTransform AffineTransform::operator*(const AffineTransform& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
            b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

// A singular map (a node at scale 0) has no inverse: it inverts to NaN, so a point converted
// through it lies in no box.
AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    const float inv = 1.0f / det;
    const float ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                       apply({r.maxX(), r.maxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
