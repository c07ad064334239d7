#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace packgen {
namespace {

struct Vec {
    float x, y;
};

float length(Vec v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Half-extents of the picture; every shape is fitted to the picture's box.
struct Box {
    float hw, hh;
};

float boxDistance(Vec p, Box b) {
    return std::max(std::fabs(p.x) - b.hw, std::fabs(p.y) - b.hh);
}

float roundBoxDistance(Vec p, Box b, float r) {
    float qx = std::fabs(p.x) - (b.hw - r), qy = std::fabs(p.y) - (b.hh - r);
    float outside = length({std::max(qx, 0.f), std::max(qy, 0.f)});
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

// Close to the true distance near the edge, which is all the anti-aliasing and the outline need.
float ellipseDistance(Vec p, float a, float b) {
    float k0 = length({p.x / a, p.y / b});
    float k1 = length({p.x / (a * a), p.y / (b * b)});
    if (k1 == 0) return -std::min(a, b);
    return k0 * (k0 - 1) / k1;
}

// A convex polygon (vertices in pixel space around the centre) as the largest of its edges'
// signed half-plane distances; exact on the edges, slightly short only beyond the corners.
struct Polygon {
    Vec points[4];
    Vec normals[4];
    int count = 0;

    Polygon(std::initializer_list<Vec> vertices) {
        for (Vec v : vertices) points[count++] = v;
        Vec centre{0, 0};
        for (int i = 0; i < count; ++i)
            centre = {centre.x + points[i].x / count, centre.y + points[i].y / count};
        for (int i = 0; i < count; ++i) {
            Vec a = points[i], b = points[(i + 1) % count];
            Vec n{b.y - a.y, a.x - b.x};
            float len = length(n);
            n = {n.x / len, n.y / len};
            if ((centre.x - a.x) * n.x + (centre.y - a.y) * n.y > 0) n = {-n.x, -n.y};
            normals[i] = n;
        }
    }

    float distance(Vec p) const {
        float d = -1e9f;
        for (int i = 0; i < count; ++i)
            d = std::max(d, (p.x - points[i].x) * normals[i].x + (p.y - points[i].y) * normals[i].y);
        return d;
    }
};

// Rings keep about an eighth of the shorter side, so a net or a rope stays a thin line.
float ringThickness(Box b) {
    return std::max(3.f, std::min(b.hw, b.hh) * 2 * 0.08f);
}

// Image rows run downwards, so "top" is negative y.
Polygon polygonFor(Shape shape, Box b) {
    switch (shape) {
        case Shape::Triangle:
            return {{0, -b.hh}, {b.hw, b.hh}, {-b.hw, b.hh}};
        case Shape::RampLeft:  // high on the left, the top sloping down to half height on the right
            return {{-b.hw, -b.hh}, {b.hw, 0}, {b.hw, b.hh}, {-b.hw, b.hh}};
        case Shape::RampRight:
            return {{-b.hw, 0}, {b.hw, -b.hh}, {b.hw, b.hh}, {-b.hw, b.hh}};
        default:
            return {{-b.hw, -b.hh}, {b.hw, -b.hh}, {b.hw, b.hh}, {-b.hw, b.hh}};
    }
}

class ShapeDistance {
  public:
    ShapeDistance(Shape shape, Box box) : shape_(shape), box_(box), polygon_(polygonFor(shape, box)) {}

    float operator()(Vec p) const {
        float shorter = std::min(box_.hw, box_.hh);
        switch (shape_) {
            case Shape::Box:
                return boxDistance(p, box_);
            case Shape::RoundBox:
                return roundBoxDistance(p, box_, std::max(2.f, shorter * 0.3f));
            case Shape::Bar:
                return roundBoxDistance(p, box_, shorter);
            case Shape::Circle:
                return length(p) - shorter;
            case Shape::Ellipse:
                return ellipseDistance(p, box_.hw, box_.hh);
            case Shape::Ring: {
                float t = ringThickness(box_);
                float mid = ellipseDistance(p, box_.hw - t / 2, box_.hh - t / 2);
                return std::fabs(mid) - t / 2;
            }
            case Shape::Triangle:
            case Shape::RampLeft:
            case Shape::RampRight:
                return polygon_.distance(p);
        }
        return 1;
    }

  private:
    Shape shape_;
    Box box_;
    Polygon polygon_;
};

float clamp01(float v) {
    return std::min(1.f, std::max(0.f, v));
}

uint8_t channel(float v) {
    return uint8_t(std::lround(std::min(255.f, std::max(0.f, v))));
}

}  // namespace

int outlineWidth(int width, int height) {
    int shorter = std::min(width, height);
    if (shorter >= 60) return 3;
    if (shorter >= 20) return 2;
    return 1;
}

void drawShape(Image& img, Shape shape, Rgba colour) {
    Box box{img.width / 2.f, img.height / 2.f};
    ShapeDistance distance(shape, box);
    float outline = float(outlineWidth(img.width, img.height));
    const float fill[3] = {float(colour.r), float(colour.g), float(colour.b)};
    for (int y = 0; y < img.height; ++y) {
        // A gentle top-to-bottom shading gives the flat shapes some depth.
        float shade = 1.06f - 0.12f * (float(y) + 0.5f) / float(img.height);
        for (int x = 0; x < img.width; ++x) {
            Vec p{float(x) + 0.5f - box.hw, float(y) + 0.5f - box.hh};
            float d = distance(p);
            float coverage = clamp01(0.5f - d);
            if (coverage <= 0) continue;
            float inner = clamp01(0.5f - (d + outline));
            uint8_t* px = img.at(x, y);
            for (int c = 0; c < 3; ++c) {
                float body = fill[c] * shade;
                float edge = fill[c] * 0.55f;
                px[c] = channel(edge + (body - edge) * inner);
            }
            px[3] = channel(coverage * float(colour.a));
        }
    }
}

}  // namespace packgen
