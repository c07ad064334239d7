// Exact CPU clipping of convex polygons against convex stencil regions, for clipping nodes.
//
// A stencil in this game is always a solid rectangle under some affine transform, so its region
// is a convex quadrilateral. Keeping what lies inside is Sutherland-Hodgman; keeping what lies
// outside splits the polygon along each edge of the region into at most one convex piece per
// edge. Texture coordinates are interpolated along the cut edges, so a clipped picture does not
// shift or stretch.
#pragma once

#include <vector>

#include "engine/math.h"

namespace eng::clip {

struct Point {
    float x, y;  // position, in whatever space the caller works in
    float u, v;  // texture coordinate, interpolated along cuts
};

// A convex polygon, either winding.
using Polygon = std::vector<Point>;

// A convex region, stored counter-clockwise. An empty region (degenerate stencil: zero area)
// covers nothing.
class Region {
  public:
    Region() = default;
    // Corners of a convex polygon in either winding; collinear or zero-area input gives an empty region.
    explicit Region(std::vector<Vec2> corners);

    bool empty() const { return corners_.empty(); }
    const std::vector<Vec2>& corners() const { return corners_; }
    // Axis-aligned bounds, for a quick rejection.
    float minX() const { return minX_; }
    float minY() const { return minY_; }
    float maxX() const { return maxX_; }
    float maxY() const { return maxY_; }

  private:
    std::vector<Vec2> corners_;
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// Appends the part of poly inside region to out (nothing when they do not meet).
void keepInside(const Polygon& poly, const Region& region, std::vector<Polygon>& out);
// Appends the parts of poly outside region to out, as disjoint convex pieces.
void keepOutside(const Polygon& poly, const Region& region, std::vector<Polygon>& out);

// Signed area (positive for counter-clockwise).
float signedArea(const Polygon& poly);

}  // namespace eng::clip
