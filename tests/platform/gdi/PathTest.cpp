/*
 * Builds paths between BeginPath and EndPath, then reads them back with GetPath or uses them up by
 * filling, stroking, or turning them into a region or a clip. Drawing calls inside the bracket add
 * points and mark no pixels. The finished path belongs to the device context and serves one
 * consumer, so a test that needs it again has to rebuild it.
 */
#include "GdiTestUtil.h"

namespace {

TEST(GdiPath, GetPathGivesTypesInLogicalUnits) {
    COwnedImageDC dc(100, 100);
    dc.SetMapMode(MM_ANISOTROPIC);
    // Two logical units make one pixel, so points handed back in device units would be half the
    // expected values.
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.BeginPath();
    dc.MoveTo(10, 10);
    dc.LineTo(40, 10);
    POINT bz[] = {{50, 20}, {50, 30}, {40, 40}};
    dc.PolyBezierTo(bz, 3);
    dc.CloseFigure();
    dc.MoveTo(60, 60);
    dc.LineTo(80, 60);
    dc.EndPath();
    // Null buffers with a zero count ask for the size: 2 points, 3 curve points and 2 more.
    // CloseFigure adds a flag to the last point, not a point.
    ASSERT_EQ(dc.GetPath(nullptr, nullptr, 0), 7);
    POINT pts[7];
    BYTE types[7];
    ASSERT_EQ(dc.GetPath(pts, types, 7), 7);
    const BYTE want[] = {
        PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE,
        PT_MOVETO, PT_LINETO};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(types[i], want[i]) << i;
    EXPECT_EQ(CPoint(pts[1]), CPoint(40, 10));
    EXPECT_EQ(CPoint(pts[4]), CPoint(40, 40));
    // Too small a buffer and a path still open are errors.
    EXPECT_EQ(dc.GetPath(pts, types, 3), -1);
    dc.BeginPath();
    EXPECT_EQ(dc.GetPath(pts, types, 7), -1);
}

TEST(GdiPath, ShapesInAPathAreClosedFigures) {
    COwnedImageDC dc(50, 50);
    dc.BeginPath();
    dc.Rectangle(0, 0, 10, 10);
    dc.EndPath();
    POINT pts[4];
    BYTE types[4];
    ASSERT_EQ(dc.GetPath(pts, types, 4), 4);
    EXPECT_EQ(types[0], PT_MOVETO);
    EXPECT_EQ(types[3], PT_LINETO | PT_CLOSEFIGURE);
    // The right and bottom edges are excluded, so the outline runs through 9, starting at the top
    // right corner.
    EXPECT_EQ(CPoint(pts[0]), CPoint(9, 0));
    EXPECT_EQ(CPoint(pts[2]), CPoint(0, 9));
    // Nothing was drawn while the path was open.
    EXPECT_TRUE(InkBox(dc.Image()).isNull());
}

TEST(GdiPath, StrokeFillAndRegionConsumeThePath) {
    COwnedImageDC dc(30, 30);
    auto square = [&] {
        dc.BeginPath();
        dc.MoveTo(5, 5);
        dc.LineTo(15, 5);
        dc.LineTo(15, 15);
        dc.LineTo(5, 15);
        dc.CloseFigure();
        dc.EndPath();
    };
    square();
    dc.SelectStockObject(BLACK_BRUSH);
    EXPECT_TRUE(dc.FillPath());
    EXPECT_EQ(InkBox(dc.Image()), QRect(5, 5, 10, 10));
    EXPECT_FALSE(dc.FillPath()); // consumed
    EXPECT_EQ(dc.GetPath(nullptr, nullptr, 0), -1);

    // FillPath used up the first square, so the region needs a new one.
    square();
    HRGN h = dc.PathToRegion();
    ASSERT_NE(h, nullptr);
    RECT box;
    EXPECT_EQ(GetRgnBox(h, &box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(5, 5, 15, 15));
    // PathToRegion hands the region handle to the caller, who has to delete it.
    DeleteObject(h);

    COwnedImageDC s(30, 30);
    s.BeginPath();
    s.MoveTo(2, 2);
    s.LineTo(20, 2);
    s.EndPath();
    CPen wide(PS_SOLID, 3, RGB(0, 0, 0));
    s.SelectObject(&wide);
    EXPECT_TRUE(s.StrokePath());
    // Three pixels centred on y = 2 cover rows 1 to 3, and row 4 stays white.
    EXPECT_EQ(Px(s.Image(), 10, 1), 0u);
    EXPECT_EQ(Px(s.Image(), 10, 3), 0u);
    EXPECT_EQ(Px(s.Image(), 10, 4), 0xFFFFFFu);
    s.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiPath, AddToPathFromOutlines) {
    COwnedImageDC dc(30, 30);
    QPainterPath glyph;
    glyph.addRect(2, 2, 6, 6);
    EXPECT_FALSE(dc.AddToPath(glyph)); // no bracket open
    dc.BeginPath();
    EXPECT_TRUE(dc.AddToPath(glyph));
    dc.EndPath();
    POINT pts[8];
    BYTE types[8];
    int n = dc.GetPath(pts, types, 8);
    // QPainterPath ends a rectangle with a line back to its start; here that line becomes the
    // close flag, leaving four points.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(types[0], PT_MOVETO);
    EXPECT_EQ(types[3], PT_LINETO | PT_CLOSEFIGURE);
}

TEST(GdiPath, SelectClipPath) {
    COwnedImageDC dc(30, 30);
    dc.BeginPath();
    dc.Rectangle(0, 0, 11, 11);
    dc.EndPath();
    EXPECT_TRUE(dc.SelectClipPath(RGN_COPY));
    dc.FillSolidRect(0, 0, 30, 30, 0);
    // The path's rectangle runs from 0 to 10, and filling that outline covers pixels 0 to 9.
    EXPECT_EQ(InkBox(dc.Image()), QRect(0, 0, 10, 10));
}

} // namespace
