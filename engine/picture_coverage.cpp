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
// A grid is cut where it fills fewer texels than the outline alone by more than this many per
// triangle it adds (a triangle's set-up costs a rasteriser about as much as filling a small
// square), in cells at least kLeastCellSide texels on a side.
constexpr double kTexelsPerTriangle = 256;
constexpr int kLeastCellSide = 32;
constexpr int kGridSides[] = {1, 2, 4, 8};

struct P {
    double x, y;
};

// Where a row's visible pixels are, within some columns: the first and last with alpha above
// zero, and how many.
struct RowSpan {
    int first = -1, last = -1;
    long visible = 0;
};

struct Alpha {
    const uint8_t* rgba;
    int width, height, pitch;
    bool visible(int x, int y) const { return rgba[size_t(y) * size_t(pitch) + size_t(x) * 4 + 3] != 0; }
};

// Every row's span within columns [left, right).
std::vector<RowSpan> rowSpans(const Alpha& a, int left, int right) {
    std::vector<RowSpan> rows(static_cast<size_t>(a.height));
    for (int y = 0; y < a.height; ++y) {
        RowSpan& r = rows[size_t(y)];
        for (int x = left; x < right; ++x) {
            if (!a.visible(x, y)) continue;
            if (r.first < 0) r.first = x;
            r.last = x;
            ++r.visible;
        }
    }
    return rows;
}

