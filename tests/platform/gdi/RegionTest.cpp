/*
 * Exercises regions on their own and as used by a device context for clipping and painting. The
 * two uses read coordinates differently: a region selected as the clip is in device pixels
 * whatever the mapping, while FillRgn, PaintRgn, FrameRgn and InvertRgn map it as logical units.
 * Right and bottom edges are excluded throughout. Painting is confirmed by reading pixels or the
 * bounding box of the ink, and a system clip limits whatever clip a drawer selects.
 */
#include "GdiTestUtil.h"

#include <functional>

namespace {

TEST(GdiRegion, CombineReturnsTheRegionType) {
    CRgn a, b, d;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into a region that already exists, so the destination starts out as an
    // empty rectangle.
    d.CreateRectRgn(0, 0, 0, 0);
    // A combine mode with the type and bounding box it must return, one point that must be inside
    // the result and one that must be outside. The points tell apart modes with equal boxes: OR
    // and XOR both give 0 to 15, but (7, 7) lies in both squares, so XOR drops it.
    struct Case {
        int mode;
        int type;
        RECT box;
        POINT in, out;
    };
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 2}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.CombineRgn(&a, &b, c.mode), c.type) << c.mode;
        RECT box;
        d.GetRgnBox(&box);
        EXPECT_EQ(CRect(box), CRect(c.box)) << c.mode;
        EXPECT_TRUE(d.PtInRegion(c.in)) << c.mode;
        EXPECT_FALSE(d.PtInRegion(c.out)) << c.mode;
    }
    CRgn e;
    e.CreateRectRgn(20, 20, 30, 30);
    EXPECT_EQ(d.CombineRgn(&a, &e, RGN_AND), NULLREGION);
    // Every mode used here but RGN_COPY needs a second source, so a null one is an error and not
    // an empty result.
    EXPECT_EQ(d.CombineRgn(&a, nullptr, RGN_AND), RGN_ERROR);
}

