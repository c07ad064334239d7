// Button symbols (white with a dark rim over the round button), the clock's face, stars, bolts
// and splashes.
#include "look_kit.h"

namespace packgen {
namespace look {

// ---- button symbols: white with a dark rim, over the round button ----

Colour symbolRim(const PictureSpec& s) {
    return paint::shade(base(s), 0.45f);
}

// The distance d is negative inside the symbol and positive outside. Callers unite all parts into
// one distance before calling, so a single rim runs round the whole symbol and none is drawn where
// parts meet. The rim is kept at least 2 pixels wide, even where lineWidth gives less.
template <class Distance>
void symbol(Image& img, const PictureSpec& s, Distance d) {
    paint::fill(img, d, kWhite, std::max(2.f, lineWidth(img)), symbolRim(s));
}

void playSymbol(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    // The corners run from -0.3 to 0.48 across, not evenly about zero: the average of the three is
    // then -0.04, so the triangle's weight sits near the middle of the button.
    Vec a = f.at(-0.3f, -0.42f), b = f.at(0.48f, 0), c = f.at(-0.3f, 0.42f);
    // Subtracting from the distance pushes the outline outwards and softens the three corners.
    symbol(img, s, [&](Vec p) { return paint::triangle(p, a, b, c) - f.u * 0.04f; });
}

void pauseSymbol(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    symbol(img, s, [&](Vec p) {
        // The sizes given to box are half sizes, so each bar covers 0.1 to 0.34 on its side and a
        // gap of 0.2 stays open between them.
        return paint::unite(paint::box(p, f.at(-0.22f, 0), f.u * 0.12f, f.u * 0.4f, f.u * 0.05f),
                            paint::box(p, f.at(0.22f, 0), f.u * 0.12f, f.u * 0.4f, f.u * 0.05f));
    });
}

float noteDistance(Vec p, const Frame& f) {
    // The head reaches right to 0.08 and the stem stands at 0.04, so the two overlap and join
    // without a gap.
    float head = paint::ellipse(p, f.at(-0.14f, 0.3f), f.u * 0.22f, f.u * 0.16f);
    float stem = paint::segment(p, f.at(0.04f, 0.28f), f.at(0.04f, -0.46f), f.u * 0.06f);
    float flag = paint::segment(p, f.at(0.04f, -0.46f), f.at(0.34f, -0.18f), f.u * 0.07f);
    return paint::unite(head, paint::unite(stem, flag));
}

float speakerDistance(Vec p, const Frame& f) {
    float body = paint::box(p, f.at(-0.34f, 0), f.u * 0.12f, f.u * 0.17f, f.u * 0.03f);
    // The cone's point at -0.3 lies within the body, which ends at -0.22, so moving either part
    // can split the speaker in two.
    float cone = paint::triangle(p, f.at(-0.3f, 0), f.at(0.04f, -0.4f), f.at(0.04f, 0.4f));
    // Both waves are centred on the cone's wide end. Angle 0 points right, so they open about 46
    // degrees up and down from there.
    float waves = paint::unite(paint::arc(p, f.at(0.04f, 0), f.u * 0.22f, -0.8f, 0.8f, f.u * 0.05f),
                               paint::arc(p, f.at(0.04f, 0), f.u * 0.4f, -0.8f, 0.8f, f.u * 0.05f));
    return paint::unite(paint::unite(body, cone), waves);
}

// Off: the same symbol, crossed out by a dark slash.
void slash(Image& img, const PictureSpec& s) {
    Frame f(img);
    // The fill is red and only the rim is dark. The rim is one pixel thinner than lineWidth but
    // never under 1.
    paint::fill(
        img, [&](Vec p) { return paint::segment(p, f.at(-0.5f, -0.5f), f.at(0.5f, 0.5f), f.u * 0.07f); },
        Colour{200, 50, 50}, std::max(1.f, lineWidth(img) - 1), symbolRim(s));
}

void musicOn(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    symbol(img, s, [&](Vec p) { return noteDistance(p, f); });
}

void musicOff(Image& img, const PictureSpec& s) {
    // The complete button is painted first and the slash last, so that the slash lies over the
    // note.
    musicOn(img, s);
    slash(img, s);
}

void soundOn(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    symbol(img, s, [&](Vec p) { return speakerDistance(p, f); });
}

void soundOff(Image& img, const PictureSpec& s) {
    soundOn(img, s);
    slash(img, s);
}

// An arrow along (dx, dy), one of the four directions.
void arrow(Image& img, const PictureSpec& s, float dx, float dy) {
    plain(img, s);
    Frame f(img);
    // Turns arrow coordinates into picture ones, where y grows downwards. For up, (0, -1), the tip
    // at(0.5, 0) becomes f.at(0, -0.5). The direction must have length 1, or the arrow changes
    // size.
    auto at = [&](float along, float across) {
        return f.at(dx * along - dy * across, dy * along + dx * across);
    };
    symbol(img, s, [&](Vec p) {
        float head = paint::triangle(p, at(0.5f, 0), at(0, -0.42f), at(0, 0.42f)) - f.u * 0.03f;
        // A box can't be turned, so its half sizes swap instead: 0.26 by 0.13 for left and right,
        // 0.13 by 0.26 for up and down. This works only for the four straight directions. The
        // shaft runs from -0.46 to 0.06 along the arrow, which tucks its end under the head
        // starting at 0.
        float shaft = paint::box(p, at(-0.2f, 0), std::fabs(dx) * f.u * 0.26f + std::fabs(dy) * f.u * 0.13f,
                                 std::fabs(dy) * f.u * 0.26f + std::fabs(dx) * f.u * 0.13f, f.u * 0.04f);
        return paint::unite(head, shaft);
    });
}

void arrowLeft(Image& img, const PictureSpec& s) {
    arrow(img, s, -1, 0);
}
void arrowRight(Image& img, const PictureSpec& s) {
    arrow(img, s, 1, 0);
}
void arrowUp(Image& img, const PictureSpec& s) {
    arrow(img, s, 0, -1);
}
void arrowDown(Image& img, const PictureSpec& s) {
    arrow(img, s, 0, 1);
}

void house(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    symbol(img, s, [&](Vec p) {
        float roof = paint::triangle(p, f.at(0, -0.52f), f.at(0.52f, -0.04f), f.at(-0.52f, -0.04f));
        float walls = paint::box(p, f.at(0, 0.2f), f.u * 0.34f, f.u * 0.26f);
        float door = paint::box(p, f.at(0, 0.3f), f.u * 0.1f, f.u * 0.17f);
        // The door's bottom at 0.47 is just below the walls' at 0.46, so the cut leaves no strip
        // across the threshold. The button shows through the opening.
        return paint::cut(paint::unite(roof, walls), door);
    });
}

// The level list: three rows of a dot and a line.
void listSymbol(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    symbol(img, s, [&](Vec p) {
        // A huge starting distance means "nothing here yet", so the first unite simply takes the
        // first dot.
        float d = 1e9f;
        for (float row : {-0.3f, 0.f, 0.3f}) {
            d = paint::unite(d, paint::circle(p, f.at(-0.32f, row), f.u * 0.09f));
            d = paint::unite(d, paint::segment(p, f.at(-0.1f, row), f.at(0.38f, row), f.u * 0.08f));
        }
        return d;
    });
}

void replaySymbol(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    float r = f.u * 0.36f, end = -0.5f * kPi;  // the loop ends pointing right at the top
    // The 0.36 matches the radius r, which puts the arrowhead on the ring's top. Change both
    // together.
    Vec tip = f.at(0, -0.36f);
    symbol(img, s, [&](Vec p) {
        float loop = paint::arc(p, {f.cx, f.cy}, r, -0.2f * kPi + end + 0.6f, 1.5f * kPi, f.u * 0.08f);
        float head =
            paint::triangle(p, {tip.x + f.u * 0.24f, tip.y}, {tip.x - f.u * 0.04f, tip.y - f.u * 0.22f},
                            {tip.x - f.u * 0.04f, tip.y + f.u * 0.22f});
        return paint::unite(loop, head);
    });
}

void closeSymbol(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    symbol(img, s, [&](Vec p) {
        return paint::unite(paint::segment(p, f.at(-0.34f, -0.34f), f.at(0.34f, 0.34f), f.u * 0.1f),
                            paint::segment(p, f.at(0.34f, -0.34f), f.at(-0.34f, 0.34f), f.u * 0.1f));
    });
}

// The developer's page on the web: a globe (its rim, the equator, two parallels and a meridian),
// a symbol grown-ups know from browsers; four tiles would read as "more games".
void globeSymbol(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    const float r = 0.62f, half = f.u * 0.07f;
    const Vec centre{f.cx, f.cy};
    symbol(img, s, [&](Vec p) {
        // The absolute value turns a filled disc into a line along its edge, reaching half to
        // either side. The meridian below is made the same way from a narrow ellipse.
        float d = std::abs(paint::circle(p, centre, f.u * r)) - half;
        d = paint::unite(d, std::abs(paint::ellipse(p, centre, f.u * r * 0.42f, f.u * r)) - half);
        for (float y : {-0.5f, 0.f, 0.5f}) {
            // Here y is a fraction of the radius, and the chord is half the globe's width at that
            // height. For y = 0.5 it is 0.62 * 0.866, about 0.54, so the parallel ends on the rim.
            const float chord = r * std::sqrt(1 - y * y);
            d = paint::unite(d, paint::segment(p, f.at(-chord, y * r), f.at(chord, y * r), half));
        }
        return d;
    });
}

// Privacy: a padlock.
void padlock(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    symbol(img, s, [&](Vec p) {
        float body = paint::box(p, f.at(0, 0.2f), f.u * 0.42f, f.u * 0.32f, f.u * 0.08f);
        // With y growing downwards, the angles from kPi to 2 * kPi are the upper half of the
        // circle.
        float shackle = paint::arc(p, f.at(0, -0.14f), f.u * 0.26f, kPi, 2 * kPi, f.u * 0.09f);
        // The legs carry the shackle from its ends at -0.14 down to 0, past the body's top edge at
        // -0.12, so the lock holds together.
        float legs = paint::unite(paint::segment(p, f.at(-0.26f, -0.14f), f.at(-0.26f, 0.f), f.u * 0.09f),
                                  paint::segment(p, f.at(0.26f, -0.14f), f.at(0.26f, 0.f), f.u * 0.09f));
        return paint::unite(body, paint::unite(shackle, legs));
    });
}

void clockFace(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    Colour tick = paint::shade(base(s), 0.35f);
    paint::fill(
        img,
        [&](Vec p) {
            float d = paint::circle(p, {f.cx, f.cy}, f.u * 0.07f);
            for (int i = 0; i < 12; ++i) {
                // Twelve ticks stand 30 degrees apart, and i = 0 points to three o'clock. Every
                // third tick, at the quarter hours, starts further in and is thicker.
                float a = float(i) * kPi / 6;
                float inner = i % 3 == 0 ? 0.7f : 0.78f;
                Vec from{f.cx + std::cos(a) * f.u * inner, f.cy + std::sin(a) * f.u * inner};
                Vec to{f.cx + std::cos(a) * f.u * 0.86f, f.cy + std::sin(a) * f.u * 0.86f};
                d = paint::unite(d, paint::segment(p, from, to, f.u * (i % 3 == 0 ? 0.04f : 0.025f)));
            }
            return d;
        },
        tick);
}

// ---- stars, bolts, splashes ----

void star(Image& img, const PictureSpec& s) {
    Frame f(img);
    Vec c{f.cx, f.cy + f.u * 0.06f};
    paint::fill(
        img, [&](Vec p) { return starDistance(p, c, f.u * 0.98f, f.u * 0.42f); }, base(s), lineWidth(img),
        paint::shade(base(s), 0.6f));
}

void bolt(Image& img, const PictureSpec& s) {
    Frame f(img);
    // Unlike f.at, this takes fractions of the full width and height from the top left corner, so
    // the bolt stretches with the picture.
    auto at = [&](float fx, float fy) { return Vec{fx * f.w, fy * f.h}; };
    paint::fill(
        img,
        [&](Vec p) {
            // The two halves must overlap to make one bolt: at x = 0.5 the upper one reaches down
            // to about 0.52 and the lower one begins at about 0.49.
            return paint::unite(paint::triangle(p, at(0.62f, 0.02f), at(0.12f, 0.58f), at(0.62f, 0.5f)),
                                paint::triangle(p, at(0.38f, 0.5f), at(0.88f, 0.44f), at(0.36f, 0.98f)));
        },
        base(s), lineWidth(img), Colour{200, 120, 0});
}

void splash(Image& img, const PictureSpec& s) {
    Frame f(img);
    Colour c = base(s), rim = paint::shade(base(s), 0.7f);
    paint::fill(
        img,
        [&](Vec p) {
            float d = paint::ellipse(p, {f.cx, f.h * 0.86f}, f.w * 0.46f, f.h * 0.13f);
            for (int i = 0; i < 5; ++i) {
                // Five jets, the middle one tallest: top is 0.2 for i = 2, 0.31 for its neighbours
                // and 0.42 for the outer two. Each leans away from the middle. For i = 1, fx is
                // 0.32, the jet ends at 0.266 across, and its loose droplet sits further out at
                // 0.239 and 0.12 higher.
                float fx = 0.14f + 0.18f * float(i), top = 0.2f + 0.22f * std::fabs(float(i) - 2) / 2;
                d = paint::unite(d,
                                 paint::segment(p, {fx * f.w, f.h * 0.84f},
                                                {(fx + (fx - 0.5f) * 0.3f) * f.w, top * f.h}, f.w * 0.045f));
                d = paint::unite(d, paint::circle(p, {(fx + (fx - 0.5f) * 0.45f) * f.w, (top - 0.12f) * f.h},
                                                  f.w * 0.04f));
            }
            return d;
        },
        c, lineWidth(img), rim);
}

}  // namespace look
}  // namespace packgen
