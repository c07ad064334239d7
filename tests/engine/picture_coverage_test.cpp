// The outline measured around a picture's visible pixels, and the grid of cells a large one is cut
// into: wherever linear filtering can show something of a visible pixel, the outline and exactly
// one cell take it in, and both stay convex polygons of at most 8 corners.
#include "engine/picture_coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using eng::CoverageOutline;
using eng::PictureCoverage;

struct Picture {
    int width, height;
    std::vector<uint8_t> rgba;
    long visible = 0;

    Picture(int w, int h, const std::function<bool(int, int)>& shows)
        : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!shows(x, y)) continue;
                uint8_t* px = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                px[0] = 200;
                px[3] = 255;
                ++visible;
            }
    }
    bool shows(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3];
    }
    PictureCoverage measure() const { return eng::measureCoverage(rgba.data(), width, height, width * 4); }
};

// In texels, y down as the rows are stored.
struct Point {
    double x, y;
};

std::vector<Point> inTexels(const CoverageOutline& o, const Picture& pic) {
    std::vector<Point> out;
    for (int k = 0; k < o.count; ++k)
        out.push_back({o.corners[size_t(k)].x * pic.width, o.corners[size_t(k)].y * pic.height});
    return out;
}

// Cross products of consecutive edges: all of one sign for a convex polygon. Counter-clockwise
// on screen is clockwise with y down, so every turn is negative here.
void expectConvexOnScreen(const std::vector<Point>& p) {
    ASSERT_GE(p.size(), 3u);
    ASSERT_LE(p.size(), 8u);
    for (size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        EXPECT_LT(turn, 1e-9) << "corner " << (i + 1) % p.size() << " turns the wrong way";
    }
}

// Inside or on the edge (within tol texels) of a polygon wound as expectConvexOnScreen checks.
bool contains(const std::vector<Point>& p, Point q, double tol) {
    for (size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i], b = p[(i + 1) % p.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double side = ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) / len;
        if (side > tol) return false;
    }
    return true;
}

// Where a linearly filtered sample can take something from a visible texel: within one texel of
// its centre on both axes. Sample points sit at a quarter texel off every whole one so that none falls
// on a cell's seam.
std::vector<Point> pointsThatCanShow(const Picture& pic) {
    std::vector<Point> out;
    for (double y = 0.25; y < pic.height; y += 0.5)
        for (double x = 0.25; x < pic.width; x += 0.5) {
            bool near = false;
            for (int ty = int(std::floor(y - 0.5)); ty <= int(std::floor(y + 0.5)) && !near; ++ty)
                for (int tx = int(std::floor(x - 0.5)); tx <= int(std::floor(x + 0.5)) && !near; ++tx)
                    near = pic.shows(tx, ty);
            if (near) out.push_back({x, y});
        }
    return out;
}

struct Case {
    const char* name;
    Picture picture;
    bool expectCells;
};

std::vector<Case> cases() {
    return {
        {"fully transparent", Picture(16, 16, [](int, int) { return false; }), false},
        {"one pixel", Picture(16, 16, [](int x, int y) { return x == 5 && y == 7; }), false},
        {"a disc", Picture(48, 48, [](int x, int y) { return std::hypot(x - 23.5, y - 23.5) <= 20; }), false},
        {"a diagonal bar", Picture(64, 64, [](int x, int y) { return std::abs(x - y) <= 2; }), false},
        {"a cross touching every edge",
         Picture(40, 40, [](int x, int y) { return std::abs(x - 20) < 4 || std::abs(y - 20) < 4; }), false},
        {"an L", Picture(128, 128, [](int x, int y) { return x < 32 || y >= 96; }), true},
        {"a ring",
         Picture(160, 160,
                 [](int x, int y) {
                     const double r = std::hypot(x - 79.5, y - 79.5);
                     return r >= 60 && r <= 76;
                 }),
         true},
        {"clouds far apart",
         Picture(512, 96,
                 [](int x, int y) {
                     return std::hypot(x - 60, y - 30) < 25 || std::hypot(x - 300, y - 60) < 30 ||
                            std::hypot(x - 470, y - 40) < 20;
                 }),
         true},
    };
}

TEST(PictureCoverage, OutlineTakesInEveryVisiblePixelWithItsMargin) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Picture& pic = c.picture;
        const PictureCoverage cover = pic.measure();
        EXPECT_FLOAT_EQ(cover.visibleShare, float(double(pic.visible) / (double(pic.width) * pic.height)));
        if (pic.visible == 0) {
            EXPECT_EQ(cover.outline.count, 0);
            EXPECT_TRUE(cover.cells.empty());
            continue;
        }
        const std::vector<Point> outline = inTexels(cover.outline, pic);
        expectConvexOnScreen(outline);
        // Each visible pixel's square grown by a texel, as far as the picture reaches.
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                if (!pic.shows(x, y)) continue;
                const double x0 = std::max(0, x - 1), x1 = std::min(pic.width, x + 2);
                const double y0 = std::max(0, y - 1), y1 = std::min(pic.height, y + 2);
                for (const Point corner : {Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}})
                    ASSERT_TRUE(contains(outline, corner, 1e-3))
                        << "pixel (" << x << ", " << y << ") corner (" << corner.x << ", " << corner.y << ")";
            }
        EXPECT_LE(cover.visibleShare, cover.outline.area + 1e-6f);
        EXPECT_LE(cover.outline.area, 1 + 1e-6f);
    }
}

TEST(PictureCoverage, CellsShowWhatCanShowEachOnceAndFillLess) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Picture& pic = c.picture;
        const PictureCoverage cover = pic.measure();
        EXPECT_EQ(!cover.cells.empty(), c.expectCells);
        if (cover.cells.empty()) continue;
        std::vector<std::vector<Point>> cells;
        float visible = 0, filled = 0;
        for (const CoverageOutline& cell : cover.cells) {
            cells.push_back(inTexels(cell, pic));
            expectConvexOnScreen(cells.back());
            visible += cell.visible;
            filled += cell.area;
        }
        EXPECT_NEAR(visible, cover.visibleShare, 1e-5);
        EXPECT_FLOAT_EQ(filled, cover.filledShare());
        EXPECT_LT(cover.filledShare(), cover.outline.area);
        for (const Point q : pointsThatCanShow(pic)) {
            int in = 0;
            for (const std::vector<Point>& cell : cells) in += contains(cell, q, -1e-6) ? 1 : 0;
            ASSERT_EQ(in, 1) << "at (" << q.x << ", " << q.y << ")";
        }
    }
}

}  // namespace
