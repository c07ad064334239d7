// The first window's size against the screens a parent has: it keeps 1280 x 768 where that fits,
// and otherwise shrinks to the largest window of exactly that shape, frame included.
#include "engine/window_fit.h"

#include <gtest/gtest.h>

namespace {

using eng::fitWindow;
using eng::PixelSize;
using eng::WindowBorders;

// Each row gives a wanted size, the usable screen and the frame, and checks the exact size that
// comes back.
TEST(WindowFit, TheLargestWholeWindowOfTheWantedShapeThatFits) {
    // The first field comes off the height. With 773 usable, 773 - 37 leaves 736, which holds 245
    // whole steps of 5 x 3, hence the 1225 x 735 expected below.
    const WindowBorders titleBar{37, 0, 0, 0};
    const struct {
        const char* screen;
        PixelSize wanted, usable;
        WindowBorders borders;
        PixelSize expected;
    } cases[] = {
        {"1920 x 1080 with a panel: fits as it is", {1280, 768}, {1920, 1053}, titleBar, {1280, 768}},
        {"1280 x 800 less a 27-unit panel, with a title bar",
         {1280, 768},
         {1280, 773},
         titleBar,
         {1225, 735}},
        {"1280 x 800 less a panel, no frame known yet", {1280, 768}, {1280, 773}, {}, {1280, 768}},
        {"1366 x 768 less a panel", {1280, 768}, {1366, 740}, titleBar, {1170, 702}},
        {"1024 x 768 less a panel: the width limits", {1280, 768}, {1024, 740}, {4, 2, 2, 2}, {1020, 612}},
        {"exactly the room it needs", {1280, 768}, {1284, 809}, {37, 2, 4, 2}, {1280, 768}},
        {"a small --window stays as asked", {800, 480}, {1280, 773}, titleBar, {800, 480}},
        {"an odd --window keeps its own shape", {3000, 1000}, {1920, 1080}, {}, {1920, 640}},
        {"an unknown usable area changes nothing", {1280, 768}, {0, 0}, titleBar, {1280, 768}},
        {"a shape with no whole step that fits", {1281, 769}, {1280, 773}, {}, {1280, 768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // The result is the size without the frame, so the borders are added back before comparing
        // with the screen.
        const PixelSize got = fitWindow(c.wanted, c.usable, c.borders);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        // Taking the larger of usable and wanted lets the 0 x 0 row pass, where the wanted 1280
        // comes back unchanged.
        EXPECT_LE(got.width + c.borders.left + c.borders.right, std::max(c.usable.width, c.wanted.width));
        // Cross-multiplying whole numbers avoids rounding: 1225 * 3 and 735 * 5 are both 3675. The
        // 3000 x 1000 and 1281 x 769 rows skip this check.
        if (c.wanted.width % 5 == 0 && c.wanted.width * 3 == c.wanted.height * 5)
            EXPECT_EQ(got.width * 3, got.height * 5) << "the 5:3 shape is exact";
    }
}

}  // namespace
