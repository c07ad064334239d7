// Clipping on the CPU: the polygon cuts themselves, and clipping nodes drawn through the render
// list (the main menu's close bar, the rain gauge: rectangle stencils that move, under scaled,
// skewed or rotated parents).
#include "engine/render_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/render_list.h"
#include "engine/sprite.h"
#include "engine_fixture.h"
#include "render_test_support.h"

namespace {

using eng::Vec2;
using eng::clip::Point;
using eng::clip::Polygon;
using eng::clip::Region;

// The 10 x 10 square with texture coordinates that follow its position (v runs downwards).
Polygon square10() {
    // Counter-clockwise from the bottom-left corner, each point as x, y, u, v. The mapping is u =
    // x / 10 and v = 1 - y / 10, so the right value is known for a point cut anywhere on the
    // square.
    return {{0, 0, 0, 1}, {10, 0, 1, 1}, {10, 10, 1, 0}, {0, 10, 0, 0}};
}

// The absolute value is taken per piece, so pieces wound in opposite directions can't cancel out.
// Overlapping pieces count twice, which makes an overlap show up as too much area.
double areaOf(const std::vector<Polygon>& pieces) {
    double a = 0;
    for (const Polygon& p : pieces) a += std::fabs(eng::clip::signedArea(p));
    return a;
}

// Compares the turn at each corner, taken as the cross product of the two edges meeting there: all
// turns must go the same way, whichever way that is.
bool isConvex(const Polygon& p) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % p.size()];
        const Point& c = p[(i + 2) % p.size()];
        const float cr = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Points in a straight line or repeated corners give a turn near zero, which has no
        // reliable sign and doesn't spoil convexity.
        if (std::fabs(cr) < 1e-4f) continue;
        const int s = cr > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// Signed distance of p from each edge of a counter-clockwise region: the smallest one (positive
// inside, negative outside).
float depthInside(const Region& r, Vec2 p) {
    // Starts above any real distance so that the first edge replaces it. A region without corners
    // would return this value.
    float depth = 1e30f;
    const auto& c = r.corners();
    for (size_t i = 0; i < c.size(); ++i) {
        const Vec2 a = c[i], d = c[(i + 1) % c.size()] - a;
        // The cross product divided by the edge's length is the distance from its line, positive
        // on the left. In a square from 0 to 10, the point (3, 5) is 5, 7, 5 and 3 from the edges,
        // so the result is 3. An edge must not have zero length.
        depth = std::fmin(depth, (d.x * (p.y - a.y) - d.y * (p.x - a.x)) / d.length());
    }
    return depth;
}

// The mean of the corners, not the centre of area. For a convex piece it still lies within the
// piece, which is all the callers need. The polygon must not be empty.
Vec2 centroid(const Polygon& p) {
    Vec2 c;
    for (const Point& q : p) c += Vec2(q.x, q.y);
    return c * (1.0f / static_cast<float>(p.size()));
}

struct CutCase {
    const char* name;
    std::vector<Vec2> region;
    // Areas in square units; together they make up the square's 100.
    double inside, outside;
};

