// Small painting kit for the drawn pictures: signed distances of a few primitives (negative inside,
// in pixels) and a fill that lays one anti-aliased shape with an outline over what is already in
// the picture. Coordinates are pixels with y growing downwards, as in the image.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shapes.h"

namespace packgen {
namespace paint {

struct Vec {
    float x, y;
};

inline float length(Vec v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

inline float circle(Vec p, Vec c, float r) {
    return length({p.x - c.x, p.y - c.y}) - r;
}

// Close to the true distance near the edge, which is all the anti-aliasing needs.
inline float ellipse(Vec p, Vec c, float a, float b) {
    Vec q{p.x - c.x, p.y - c.y};
    float k0 = length({q.x / a, q.y / b});
    float k1 = length({q.x / (a * a), q.y / (b * b)});
    if (k1 == 0) return -std::min(a, b);
    return k0 * (k0 - 1) / k1;
}

inline float box(Vec p, Vec c, float hw, float hh, float radius = 0) {
    float qx = std::fabs(p.x - c.x) - (hw - radius), qy = std::fabs(p.y - c.y) - (hh - radius);
    float outside = length({std::max(qx, 0.f), std::max(qy, 0.f)});
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

// A line from a to b with round ends, half as thick as its width.
inline float segment(Vec p, Vec a, Vec b, float halfWidth) {
    Vec ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
    return length({ap.x - ab.x * t, ap.y - ab.y * t}) - halfWidth;
}

// A triangle as the largest of its edges' half-plane distances (exact on the edges).
inline float triangle(Vec p, Vec a, Vec b, Vec c) {
    Vec pts[3] = {a, b, c};
    Vec centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
    float d = -1e9f;
    for (int i = 0; i < 3; ++i) {
        Vec u = pts[i], v = pts[(i + 1) % 3];
        Vec n{v.y - u.y, u.x - v.x};
        float len = length(n);
        if (len == 0) continue;
        n = {n.x / len, n.y / len};
        if ((centre.x - u.x) * n.x + (centre.y - u.y) * n.y > 0) n = {-n.x, -n.y};
        d = std::max(d, (p.x - u.x) * n.x + (p.y - u.y) * n.y);
    }
    return d;
}

// An arc of the circle around c (angles in radians, 0 pointing right, growing clockwise on screen).
inline float arc(Vec p, Vec c, float r, float from, float to, float halfWidth) {
    float angle = std::atan2(p.y - c.y, p.x - c.x);
    float mid = (from + to) / 2, half = (to - from) / 2;
    float off = std::remainder(angle - mid, 2 * float(M_PI));
    if (std::fabs(off) <= half) return std::fabs(length({p.x - c.x, p.y - c.y}) - r) - halfWidth;
    float end = mid + (off > 0 ? half : -half);
    Vec e{c.x + r * std::cos(end), c.y + r * std::sin(end)};
    return length({p.x - e.x, p.y - e.y}) - halfWidth;
}

inline float unite(float a, float b) {
    return std::min(a, b);
}
inline float cut(float a, float b) {
    return std::max(a, -b);
}

struct Colour {
    float r, g, b, a = 255;
};

inline Colour shade(Colour c, float k) {
    return {std::min(255.f, c.r * k), std::min(255.f, c.g * k), std::min(255.f, c.b * k), c.a};
}
inline Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Colour colourOf(Rgba c) {
    return {float(c.r), float(c.g), float(c.b), float(c.a)};
}

// Source-over in straight alpha; alpha 0..1 scales the source.
inline void blendPixel(uint8_t* dst, Colour src, float alpha) {
    float sa = std::clamp(alpha * src.a / 255.f, 0.f, 1.f);
    if (sa <= 0) return;
    float da = dst[3] / 255.f;
    float oa = sa + da * (1 - sa);
    const float s[3] = {src.r, src.g, src.b};
    for (int c = 0; c < 3; ++c) {
        float v = (s[c] * sa + dst[c] * da * (1 - sa)) / oa;
        dst[c] = uint8_t(std::clamp(v + 0.5f, 0.f, 255.f));
    }
    dst[3] = uint8_t(std::clamp(oa * 255.f + 0.5f, 0.f, 255.f));
}

// Fills every pixel inside `distance` (only those in the box [x0, x1) x [y0, y1) are visited) with
// `colourAt(p)` and, when outline > 0, rims it with `edge`.
template <class Distance, class ColourAt>
void fillArea(Image& img, int x0, int y0, int x1, int y1, Distance distance, ColourAt colourAt, float outline,
              Colour edge) {
    x0 = std::max(0, x0), y0 = std::max(0, y0);
    x1 = std::min(img.width, x1), y1 = std::min(img.height, y1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec p{float(x) + 0.5f, float(y) + 0.5f};
            float d = distance(p);
            float coverage = std::clamp(0.5f - d, 0.f, 1.f);
            if (coverage <= 0) continue;
            float inner = outline > 0 ? std::clamp(0.5f - (d + outline), 0.f, 1.f) : 1.f;
            Colour c = mix(edge, colourAt(p), inner);
            blendPixel(img.at(x, y), c, coverage);
        }
    }
}

template <class Distance>
void fill(Image& img, Distance distance, Colour colour, float outline = 0, Colour edge = {0, 0, 0}) {
    fillArea(
        img, 0, 0, img.width, img.height, distance, [&](Vec) { return colour; }, outline, edge);
}

}  // namespace paint
}  // namespace packgen
