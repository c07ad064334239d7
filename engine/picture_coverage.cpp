#include "engine/picture_coverage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// Texels kept around the visible pixels: linear filtering reaches half a texel past an edge.
constexpr int kMargin = 1;
// An octagon that saves less than this share of the trimmed rectangle is not worth its four
// extra triangles.
constexpr float kWorthwhileSaving = 0.04f;

struct P {
    double x, y;
};

// Keeps the part of the convex polygon where a*x + b*y <= c.
std::vector<P> cut(const std::vector<P>& poly, double a, double b, double c) {
    std::vector<P> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P p = poly[i], q = poly[(i + 1) % poly.size()];
        const double fp = a * p.x + b * p.y - c, fq = a * q.x + b * q.y - c;
        if (fp <= 0) out.push_back(p);
        if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) {
            const double t = fp / (fp - fq);
            out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
    }
    return out;
}

// Drops corners that repeat the one before them (a cut through a corner leaves both).
std::vector<P> withoutRepeats(const std::vector<P>& poly) {
    std::vector<P> out;
    for (const P& p : poly)
        if (out.empty() || std::fabs(p.x - out.back().x) > 1e-6 || std::fabs(p.y - out.back().y) > 1e-6)
            out.push_back(p);
    while (out.size() > 1 && std::fabs(out.front().x - out.back().x) < 1e-6 &&
           std::fabs(out.front().y - out.back().y) < 1e-6)
        out.pop_back();
    return out;
}

double area(const std::vector<P>& poly) {
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P p = poly[i], q = poly[(i + 1) % poly.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2;
}

}  // namespace

PictureCoverage PictureCoverage::whole() {
    PictureCoverage c;
    c.outline = {CoveragePoint{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    c.corners = 4;
    return c;
}

float PictureCoverage::outlineShare() const {
    double twice = 0;
    for (int i = 0; i < corners; ++i) {
        const CoveragePoint p = outline[size_t(i)], q = outline[size_t((i + 1) % corners)];
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    return float(std::fabs(twice) / 2);
}

PictureCoverage measureCoverage(const uint8_t* rgba, int width, int height, int pitch) {
    PictureCoverage c;
    if (width <= 0 || height <= 0) return c;
    // Extremes of x, y, x + y and x - y over the visible pixels (pixel (x, y) is the unit square
    // from its top-left corner).
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    int minSum = INT_MAX, maxSum = INT_MIN, minDiff = INT_MAX, maxDiff = INT_MIN;
    long visible = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * size_t(pitch);
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x) {
            if (row[size_t(x) * 4 + 3] == 0) continue;
            if (first < 0) first = x;
            last = x;
            ++visible;
        }
        if (first < 0) continue;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        minY = std::min(minY, y);
        maxY = y;
        minSum = std::min(minSum, first + y);
        maxSum = std::max(maxSum, last + y);
        minDiff = std::min(minDiff, first - y);
        maxDiff = std::max(maxDiff, last - y);
    }
    c.visibleShare = float(double(visible) / (double(width) * height));
    if (visible == 0) return c;

    // The margin grows every square by kMargin on each side.
    const double m = kMargin;
    const double x0 = std::max(0.0, minX - m), x1 = std::min(double(width), maxX + 1 + m);
    const double y0 = std::max(0.0, minY - m), y1 = std::min(double(height), maxY + 1 + m);
    const std::vector<P> box = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<P> oct = box;
    oct = cut(oct, -1, -1, -(minSum - 2 * m));      // x + y >= min - 2m
    oct = cut(oct, 1, 1, maxSum + 2 + 2 * m);       // x + y <= max + 2 + 2m
    oct = cut(oct, -1, 1, -(minDiff - 1 - 2 * m));  // x - y >= min - 1 - 2m
    oct = cut(oct, 1, -1, maxDiff + 1 + 2 * m);     // x - y <= max + 1 + 2m
    oct = withoutRepeats(oct);
    const bool octagonPays = oct.size() >= 3 && oct.size() <= 8 &&
                             std::fabs(area(oct)) < (1 - kWorthwhileSaving) * std::fabs(area(box));
    const std::vector<P>& shape = octagonPays ? oct : box;

    // In picture rows y runs down, so the order that is clockwise there is counter-clockwise on
    // screen: keep it if it is, else reverse it.
    std::vector<P> ordered = shape;
    if (area(ordered) > 0) std::reverse(ordered.begin(), ordered.end());
    c.corners = int(ordered.size());
    for (size_t i = 0; i < ordered.size(); ++i)
        c.outline[i] = {float(ordered[i].x / width), float(ordered[i].y / height)};
    return c;
}

}  // namespace eng
