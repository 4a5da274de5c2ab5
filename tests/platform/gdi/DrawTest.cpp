/*
 * Draws lines, shapes and brush fills on small in-memory device contexts and compares the
 * resulting pixels with the extents and colours GDI rules call for. A test sets up a
 * COwnedImageDC, selects pens, brushes and modes, draws, then reads Image() back through Ascii, Px
 * or InkBox. The expectations count on a white surface and a black default pen unless another
 * colour is passed in. Modes and selected objects stay in the context until changed, so setup
 * comes before drawing, and ink from earlier calls remains on the surface for later checks.
 */
#include "GdiTestUtil.h"

namespace {

TEST(GdiDraw, RectangleExcludesRightAndBottom) {
    COwnedImageDC dc(12, 8);
    CBrush black(RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.Rectangle(1, 1, 6, 5); // pen and fill: pixels 1..5 x 1..4
    EXPECT_EQ(InkBox(dc.Image()), QRect(QPoint(1, 1), QPoint(5, 4)));

    // A new surface is needed because InkBox joins all ink in the image; the larger first
    // rectangle would hide the smaller one.
    COwnedImageDC dc2(12, 8);
    dc2.SelectStockObject(NULL_PEN);
    dc2.SelectStockObject(BLACK_BRUSH);
    dc2.Rectangle(1, 1, 6, 5); // a null pen makes the rectangle one pixel smaller
    EXPECT_EQ(InkBox(dc2.Image()), QRect(QPoint(1, 1), QPoint(4, 3)));

    COwnedImageDC dc3(12, 8);
    RECT r{1, 1, 6, 5};
    // FillRect uses no pen and leaves out the right and bottom edges, so it covers the same pixels
    // as the outlined rectangle above.
    dc3.FillRect(&r, &black);
    EXPECT_EQ(InkBox(dc3.Image()), QRect(QPoint(1, 1), QPoint(5, 4)));
}

TEST(GdiDraw, OutlineOnlyRectangleAndHollowBrush) {
    COwnedImageDC dc(8, 6);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Ascii(dc.Image(), 0, 0, 8, 6), "........\n"
                                             ".#####..\n"
                                             ".#...#..\n"
                                             ".#...#..\n"
                                             ".#####..\n"
                                             "........\n");
}

TEST(GdiDraw, LinesLeaveOutTheEndPoint) {
    COwnedImageDC dc(8, 4);
    dc.MoveTo(1, 1);
    dc.LineTo(5, 1);
    EXPECT_EQ(Ascii(dc.Image(), 0, 1, 8, 1), ".####...\n");
    // Pixel (5, 1) stays white, yet the current position moves there, so a following LineTo would
    // start on it and close the gap.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(5, 1));
    POINT pts[] = {{0, 3}, {3, 3}, {3, 0}};
    dc.Polyline(pts, 3);
    // Only the last point of the whole polyline is left out. The corner (3, 3) ends the first
    // segment but starts the second, so it is inked.
    EXPECT_EQ(Px(dc.Image(), 3, 0), 0xFFFFFFu);
    EXPECT_EQ(Px(dc.Image(), 3, 3), 0u);
}

TEST(GdiDraw, LinesFarBeyondTheDeviceDrawTheirVisiblePart) {
    // Coordinates from damaged data: no overflow, no walk over billions of
    // pixels; the part crossing the device is drawn where the line runs.
    COwnedImageDC dc(8, 4);
    // The horizontal distance is 4,000,000,000, more than a signed 32-bit int can hold, so the
    // line code must measure it in a wider type.
    dc.MoveTo(-2000000000, 2);
    dc.LineTo(2000000000, 2);
    EXPECT_EQ(Ascii(dc.Image(), 0, 2, 8, 1), "########\n");
    dc.MoveTo(6, -2100000000);
    dc.LineTo(6, 2100000000);
    EXPECT_EQ(Px(dc.Image(), 6, 0), 0u);
    EXPECT_EQ(Px(dc.Image(), 6, 3), 0u);
    dc.MoveTo(1000000000, 1000000000);
    dc.LineTo(-1000000000, -1000000000);
    // The diagonal runs where x equals y. Both probes avoid row 2 and column 6, which the earlier
    // lines have already inked.
    EXPECT_EQ(Px(dc.Image(), 1, 1), 0u);
    EXPECT_EQ(Px(dc.Image(), 1, 0), 0xFFFFFFu);
}

TEST(GdiDraw, PolygonFillWithAndWithoutPen) {
    POINT tri[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    COwnedImageDC a(10, 10);
    a.SelectStockObject(NULL_PEN);
    a.SelectStockObject(BLACK_BRUSH);
    a.Polygon(tri, 4);
    // QRect with four numbers means x, y, width and height, so this is pixels 0..7; the two-point
    // form used elsewhere names the last pixel included.
    EXPECT_EQ(InkBox(a.Image()), QRect(0, 0, 8, 8));
    COwnedImageDC b(10, 10);
    b.SelectStockObject(BLACK_BRUSH);
    b.Polygon(tri, 4); // the outline covers the vertices themselves
    EXPECT_EQ(InkBox(b.Image()), QRect(0, 0, 9, 9));
}

TEST(GdiDraw, PolyFillModes) {
    // A pentagram: the centre is outside with ALTERNATE, inside with WINDING.
    POINT star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
    for (int mode : {ALTERNATE, WINDING}) {
        COwnedImageDC dc(41, 41);
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        // A ray going right from (20, 20) crosses two edges, near x = 26 and x = 32, both running
        // downwards. Two crossings are even, so ALTERNATE leaves the pixel out; the winding count
        // is 2, not zero, so WINDING fills it.
        EXPECT_EQ(Px(dc.Image(), 20, 20), mode == WINDING ? 0u : 0xFFFFFFu) << mode;
        // The top tip is enclosed only once, so both modes fill it.
        EXPECT_EQ(Px(dc.Image(), 20, 5), 0u);
    }
}

TEST(GdiDraw, EllipseStaysInsideItsBox) {
    COwnedImageDC dc(30, 30);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Ellipse(5, 5, 25, 15);
    EXPECT_EQ(InkBox(dc.Image()), QRect(QPoint(5, 5), QPoint(24, 14)));
    EXPECT_EQ(Px(dc.Image(), 15, 10), 0u);
    EXPECT_EQ(Px(dc.Image(), 5, 5), 0xFFFFFFu);
}

TEST(GdiDraw, EllipseOutlineIsSymmetricAndTouchesItsBox) {
    // The sizes mix even and odd widths and heights, since the centre falls between pixels in one
    // case and on a pixel in the other.
    for (QRect box : {QRect(1, 1, 22, 12), QRect(3, 2, 15, 15), QRect(0, 0, 9, 4)}) {
        COwnedImageDC dc(26, 20);
        dc.SelectStockObject(NULL_BRUSH);
        // right() and bottom() name the last pixel inside, while Ellipse takes exclusive edges.
        // For the first box, right() is 22 and 23 is passed.
        dc.Ellipse(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
        const QImage& img = dc.Image();
        EXPECT_EQ(InkBox(img), box);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                // Mirrors a pixel within the box: with columns 1..22, x = 1 pairs with 22 and x =
                // 5 with 18.
                int mx = box.left() + box.right() - x, my = box.top() + box.bottom() - y;
                ASSERT_EQ(Px(img, x, y), Px(img, mx, y)) << x << "," << y;
                ASSERT_EQ(Px(img, x, y), Px(img, x, my)) << x << "," << y;
            }
        // The centre stays empty with a hollow brush.
        EXPECT_EQ(Px(img, box.center().x(), box.center().y()), 0xFFFFFFu);
    }
}

TEST(GdiDraw, ArcDirection) {
    // Start at 3 o'clock, end at 12 o'clock. Counter-clockwise is the short
    // quarter through the top right; clockwise goes round the other three.
    for (int dir : {AD_COUNTERCLOCKWISE, AD_CLOCKWISE}) {
        COwnedImageDC dc(41, 41);
        dc.SetArcDirection(dir);
        // After the bounding box come the start point (40, 20) and the end point (20, 0), seen
        // from the centre near (20, 20).
        dc.Arc(0, 0, 41, 41, 40, 20, 20, 0);
        // At 45 degrees a radius of 20 gives an offset of about 14, so the arc passes near (34,
        // 6). Any of three neighbouring pixels will do, which leaves room for rounding.
        bool topRight =
            Px(dc.Image(), 34, 6) == 0 || Px(dc.Image(), 33, 6) == 0 || Px(dc.Image(), 34, 5) == 0;
        QRect ink = InkBox(dc.Image());
        if (dir == AD_COUNTERCLOCKWISE) {
            EXPECT_TRUE(topRight);
            // The quarter should stay right of and above the centre at 20; the limits here allow
            // one pixel of slack.
            EXPECT_GE(ink.left(), 19);
            EXPECT_LE(ink.bottom(), 21);
        } else {
            EXPECT_FALSE(topRight);
            EXPECT_LE(ink.left(), 1);
            EXPECT_GE(ink.bottom(), 39);
        }
    }
}

TEST(GdiDraw, PieHasRadialEdges) {
    COwnedImageDC dc(41, 41);
    dc.SelectStockObject(BLACK_BRUSH);
    // No direction is set, so this depends on the default, counter-clockwise. Clockwise would fill
    // the other three quarters.
    dc.Pie(0, 0, 41, 41, 40, 20, 20, 0); // the top-right quarter
    EXPECT_EQ(Px(dc.Image(), 28, 12), 0u);
    EXPECT_EQ(Px(dc.Image(), 12, 28), 0xFFFFFFu);
    EXPECT_EQ(Px(dc.Image(), 12, 12), 0xFFFFFFu);
    // The radial edges run along the centre row and column.
    EXPECT_EQ(Px(dc.Image(), 30, 20), 0u);
    EXPECT_EQ(Px(dc.Image(), 20, 8), 0u);
}

TEST(GdiDraw, ChordAndInsideFrame) {
    COwnedImageDC dc(41, 41);
    dc.SelectStockObject(BLACK_BRUSH);
    // From 12 to 6 o'clock counter-clockwise: the left half, closed by the chord.
    dc.Chord(0, 0, 41, 41, 20, 0, 20, 40);
    EXPECT_EQ(Px(dc.Image(), 10, 20), 0u);
    EXPECT_EQ(Px(dc.Image(), 30, 20), 0xFFFFFFu);
    EXPECT_EQ(Px(dc.Image(), 20, 20), 0u); // the chord line itself

    // An inside-frame pen keeps a wide outline within the bounding box.
    COwnedImageDC f(30, 30);
    CPen inside(PS_INSIDEFRAME, 6, RGB(0, 0, 0));
    f.SelectObject(&inside);
    f.SelectStockObject(NULL_BRUSH);
    f.Rectangle(5, 5, 25, 25);
    EXPECT_EQ(InkBox(f.Image()), QRect(QPoint(5, 5), QPoint(24, 24)));
    CPen centred(PS_SOLID, 6, RGB(0, 0, 0));
    COwnedImageDC g(30, 30);
    g.SelectObject(&centred);
    g.SelectStockObject(NULL_BRUSH);
    g.Rectangle(5, 5, 25, 25);
    // An ordinary wide pen is centred on the edge, so about half of its 6 pixels fall outside the
    // box, left of column 5.
    EXPECT_LT(InkBox(g.Image()).left(), 5);
    // Locals are destroyed in reverse order, so the pen inside goes before f does. Selecting a
    // stock pen first keeps f from holding a deleted object.
    f.SelectStockObject(BLACK_PEN);
    g.SelectStockObject(BLACK_PEN);
}

TEST(GdiDraw, PenStylesAndWidths) {
    COwnedImageDC dc(40, 20);
    CPen dot(PS_DOT, 0, RGB(0, 0, 0));
    dc.SelectObject(&dot);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 1);
    dc.LineTo(12, 1);
    // The pattern is three pixels on and three off. The line covers x = 0..11, and the thirteenth
    // column is the end point left out.
    EXPECT_EQ(Ascii(dc.Image(), 0, 1, 13, 1), "###...###....\n");
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 0, 0));
    dc.MoveTo(0, 3);
    dc.LineTo(6, 3);
    EXPECT_EQ(Px(dc.Image(), 4, 3), RGB(255, 0, 0)); // gaps take the background colour

    CPen wide(PS_SOLID, 5, RGB(0, 0, 0));
    dc.SelectObject(&wide);
    dc.MoveTo(10, 12);
    dc.LineTo(30, 12);
    // A width of 5 centred on row 12 covers two rows on either side, 10 to 14; the rows just
    // beyond must stay white.
    for (int y = 10; y <= 14; ++y)
        EXPECT_EQ(Px(dc.Image(), 20, y), 0u) << y;
    EXPECT_EQ(Px(dc.Image(), 20, 9), 0xFFFFFFu);
    EXPECT_EQ(Px(dc.Image(), 20, 15), 0xFFFFFFu);
    dc.SelectStockObject(BLACK_PEN);
}

