// Skies, floors and walls for the backgrounds, and the bands that scroll sideways. Each uses the
// manifest's colour as its main colour, so the scenes keep the colours they were laid out with.
// Bands repeat exactly across their width (waves with whole numbers of periods), because the
// games lay copies side by side and move them.
#include <cmath>

#include "looks.h"
#include "paint.h"

namespace packgen {
namespace scenery {
namespace {

using paint::Colour;
using paint::Vec;

constexpr float kTau = 6.2831853f;
const Colour kWhite{255, 255, 255};

Colour base(const PictureSpec& s) {
    return paint::colourOf(s.colour);
}

// A wave across the width with a whole number of periods, so that the band tiles.
float wave(float x, float width, int periods, float phase = 0) {
    // Whole periods make the value at x 0 equal to the one at x = width. With a width of 1280 and
    // 16 periods one wave is 80 pixels long.
    return std::sin(kTau * (x / width * float(periods)) + phase);
}

// Fills each row with one colour from `colourAtRow(t)`, t 0 at the top and 1 at the bottom.
template <class ColourAtRow>
void rows(Image& img, ColourAtRow colourAtRow) {
    for (int y = 0; y < img.height; ++y) {
        // The half samples the middle of the row, so a height of 4 gives t 0.125, 0.375, 0.625 and
        // 0.875. The colour is worked out once per row.
        Colour c = colourAtRow((float(y) + 0.5f) / float(img.height));
        for (int x = 0; x < img.width; ++x) paint::blendPixel(img.at(x, y), c, 1);
    }
}

void gradient(Image& img, Colour top, Colour bottom) {
    rows(img, [&](float t) { return paint::mix(top, bottom, t); });
}

// Small round things scattered by a fixed rule, each visited only inside its own square.
template <class Draw>
void scatter(const Image& img, int count, unsigned seed, Draw draw) {
    // The same seed and count give the same places on every run. The numbers are drawn in
    // sequence, so one more draw per item would move all the later ones.
    unsigned state = seed;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at
        // least 0 and always below 1. Dividing the full 32 bits could round up to 1.
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        // Declared one after another, the three draws happen in a fixed order. As arguments of one
        // call their order would be up to the compiler, and the picture could differ between
        // builds.
        float x = next() * float(img.width), y = next() * float(img.height), k = next();
        draw(x, y, k);
    }
}

// Limits the work to a square around c instead of the whole image. The caller must pass a reach
// that covers the shape from c, or the square cuts it off.
template <class Distance>
void fillNear(Image& img, Vec c, float reach, Distance d, Colour colour, float outline = 0,
              Colour edge = {}) {
    // The upper bounds are exclusive. The extra pixels make up for int dropping the fraction and
    // leave room for soft edges: centre 100 with reach 10 visits 89 to 111.
    paint::fillArea(
        img, int(c.x - reach) - 1, int(c.y - reach) - 1, int(c.x + reach) + 2, int(c.y + reach) + 2, d,
        [&](Vec) { return colour; }, outline, edge);
}

// Round dots of radius from..from + spread, scattered: stars, snowflakes, sparkles.
void dots(Image& img, int count, unsigned seed, float from, float spread, Colour colour) {
    scatter(img, count, seed, [&](float x, float y, float k) {
        // The draw that sets the size is separate from the position, so large and small dots mix
        // freely.
        float r = from + spread * k;
        fillNear(
            img, {x, y}, r,
            [&](Vec p) {
                return paint::circle(p, {x, y}, r);
            },
            colour);
    });
}

void sun(Image& img, Vec c, float r) {
    // The see-through glow goes first and the disc covers its middle; the reach of 1.6 r just
    // clears the glow's 1.5 r.
    fillNear(
        img, c, r * 1.6f, [&](Vec p) { return paint::circle(p, c, r * 1.5f); }, Colour{255, 240, 150, 90});
    fillNear(
        img, c, r, [&](Vec p) { return paint::circle(p, c, r); }, Colour{255, 220, 80}, 3,
        Colour{240, 170, 40});
}

void puffyCloud(Image& img, Vec c, float r, Colour colour) {
    // All the parts are joined into one distance and filled once. Filled one by one, a see-through
    // colour would build up where they overlap, and outlines would cross the inside. The widest
    // part reaches 1.6 r, within the 1.8 r passed below.
    auto d = [&](Vec p) {
        float e = paint::ellipse(p, {c.x, c.y + r * 0.3f}, r * 1.6f, r * 0.55f);
        e = paint::unite(e, paint::circle(p, {c.x - r * 0.6f, c.y}, r * 0.6f));
        e = paint::unite(e, paint::circle(p, {c.x + r * 0.3f, c.y - r * 0.25f}, r * 0.8f));
        return paint::unite(e, paint::circle(p, {c.x + r * 1.0f, c.y + r * 0.1f}, r * 0.5f));
    };
    fillNear(img, c, r * 1.8f, d, colour, 2, Colour{200, 215, 235, colour.a});
}

void grassTufts(Image& img, float top, float height, Colour blade) {
    // A width of 1280 is a whole 80 steps, and the first blade stands half a step in, so the
    // spacing carries on across the seam between copies.
    float step = 16;
    for (float x = step / 2; x < float(img.width); x += step) {
        // At a width of 1280 this wave is 32 pixels long, two steps, so the blades lean 4 pixels
        // right and left in turn: x 8 gives +4 and x 24 gives -4.
        float lean = wave(x, float(img.width), 40) * 4,
              tall = height * (0.6f + 0.4f * (wave(x, float(img.width), 17) * 0.5f + 0.5f));
        Vec root{x, top + height}, tip{x + lean, top + height - tall};
        fillNear(
            img, {x, top + height / 2}, height,
            [&](Vec p) {
                return paint::triangle(p, {root.x - 4, root.y}, {root.x + 4, root.y}, tip);
            },
            blade);
    }
}

}  // namespace

void daySky(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    gradient(img, paint::shade(c, 0.82f), paint::mix(c, kWhite, 0.55f));
    float w = float(img.width), h = float(img.height);
    sun(img, {w * 0.8f, h * 0.13f}, h * 0.065f);
}

void nightSky(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    gradient(img, paint::shade(c, 0.6f), paint::mix(c, Colour{90, 80, 150}, 0.5f));
    // Stars come before the moon, so that the moon covers any that fall behind it.
    dots(img, 70, 7, 1.2f, 1.8f, Colour{255, 250, 210, 230});
    float w = float(img.width), h = float(img.height);
    Vec moon{w * 0.14f, h * 0.16f};
    float r = h * 0.06f;
    fillNear(
        img, moon, r,
        [&](Vec p) {
            // A crescent: a slightly smaller disc, moved right and up, is taken out of the full
            // one.
            return paint::cut(paint::circle(p, moon, r),
                              paint::circle(p, {moon.x + r * 0.45f, moon.y - r * 0.2f}, r * 0.85f));
        },
        Colour{255, 245, 190}, 2, Colour{220, 200, 120});
}

void winterSky(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    gradient(img, paint::shade(c, 0.85f), paint::mix(c, kWhite, 0.6f));
    dots(img, 90, 11, 2, 3, Colour{255, 255, 255, 200});
}

// Sky over a lawn: the manifest's colour is the grass.
void garden(Image& img, const PictureSpec& s) {
    Colour grass = base(s), sky{170, 220, 250};
    float horizon = 0.5f;
    // Each half gets its own ramp from 0 to 1. With the horizon at 0.5, t 0.25 is halfway down the
    // sky and t 0.75 halfway down the lawn.
    rows(img, [&](float t) {
        if (t < horizon)
            return paint::mix(paint::shade(sky, 0.9f), paint::mix(sky, kWhite, 0.5f), t / horizon);
        return paint::mix(grass, paint::shade(grass, 0.78f), (t - horizon) / (1 - horizon));
    });
    float w = float(img.width), h = float(img.height);
    sun(img, {w * 0.8f, h * 0.13f}, h * 0.065f);
    puffyCloud(img, {w * 0.2f, h * 0.16f}, h * 0.06f, Colour{255, 255, 255, 235});
    puffyCloud(img, {w * 0.55f, h * 0.1f}, h * 0.045f, Colour{255, 255, 255, 235});
    scatter(img, 50, 5, [&](float x, float y, float k) {
        // Squeezes a height from anywhere in the picture into the lawn, 55% to 95% of the way
        // down. With h 800 a y of 400 becomes 440 + 160 = 600.
        y = h * (horizon + 0.05f) + (y / h) * h * (0.9f - horizon);
        // k picks both colour and size, so white flowers are the smallest and pink ones the
        // largest.
        Colour petal = k < 0.33f   ? Colour{255, 255, 255}
                       : k < 0.66f ? Colour{255, 220, 60}
                                   : Colour{250, 140, 170};
        float r = 4 + 3 * k;
        for (int i = 0; i < 5; ++i) {
            float a = float(i) * kTau / 5;
            Vec c{x + std::cos(a) * r, y + std::sin(a) * r};
            fillNear(
                img, c, r, [&](Vec p) { return paint::circle(p, c, r * 0.7f); }, petal);
        }
        // The centre is painted last, over the inner ends of the petals.
        fillNear(
            img, {x, y}, r,
            [&](Vec p) {
                return paint::circle(p, {x, y}, r * 0.5f);
            },
            Colour{240, 160, 40});
    });
}

void floorTiles(Image& img, const PictureSpec& s) {
    Colour c = base(s), dark = paint::shade(c, 0.92f), seam = paint::shade(c, 0.8f);
    const int tile = 64;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Integer division numbers the tiles, and an odd sum of column and row gives the
            // chequered pattern. Pixel (70, 10) is in column 1, row 0: a dark tile.
            bool odd = ((x / tile) + (y / tile)) % 2 == 1;
            // Only a tile's first column and row are seam, so two neighbours share a single line.
            bool edge = x % tile == 0 || y % tile == 0;
            paint::blendPixel(img.at(x, y), edge ? seam : odd ? dark : c, 1);
        }
}

