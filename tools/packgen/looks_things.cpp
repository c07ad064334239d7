// Things of the games that are drawn rather than clip art: the saucer, its beam, bones, pots,
// bowls, bumpers, soft shadows and bubbles.
#include "look_kit.h"

namespace packgen {
namespace look {

// ---- round things with a shine ----

// Soft round things with no rim: shadows, smoke, glows.
void soft(Image& img, const PictureSpec& s) {
    Frame f(img);
    Colour c = base(s);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Distances are measured from the pixel's centre and divided by the half width and
            // half height, so r = 1 is an oval that touches the picture's edges whatever its
            // proportions.
            float dx = (float(x) + 0.5f - f.cx) / f.cx, dy = (float(y) + 0.5f - f.cy) / f.cy;
            float r = std::sqrt(dx * dx + dy * dy);
            // Beyond the oval the strength 1 - r * r would turn negative, so those pixels are left
            // as they were. Inside, it falls from 1 in the middle through 0.75 at r = 0.5 to 0 at
            // the edge, which is why no rim is needed.
            if (r >= 1) continue;
            paint::blendPixel(img.at(x, y), c, (1 - r * r));
        }
    }
}

void bubble(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    // The highlight sits up and to the left of the middle, and its alpha of 220 lets a little of
    // the bubble's colour through.
    paint::fill(
        img,
        [&](Vec p) {
            return paint::circle(p, {f.w * 0.34f, f.h * 0.32f}, f.u * 0.16f);
        },
        Colour{255, 255, 255, 220});
}

void drop(Image& img, const PictureSpec& s) {
    Frame f(img);
    float r = f.w * 0.46f;
    // The ball's lowest point comes to f.h - 1, which leaves one pixel for the rim.
    Vec c{f.cx, f.h - r - 1};
    paint::fill(
        img,
        [&](Vec p) {
            return paint::unite(paint::circle(p, c, r),
                                paint::triangle(p, {f.cx, 0.5f}, {c.x - r * 0.95f, c.y - r * 0.3f},
                                                {c.x + r * 0.95f, c.y - r * 0.3f}));
        },
        base(s), 1, paint::shade(base(s), 0.65f));
    shine(img, s);
}

// ---- things of the games ----

void saucer(Image& img, const PictureSpec& s, bool hit) {
    Frame f(img);
    Colour metal = base(s), rim = paint::shade(metal, 0.5f);
    float line = lineWidth(img);
    // The painting order matters from here on. The glass dome reaches down to 0.8 of the height,
    // and the hull, which starts at 0.42, is painted over its lower part. Lamps and crack come
    // after the hull, or it would hide them.
    paint::fill(
        img,
        [&](Vec p) {
            return paint::ellipse(p, {f.cx, f.h * 0.42f}, f.w * 0.22f, f.h * 0.38f);
        },
        Colour{150, 220, 255, 230}, line, rim);
    paint::fillArea(
        img, 0, 0, img.width, img.height,
        [&](Vec p) {
            return paint::ellipse(p, {f.cx, f.h * 0.68f}, f.w * 0.49f, f.h * 0.26f);
        },
        [&](Vec p) { return paint::shade(metal, 1.12f - 0.3f * p.y / f.h); }, line, rim);
    // A hit saucer has its lamps out, shown in grey, and gets the crack painted below.
    Colour lamp = hit ? Colour{140, 140, 140} : Colour{255, 230, 80};
    for (float fx : {0.2f, 0.35f, 0.5f, 0.65f, 0.8f})
        paint::fill(
            img,
            [&](Vec p) {
                return paint::circle(p, {fx * f.w, f.h * 0.72f}, f.h * 0.06f);
            },
            lamp, 1, rim);
    if (hit)
        paint::fill(
            img,
            [&](Vec p) {
                return paint::unite(
                    paint::segment(p, {f.w * 0.3f, f.h * 0.55f}, {f.w * 0.38f, f.h * 0.8f}, 1.5f),
                    paint::segment(p, {f.w * 0.38f, f.h * 0.8f}, {f.w * 0.33f, f.h * 0.9f}, 1.5f));
            },
            kInk);
}

void saucerWhole(Image& img, const PictureSpec& s) {
    saucer(img, s, false);
}
void saucerHit(Image& img, const PictureSpec& s) {
    saucer(img, s, true);
}

