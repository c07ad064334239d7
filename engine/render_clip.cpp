#include "engine/render_clip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng::clip {
namespace {

// Points this close to a cut line (in the caller's units: design units or pixels) count as on
// it, so a polygon edge lying along a stencil edge is not cut into slivers.
constexpr float kOnLine = 1e-4f;
// Pieces smaller than this are numerical dust left by cuts through a corner.
constexpr float kMinArea = 1e-6f;

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// A directed line; points on its left have positive distance.
struct Line {
    Vec2 origin;
    Vec2 unitDir;

    float distance(const Point& p) const { return cross(unitDir, Vec2(p.x, p.y) - origin); }
};

Point lerp(const Point& a, const Point& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Splits a convex polygon into the parts on the left (inside) and the right (outside) of line.
// Points on the line go to both parts.
void split(const Polygon& poly, const Line& line, Polygon& inside, Polygon& outside) {
    inside.clear();
    outside.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Point& cur = poly[i];
        const Point& next = poly[(i + 1) % n];
        const float dc = line.distance(cur);
        const float dn = line.distance(next);
        if (dc >= -kOnLine) inside.push_back(cur);
        if (dc <= kOnLine) outside.push_back(cur);
        const bool crosses = (dc > kOnLine && dn < -kOnLine) || (dc < -kOnLine && dn > kOnLine);
        if (crosses) {
            const Point cut = lerp(cur, next, dc / (dc - dn));
            inside.push_back(cut);
            outside.push_back(cut);
        }
    }
}

bool isPiece(const Polygon& p) {
    return p.size() >= 3 && std::fabs(signedArea(p)) > kMinArea;
}

bool boundsMiss(const Polygon& poly, const Region& region) {
    float minX = poly[0].x, maxX = poly[0].x, minY = poly[0].y, maxY = poly[0].y;
    for (const Point& p : poly) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return maxX < region.minX() || minX > region.maxX() || maxY < region.minY() || minY > region.maxY();
}

std::vector<Line> edgesOf(const Region& region) {
    std::vector<Line> lines;
    const auto& c = region.corners();
    for (size_t i = 0; i < c.size(); ++i) {
        const Vec2 a = c[i];
        const Vec2 d = c[(i + 1) % c.size()] - a;
        const float len = d.length();
        lines.push_back({a, d * (1.0f / len)});
    }
    return lines;
}

float signedAreaOf(const std::vector<Vec2>& c) {
    double twice = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Vec2 a = c[i];
        const Vec2 b = c[(i + 1) % c.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(twice * 0.5);
}

}  // namespace

Region::Region(std::vector<Vec2> corners) {
    // Repeated corners would give zero-length edges with no direction.
    std::vector<Vec2> distinct;
    for (Vec2 p : corners)
        if (distinct.empty() || (p - distinct.back()).length() > kOnLine) distinct.push_back(p);
    while (distinct.size() > 1 && (distinct.front() - distinct.back()).length() <= kOnLine)
        distinct.pop_back();
    if (distinct.size() < 3) return;
    const float area = signedAreaOf(distinct);
    if (std::fabs(area) <= kMinArea) return;
    if (area < 0) std::reverse(distinct.begin(), distinct.end());
    corners_ = std::move(distinct);
    minX_ = maxX_ = corners_[0].x;
    minY_ = maxY_ = corners_[0].y;
    for (Vec2 p : corners_) {
        minX_ = std::min(minX_, p.x);
        maxX_ = std::max(maxX_, p.x);
        minY_ = std::min(minY_, p.y);
        maxY_ = std::max(maxY_, p.y);
    }
}

float signedArea(const Polygon& poly) {
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(twice * 0.5);
}

void keepInside(const Polygon& poly, const Region& region, std::vector<Polygon>& out) {
    if (poly.size() < 3 || region.empty() || boundsMiss(poly, region)) return;
    Polygon rest = poly, inside, outside;
    for (const Line& edge : edgesOf(region)) {
        split(rest, edge, inside, outside);
        if (inside.size() < 3) return;
        std::swap(rest, inside);
    }
    if (isPiece(rest)) out.push_back(std::move(rest));
}

void keepOutside(const Polygon& poly, const Region& region, std::vector<Polygon>& out) {
    if (poly.size() < 3) return;
    if (region.empty() || boundsMiss(poly, region)) {
        out.push_back(poly);
        return;
    }
    // Whatever lies outside an edge is outside the region; what lies inside it goes on to the
    // next edge. The pieces are disjoint because each is cut from what the earlier edges kept.
    Polygon rest = poly, inside, outside;
    for (const Line& edge : edgesOf(region)) {
        split(rest, edge, inside, outside);
        if (isPiece(outside)) out.push_back(outside);
        if (inside.size() < 3) return;
        std::swap(rest, inside);
    }
}

}  // namespace eng::clip
