// Lays rectangles out on atlas pages: a skyline packer that the texture cache uses to put many
// pictures on one texture, so that sprites with different pictures still draw in one batch.
//
//   atlas::Layout l = atlas::pack({{100, 50}, {1280, 768}}, 4096);
//   // l.places[i]: the page and top-left corner of item i; l.pages[p]: the size page p needs.
//
// No graphics API here: sizes in, positions out. Items are placed tallest first, each at the
// lowest spot of the page's skyline; a few page widths are tried and the layout with the least
// page area kept, so a page's memory follows what is on it.
#pragma once

#include <cstdint>
#include <vector>

namespace eng::atlas {

// Pixels, margins included.
struct Item {
    int width = 0, height = 0;
};

// page < 0: the item is empty or does not fit on a page of the largest side.
struct Placement {
    int page = -1;
    int x = 0, y = 0;  // top-left corner on the page
};

struct PageSize {
    int width = 0, height = 0;
};

struct Layout {
    std::vector<Placement> places;  // one per item, in the order given
    std::vector<PageSize> pages;    // each just large enough for what was put on it
    int64_t area() const;           // of all pages together
};

// maxSide: the largest page side (the renderer's largest texture, or less).
Layout pack(const std::vector<Item>& items, int maxSide);

}  // namespace eng::atlas
