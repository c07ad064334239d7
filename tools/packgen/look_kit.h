// Shared by the files that draw the pictures' looks (looks_symbols.cpp, looks_faces.cpp,
// looks_things.cpp, looks.cpp): the picture's frame, its colours and the drawers'
// declarations, so that the table of looks can name every one.
#pragma once

#include <cmath>

#include "manifest.h"
#include "paint.h"
#include "shapes.h"

namespace packgen {
namespace look {

using paint::Colour;
using paint::Vec;

// Angles are in radians and y grows downward, so kPi / 2 points down and -kPi / 2 points up.
inline constexpr float kPi = 3.14159265f;
inline const Colour kWhite{255, 255, 255};
inline const Colour kInk{40, 30, 30};         // pupils, lashes and nostrils
inline const Colour kMouthDark{110, 20, 30};  // the inside of a mouth
inline const Colour kTongue{240, 110, 130};

// The picture's centre and half its shorter side: symbols and faces are laid out in these units.
struct Frame {
    // The declaration order matters: members are initialised in this order, and cx, cy and u are
    // worked out from w and h. A 200 x 100 picture gives cx 100, cy 50 and u 50.
    float w, h, cx, cy, u;
    explicit Frame(const Image& img)
        : w(float(img.width)), h(float(img.height)), cx(w / 2), cy(h / 2), u(std::min(w, h) / 2) {}
    // Maps units to pixels with (0, 0) at the centre; -1 to 1 spans the shorter side only. In a
    // 200 x 100 picture at(0.32, -0.15) is (116, 42.5).
    Vec at(float fx, float fy) const { return {cx + fx * u, cy + fy * u}; }
};

inline float lineWidth(const Image& img) {
    return float(outlineWidth(img.width, img.height));
}

inline Colour base(const PictureSpec& s) {
    return paint::colourOf(s.colour);
}

// Weighs the channels by how bright they look and ignores alpha. kInk comes to about 33 and counts
// as dark; so does pure red at about 76, but pure green at about 150 does not.
inline bool isDark(Colour c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b < 90;
}

// Looks that build on the shape call this first, because whatever is painted later lies on top.
inline void plain(Image& img, const PictureSpec& s) {
    drawShape(img, s.shape, s.colour);
}

// Negative inside the star, like the other distances. The five points are triangles, and the inner
// circle fills the middle that they leave open. The circle stays hidden behind the points while
// inner is below about 0.8 of outer.
inline float starDistance(Vec p, Vec c, float outer, float inner) {
    float d = paint::circle(p, c, inner);
    for (int i = 0; i < 5; ++i) {
        // The first tip points straight up and the others follow every 72 degrees. Each triangle's
        // base corners lie 36 degrees to either side on the inner radius, so neighbours share a
        // corner and leave no gap.
        float a = -kPi / 2 + float(i) * 2 * kPi / 5, da = kPi / 5;
        Vec tip{c.x + std::cos(a) * outer, c.y + std::sin(a) * outer};
        Vec l{c.x + std::cos(a - da) * inner, c.y + std::sin(a - da) * inner};
        Vec r{c.x + std::cos(a + da) * inner, c.y + std::sin(a + da) * inner};
        d = paint::unite(d, paint::triangle(p, tip, l, r));
    }
    return d;
}

// The spot is placed by width and height and is not clipped to the shape. In a 100 x 100 picture
// it covers x 18 to 54 and y 16 to 40, which lies within a circle that fills the picture. Alpha
// 150 lets the colour below show through.
inline void shine(Image& img, const PictureSpec& s) {
    Frame f(img);
    float rx = f.w * 0.18f, ry = f.h * 0.12f;
    Vec c{f.w * 0.36f, f.h * 0.28f};
    paint::fill(
        img, [&](Vec p) { return paint::ellipse(p, c, rx, ry); }, Colour{255, 255, 255, 150});
}

inline void shinyBall(Image& img, const PictureSpec& s) {
    plain(img, s);
    shine(img, s);
}

// Button symbols, the clock, stars and bolts (looks_symbols.cpp)
void playSymbol(Image& img, const PictureSpec& s);
void pauseSymbol(Image& img, const PictureSpec& s);
void slash(Image& img, const PictureSpec& s);
void musicOn(Image& img, const PictureSpec& s);
void musicOff(Image& img, const PictureSpec& s);
void soundOn(Image& img, const PictureSpec& s);
void soundOff(Image& img, const PictureSpec& s);
void arrowLeft(Image& img, const PictureSpec& s);
void arrowRight(Image& img, const PictureSpec& s);
void arrowUp(Image& img, const PictureSpec& s);
void arrowDown(Image& img, const PictureSpec& s);
void house(Image& img, const PictureSpec& s);
void listSymbol(Image& img, const PictureSpec& s);
void replaySymbol(Image& img, const PictureSpec& s);
void closeSymbol(Image& img, const PictureSpec& s);
void globeSymbol(Image& img, const PictureSpec& s);
void padlock(Image& img, const PictureSpec& s);
void clockFace(Image& img, const PictureSpec& s);
void star(Image& img, const PictureSpec& s);
void bolt(Image& img, const PictureSpec& s);
void splash(Image& img, const PictureSpec& s);

// Faces and figures (looks_faces.cpp)
void eyesOpen(Image& img, const PictureSpec& s);
void eyesShut(Image& img, const PictureSpec& s);
void mouthSmile(Image& img, const PictureSpec& s);
void mouthOpen(Image& img, const PictureSpec& s);
void headShut(Image& img, const PictureSpec& s);
void headOpen(Image& img, const PictureSpec& s);
void smiley(Image& img, const PictureSpec& s);
void innerEar(Image& img, const PictureSpec& s);
void mouse(Image& img, const PictureSpec& s);
void wormHead(Image& img, const PictureSpec& s);
void catAwake(Image& img, const PictureSpec& s);
void catPurring(Image& img, const PictureSpec& s);
void catStartled(Image& img, const PictureSpec& s);

// Things of the games (looks_things.cpp)
void soft(Image& img, const PictureSpec& s);
void bubble(Image& img, const PictureSpec& s);
void drop(Image& img, const PictureSpec& s);
void saucerWhole(Image& img, const PictureSpec& s);
void saucerHit(Image& img, const PictureSpec& s);
void beam(Image& img, const PictureSpec& s);
void net(Image& img, const PictureSpec& s);
void bone(Image& img, const PictureSpec& s);
void slingshot(Image& img, const PictureSpec& s);
void trunk(Image& img, const PictureSpec& s);
void crown(Image& img, const PictureSpec& s);
void spots(Image& img, const PictureSpec& s);
void tomato(Image& img, const PictureSpec& s);
void cabbage(Image& img, const PictureSpec& s);
void potBack(Image& img, const PictureSpec& s);
void potFront(Image& img, const PictureSpec& s);
void board(Image& img, const PictureSpec& s);
void bowl(Image& img, const PictureSpec& s);
void scoop(Image& img, const PictureSpec& s);
void dispenser(Image& img, const PictureSpec& s);
void lever(Image& img, const PictureSpec& s);
void bumper(Image& img, const PictureSpec& s);
void skippingRope(Image& img, const PictureSpec& s);
void insectLegs(Image& img, const PictureSpec& s);
void basketFront(Image& img, const PictureSpec& s);
void pop(Image& img, const PictureSpec& s);

}  // namespace look
}  // namespace packgen