// Tiles on the wall, a wooden counter below.
void kitchen(Image& img, const PictureSpec& s) {
    Colour c = base(s), seam = paint::shade(c, 0.82f), wood{170, 110, 60};
    const int tile = 80, counter = img.height * 3 / 4;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Colour px =
                y >= counter
                    ? paint::shade(wood, 1.05f - 0.2f * float(y - counter) / float(img.height - counter))
                : (x % tile < 2 || y % tile < 2) ? seam
                                                 : c;
            // A strip of 6 rows in darker wood marks the counter's front edge, replacing the
            // colour just chosen.
            if (y >= counter && y < counter + 6) px = paint::shade(wood, 0.7f);
            paint::blendPixel(img.at(x, y), px, 1);
        }
}

void party(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    gradient(img, paint::mix(c, kWhite, 0.3f), paint::shade(c, 0.9f));
    const Colour confetti[] = {
        {250, 120, 150}, {120, 190, 250}, {250, 210, 80}, {140, 220, 120}, {190, 140, 240}};
    scatter(img, 120, 3, [&](float x, float y, float k) {
        // k is below 1, so k * 5 cuts down to 0 to 4, and the remainder keeps the index inside the
        // array in any case. Raise both fives if colours are added.
        Colour col = confetti[int(k * 5) % 5];
        float r = 4 + 3 * k;
        fillNear(
            img, {x, y}, r,
            [&](Vec p) {
                return paint::circle(p, {x, y}, r);
            },
            Colour{col.r, col.g, col.b, 200});
    });
}