// The saucer's beam: light that fades towards the ground.
void beam(Image& img, const PictureSpec& s) {
    Frame f(img);
    Colour c = base(s);
    for (int y = 0; y < img.height; ++y) {
        // t goes from 0 at the top to 1 at the bottom. The half width grows with it from 0.2 to
        // 0.5 of the picture, so the beam fills the whole width at the ground.
        float t = (float(y) + 0.5f) / f.h, half = f.w * (0.2f + 0.3f * t);
        for (int x = 0; x < img.width; ++x) {
            float d = std::fabs(float(x) + 0.5f - f.cx) - half;
            // Softens the sides over 3 pixels: full strength 1.5 pixels inside the edge, half on
            // it, nothing 1.5 pixels outside.
            float edge = std::clamp(0.5f - d / 3, 0.f, 1.f);
            // The strength falls from 0.85 at the top to 0.4 at the ground.
            if (edge > 0) paint::blendPixel(img.at(x, y), c, edge * (0.85f - 0.45f * t));
        }
    }
}

void net(Image& img, const PictureSpec& s) {
    Frame f(img);
    float rx = f.w * 0.46f, ry = f.h * 0.46f, step = f.u * 0.22f;
    Colour cord = paint::shade(base(s), 0.9f);
    paint::fill(
        img,
        [&](Vec p) {
            float inside = paint::ellipse(p, {f.cx, f.cy}, rx, ry);
            // fmod keeps the sign of its first argument, and p.x - p.y is negative below the
            // diagonal. Adding 1000 whole steps keeps it positive without shifting the pattern.
            // Taking off half a step puts each cord at zero, in the middle of its repeat.
            float a = std::fmod(p.x + p.y + 1000 * step, step) - step / 2,
                  b = std::fmod(p.x - p.y + 1000 * step, step) - step / 2;
            // A sum or difference of x and y changes by 1.41 for each pixel moved straight across
            // a cord, so dividing by that gives real pixels. Taking off 1 makes the cords 2 pixels
            // wide.
            float mesh = std::min(std::fabs(a), std::fabs(b)) / 1.41f - 1.f;
            // The larger of two distances keeps only what lies in both shapes, here the cords
            // within the oval.
            return std::max(inside, mesh);
        },
        Colour{cord.r, cord.g, cord.b, 220});
    plain(img, s);
}

void bone(Image& img, const PictureSpec& s) {
    Frame f(img);
    // The knobs are sized by the height and the shaft by the width. The knobs reach in to about
    // 0.53 of the height while the shaft begins at 0.14 of the width, so they join only while the
    // bone is less than about 3.8 times as long as it is high.
    float r = f.h * 0.27f;
    paint::fill(
        img,
        [&](Vec p) {
            float d = paint::box(p, {f.cx, f.cy}, f.w * 0.36f, f.h * 0.2f);
            for (float x : {r, f.w - r})
                for (float y : {f.h * 0.27f, f.h * 0.73f})
                    d = paint::unite(d, paint::circle(p, {x, y}, r * 0.98f));
            return d;
        },
        base(s), lineWidth(img), paint::shade(base(s), 0.6f));
}

void slingshot(Image& img, const PictureSpec& s) {
    Frame f(img);
    float t = f.w * 0.13f;
    paint::fill(
        img,
        [&](Vec p) {
            // The stem rises to 0.55 and the arms start lower, at 0.58, so the three pieces
            // overlap at the fork.
            float stem = paint::segment(p, {f.cx, f.h * 0.97f}, {f.cx, f.h * 0.55f}, t);
            float left = paint::segment(p, {f.cx, f.h * 0.58f}, {f.w * 0.18f, f.h * 0.06f}, t);
            float right = paint::segment(p, {f.cx, f.h * 0.58f}, {f.w * 0.82f, f.h * 0.06f}, t);
            return paint::unite(stem, paint::unite(left, right));
        },
        base(s), lineWidth(img), paint::shade(base(s), 0.55f));
}

// Bark: the trunk with darker streaks running up it.
void trunk(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    Colour streak = paint::shade(base(s), 0.7f);
    for (float fx : {0.3f, 0.55f, 0.75f})
        paint::fill(
            img,
            [&](Vec p) {
                // The wave depends on p.y in pixels and repeats about every 314 of them, whatever
                // the picture's size. Adding fx * 9 starts each streak at a different point of the
                // wave, so they don't run in step.
                float wave = std::sin(p.y * 0.02f + fx * 9) * f.w * 0.05f;
                return std::fabs(p.x - fx * f.w - wave) - 1.5f;
            },
            streak);
}

