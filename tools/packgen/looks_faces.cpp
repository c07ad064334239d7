// Faces and their parts: eyes open and shut, mouths, heads with a mouth, the cat, the mouse.
#include "look_kit.h"

namespace packgen {
namespace look {

// ---- faces ----

struct Eye {
    // In pixels of the picture, as are the two radii, which are half the eye's width and height.
    Vec centre;
    float rx, ry;
};

// One eye or a pair side by side, filling the picture.
std::vector<Eye> eyesIn(const Image& img) {
    Frame f(img);
    // Narrower than one and a half times its height means a single eye. 60 x 50 gives one eye with
    // radii 26.4 and 22; 120 x 50 gives two, centred at x 31.2 and 88.8.
    if (f.w < f.h * 1.5f) return {{{f.cx, f.cy}, f.w * 0.44f, f.h * 0.44f}};
    // The cap by height keeps the eyes of a very wide picture from stretching: at 300 x 50 rx is
    // 30, not 66.
    float rx = std::min(f.w * 0.22f, f.h * 0.6f), ry = f.h * 0.44f;
    return {{{f.w * 0.26f, f.cy}, rx, ry}, {{f.w * 0.74f, f.cy}, rx, ry}};
}

void eyesOpen(Image& img, const PictureSpec& s) {
    // One pixel finer than the picture's usual outline, but never below one pixel.
    float rim = std::max(1.f, lineWidth(img) - 1);
    // A dark manifest colour stands for bare pupils: the white is left out and the pupil grows
    // from 0.55 to 0.95 of the eye's smaller radius.
    bool pupilsOnly = isDark(base(s));
    for (const Eye& e : eyesIn(img)) {
        float r = std::min(e.rx, e.ry);
        Vec pupil{e.centre.x + r * 0.12f, e.centre.y + r * 0.1f};
        float pr = pupilsOnly ? r * 0.95f : r * 0.55f;
        if (!pupilsOnly)
            paint::fill(
                img, [&](Vec p) { return paint::ellipse(p, e.centre, e.rx, e.ry); }, kWhite, rim, kInk);
        paint::fill(
            img, [&](Vec p) { return paint::circle(p, pupil, pr); }, kInk);
        // The glint sits up and to the left and stays inside the pupil: its far edge is about 0.8
        // of the pupil's radius from the centre.
        paint::fill(
            img,
            [&](Vec p) {
                return paint::circle(p, {pupil.x - pr * 0.35f, pupil.y - pr * 0.35f}, pr * 0.3f);
            },
            kWhite);
    }
}

// Shut eyes: a lid in the picture's colour where it covers open eyes of its size, then a lash line.
void eyesShut(Image& img, const PictureSpec& s) {
    // Round shapes get a painted lid with the same eye layout as eyesOpen. Other shapes get the
    // lash line alone.
    bool lid = s.shape == Shape::Circle || s.shape == Shape::Ellipse;
    float rim = std::max(1.f, lineWidth(img) - 1);
    for (const Eye& e : eyesIn(img)) {
        if (lid)
            paint::fill(
                img, [&](Vec p) { return paint::ellipse(p, e.centre, e.rx, e.ry); }, base(s), rim,
                paint::shade(base(s), 0.6f));
        // Without a lid the picture may be a flat strip, so the height must not limit the radius
        // of the lash curve.
        float r = std::min(e.rx * 0.8f, lid ? e.ry * 0.8f : e.rx * 0.8f);
        // The stroke follows the curve's size, but is held to 18% of the picture's height and then
        // to at least 1.2 pixels.
        float thick = std::max(1.2f, std::min(img.height * 0.18f, r * 0.16f));
        // The arc is the bottom of a circle, so the circle's centre is raised to bring the arc
        // back to the middle. In a 100 x 20 strip r is 9.6 and c.y is 4.72, which puts the lashes
        // between about y 10.4 and 14.3.
        Vec c{e.centre.x, lid ? e.centre.y - r * 0.4f : float(img.height) * 0.5f - r * 0.55f};
        paint::fill(
            img, [&](Vec p) { return paint::arc(p, c, r, 0.2f * kPi, 0.8f * kPi, thick); }, kInk);
    }
}

// A mouth that fills its picture: a smile, wide open, or a round "oh".
void mouthSmile(Image& img, const PictureSpec& s) {
    Frame f(img);
    float rim = lineWidth(img);
    auto d = [&](Vec p) {
        // The box takes half sizes, so it ends at 20% of the height, level with the ellipse's
        // centre. Cutting it away leaves the lower half: a flat top and a round bottom.
        return paint::cut(paint::ellipse(p, {f.cx, f.h * 0.2f}, f.w * 0.48f, f.h * 0.78f),
                          paint::box(p, {f.cx, -f.h * 0.3f}, f.w, f.h * 0.5f));
    };
    paint::fill(img, d, kMouthDark, rim, paint::shade(base(s), 0.6f));
    paint::fill(
        img,
        [&](Vec p) {
            // The larger of two distances is the overlap of the shapes. Adding rim to the mouth's
            // distance first shrinks it by the outline, so the tongue cannot paint over the lip.
            return std::max(d(p) + rim, paint::ellipse(p, {f.cx, f.h * 0.95f}, f.w * 0.26f, f.h * 0.32f));
        },
        kTongue);
}

void mouthOpen(Image& img, const PictureSpec& s) {
    Frame f(img);
    float rim = lineWidth(img);
    auto d = [&](Vec p) { return paint::ellipse(p, {f.cx, f.cy}, f.w * 0.47f, f.h * 0.45f); };
    paint::fill(img, d, kMouthDark, rim, paint::shade(base(s), 0.6f));
    paint::fill(
        img,
        [&](Vec p) {
            return std::max(d(p) + rim, paint::ellipse(p, {f.cx, f.h * 0.9f}, f.w * 0.3f, f.h * 0.3f));
        },
        kTongue);
    paint::fill(
        img,
        [&](Vec p) {
            // The teeth are a box that starts above the mouth; the overlap with the shrunken mouth
            // gives them their curved upper edge.
            return std::max(d(p) + rim, paint::box(p, {f.cx, f.h * 0.1f}, f.w * 0.3f, f.h * 0.12f));
        },
        kWhite);
}

// Heads: the shape, a nose, and a mouth low on the face (shut in a smile or wide open).
void headMouth(Image& img, const PictureSpec& s, bool open) {
    // Shape and nose are the same for both poses, so swapping a shut head for an open one of equal
    // shape, size and colour changes only the mouth.
    plain(img, s);
    Frame f(img);
    Colour dark = paint::shade(base(s), 0.45f);
    paint::fill(
        img,
        [&](Vec p) {
            return paint::ellipse(p, {f.cx, f.h * 0.56f}, f.w * 0.1f, f.h * 0.06f);
        },
        dark);
    if (open) {
        Vec c{f.cx, f.h * 0.76f};
        float rx = f.w * 0.3f, ry = f.h * 0.16f;
        paint::fill(
            img, [&](Vec p) { return paint::ellipse(p, c, rx, ry); }, kMouthDark, lineWidth(img), dark);
        paint::fill(
            img,
            [&](Vec p) {
                // The tongue's centre is on the mouth's lower edge, so only its top half shows.
                // Taking 2 pixels off the mouth's radii holds it back from the edge.
                return std::max(paint::ellipse(p, c, rx - 2, ry - 2),
                                paint::ellipse(p, {c.x, c.y + ry}, rx * 0.6f, ry * 0.7f));
            },
            kTongue);
    } else {
        paint::fill(
            img,
            [&](Vec p) {
                // The floor of 1.5 pixels takes over when half the shorter side is below about 43
                // pixels, so that small heads keep a visible smile.
                return paint::arc(p, {f.cx, f.h * 0.62f}, f.w * 0.2f, 0.2f * kPi, 0.8f * kPi,
                                  std::max(1.5f, f.u * 0.035f));
            },
            dark);
    }
}

// The table passes only an image and a spec, so the pose is fixed here.
void headShut(Image& img, const PictureSpec& s) {
    headMouth(img, s, false);
}
void headOpen(Image& img, const PictureSpec& s) {
    headMouth(img, s, true);
}

// A little round face, for score icons and the jumper on the panel.
void smiley(Image& img, const PictureSpec& s) {
    shinyBall(img, s);
    Frame f(img);
    // The eyes are laid out in units of the shorter side, so the face stays in proportion in a
    // picture that is not square.
    for (float side : {-0.32f, 0.32f})
        paint::fill(
            img, [&](Vec p) { return paint::circle(p, f.at(side, -0.15f), f.u * 0.1f); }, kInk);
    paint::fill(
        img,
        [&](Vec p) {
            return paint::arc(p, f.at(0, 0.05f), f.u * 0.42f, 0.2f * kPi, 0.8f * kPi, f.u * 0.06f);
        },
        kMouthDark);
}

void innerEar(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    paint::fill(
        img,
        [&](Vec p) {
            return paint::ellipse(p, {f.cx, f.cy}, f.w * 0.28f, f.h * 0.3f);
        },
        Colour{240, 150, 170});
}

// The maze mouse seen from above, facing right: snout and pink nose at the right edge.
void mouse(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    paint::fill(
        img,
        [&](Vec p) {
            return paint::circle(p, {f.w * 0.93f, f.cy}, f.u * 0.12f);
        },
        Colour{240, 130, 160});
    // Seen from above, the eyes mirror each other across the horizontal middle line, not left and
    // right.
    for (float y : {0.38f, 0.62f})
        paint::fill(
            img,
            [&](Vec p) {
                return paint::circle(p, {f.w * 0.8f, f.h * y}, f.u * 0.09f);
            },
            kInk);
}

// A worm's head: the shape with two eyes high on it (its mouth is a picture of its own).
void wormHead(Image& img, const PictureSpec& s) {
    plain(img, s);
    Frame f(img);
    for (float side : {-0.35f, 0.35f}) {
        Vec e = f.at(side, -0.3f);
        paint::fill(
            img, [&](Vec p) { return paint::circle(p, e, f.u * 0.24f); }, kWhite, 1.5f, kInk);
        paint::fill(
            img,
            [&](Vec p) {
                // The pupil is offset by one fixed pixel, while both radii grow with the picture.
                return paint::circle(p, {e.x + 1, e.y + 1}, f.u * 0.12f);
            },
            kInk);
    }
}

// ---- the cat of the menu and the flying cat: body, head, ears and a face ----

enum class CatFace { Awake, Purring, Startled };

// Paints from back to front: body, belly, ears, head, muzzle, then eyes, whiskers, nose and mouth.
// Later layers hide the joins of earlier ones, so the order must stay.
void cat(Image& img, const PictureSpec& s, CatFace face) {
    Frame f(img);
    Colour fur = base(s), rim = paint::shade(fur, 0.55f), light = paint::mix(fur, kWhite, 0.45f);
    float line = lineWidth(img);
    Vec head{f.w * 0.72f, f.h * 0.4f};
    // The head and all that hangs on it scale with the height alone, while its centre moves with
    // the width. The picture must be at least about 1.07 times as wide as high, or the head runs
    // over the right edge.
    float hr = f.h * 0.3f;
    auto body = [&](Vec p) { return paint::ellipse(p, {f.w * 0.4f, f.h * 0.64f}, f.w * 0.36f, f.h * 0.3f); };
    paint::fill(img, body, fur, line, rim);
    paint::fill(
        img,
        [&](Vec p) {
            return paint::ellipse(p, {f.w * 0.44f, f.h * 0.74f}, f.w * 0.2f, f.h * 0.14f);
        },
        light);
    for (float side : {-1.f, 1.f}) {
        // Multiplying by side mirrors one ear into the other. The tip ends at 2.5% of the
        // picture's height, just below the top edge.
        Vec tip{head.x + side * hr * 0.75f, head.y - hr * 1.25f};
        paint::fill(
            img,
            [&](Vec p) {
                return paint::triangle(p, tip, {head.x + side * hr * 0.95f, head.y - hr * 0.1f},
                                       {head.x + side * hr * 0.1f, head.y - hr * 0.7f});
            },
            fur, line, rim);
    }
    // Both lower corners of each ear lie inside this circle, so painting the head afterwards hides
    // them along with their outlines.
    paint::fill(
        img, [&](Vec p) { return paint::circle(p, head, hr); }, fur, line, rim);
    paint::fill(
        img,
        [&](Vec p) {
            return paint::ellipse(p, {head.x, head.y + hr * 0.45f}, hr * 0.55f, hr * 0.35f);
        },
        light);
    for (float side : {-0.38f, 0.38f}) {
        Vec e{head.x + side * hr, head.y - hr * 0.12f};
        if (face == CatFace::Purring) {
            paint::fill(
                img,
                [&](Vec p) {
                    return paint::arc(p, {e.x, e.y - hr * 0.1f}, hr * 0.16f, 0.15f * kPi, 0.85f * kPi, 2.5f);
                },
                kInk);
        } else {
            // Startled eyes are a third larger; the pupil below is a fraction of r and grows with
            // them.
            float r = face == CatFace::Startled ? hr * 0.2f : hr * 0.15f;
            paint::fill(
                img, [&](Vec p) { return paint::ellipse(p, e, r, r * 1.2f); }, kWhite, 2, kInk);
            paint::fill(
                img,
                [&](Vec p) {
                    return paint::circle(p, {e.x + r * 0.15f, e.y + r * 0.2f}, r * 0.55f);
                },
                kInk);
        }
        for (float tilt : {-0.12f, 0.12f}) {
            // The whiskers start inside the head, and both on one side share a starting point and
            // spread to 0.24 of the head's radius above and below it.
            Vec from{head.x + side * hr * 0.6f, head.y + hr * 0.4f};
            Vec to{head.x + side * hr * 2.3f, head.y + hr * (0.4f + tilt * 2)};
            paint::fill(
                img, [&](Vec p) { return paint::segment(p, from, to, 1.2f); }, rim);
        }
    }
    paint::fill(
        img,
        [&](Vec p) {
            return paint::triangle(p, {head.x - hr * 0.12f, head.y + hr * 0.22f},
                                   {head.x + hr * 0.12f, head.y + hr * 0.22f}, {head.x, head.y + hr * 0.36f});
        },
        Colour{230, 110, 140});
    if (face == CatFace::Startled) {
        paint::fill(
            img,
            [&](Vec p) {
                return paint::ellipse(p, {head.x, head.y + hr * 0.62f}, hr * 0.16f, hr * 0.2f);
            },
            kMouthDark);
    } else {
        // Two small arcs, each as far from the middle as its radius, so that they almost meet
        // under the nose.
        for (float side : {-1.f, 1.f})
            paint::fill(
                img,
                [&](Vec p) {
                    return paint::arc(p, {head.x + side * hr * 0.12f, head.y + hr * 0.42f}, hr * 0.12f,
                                      0.1f * kPi, 0.9f * kPi, 2);
                },
                kInk);
    }
}

void catAwake(Image& img, const PictureSpec& s) {
    cat(img, s, CatFace::Awake);
}
void catPurring(Image& img, const PictureSpec& s) {
    cat(img, s, CatFace::Purring);
}
void catStartled(Image& img, const PictureSpec& s) {
    cat(img, s, CatFace::Startled);
}

}  // namespace look
}  // namespace packgen