// Leaves on green; it repeats every 1280 rows too, as two copies scroll down over each other.
void jungle(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    float h = float(img.height);
    // One full sine turn from top to bottom brings the shade back to where it began, so stacked
    // copies show no step.
    rows(img, [&](float t) { return paint::shade(c, 0.92f + 0.08f * std::sin(kTau * t)); });
    scatter(img, 60, 13, [&](float x, float y, float k) {
        float len = 40 + 40 * k, a = k * kTau;
        Colour leaf = paint::shade(c, 0.7f + 0.2f * k);
        // Each leaf is tried a picture height above, in place and a height below, so that one
        // hanging over the bottom edge continues at the top.
        for (float dy : {-h, 0.f, h}) {
            Vec from{x, y + dy}, to{x + std::cos(a) * len, y + dy + std::sin(a) * len};
            Vec mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
            // A leaf extends half of len from its middle, so copies skipped here could not have
            // touched the picture.
            if (mid.y < -len || mid.y > h + len) continue;
            fillNear(
                img, mid, len, [&](Vec p) { return paint::ellipse(p, mid, len / 2, len / 5); }, leaf, 1,
                paint::shade(leaf, 0.75f));
        }
    });
}

void pinballBoard(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    gradient(img, paint::mix(c, Colour{90, 60, 160}, 0.4f), paint::shade(c, 0.7f));
    dots(img, 60, 17, 1.5f, 2, Colour{200, 220, 255, 120});
}