// A leafy crown: a cluster of round leaves.
void crown(Image& img, const PictureSpec& s) {
    Frame f(img);
    Colour leaf = base(s), rim = paint::shade(leaf, 0.6f);
    const Vec blobs[] = {{0.5f, 0.5f},  {0.28f, 0.55f}, {0.72f, 0.55f}, {0.38f, 0.3f},
                         {0.62f, 0.3f}, {0.2f, 0.4f},   {0.8f, 0.4f},   {0.5f, 0.2f}};
    paint::fillArea(
        img, 0, 0, img.width, img.height,
        [&](Vec p) {
            // The large ellipse fills the gaps between the leaves. All of it is united before
            // painting, so the rim follows only the outer outline and not each leaf.
            float d = paint::ellipse(p, {f.cx, f.h * 0.56f}, f.w * 0.42f, f.h * 0.38f);
            for (Vec b : blobs) d = paint::unite(d, paint::circle(p, {b.x * f.w, b.y * f.h}, f.h * 0.19f));
            return d;
        },
        [&](Vec p) { return paint::shade(leaf, 1.15f - 0.3f * p.y / f.h); }, lineWidth(img), rim);
}

// Giraffe parts: the shape with brown patches.
void spots(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    Colour patch = Colour{170, 100, 40};
    // Patches scale with the shorter side but their cells are never under 18 pixels: a 100 by 200
    // part gets cells of 45, while a 30 by 30 part would get 13.5 and is given 18.
    float cell = std::max(18.f, std::min(f.w, f.h) * 0.45f);
    // The shape is drawn once more in opaque white on a spare image, whose alpha then tells where
    // patches may go.
    Image mask(img.width, img.height);
    drawShape(mask, s.shape, Rgba{255, 255, 255, 255});
    paint::fillArea(
        img, 0, 0, img.width, img.height,
        [&](Vec p) {
            float gx = std::floor(p.x / cell), gy = std::floor(p.y / cell);
            // Shifts each patch by up to 0.2 of a cell, computed from its row and column so that
            // the same picture comes out on every run. With a radius of 0.3 the patch stays within
            // its own cell (0.5 - 0.2 - 0.3 = 0). That must hold, as only the cell under p is
            // looked at.
            Vec c{(gx + 0.5f + 0.2f * std::sin(gy * 3.1f)) * cell,
                  (gy + 0.5f + 0.2f * std::cos(gx * 2.3f)) * cell};
            int x = std::clamp(int(p.x), 0, img.width - 1), y = std::clamp(int(p.y), 0, img.height - 1);
            // Pixels that the shape covers only partly count as outside, which keeps patches off
            // its soft edge. The value 10 is far enough out that nothing is painted there.
            float inside = mask.at(x, y)[3] > 250 ? 0.f : 10.f;
            return std::max(inside, paint::circle(p, c, cell * 0.3f));
        },
        [&](Vec) { return patch; }, 0, patch);
}

void tomato(Image& img, const PictureSpec& s) {
    shinyBall(img, s);
    Frame f(img);
    paint::fill(
        img, [&](Vec p) { return starDistance(p, f.at(0, -0.78f), f.u * 0.36f, f.u * 0.12f); },
        Colour{70, 150, 50}, 1, Colour{30, 80, 20});
}

void cabbage(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    Colour vein = paint::mix(base(s), kWhite, 0.5f);
    for (float a : {-0.6f, 0.f, 0.6f})
        paint::fill(
            img,
            [&](Vec p) {
                // The veins fan out from one point near the bottom. The middle one ends at (0,
                // -0.6), the outer ones at about (0.45, -0.36) and its mirror image.
                return paint::segment(p, f.at(0, 0.8f), f.at(std::sin(a) * 0.8f, 0.8f - std::cos(a) * 1.4f),
                                      1.5f);
            },
            vein);
    paint::fill(
        img, [&](Vec p) { return paint::arc(p, f.at(0, 0.1f), f.u * 0.6f, 1.1f * kPi, 1.9f * kPi, 1.5f); },
        paint::shade(base(s), 0.6f));
}

