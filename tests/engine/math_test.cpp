// Value types: closed boxes, affine maps and colour conversion.
#include "engine/math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

// The box runs from 475 to 525 on both axes, and points on an edge or corner count as inside. Hit
// tests built on it therefore accept an exact touch.
TEST(MathTest, BoxesAreClosedOnEverySide) {
    const Rect r(475, 475, 50, 50);
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case points[] = {{{475, 475}, true},      {{525, 525}, true},      {{500, 525}, true},
                           {{525.01f, 500}, false}, {{474.99f, 500}, false}, {{500, 525.01f}, false}};
    for (const Case& c : points) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;

    struct Pair {
        Rect other;
        bool overlaps;
    };
    // The second box meets r at the single point (475, 475) and still overlaps. The last one
    // encloses r completely, so none of its own corners lies in r.
    const Pair boxes[] = {{{525, 475, 10, 10}, true},
                          {{465, 465, 10, 10}, true},
                          {{525.5f, 475, 10, 10}, false},
                          {{480, 526, 10, 10}, false},
                          {{400, 400, 300, 300}, true}};
    for (const Pair& b : boxes) {
        EXPECT_EQ(r.intersectsRect(b.other), b.overlaps) << b.other.minX() << "," << b.other.minY();
        // Overlap must not depend on which box is asked.
        EXPECT_EQ(b.other.intersectsRect(r), b.overlaps);
    }
}

TEST(MathTest, AffineMapsComposeAndInvert) {
    const AffineTransform move{1, 0, 0, 1, 10, 20};
    const AffineTransform scale{2, 0, 0, 3, 0, 0};
    const AffineTransform turn{0, -1, 1, 0, 0, 0};  // a quarter turn clockwise
    // Traced for (1, 1): scaled to (2, 3), turned to (3, -2), moved to (13, 18).
    const AffineTransform m = move * turn * scale;  // scale first, then turn, then move
    const Vec2 p = m.apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 10 + 3);
    EXPECT_FLOAT_EQ(p.y, 20 - 2);
    const Vec2 back = m.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5f);
    EXPECT_NEAR(back.y, 1, 1e-5f);

    // The turn sends (x, y) to (y, -x), so width and height swap and the box ends up below the x
    // axis.
    const Rect box = turn.applyToRect(Rect(0, 0, 100, 50));
    EXPECT_FLOAT_EQ(box.minX(), 0);
    EXPECT_FLOAT_EQ(box.minY(), -100);
    EXPECT_FLOAT_EQ(box.size.width, 50);
    EXPECT_FLOAT_EQ(box.size.height, 100);

    // A map that flattens everything has no inverse. The result is NaN rather than a crash, and
    // NaN fails every ordered comparison, so a box test on it says no.
    const AffineTransform flat{0, 0, 0, 0, 5, 5};
    EXPECT_TRUE(std::isnan(flat.inverted().apply({1, 1}).x));
}

TEST(MathTest, ColoursConvertToBytesRoundedAndClamped) {
    // Green is 0.5 x 255 = 127.5, which rounds up to 128; blue and alpha lie outside 0 to 1 and
    // are clamped.
    const Color4B b = Color4F{1, 0.5f, -1, 2}.toBytes();
    EXPECT_EQ(b.r, 255);
    EXPECT_EQ(b.g, 128);
    EXPECT_EQ(b.b, 0);
    EXPECT_EQ(b.a, 255);
    // NaN needs its own treatment, because converting it to an integer is undefined in C++.
    EXPECT_EQ((Color4F{NAN, 0, 0, 0}.toBytes().r), 0);
    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5);
    EXPECT_FLOAT_EQ(Vec2(1, 1).distance({4, 5}), 5);
}