TEST(GdiDraw, GeometricPenCapsAndMappedWidth) {
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    for (bool flat : {true, false}) {
        COwnedImageDC dc(40, 20);
        // The mode has to be set before the extents, because GDI ignores extents in fixed modes
        // such as the default MM_TEXT.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(2, 2);
        dc.SetViewportExt(1, 1); // two logical units per pixel
        CPen pen(PS_GEOMETRIC | PS_SOLID |
                     (flat ? PS_ENDCAP_FLAT | PS_JOIN_MITER : PS_ENDCAP_ROUND),
                 12, &lb);
        dc.SelectObject(&pen);
        dc.MoveTo(20, 20);
        // In pixels the line runs from (10, 10) to (30, 10), so column 20, counted below, is well
        // away from both caps.
        dc.LineTo(60, 20);
        // 12 units = 6 pixels wide.
        int h = 0;
        for (int y = 0; y < 20; ++y)
            h += Px(dc.Image(), 20, y) == 0;
        EXPECT_EQ(h, 6);
        // A flat cap stops at the end point, a round one reaches beyond it.
        EXPECT_EQ(Px(dc.Image(), 8, 10) == 0, !flat);
        dc.SelectStockObject(BLACK_PEN);
    }
}

TEST(GdiDraw, Rop2Modes) {
    COwnedImageDC dc(10, 4, 96, RGB(0x12, 0x34, 0x56));
    CPen pen(PS_SOLID, 0, RGB(0xFF, 0x00, 0xFF));
    dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 0);
    dc.LineTo(4, 0);
    // XOR works on each channel: 0x12 becomes 0xED, 0x34 meets zero and stays, and 0x56 becomes
    // 0xA9.
    EXPECT_EQ(Px(dc.Image(), 1, 0), RGB(0x12 ^ 0xFF, 0x34, 0x56 ^ 0xFF));
    dc.MoveTo(0, 0);
    dc.LineTo(4, 0); // twice restores
    EXPECT_EQ(Px(dc.Image(), 1, 0), RGB(0x12, 0x34, 0x56));
    dc.SetROP2(R2_NOT);
    dc.MoveTo(0, 1);
    dc.LineTo(4, 1);
    // R2_NOT inverts what is on the surface and ignores the pen colour: 0xFF - 0x12 = 0xED, and
    // likewise 0xCB and 0xA9.
    EXPECT_EQ(Px(dc.Image(), 1, 1), RGB(0xED, 0xCB, 0xA9));
    dc.SetROP2(R2_NOP);
    dc.MoveTo(0, 2);
    dc.LineTo(4, 2);
    EXPECT_EQ(Px(dc.Image(), 1, 2), RGB(0x12, 0x34, 0x56));
    dc.SelectStockObject(BLACK_PEN);
}