TEST(RenderClipGeometry, CutsASquareExactly) {
    // The diamond has an area of 50 and its left half lies in the square, hence 25. The zero-area
    // region is three points on the diagonal: it covers nothing, so the whole square must come
    // back as outside.
    const CutCase cases[] = {
        {"left half", {{-5, -5}, {5, -5}, {5, 15}, {-5, 15}}, 50, 50},
        {"left half, clockwise", {{-5, 15}, {5, 15}, {5, -5}, {-5, -5}}, 50, 50},
        {"one corner", {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 25, 75},
        {"covers it", {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}, 100, 0},
        {"misses it", {{20, 20}, {30, 20}, {30, 30}, {20, 30}}, 0, 100},
        {"a hole in the middle", {{3, 3}, {7, 3}, {7, 7}, {3, 7}}, 16, 84},
        {"shares the left edge", {{0, 0}, {4, 0}, {4, 10}, {0, 10}}, 40, 60},
        {"a diamond over the right edge", {{10, 0}, {15, 5}, {10, 10}, {5, 5}}, 25, 75},
        {"zero area", {{0, 0}, {5, 5}, {10, 10}}, 0, 100},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Region region(c.region);
        std::vector<Polygon> in, out;
        eng::clip::keepInside(square10(), region, in);
        eng::clip::keepOutside(square10(), region, out);
        EXPECT_NEAR(areaOf(in), c.inside, 1e-4);
        EXPECT_NEAR(areaOf(out), c.outside, 1e-4);
        // Each edge of the region may split off at most one outside piece, so the hole in the
        // middle gives no more than four. The lower limit of 1 leaves room for the uncut square
        // when a region has no corners.
        EXPECT_LE(out.size(), std::max<size_t>(region.corners().size(), 1));
        for (const auto* pieces : {&in, &out})
            for (const Polygon& p : *pieces) {
                EXPECT_TRUE(isConvex(p));
                // The picture must not slide: texture coordinates still follow the position.
                for (const Point& q : p) {
                    EXPECT_NEAR(q.u, q.x / 10, 1e-5);
                    EXPECT_NEAR(q.v, 1 - q.y / 10, 1e-5);
                }
            }
    }
}

// Any triangle against any parallelogram: the inside and outside pieces partition the triangle,
// inside pieces lie in the region and outside pieces do not.
TEST(RenderClipGeometry, InsideAndOutsidePartitionRandomTriangles) {
    // The fixed seed repeats the same rounds on every run with one standard library. The
    // distribution's algorithm is left to the library, so another one may draw other shapes.
    std::mt19937 gen(20240601);
    std::uniform_real_distribution<float> coord(-50, 50), edge(-40, 40);
    for (int round = 0; round < 400; ++round) {
        Polygon tri;
        for (int k = 0; k < 3; ++k) tri.push_back({coord(gen), coord(gen), 0, 0});
        const double triArea = std::fabs(eng::clip::signedArea(tri));
        // Slivers are skipped, so fewer than 400 rounds may be checked.
        if (triArea < 1) continue;
        const Vec2 o(coord(gen), coord(gen)), e1(edge(gen), edge(gen)), e2(edge(gen), edge(gen));
        // The corners run counter-clockwise or clockwise depending on how e1 and e2 happen to lie,
        // so both windings are tried.
        const Region region({o, o + e1, o + e1 + e2, o + e2});
        if (region.empty()) continue;
        std::vector<Polygon> in, out;
        eng::clip::keepInside(tri, region, in);
        eng::clip::keepOutside(tri, region, out);
        // A gap makes the sum too small and an overlap makes it too large. The tolerance grows
        // with the triangle: an area of 2000 may be off by 2.001.
        ASSERT_NEAR(areaOf(in) + areaOf(out), triArea, 1e-3 * triArea + 1e-3) << "round " << round;
        // The slack of 1e-3 is for thin pieces along an edge, whose centre may round to just
        // across it.
        for (const Polygon& p : in) EXPECT_GE(depthInside(region, centroid(p)), -1e-3f) << "round " << round;
        for (const Polygon& p : out) EXPECT_LE(depthInside(region, centroid(p)), 1e-3f) << "round " << round;
    }
}

// ---- clipping nodes drawn through the render list ----

class RenderClipping : public enginetest::EngineTest {
  protected:
    // A 160 x 50 picture centred in a clipping node whose stencil is the solid rectangle
    // (-80, -25)..(80, 25), as in the main menu's close button.
    struct Setup {
        // Inverted shows the picture where the stencil is not, so a default Setup hides the bar
        // completely.
        bool inverted = true;
        Vec2 stencilAt;
        Vec2 parentScale{1, 1};
        float parentSkewX = 0;
        float parentRotation = 0;
        bool stencilVisible = true;
    };

    // Builds layer, parent, clipping node and bar, in that order from the top. The scale, skew and
    // rotation sit on the parent, so they act on the stencil and the bar alike. Call it before
    // draw(); bar is the sprite of the latest call.
    eng::ClippingNode* build(const Setup& s) {
        fakeAssets->sizes["bar.png"] = {160, 50};
        eng::Layer* layer = runLayer();
        eng::Node* parent = eng::Node::create();
        parent->setScale(s.parentScale.x, s.parentScale.y);
        parent->setSkewX(s.parentSkewX);
        parent->setRotation(s.parentRotation);
        layer->addChild(parent);
        eng::DrawNode* mask = eng::DrawNode::create();
        mask->drawSolidRect({-80, -25}, {80, 25}, {0, 1, 0, 1});
        mask->setPosition(s.stencilAt);
        mask->setVisible(s.stencilVisible);
        eng::ClippingNode* clipper = eng::ClippingNode::create(mask);
        clipper->setInverted(s.inverted);
        clipper->setPosition(1070, 706);
        parent->addChild(clipper);
        bar = eng::Sprite::create("bar.png");
        clipper->addChild(bar);
        return clipper;
    }

    // No visible area is passed, so nothing is left out for being off the screen. The mirrored
    // parent puts the bar around x = -1070, and its area must still count.
    void draw() { list.build(eng::director().runningScene(), textures); }

    rendertest::FakeTextures textures;
    eng::RenderList list;
    eng::Sprite* bar = nullptr;
};

struct ClipNodeCase {
    const char* name;
    bool inverted;
    Vec2 stencilAt;
    Vec2 parentScale;
    float parentSkewX, parentRotation;
    // Measured after the parent's transform, not in the bar's own units.
    double visibleArea;
};

TEST_F(RenderClipping, VisibleAreaFollowsTheStencil) {
    // Slid 7 left, the mask ends at x = 73 and leaves the strip from 73 to 80. Raised by 25, it
    // covers y from 0 to 50 and leaves the bar's lower half. Scaling by 2 x 1.5 triples the area,
    // while mirroring, skewing and rotating leave its size alone.
    const ClipNodeCase cases[] = {
        {"mask at rest hides the whole bar", true, {0, 0}, {1, 1}, 0, 0, 0},
        {"mask slid 7 left uncovers 7 units", true, {-7, 0}, {1, 1}, 0, 0, 7 * 50},
        {"mask slid halfway", true, {-80, 0}, {1, 1}, 0, 0, 80 * 50},
        {"mask slid off", true, {-160, 0}, {1, 1}, 0, 0, 160 * 50},
        {"mask far away", true, {-400, 0}, {1, 1}, 0, 0, 160 * 50},
        {"gauge-like: mask raised by half its height", true, {0, 25}, {1, 1}, 0, 0, 160 * 25},
        {"not inverted: only the covered half", false, {-80, 0}, {1, 1}, 0, 0, 80 * 50},
        {"not inverted, mask at rest: everything", false, {0, 0}, {1, 1}, 0, 0, 160 * 50},
        {"not inverted, mask away: nothing", false, {-400, 0}, {1, 1}, 0, 0, 0},
        {"under a parent scaled 2 x 1.5", true, {-80, 0}, {2, 1.5f}, 0, 0, 80 * 50 * 3},
        {"under a mirrored parent", true, {-80, 0}, {-1, 1}, 0, 0, 80 * 50},
        {"under a skewed parent", true, {-80, 0}, {1, 1}, 20, 0, 80 * 50},
        {"under a rotated parent", true, {-80, 0}, {1, 1}, 0, 33, 80 * 50},
    };
    for (const ClipNodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Setup s;
        s.inverted = c.inverted;
        s.stencilAt = c.stencilAt;
        s.parentScale = c.parentScale;
        s.parentSkewX = c.parentSkewX;
        s.parentRotation = c.parentRotation;
        build(s);
        draw();
        EXPECT_NEAR(rendertest::totalArea(list), c.visibleArea, 0.05);
        eng::director().reset();
    }
}

TEST_F(RenderClipping, SlidingMaskUncoversTheRightEndFirst) {
    build({});
    bar->setPosition(0, 0);
    // The casts are unchecked and rely on build() having put bar in a ClippingNode with a DrawNode
    // as its stencil.
    eng::DrawNode* mask =
        static_cast<eng::DrawNode*>(static_cast<eng::ClippingNode*>(bar->parent())->stencil());
    for (float progress : {7.0f, 49.0f, 154.0f}) {
        SCOPED_TRACE(progress);
        // Only the mask moves between draws, so each new list must pick up its current position.
        // At 7 the bar shows from x = 1143 to 1150.
        mask->setPosition(-progress, 0);
        draw();
        const rendertest::Bounds b = rendertest::bounds(list);
        EXPECT_NEAR(b.minX, 1070 + 80 - progress, 1e-3);
        EXPECT_NEAR(b.maxX, 1070 + 80, 1e-3);
        EXPECT_NEAR(b.minY, 706 - 25, 1e-3);
        EXPECT_NEAR(b.maxY, 706 + 25, 1e-3);
    }
}

TEST_F(RenderClipping, ClippedPictureKeepsItsTextureMapping) {
    Setup s;
    // The mask covers x from -130 to 30 and y from -15 to 35, leaving an L-shaped rest: 50 x 50 on
    // the right plus 110 x 10 below, 3600 in all. Cuts in both directions are therefore checked,
    // under every kind of transform at once.
    s.stencilAt = {-50, 10};
    s.parentScale = {1.5f, 0.8f};
    s.parentSkewX = 12;
    s.parentRotation = -20;
    build(s);
    draw();
    // With an empty list the loop below would check nothing and pass.
    ASSERT_GT(rendertest::totalArea(list), 100);
    // Takes drawn points back to the bar's own space, measured from its bottom-left corner: (120,
    // 25) must have u = 0.75 and v = 0.5.
    const eng::AffineTransform toPicture = bar->worldToNodeTransform();
    for (const rendertest::Triangle& t : rendertest::triangles(list))
        for (const auto& v : {t.a, t.b, t.c}) {
            const Vec2 local = toPicture.apply({v.x, v.y});
            EXPECT_NEAR(v.u, local.x / 160, 1e-3);
            EXPECT_NEAR(v.v, 1 - local.y / 50, 1e-3);
        }
}

TEST_F(RenderClipping, HiddenStencilCoversNothing) {
    for (bool inverted : {true, false}) {
        SCOPED_TRACE(inverted);
        Setup s;
        s.inverted = inverted;
        s.stencilVisible = false;
        build(s);
        draw();
        // With nothing covered, the inverted clipper shows the whole bar and the plain one shows
        // none of it.
        EXPECT_NEAR(rendertest::totalArea(list), inverted ? 160 * 50 : 0, 0.05);
        eng::director().reset();
    }
}

TEST_F(RenderClipping, OverlappingStencilRectsCountOnce) {
    eng::ClippingNode* clipper = build({});
    auto* mask = static_cast<eng::DrawNode*>(clipper->stencil());
    // The rectangle from build() covers the whole bar and would hide the effect of the two new
    // ones.
    mask->clear();
    mask->drawSolidRect({-80, -25}, {0, 25}, {0, 1, 0, 1});
    mask->drawSolidRect({-40, -25}, {40, 25}, {0, 1, 0, 1});
    draw();
    // Together the rectangles cover x from -80 to 40, which leaves 40 to 80.
    EXPECT_NEAR(rendertest::totalArea(list), 40 * 50, 0.05);
    clipper->setInverted(false);
    draw();
    // The strip from -40 to 0 lies under both rectangles. Drawn once it gives a width of 120;
    // drawn twice it would give 160.
    EXPECT_NEAR(rendertest::totalArea(list), 120 * 50, 0.05);
}

TEST_F(RenderClipping, NestedClippersApplyBoth) {
    eng::ClippingNode* outer = build({});
    static_cast<eng::DrawNode*>(outer->stencil())->setPosition(-80, 0);  // bar shows for x in 0..80
    eng::DrawNode* innerMask = eng::DrawNode::create();
    innerMask->drawSolidRect({-100, 0}, {100, 100}, {0, 1, 0, 1});  // keeps the upper half
    eng::ClippingNode* inner = eng::ClippingNode::create(innerMask);
    // A node has one parent at a time, so bar leaves the outer clipper before it joins the inner
    // one.
    bar->detachFromParent();
    inner->addChild(bar);
    outer->addChild(inner);
    draw();
    // The inner clipper is not inverted and keeps y from 0 up, of which the bar fills 25. With the
    // outer one's x from 0 to 80, the visible part starts exactly at the clippers' shared origin,
    // (1070, 706).
    EXPECT_NEAR(rendertest::totalArea(list), 80 * 25, 0.05);
    const rendertest::Bounds b = rendertest::bounds(list);
    EXPECT_NEAR(b.minX, 1070, 1e-3);
    EXPECT_NEAR(b.minY, 706, 1e-3);
}

}  // namespace
