// Which part of a picture its pixels actually cover, measured once when it is loaded, so that a
// sprite's quad need not fill its transparent border: on a software rasteriser every pixel a
// quad touches costs, seen or not.
//
//   PictureCoverage c = measureCoverage(rgba, width, height, pitch);
//   // c.outline: a convex polygon of at most 8 corners around every pixel with alpha above zero
//
// Coordinates are fractions of the picture, x from its left edge and y from its top edge (as its
// rows are stored). The outline keeps one texel of margin around the visible pixels wherever the
// picture has room, because linear filtering blends an edge pixel into its transparent neighbour
// over up to a texel: drawn through the outline, a picture looks exactly as drawn whole.
#pragma once

#include <array>
#include <cstdint>

namespace eng {

struct CoveragePoint {
    float x, y;
};

struct PictureCoverage {
    // Counter-clockwise as seen on screen (y up), first corner anywhere; 4 corners for a picture
    // whose visible part fills its bounding box about as well as any octagon would, 0 for a
    // picture with no visible pixel.
    std::array<CoveragePoint, 8> outline{};
    int corners = 0;
    // Pixels with alpha above zero, as a share of all its pixels (0-1).
    float visibleShare = 1;

    // The whole picture: what every picture is drawn as when nothing was measured.
    static PictureCoverage whole();
    // The outline's area as a share of the picture's (0-1).
    float outlineShare() const;
};

// rgba: rows of width pixels, 4 bytes each (alpha last), pitch bytes apart.
PictureCoverage measureCoverage(const uint8_t* rgba, int width, int height, int pitch);

}  // namespace eng