// Wallpaper with soft stripes.
void shop(Image& img, const PictureSpec& s) {
    Colour c = base(s), stripe = paint::mix(c, Colour{250, 170, 200}, 0.35f);
    // Columns 0 to 39 are plain and 40 to 79 striped, so a pair takes 80 pixels and fits a width
    // of 1280 exactly 16 times.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) paint::blendPixel(img.at(x, y), (x / 40) % 2 ? stripe : c, 1);
}

// The sea: its top edge is the surface, with white wave crests; darker with depth.
void sea(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    gradient(img, paint::mix(c, kWhite, 0.2f), paint::shade(c, 0.5f));
    float w = float(img.width);
    paint::fill(
        img, [&](Vec p) { return std::fabs(p.y - 10 - wave(p.x, w, 16) * 5) - 3; },
        Colour{255, 255, 255, 170});
    // Depths are in pixels, not fractions of the height. Each also serves as the phase of its
    // wave.
    for (float depth : {120.f, 300.f, 520.f})
        paint::fill(
            img, [&](Vec p) { return std::fabs(p.y - depth - wave(p.x, w, 8, depth) * 8) - 1.5f; },
            Colour{255, 255, 255, 40});
}

// A row of puffy clouds: round puffs in a whole number of steps across, over a flat base, so the
// band tiles; the manifest's alpha keeps them as see-through as before.
void cloudBand(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    float w = float(img.width), h = float(img.height);
    const int puffs = 9;
    float step = w / float(puffs), baseLine = h * 0.62f;
    paint::fill(
        img,
        [&](Vec p) {
            // Negative below the base line, so everything under it is filled. The puffs join the
            // same distance, and one fill keeps a see-through band even.
            float d = baseLine - p.y;
            // One extra puff beyond each side supplies the part of a neighbour's puff that hangs
            // over the edge.
            for (int i = -1; i <= puffs; ++i) {
                float x = (float(i) + 0.5f) * step;
                // The extra puffs must match the ones they repeat: -1 takes the radius of 8, and 9
                // that of 0. puffs is added first because the remainder of a negative number is
                // negative in C++.
                float r = step * (0.42f + 0.14f * std::sin(float((i + puffs) % puffs) * 2.1f));
                d = paint::unite(d, paint::circle(p, {x, baseLine - r * 0.35f}, r));
            }
            return d;
        },
        c);
}

void hillBand(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    float w = float(img.width), h = float(img.height);
    paint::fillArea(
        img, 0, 0, img.width, img.height,
        [&](Vec p) {
            // Two and three periods together make uneven hills that still tile. The ridge stays
            // between 12% and 48% of the height.
            float ridge = h * 0.3f + h * 0.12f * (wave(p.x, w, 2) + 0.5f * wave(p.x, w, 3, 2));
            return ridge - p.y;
        },
        [&](Vec p) { return paint::shade(c, 1.08f - 0.2f * p.y / h); }, 3, paint::shade(c, 0.8f));
}

