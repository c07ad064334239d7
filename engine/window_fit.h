// The size a desktop window opens at: the wanted size when it fits the screen's usable area (the
// screen less its panels and docks) with the window's frame around it, else the largest size of
// exactly the wanted shape that does, so nothing falls off the bottom of a small laptop screen.
// The wanted size is never enlarged. Sizes in screen units.
#pragma once

namespace eng {

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize& o) const { return width == o.width && height == o.height; }
};

// The window manager's frame around the window's contents (title bar on top, usually).
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// wanted: the contents' size; usable: the usable area of the display it opens on. A usable area
// that is unknown (0 or less on a side) leaves the wanted size as it is.
PixelSize fitWindow(PixelSize wanted, PixelSize usable, WindowBorders borders = {});

}  // namespace eng
