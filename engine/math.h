// Geometry and colour value types shared by the whole engine. All lengths are design units
// (the 1280 x 768 design space, origin bottom-left) unless a comment says otherwise.
#pragma once

#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
    float length() const;
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0;
    float height = 0;
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
};

// Axis-aligned box: origin is the bottom-left corner. Both tests are closed on every side,
// so boxes that only touch along an edge overlap and a point on the edge is inside.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size{w, h} {}

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersectsRect(const Rect& o) const {
        return maxX() >= o.minX() && o.maxX() >= minX() && maxY() >= o.minY() && o.maxY() >= minY();
    }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3B o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B red() { return {255, 0, 0}; }
    static constexpr Color3B green() { return {0, 255, 0}; }
    static constexpr Color3B yellow() { return {255, 255, 0}; }
    static constexpr Color3B magenta() { return {255, 0, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Components in [0, 1].
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(Color4F o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    Color4B toBytes() const;
};

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `inner`: result(p) = this(inner(p)).
    AffineTransform operator*(const AffineTransform& inner) const;
    AffineTransform inverted() const;
    // Axis-aligned box of the four transformed corners of r.
    Rect applyToRect(const Rect& r) const;
    static AffineTransform identity() { return {}; }
};

constexpr float kPi = 3.14159265358979f;
inline float degToRad(float d) {
    return d * kPi / 180.0f;
}
inline float radToDeg(float r) {
    return r * 180.0f / kPi;
}

}  // namespace eng