TEST(GdiRegion, ShapesAndOffsets) {
    CRgn r;
    r.CreateRectRgn(10, 10, 4, 2); // normalised
    RECT box;
    EXPECT_EQ(r.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(4, 2, 10, 10));
    EXPECT_EQ(r.OffsetRgn(1, 1), SIMPLEREGION);
    EXPECT_TRUE(r.PtInRegion(5, 3));
    EXPECT_FALSE(r.PtInRegion(11, 11)); // right and bottom excluded

    CRgn e;
    e.CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_EQ(e.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(CRect(box), CRect(0, 0, 20, 10));
    EXPECT_TRUE(e.PtInRegion(10, 5));
    EXPECT_FALSE(e.PtInRegion(0, 0));

    // Corner width and height are the corner ellipse's diameters.
    CRgn rr;
    rr.CreateRoundRectRgn(0, 0, 40, 40, 20, 20);
    // The corner circle has radius 10 around (10, 10). The centre of pixel (1, 1) is about 12 away
    // and falls outside; that of (4, 4) is about 7.8 away and stays inside.
    EXPECT_FALSE(rr.PtInRegion(1, 1));
    EXPECT_TRUE(rr.PtInRegion(4, 4));
    EXPECT_TRUE(rr.PtInRegion(10, 0));

    POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    CRgn p;
    p.CreatePolygonRgn(tri, 3, ALTERNATE);
    // The slanted side is x + y = 10, so (1, 1) is inside and (8, 8) beyond it. The corner (10, 0)
    // sits on the excluded right edge.
    EXPECT_TRUE(p.PtInRegion(1, 1));
    EXPECT_FALSE(p.PtInRegion(8, 8));
    EXPECT_FALSE(p.PtInRegion(10, 0));

    // From rectangles.
    struct {
        // RGNDATA is a header followed directly by its rectangles; this struct gives the same
        // layout with room for exactly two.
        RGNDATAHEADER h;
        RECT r[2];
    } data{{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 2, 2 * sizeof(RECT), {0, 0, 0, 0}},
           {{0, 0, 5, 5}, {10, 10, 12, 12}}};
    CRgn fromData;
    ASSERT_TRUE(fromData.CreateFromData(nullptr, sizeof data, reinterpret_cast<RGNDATA*>(&data)));
    EXPECT_TRUE(fromData.PtInRegion(11, 11));
    EXPECT_FALSE(fromData.PtInRegion(7, 7));
    // A count that claims more rectangles than the block holds is refused.
    data.h.nCount = 1000;
    CRgn bad;
    EXPECT_FALSE(bad.CreateFromData(nullptr, sizeof data, reinterpret_cast<RGNDATA*>(&data)));
}

// A polygon that is an upright rectangle covers what the rectangle's own
// region covers, wherever its corners start and whichever way they run
// (tiled pictures clip by thousands of them).
TEST(GdiRegion, AnUprightRectanglePolygonIsItsRectangle) {
    // The set includes a rectangle one pixel high, one a pixel wide, and one of zero width, whose
    // polygon must give an empty region.
    const RECT rects[] = {{0, 0, 10, 10}, {-7, 3, 5, 4}, {2, -9, 3, 30}, {4, 4, 4, 9}};
    for (const RECT& r : rects) {
        const POINT c[4] = {
            {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
        CRgn want;
        want.CreateRectRgn(r.left, r.top, r.right, r.bottom);
        for (int start = 0; start < 4; ++start) {
            // Stepping by 3 modulo 4 is stepping back by 1, so the corners run the other way: from
            // 1 they go 1, 0, 3, 2.
            for (int dir : {1, 3}) {
                // With five points the last repeats the first, an explicitly closed outline.
                for (int n : {4, 5}) {
                    POINT poly[5];
                    for (int k = 0; k < n; ++k)
                        poly[k] = c[(start + k * dir) % 4];
                    for (int mode : {ALTERNATE, WINDING}) {
                        CRgn got;
                        ASSERT_TRUE(got.CreatePolygonRgn(poly, n, mode));
                        EXPECT_TRUE(got.EqualRgn(&want))
                            << r.left << "," << r.top << " " << start << " " << dir << " " << n;
                    }
                }
            }
        }
    }
    // A quadrilateral that only looks upright in its box is not taken for one.
    const POINT bent[] = {{0, 0}, {10, 0}, {10, 10}, {0, 9}};
    CRgn got, box;
    got.CreatePolygonRgn(bent, 4, ALTERNATE);
    box.CreateRectRgn(0, 0, 10, 10);
    // The fourth corner is at y = 9 instead of 10, so the bottom edge slopes and the region is
    // smaller than its box.
    EXPECT_FALSE(got.EqualRgn(&box));
}

TEST(GdiRegion, ClipStaysInDeviceSpaceAcrossViewportChanges) {
    COwnedImageDC dc(40, 40);
    CRgn clip;
    clip.CreateRectRgn(0, 0, 10, 10);
    dc.SelectClipRgn(&clip);
    dc.SetViewportOrg(20, 20);
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(-20, -20, -10, -10)); // logical units
    // With the origin at (20, 20) this logical rectangle covers the whole 40 by 40 image, so only
    // the clip can limit the fill.
    RECT all{-20, -20, 20, 20};
    dc.FillSolidRect(&all, 0);
    EXPECT_EQ(InkBox(dc.Image()), QRect(0, 0, 10, 10));
    // Changing the clip region object afterwards does not touch the DC's copy.
    clip.SetRectRgn(0, 0, 40, 40);
    dc.FillSolidRect(&all, RGB(255, 0, 0));
    // Pixel (15, 15) is inside the widened region but outside the one that was selected, so it
    // must stay white.
    EXPECT_EQ(Px(dc.Image(), 15, 15), 0xFFFFFFu);
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(-20, -20, 20, 20));
}

// A paint's part bounds every clip: a drawer that selects a wider region,
// widens it with RGN_OR or resets it still paints only there.
TEST(GdiRegion, NoClipReachesPastThePaintedPart) {
    COwnedImageDC dc(40, 40);
    // The system clip stays in force through the whole loop; the steps change only the drawer's
    // own clip.
    dc.SetSystemClip(RECT{10, 10, 30, 30});
    RECT all{0, 0, 40, 40};
    CRgn wide, left;
    wide.CreateRectRgn(0, 0, 40, 40);
    left.CreateRectRgn(0, 0, 20, 40);
    const std::function<void()> steps[] = {
        [&] { dc.SelectClipRgn(&wide); },
        [&] { dc.SelectClipRgn(nullptr); },
        [&] { dc.SelectClipRgn(&wide, RGN_OR); },
        [&] { dc.SelectClipRgn(&left); },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        // Clears the last step's clip and ink. The white fill is itself held to the system clip,
        // so ink that ever leaked outside would remain and show up in the box.
        dc.SelectClipRgn(nullptr);
        dc.FillSolidRect(&all, RGB(255, 255, 255));
        steps[i]();
        dc.FillSolidRect(&all, 0);
        // The last step selects the left half, x below 20, which meets the painted part in a strip
        // 10 wide and 20 high.
        const QRect expected = i == 3 ? QRect(10, 10, 10, 20) : QRect(10, 10, 20, 20);
        EXPECT_EQ(InkBox(dc.Image()), expected) << i;
        RECT box;
        dc.GetClipBox(&box);
        // QRect's right() and bottom() name the last pixel inside, while a RECT holds the edge
        // after it, hence the added 1.
        EXPECT_EQ(CRect(box), CRect(expected.left(), expected.top(), expected.right() + 1,
                                    expected.bottom() + 1))
            << i;
    }
}

TEST(GdiRegion, ClipRectanglesAndVisibility) {
    COwnedImageDC dc(40, 40);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.IntersectClipRect(0, 0, 40, 40); // device 0..19
    dc.ExcludeClipRect(10, 10, 20, 20); // device 5..9 removed
    EXPECT_TRUE(dc.PtVisible(2, 2));
    // Logical 12 is device 6, inside the hole; logical 40 is device 20, the first pixel past the
    // clip.
    EXPECT_FALSE(dc.PtVisible(12, 12));
    EXPECT_FALSE(dc.PtVisible(40, 0));
    RECT in{0, 0, 4, 4}, out{42, 42, 60, 60}, hole{12, 12, 18, 18};
    EXPECT_TRUE(dc.RectVisible(&in));
    EXPECT_FALSE(dc.RectVisible(&out));
    EXPECT_FALSE(dc.RectVisible(&hole));
    CRgn and2;
    // These are device pixels, unlike the logical units IntersectClipRect took above, so the clip
    // becomes 4 pixels wide and not 2.
    and2.CreateRectRgn(0, 0, 4, 4);
    EXPECT_EQ(dc.SelectClipRgn(&and2, RGN_AND), SIMPLEREGION);
    CRgn got;
    got.CreateRectRgn(0, 0, 0, 0);
    // A result of 1 means a clip is set and has been copied into the given region, again in device
    // units.
    EXPECT_EQ(dc.GetClipRgn(&got), 1);
    RECT box;
    got.GetRgnBox(&box);
    EXPECT_EQ(CRect(box), CRect(0, 0, 4, 4));
}

TEST(GdiRegion, FillPaintFrameAndInvert) {
    COwnedImageDC dc(20, 20);
    CRgn r;
    r.CreateRectRgn(2, 2, 12, 12);
    CBrush black(RGB(0, 0, 0));
    // The width of 2 applies to the left and right sides and the height of 1 to the top and
    // bottom, so column 3 is black but row 3 is not.
    dc.FrameRgn(&r, &black, 2, 1);
    EXPECT_EQ(Px(dc.Image(), 2, 5), 0u);
    EXPECT_EQ(Px(dc.Image(), 3, 5), 0u);
    EXPECT_EQ(Px(dc.Image(), 4, 5), 0xFFFFFFu);
    EXPECT_EQ(Px(dc.Image(), 5, 2), 0u);
    EXPECT_EQ(Px(dc.Image(), 5, 3), 0xFFFFFFu);
    dc.InvertRgn(&r);
    // Inverting swaps the black frame to white and the white inside to black.
    EXPECT_EQ(Px(dc.Image(), 2, 5), 0xFFFFFFu);
    EXPECT_EQ(Px(dc.Image(), 5, 5), 0u);
    CBrush red(RGB(255, 0, 0));
    dc.FillRgn(&r, &red);
    EXPECT_EQ(Px(dc.Image(), 11, 11), RGB(255, 0, 0));
    EXPECT_EQ(Px(dc.Image(), 12, 12), 0xFFFFFFu);
    dc.SelectObject(&black);
    dc.PaintRgn(&r);
    EXPECT_EQ(Px(dc.Image(), 11, 11), 0u);
    dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiRegion, PaintingTakesLogicalUnitsUnderAMapping) {
    // 0.1 mm per unit at 96 DPI, the origin moved: the painting calls map
    // every rectangle of the region, the clip stays in device units.
    COwnedImageDC dc(120, 120);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(96, 96);
    dc.SetViewportOrg(10, 20);
    CRgn r;
    // 254 by 127 units become 96 by 48 pixels. From the origin (10, 20) that covers x 10 to 105
    // and y 20 to 67.
    r.CreateRectRgn(0, 0, 254, 127);
    CBrush red(RGB(255, 0, 0));
    dc.FillRgn(&r, &red);
    EXPECT_EQ(Px(dc.Image(), 10, 20), RGB(255, 0, 0));
    EXPECT_EQ(Px(dc.Image(), 105, 67), RGB(255, 0, 0));
    EXPECT_EQ(Px(dc.Image(), 106, 67), 0xFFFFFFu);
    EXPECT_EQ(Px(dc.Image(), 105, 68), 0xFFFFFFu);
    EXPECT_EQ(Px(dc.Image(), 9, 20), 0xFFFFFFu);
    dc.InvertRgn(&r);
    // Red inverted is cyan, the background colour that the checks below expect wherever nothing
    // newer was painted.
    EXPECT_EQ(Px(dc.Image(), 50, 50), RGB(0, 255, 255));
    CBrush blue(RGB(0, 0, 255));
    // The frame's thickness is mapped too: 3 * 96 / 254 = 1.13, so one pixel.
    dc.FrameRgn(&r, &blue, 3, 3);
    EXPECT_EQ(Px(dc.Image(), 10, 40), RGB(0, 0, 255));
    EXPECT_EQ(Px(dc.Image(), 50, 40), RGB(0, 255, 255));
    dc.SelectObject(&blue);
    CRgn small;
    // 25 units come to 9.45, rounded to 9 pixels: x 10 to 18 and y 20 to 28.
    small.CreateRectRgn(0, 0, 25, 25);
    dc.PaintRgn(&small);
    EXPECT_EQ(Px(dc.Image(), 18, 28), RGB(0, 0, 255));
    EXPECT_EQ(Px(dc.Image(), 20, 30), RGB(0, 255, 255));

    // A clip region is device units: (0, 0, 30, 30) stays there.
    CRgn clip;
    clip.CreateRectRgn(0, 0, 30, 30);
    dc.SelectClipRgn(&clip);
    CRgn all;
    // Large enough to reach past the clip on every side, so the clip alone decides where green
    // stops.
    all.CreateRectRgn(-100, -100, 400, 400);
    CBrush green(RGB(0, 255, 0));
    dc.FillRgn(&all, &green);
    EXPECT_EQ(Px(dc.Image(), 29, 29), RGB(0, 255, 0));
    EXPECT_EQ(Px(dc.Image(), 31, 31), RGB(0, 255, 255));

    // y up: the rectangle's edges swap and it lies above the origin.
    COwnedImageDC up(100, 100);
    up.SetMapMode(MM_ANISOTROPIC);
    up.SetWindowExt(1, 1);
    up.SetViewportExt(1, -1);
    up.SetViewportOrg(0, 100);
    CRgn low;
    // With y up from a viewport origin of 100, y 0 to 10 maps to device 100 down to 90, so top and
    // bottom arrive swapped.
    low.CreateRectRgn(0, 0, 10, 10);
    up.FillRgn(&low, &red);
    EXPECT_EQ(Px(up.Image(), 5, 95), RGB(255, 0, 0));
    EXPECT_EQ(Px(up.Image(), 5, 5), 0xFFFFFFu);
}

} // namespace