void mountainBand(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    float w = float(img.width), h = float(img.height);
    auto ridge = [&](float x) {
        // Runs from 0 to 1 three times across the width. The summit is at t 0.5, so x = w / 6 is
        // the first peak, at 12% of the height; the valleys lie at the ends, where the tiles meet.
        float t = std::fmod(x / w * 3, 1.f);  // three peaks a tile
        // The added wave also has three periods, so it makes the slopes uneven but gives each peak
        // the same outline.
        return h * 0.12f + h * 0.8f * std::fabs(t - 0.5f) * 2 * (0.8f + 0.2f * wave(x, w, 3, 1));
    };
    paint::fillArea(
        img, 0, 0, img.width, img.height, [&](Vec p) { return ridge(p.x) - p.y; },
        [&](Vec p) {
            // Snow needs both tests: near the ridge, and in the top 35% of the picture, which
            // keeps it out of the valleys.
            return p.y < ridge(p.x) + h * 0.1f && p.y < h * 0.35f ? Colour{240, 244, 255}
                                                                  : paint::shade(c, 1.1f - 0.3f * p.y / h);
        },
        3, paint::shade(c, 0.7f));
}

void grassBand(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    float h = float(img.height);
    float tuft = std::min(24.f, h * 0.4f);
    // The rows above the ground are left see-through, so that the blades stand out against the
    // scene behind.
    rows(img, [&](float t) { return t * h < tuft ? Colour{0, 0, 0, 0} : paint::shade(c, 1.05f - 0.2f * t); });
    // The extra pixel sets the roots into the solid ground, so no gap shows between them.
    grassTufts(img, 0, tuft + 1, paint::shade(c, 0.95f));
}

void earthBand(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    gradient(img, paint::shade(c, 1.05f), paint::shade(c, 0.8f));
    float w = float(img.width);
    // Stones at even steps, starting half a step in, with height and size taken from whole-period
    // waves, so the band tiles. At a width of 1280 they are about 53 pixels apart, and none
    // reaches the sides.
    for (int i = 0; i < 24; ++i) {
        float x = (float(i) + 0.5f) * w / 24,
              y = float(img.height) * (0.3f + 0.4f * (wave(x, w, 7) * 0.5f + 0.5f));
        float r = 5 + 3 * (wave(x, w, 5) * 0.5f + 0.5f);
        fillNear(
            img, {x, y}, r * 1.4f,
            [&](Vec p) {
                return paint::ellipse(p, {x, y}, r * 1.4f, r);
            },
            paint::shade(c, 0.7f), 1, paint::shade(c, 0.55f));
    }
}

void fenceBand(Image& img, const PictureSpec& s) {
    Colour c = base(s), rim = paint::shade(c, 0.6f);
    float w = float(img.width), h = float(img.height);
    // Rounds to a whole number of posts so that the fence tiles: 1280 gives 25 posts, 51.2 pixels
    // apart. A picture under 50 pixels wide still gets one, which also avoids dividing by zero.
    int posts = std::max(1, int(w / 50));
    float step = w / float(posts);
    for (float y : {h * 0.35f, h * 0.75f})
        paint::fill(
            img,
            [&](Vec p) {
                // Half the box's width is the full picture width, so the rail's ends and their
                // outlines fall outside and no upright line appears at the seam.
                return paint::box(p, {w / 2, y}, w, h * 0.08f);
            },
            c, 2, rim);
    for (int i = 0; i < posts; ++i) {
        float x = (float(i) + 0.5f) * step;
        fillNear(
            img, {x, h / 2}, h,
            [&](Vec p) {
                // The point's base is at 19% of the height, just below the box's top at 18%. The
                // overlap joins them into one outline.
                return paint::unite(
                    paint::box(p, {x, h * 0.58f}, step * 0.28f, h * 0.4f),
                    paint::triangle(p, {x - step * 0.28f, h * 0.19f}, {x + step * 0.28f, h * 0.19f}, {x, 2}));
            },
            c, 2, rim);
    }
}

void snowTrack(Image& img, const PictureSpec& s) {
    Colour c = base(s);
    gradient(img, c, paint::mix(c, Colour{190, 210, 235}, 0.6f));
    float w = float(img.width);
    // Each groove's height also sets its phase, y * 9, so the three do not run parallel. Four
    // whole periods let them meet at the seam.
    for (float y : {0.15f, 0.4f, 0.7f})
        paint::fill(
            img,
            [&](Vec p) { return std::fabs(p.y - y * float(img.height) - wave(p.x, w, 4, y * 9) * 12) - 2; },
            Colour{200, 220, 240, 120});
}

}  // namespace scenery
}  // namespace packgen