// A saucepan: its body with a handle on each side (the back half also shows the rim).
void pot(Image& img, const PictureSpec& s, bool back) {
    Frame f(img);
    Colour metal = base(s), rim = paint::shade(metal, 0.5f);
    float line = lineWidth(img);
    // The handles come first because the body, painted next, covers their inner ends: they start
    // at 0.38 of the width from the middle and the body reaches 0.4.
    for (float side : {-1.f, 1.f})
        paint::fill(
            img,
            [&](Vec p) {
                return paint::box(p, {f.cx + side * f.w * 0.44f, f.h * 0.3f}, f.w * 0.06f, f.h * 0.06f, 4);
            },
            paint::shade(metal, 0.7f), line, rim);
    paint::fillArea(
        img, 0, 0, img.width, img.height,
        [&](Vec p) {
            return paint::box(p, {f.cx, f.h * 0.56f}, f.w * 0.4f, f.h * 0.43f, f.h * 0.12f);
        },
        [&](Vec p) { return paint::shade(metal, 1.2f - 0.4f * std::fabs(p.x - f.cx) / f.w); }, line, rim);
    if (back)
        paint::fill(
            img,
            [&](Vec p) {
                return paint::ellipse(p, {f.cx, f.h * 0.16f}, f.w * 0.4f, f.h * 0.07f);
            },
            Colour{120, 170, 80}, line, rim);
}

void potBack(Image& img, const PictureSpec& s) {
    pot(img, s, true);
}
void potFront(Image& img, const PictureSpec& s) {
    pot(img, s, false);
}

void board(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    paint::fill(
        img, [&](Vec p) { return std::fabs(p.y - f.cy - std::sin(p.x * 0.05f) * 3) - 0.8f; },
        paint::shade(base(s), 0.75f));
}

// A bowl for ice cream (and its glass front, which lets the balls show through).
void bowl(Image& img, const PictureSpec& s) {
    Frame f(img);
    Colour c = base(s), rim = paint::shade(Colour{c.r, c.g, c.b}, 0.55f);
    auto d = [&](Vec p) {
        // The box ends at 0.2 of the height, level with the ellipse's centre, so the cut leaves
        // just the lower half as the bowl. The second box adds the lip across the opening.
        return paint::unite(paint::cut(paint::ellipse(p, {f.cx, f.h * 0.2f}, f.w * 0.49f, f.h * 0.78f),
                                       paint::box(p, {f.cx, -f.h * 0.3f}, f.w, f.h * 0.5f)),
                            paint::box(p, {f.cx, f.h * 0.24f}, f.w * 0.5f, f.h * 0.06f, f.h * 0.05f));
    };
    // The outline keeps an alpha of at least 160, so a see-through glass front still shows a clear
    // edge: a base alpha of 90 gives 160, an opaque one stays as it is.
    paint::fill(img, d, c, lineWidth(img), Colour{rim.r, rim.g, rim.b, std::max(c.a, 160.f)});
    paint::fill(
        img,
        [&](Vec p) {
            return paint::segment(p, {f.w * 0.22f, f.h * 0.42f}, {f.w * 0.3f, f.h * 0.7f}, f.w * 0.03f);
        },
        Colour{255, 255, 255, 170});
}

void scoop(Image& img, const PictureSpec& s) {
    Frame f(img);
    Colour c = base(s);
    paint::fill(
        img,
        [&](Vec p) {
            float d = paint::circle(p, {f.cx, f.cy}, f.u * 0.98f);
            for (float x : {-0.5f, 0.f, 0.5f})
                d = paint::unite(d, paint::circle(p, f.at(x, 0.62f), f.u * 0.36f));
            return std::max(d, paint::circle(p, {f.cx, f.cy}, f.u * 0.99f));
        },
        c, lineWidth(img), paint::shade(c, 0.7f));
    shine(img, s);
}

// The dispenser: a machine with a window and a nozzle.
void dispenser(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    Colour dark = paint::shade(base(s), 0.6f);
    paint::fill(
        img,
        [&](Vec p) {
            return paint::box(p, {f.cx, f.h * 0.35f}, f.w * 0.3f, f.h * 0.18f, 10);
        },
        Colour{255, 255, 255, 200}, 2, dark);
    paint::fill(
        img,
        [&](Vec p) {
            return paint::box(p, {f.cx, f.h * 0.9f}, f.w * 0.12f, f.h * 0.08f, 4);
        },
        dark);
}

void lever(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    paint::fill(
        img,
        [&](Vec p) {
            // Both the centre's height and the radius come from the width, so the knob stays round
            // at the top of the lever however long the picture is.
            return paint::circle(p, {f.cx, f.w * 0.5f}, f.w * 0.48f);
        },
        Colour{230, 60, 80}, 2, Colour{120, 20, 30});
}

