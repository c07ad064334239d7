// Which part of a picture its pixels actually cover, measured once when it is loaded, so that a
// sprite's quad need not fill its transparent parts: on a software rasteriser every pixel a quad
// touches costs, seen or not.
//
//   PictureCoverage c = measureCoverage(rgba, width, height, pitch);
//   // c.outline: a convex polygon of at most 8 corners around every pixel with alpha above zero
//   // c.cells:   the same picture cut into a grid, each cell with an outline of its own
//
// Coordinates are fractions of the picture, x from its left edge and y from its top edge (as its
// rows are stored). An outline keeps one texel of margin around the visible pixels wherever the
// picture has room, because linear filtering blends an edge pixel into its transparent neighbour
// over up to a texel: drawn through the outline, a picture looks exactly as drawn whole.
//
// A large picture whose visible part is far from convex (a sky of scattered clouds, a row of
// hills, a ring) is also cut into a grid of up to 8 x 8 cells when that fills clearly less. Each
// cell's outline lies within the cell and takes in the margin of its neighbours' pixels too, so
// the cells together show everything the outline shows, none of it twice; empty cells are left
// out. Cells meet exactly only while their seams stay horizontal and vertical on screen, so a
// rotated or skewed sprite is drawn through the outline instead (see outlineOnBorder).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

struct CoveragePoint {
    float x, y;
};

// A convex polygon, counter-clockwise as seen on screen (y up), first corner anywhere.
struct CoverageOutline {
    std::array<CoveragePoint, 8> corners{};
    int count = 0;      // 3-8, or 0 when it is empty
    float area = 0;     // its area, as a share of the picture's (0-1)
    float visible = 0;  // the pixels with alpha above zero inside it, as a share of the picture's

    // Of the outline's own area, the share that is visible (0-1; 0 when empty).
    float density() const { return area > 0 ? visible / area : 0; }
};

struct PictureCoverage {
    // Around every visible pixel: 4 corners for a picture whose visible part fills its bounding
    // box about as well as any octagon would, none for a picture with no visible pixel.
    CoverageOutline outline;
    // The grid's non-empty cells row by row; none when the outline alone fills about as little.
    std::vector<CoverageOutline> cells;
    // Pixels with alpha above zero, as a share of all its pixels (0-1).
    float visibleShare = 1;
    // An edge of the outline runs along the picture's border, where visible pixels may lie right
    // on it. Drawn turned, that edge must be the box's own: two segments of one line with other
    // end points round apart by a fraction of a pixel, enough to flip which side a pixel centre
    // lying on it falls. So a turned sprite with such an outline is drawn whole.
    bool outlineOnBorder = false;

    // The whole picture as one box, of which visibleShare shows: how a picture is drawn when it
    // is to be drawn whole.
    static PictureCoverage whole(float visibleShare = 1);
    // What its cells fill, or its outline when it has none (a share of the picture, 0-1).
    float filledShare() const;
};

// rgba: rows of width pixels, 4 bytes each (alpha last), pitch bytes apart.
PictureCoverage measureCoverage(const uint8_t* rgba, int width, int height, int pitch);

}  // namespace eng