// A part of the picture, in texels: columns [left, right), rows [top, bottom).
struct Window {
    int left, right, top, bottom;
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

// The outline, kept within the window, of the visible pixels there and of those just outside it
// whose margin reaches in. reach: the rows' spans over the window's columns and kMargin more on
// each side; own: over its columns alone. Pixel (x, y) is the unit square from its top-left
// corner; the margin grows every square by kMargin on each side.
CoverageOutline outlineOf(const std::vector<RowSpan>& reach, const std::vector<RowSpan>& own, Window w,
                          int width, int height) {
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    int minSum = INT_MAX, maxSum = INT_MIN, minDiff = INT_MAX, maxDiff = INT_MIN;
    long visible = 0;
    for (int y = std::max(0, w.top - kMargin); y < std::min(height, w.bottom + kMargin); ++y) {
        const RowSpan& r = reach[size_t(y)];
        if (r.first < 0) continue;
        if (y >= w.top && y < w.bottom) visible += own[size_t(y)].visible;
        minX = std::min(minX, r.first);
        maxX = std::max(maxX, r.last);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        minSum = std::min(minSum, r.first + y);
        maxSum = std::max(maxSum, r.last + y);
        minDiff = std::min(minDiff, r.first - y);
        maxDiff = std::max(maxDiff, r.last - y);
    }
    CoverageOutline out;
    if (minY == INT_MAX) return out;
    const double m = kMargin;
    const double x0 = std::max(double(w.left), minX - m), x1 = std::min(double(w.right), maxX + 1 + m);
    const double y0 = std::max(double(w.top), minY - m), y1 = std::min(double(w.bottom), maxY + 1 + m);
    if (x1 <= x0 || y1 <= y0) return out;
    const std::vector<P> box = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<P> oct = box;
    oct = cut(oct, -1, -1, -(minSum - 2 * m));      // x + y >= min - 2m
    oct = cut(oct, 1, 1, maxSum + 2 + 2 * m);       // x + y <= max + 2 + 2m
    oct = cut(oct, -1, 1, -(minDiff - 1 - 2 * m));  // x - y >= min - 1 - 2m
    oct = cut(oct, 1, -1, maxDiff + 1 + 2 * m);     // x - y <= max + 1 + 2m
    oct = withoutRepeats(oct);
    const bool octagonPays = oct.size() >= 3 && oct.size() <= 8 &&
                             std::fabs(area(oct)) < (1 - kWorthwhileSaving) * std::fabs(area(box));
    std::vector<P> shape = octagonPays ? oct : box;

    // In picture rows y runs down, so the order that is clockwise there is counter-clockwise on
    // screen: keep it if it is, else reverse it.
    if (area(shape) > 0) std::reverse(shape.begin(), shape.end());
    const double pixels = double(width) * height;
    out.count = int(shape.size());
    for (size_t i = 0; i < shape.size(); ++i)
        out.corners[i] = {float(shape[i].x / width), float(shape[i].y / height)};
    out.area = float(std::fabs(area(shape)) / pixels);
    out.visible = float(double(visible) / pixels);
    return out;
}

// What drawing these outlines costs, in texels filled plus the triangles' set-up.
double costOf(const CoverageOutline& o, double pixels) {
    return o.area * pixels + (o.count > 2 ? kTexelsPerTriangle * (o.count - 2) : 0);
}

// The spans of one column of a grid: over its own columns, and over those plus the margin.
struct GridColumn {
    Window columns;
    std::vector<RowSpan> reach, own;
};

std::vector<GridColumn> gridColumns(const Alpha& a, int count) {
    std::vector<GridColumn> out;
    for (int k = 0; k < count; ++k) {
        const int left = k * a.width / count, right = (k + 1) * a.width / count;
        out.push_back({{left, right, 0, a.height},
                       rowSpans(a, std::max(0, left - kMargin), std::min(a.width, right + kMargin)),
                       rowSpans(a, left, right)});
    }
    return out;
}

// The grid of these columns and `rows` equal rows: its non-empty cells, row by row.
std::vector<CoverageOutline> gridCells(const std::vector<GridColumn>& columns, int rows, const Alpha& a) {
    std::vector<CoverageOutline> cells;
    for (int r = 0; r < rows; ++r)
        for (const GridColumn& col : columns) {
            const Window cell{col.columns.left, col.columns.right, r * a.height / rows,
                              (r + 1) * a.height / rows};
            const CoverageOutline o = outlineOf(col.reach, col.own, cell, a.width, a.height);
            if (o.count > 0) cells.push_back(o);
        }
    return cells;
}

// The grid that costs least, if any costs less than the outline alone.
std::vector<CoverageOutline> cheapestGrid(const Alpha& a, const CoverageOutline& outline) {
    const double pixels = double(a.width) * a.height;
    double best = costOf(outline, pixels);
    std::vector<CoverageOutline> bestCells;
    for (const int across : kGridSides) {
        if (a.width / across < kLeastCellSide) break;
        const std::vector<GridColumn> columns = gridColumns(a, across);
        for (const int down : kGridSides) {
            if (a.height / down < kLeastCellSide) break;
            if (across == 1 && down == 1) continue;
            std::vector<CoverageOutline> cells = gridCells(columns, down, a);
            double cost = 0;
            for (const CoverageOutline& c : cells) cost += costOf(c, pixels);
            if (cost < best) {
                best = cost;
                bestCells = std::move(cells);
            }
        }
    }
    return bestCells;
}

bool runsAlongBorder(const CoverageOutline& o) {
    for (int k = 0; k < o.count; ++k) {
        const CoveragePoint p = o.corners[size_t(k)], q = o.corners[size_t((k + 1) % o.count)];
        for (const float side : {0.0f, 1.0f})
            if ((p.x == side && q.x == side) || (p.y == side && q.y == side)) return true;
    }
    return false;
}

}  // namespace

PictureCoverage PictureCoverage::whole(float visibleShare) {
    PictureCoverage c;
    c.outline.corners = {CoveragePoint{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    c.outline.count = 4;
    c.outline.area = 1;
    c.outline.visible = visibleShare;
    c.visibleShare = visibleShare;
    c.outlineOnBorder = true;
    return c;
}

float PictureCoverage::filledShare() const {
    if (cells.empty()) return outline.area;
    float sum = 0;
    for (const CoverageOutline& c : cells) sum += c.area;
    return sum;
}

PictureCoverage measureCoverage(const uint8_t* rgba, int width, int height, int pitch) {
    PictureCoverage c;
    if (width <= 0 || height <= 0) return c;
    const Alpha a{rgba, width, height, pitch};
    const std::vector<RowSpan> rows = rowSpans(a, 0, width);
    c.outline = outlineOf(rows, rows, {0, width, 0, height}, width, height);
    c.visibleShare = c.outline.visible;
    c.outlineOnBorder = runsAlongBorder(c.outline);
    if (c.outline.count > 0) c.cells = cheapestGrid(a, c.outline);
    return c;
}

}  // namespace eng