void bumper(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    paint::fill(
        img,
        [&](Vec p) {
            return paint::circle(p, {f.cx, f.cy}, f.u * 0.6f);
        },
        paint::mix(base(s), kWhite, 0.4f), lineWidth(img), paint::shade(base(s), 0.6f));
    paint::fill(
        img,
        [&](Vec p) {
            return starDistance(p, {f.cx, f.cy + f.u * 0.04f}, f.u * 0.42f, f.u * 0.18f);
        },
        kWhite);
}

// A skipping rope: the loop with a wooden handle at each end.
void skippingRope(Image& img, const PictureSpec& s) {
    Frame f(img);
    Colour rope = base(s), wood{200, 140, 70};
    paint::fill(
        img,
        [&](Vec p) {
            // The gap is centred on straight down, 0.5 * kPi, and is 0.44 * kPi wide, about 79
            // degrees. The rope's ends come to about (0.39, 0.38) on either side, where the
            // handles, painted afterwards, cover them.
            return paint::arc(p, f.at(0, -0.1f), f.u * 0.62f, 0.72f * kPi, 2.28f * kPi, f.u * 0.06f);
        },
        rope, 1, paint::shade(rope, 0.6f));
    for (float side : {-1.f, 1.f})
        paint::fill(
            img,
            [&](Vec p) {
                return paint::segment(p, f.at(side * 0.42f, 0.42f), f.at(side * 0.62f, 0.85f), f.u * 0.11f);
            },
            wood, 1.5f, paint::shade(wood, 0.55f));
}

// An insect's legs: three thin bent legs on each side of where the body sits.
void insectLegs(Image& img, const PictureSpec& s) {
    Frame f(img);
    Colour leg = base(s);
    for (float side : {-1.f, 1.f})
        for (float fy : {0.2f, 0.5f, 0.8f}) {
            // Each knee is higher than its hip and each foot lower: for fy = 0.5 they lie at 0.38,
            // 0.5 and 0.58 of the height.
            Vec hip{f.cx + side * f.w * 0.2f, fy * f.h}, knee{f.cx + side * f.w * 0.36f, (fy - 0.12f) * f.h};
            Vec foot{f.cx + side * f.w * 0.48f, (fy + 0.08f) * f.h};
            paint::fill(
                img,
                [&](Vec p) {
                    return paint::unite(paint::segment(p, hip, knee, 1.4f),
                                        paint::segment(p, knee, foot, 1.2f));
                },
                leg);
        }
}

// The basket's front, in the colours of the basket drawing behind it, woven.
void basketFront(Image& img, const PictureSpec& s) {
    Frame f(img);
    Colour straw{255, 200, 20}, rim{200, 130, 0};
    auto body = [&](Vec p) {
        // The sides slope inwards, from a half width of 0.48 at the top to 0.42 at the bottom.
        float half = f.w * (0.48f - 0.06f * p.y / f.h);
        return std::max(std::fabs(p.x - f.cx) - half, std::fabs(p.y - f.cy) - f.h * 0.48f);
    };
    paint::fill(img, body, straw, lineWidth(img), rim);
    paint::fill(
        img,
        [&](Vec p) {
            float rows = std::fabs(std::fmod(p.y, f.h / 5) - f.h / 10) - 1.f;
            // The darker wash covers everything but a 2 pixel line in the middle of each of five
            // bands. At a height of 100 the straw colour shows through at 10, 30, 50, 70 and 90.
            // Adding 3 shrinks the body by that many pixels, which keeps the wash off the rim.
            return std::max(body(p) + 3, -rows);
        },
        Colour{230, 160, 10, 140});
}

// A pop: a ring of short rays.
void pop(Image& img, const PictureSpec& s) {
    Frame f(img);
    paint::fill(
        img,
        [&](Vec p) {
            float d = 1e9f;
            for (int i = 0; i < 10; ++i) {
                // Ten rays stand 36 degrees apart. They start at 0.55 from the centre, so the
                // middle stays empty.
                float a = float(i) * kPi / 5;
                d = paint::unite(d,
                                 paint::segment(p, f.at(std::cos(a) * 0.55f, std::sin(a) * 0.55f),
                                                f.at(std::cos(a) * 0.92f, std::sin(a) * 0.92f), f.u * 0.07f));
            }
            return d;
        },
        base(s), 1, paint::shade(base(s), 0.7f));
}

}  // namespace look
}  // namespace packgen
