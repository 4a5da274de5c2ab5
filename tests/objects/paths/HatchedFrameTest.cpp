/*
 * Draws hatched frames on small raster pages and reads single pixels back. The tests cover where
 * the bands lie, how the pattern lines up with the frame's corner, and whether the device context
 * keeps its settings after the call.
 */
#include "objects/drawing/DrawUtil.h"

#include <gtest/gtest.h>

#include "platform/gdi/DC.h"
#include "platform/gdi/ImageDC.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// Whether any pixel of the row stretch [x0, x1) is not white.
bool AnyInk(CDC& dc, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
        if (dc.GetPixel(x, y) != kWhite) return true;
    return false;
}

TEST(HatchedFrame, BandsOfTheThicknessInsideTheMovedRectangle) {
    COwnedImageDC dc(80, 60);
    dc.SetViewportOrg(5, 3);
    // Logical (10,10)-(50,40) is device (15,13)-(55,43); the offsets make it (16,14)-(54,42).
    DrawHatchedFrame(&dc, CRect(10, 10, 50, 40), 3, CRect(1, 1, -1, -1));
    // GetPixel takes logical coordinates, so the origin goes back to zero and the checks below can
    // use device pixels.
    dc.SetViewportOrg(0, 0);

    // The right and bottom edges are excluded: in (16,14)-(54,42) a 3-pixel top band fills rows 14
    // to 16 and the bottom band rows 39 to 41.
    for (int y = 14; y < 17; ++y)
        EXPECT_TRUE(AnyInk(dc, y, 16, 54)) << "top band row " << y;
    for (int y = 39; y < 42; ++y)
        EXPECT_TRUE(AnyInk(dc, y, 16, 54)) << "bottom band row " << y;
    // Columns 19 to 50 leave out the side bands, which take 16 to 18 and 51 to 53.
    EXPECT_FALSE(AnyInk(dc, 17, 19, 51)) << "the inside stays clear";
    EXPECT_FALSE(AnyInk(dc, 38, 19, 51));
    EXPECT_FALSE(AnyInk(dc, 13, 0, 80)) << "nothing above";
    EXPECT_FALSE(AnyInk(dc, 42, 0, 80)) << "nothing below (bottom edge excluded)";
    EXPECT_EQ(dc.GetPixel(15, 20), kWhite);
    EXPECT_EQ(dc.GetPixel(54, 20), kWhite) << "right edge excluded";
    // The left band is three pixels wide and holds the checkerboard.
    bool leftInk = false;
    for (int y = 18; y < 38; ++y) {
        for (int x = 16; x < 19; ++x) {
            // Column 18 is the band's last, so it has no right neighbour inside the band to differ
            // from.
            if (x < 18) {
                EXPECT_NE(dc.GetPixel(x, y), dc.GetPixel(x + 1, y)) << x << "," << y;
            }
            leftInk |= dc.GetPixel(x, y) != kWhite;
        }
        EXPECT_EQ(dc.GetPixel(19, y), kWhite);
    }
    EXPECT_TRUE(leftInk);
}

TEST(HatchedFrame, PatternStartsOnTheFrameCorner) {
    // Wherever the frame lies, its corner pixel gets the same pattern bit.
    COLORREF corner[8];
    COLORREF next[8];
    for (int shift = 0; shift < 8; ++shift) {
        COwnedImageDC dc(40, 40);
        DrawHatchedFrame(&dc, CRect(3 + shift, 2 + shift, 30, 30), 2, CRect(0, 0, 0, 0));
        corner[shift] = dc.GetPixel(3 + shift, 2 + shift);
        next[shift] = dc.GetPixel(4 + shift, 2 + shift);
    }
    for (int shift = 1; shift < 8; ++shift) {
        EXPECT_EQ(corner[shift], corner[0]) << shift;
        EXPECT_EQ(next[shift], next[0]) << shift;
    }
    // Without this, a solid band would pass the comparisons above.
    EXPECT_NE(corner[0], next[0]);
}

TEST(HatchedFrame, LeavesTheDeviceContextAsItWas) {
    COwnedImageDC dc(40, 40);
    // The mapping mode and both origins differ from the GDI defaults, so merely resetting them
    // after drawing would fail too.
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(2, 38);
    dc.SetBrushOrg(3, 5);
    CBrush* before = dc.GetCurrentBrush();
    // In MM_LOMETRIC y grows upwards, so the lower edge is -50.
    DrawHatchedFrame(&dc, CRect(0, 0, 50, -50), 1, CRect(0, 0, 0, 0));
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(2, 38));
    EXPECT_EQ(dc.GetBrushOrg(), CPoint(3, 5));
    EXPECT_EQ(dc.GetCurrentBrush(), before);
    DrawHatchedFrame(nullptr, CRect(0, 0, 1, 1), 1, CRect(0, 0, 0, 0)); // no DC: nothing
}

} // namespace