TEST(GdiDraw, HatchBrushes) {
    struct Case {
        int hatch;
        QPoint on, off;
    };
    // Each entry pairs a pixel on a hatch line with one in a gap. The points for HS_BDIAGONAL tell
    // the two diagonals apart: (2, 5) lies where x + y = 7, while its gap (2, 2) is on the
    // HS_FDIAGONAL line.
    const Case cases[] = {
        {HS_HORIZONTAL, {3, 7}, {3, 6}}, {HS_VERTICAL, {7, 3}, {6, 3}},
        {HS_FDIAGONAL, {2, 2}, {2, 3}},  {HS_BDIAGONAL, {2, 5}, {2, 2}},
        {HS_CROSS, {7, 2}, {2, 2}},      {HS_DIAGCROSS, {3, 4}, {3, 5}},
    };
    for (const Case& c : cases) {
        // The green surface proves that FillRect paints the gaps with the white background colour;
        // on a white surface, untouched gaps would look the same.
        COwnedImageDC dc(16, 16, 96, RGB(0, 255, 0));
        CBrush b(c.hatch, RGB(0, 0, 0));
        RECT r{0, 0, 16, 16};
        dc.SetBkColor(RGB(255, 255, 255));
        dc.FillRect(&r, &b);
        EXPECT_EQ(Px(dc.Image(), c.on.x(), c.on.y()), 0u) << c.hatch;
        EXPECT_EQ(Px(dc.Image(), c.off.x(), c.off.y()), 0xFFFFFFu) << c.hatch;
        // Period 8.
        EXPECT_EQ(Px(dc.Image(), c.on.x() + 8, c.on.y() + 8), 0u) << c.hatch;
    }
    // Drawn shapes leave the hatch gaps alone in transparent mode.
    COwnedImageDC dc(16, 16, 96, RGB(0, 255, 0));
    CBrush b(HS_HORIZONTAL, RGB(0, 0, 0));
    dc.SelectObject(&b);
    dc.SelectStockObject(NULL_PEN);
    dc.SetBkMode(TRANSPARENT);
    // With the null pen the rectangle loses a pixel on the right and bottom, so 17 is needed to
    // cover all 16 columns and rows.
    dc.Rectangle(0, 0, 17, 17);
    EXPECT_EQ(Px(dc.Image(), 3, 7), 0u);
    EXPECT_EQ(Px(dc.Image(), 3, 6), RGB(0, 255, 0));
    dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiDraw, PatternBrushTakesTextAndBackgroundColours) {
    // 0xAA/0x55 halftone: black where the bit is 0.
    COwnedImageDC dc(8, 8);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkColor(RGB(0, 0, 255));
    RECT r{0, 0, 8, 8};
    dc.FillRect(&r, CBrush::GetHalftoneBrush());
    // Row 0 is 0xAA: bit 7 (x = 0) set -> background colour; x = 1 clear -> text colour.
    EXPECT_EQ(Px(dc.Image(), 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(Px(dc.Image(), 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(Px(dc.Image(), 0, 1), RGB(255, 0, 0));
    // The brush origin shifts the phase.
    dc.SetBrushOrg(1, 0);
    dc.FillRect(&r, CBrush::GetHalftoneBrush());
    // With the origin at x = 1, the pattern's first column lands there, so this pixel changes from
    // the text colour to the background colour.
    EXPECT_EQ(Px(dc.Image(), 1, 0), RGB(0, 0, 255));

    // A colour pattern bitmap keeps its colours.
    COwnedImageDC src(2, 2, 96, RGB(10, 20, 30));
    CBitmap bm;
    // The bitmap is made compatible with src, not mem, because a new GDI memory context holds a
    // monochrome bitmap and would yield another one.
    ASSERT_TRUE(bm.CreateCompatibleBitmap(&src, 2, 2));
    CDC mem;
    mem.CreateCompatibleDC(&src);
    CBitmap* old = mem.SelectObject(&bm);
    mem.FillSolidRect(0, 0, 2, 2, RGB(10, 20, 30));
    mem.SetPixel(1, 1, RGB(200, 100, 50));
    // Takes the bitmap out of the memory context once it is painted, before the brush is built
    // from it.
    mem.SelectObject(old);
    CBrush pat(&bm);
    COwnedImageDC dst(6, 6);
    RECT all{0, 0, 6, 6};
    dst.FillRect(&all, &pat);
    EXPECT_EQ(Px(dst.Image(), 0, 0), RGB(10, 20, 30));
    // The 2 x 2 tile repeats from the origin: 3 mod 2 and 5 mod 2 are both 1, so these pixels show
    // the tile's (1, 1).
    EXPECT_EQ(Px(dst.Image(), 3, 3), RGB(200, 100, 50));
    EXPECT_EQ(Px(dst.Image(), 5, 5), RGB(200, 100, 50));
}

TEST(GdiDraw, PixelsAndClip) {
    COwnedImageDC dc(10, 10);
    EXPECT_EQ(dc.SetPixel(2, 3, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(2, 3), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(-1, 0), CLR_INVALID);
    EXPECT_EQ(dc.GetPixel(10, 0), CLR_INVALID);
    dc.IntersectClipRect(0, 0, 2, 2);
    // The same pixel could be read before the clip was narrowed to columns and rows 0..1, so
    // clipping limits reads as well as writes.
    EXPECT_EQ(dc.GetPixel(2, 3), CLR_INVALID);
    EXPECT_EQ(dc.SetPixel(5, 5, 0), CLR_INVALID);
    // Looks at the image directly, since GetPixel would report CLR_INVALID here whether or not the
    // pixel had been written.
    EXPECT_EQ(Px(dc.Image(), 5, 5), 0xFFFFFFu);
}

TEST(GdiDraw, FillSolidRectKeepsTheBackgroundColour) {
    COwnedImageDC dc(10, 10);
    dc.SetBkColor(RGB(9, 9, 9));
    dc.FillSolidRect(1, 1, 3, 3, RGB(0, 0, 255));
    // The fill colour replaces the background colour set earlier. Callers that go on to draw
    // opaque gaps or text must set their own colour again.
    EXPECT_EQ(dc.GetBkColor(), RGB(0, 0, 255));
    EXPECT_EQ(InkBox(dc.Image()), QRect(1, 1, 3, 3));
}

TEST(GdiDraw, FocusRectTogglesBack) {
    COwnedImageDC dc(10, 10);
    RECT r{1, 1, 9, 9};
    dc.DrawFocusRect(&r);
    EXPECT_EQ(Px(dc.Image(), 1, 1), 0u);
    EXPECT_EQ(Px(dc.Image(), 2, 1), 0xFFFFFFu);
    // The rectangle is drawn by inverting pixels, so a second call with the same coordinates
    // removes it. InkBox then finds no ink and returns a null rectangle.
    dc.DrawFocusRect(&r);
    EXPECT_TRUE(InkBox(dc.Image()).isNull());
}

TEST(GdiDraw, DrawingAtLometricScale) {
    // A 10 mm square at 96 DPI: 100 units -> 38 pixels (37.8 rounded).
    COwnedImageDC dc(100, 100);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    // The y axis points up in MM_LOMETRIC, so the bottom edge must be negative to fall on the
    // surface.
    RECT r{0, 0, 100, -100};
    dc.FillRect(&r, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(InkBox(dc.Image()), QRect(0, 0, 38, 38));
}

// Shapes whose corners lie at the two ends of the coordinate range (a
// damaged document's frame) are measured without overflowing; what lands on
// the surface stays within the rows they cover.
TEST(GdiDraw, ShapesSpanningTheWholeRange) {
    COwnedImageDC dc(8, 8);
    // The width is 4,294,967,294, which does not fit a signed 32-bit int. The bottom edge of 3 is
    // exclusive, so row 2 is the last that may be inked.
    dc.Rectangle(-2147483647, 0, 2147483647, 3);
    dc.Ellipse(-2147483647, 0, 2147483647, 3);
    const QRect ink = InkBox(dc.Image());
    // Drawing nothing is accepted too; the check only rules out ink below the rows the shapes
    // cover.
    EXPECT_TRUE(ink.isEmpty() || ink.bottom() < 3) << ink.bottom();
}

} // namespace
