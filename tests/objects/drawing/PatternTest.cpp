// Pattern cells, strips and the pattern fill.
#include <gtest/gtest.h>

#include "objects/drawing/PatternBitmap.h"
#include "objects/drawing/PatternFill.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/objects/drawing/DrawingTestUtil.h"

namespace {

// Checks the pattern cells from the id table through the bitmaps to the finished fill. An id leads
// to a cell number, the number to a 16 x 16 square in a strip resource, and that square is scaled
// for the device and tiled over a rectangle. StripCell cuts the unscaled square out of a strip and
// serves as the reference for stretched bitmaps and painted pixels. Tests that load strips or
// build patterns hold a LumoraResourcesScope while they run. IsBlack masks off the alpha byte, so
// that only the colour decides.
bool IsBlack(const QImage& img, int x, int y) {
    return (img.pixel(x, y) & 0xFFFFFF) == 0;
}

// Cells lie ten to a row, so cell 27 is in column 7 of row 2. The pixels are used after the bitmap
// is deleted, which relies on BitmapPixels returning an image of its own. A strip that can't be
// read gives a null image.
QImage StripCell(UINT strip, int cell) {
    HBITMAP bmp = LoadMonoBitmapResource(strip);
    QImage all = BitmapPixels(bmp);
    ::DeleteObject(bmp);
    if (all.isNull()) return {};
    return all.copy(kPatternCellPitch * (cell % 10), kPatternCellPitch * (cell / 10), 16, 16);
}

} // namespace

// Ids and cell numbers agree from 16 to 37 but not below: id 2 is cell 7 and id 3 is cell 1. An id
// outside the table gives -1, which callers must not use as a cell. The optional second argument
// receives the table's size, 38 for ids 0 to 37.
TEST(PatternCells, TableMapsIdsToCells) {
    int size = 0;
    EXPECT_EQ(FindPatternCell(1, &size), 0);
    EXPECT_EQ(size, 38);
    EXPECT_EQ(FindPatternCell(2), 7);
    EXPECT_EQ(FindPatternCell(3), 1);
    EXPECT_EQ(FindPatternCell(15), 14);
    EXPECT_EQ(FindPatternCell(0), 15);
    for (int id = 16; id <= 37; ++id)
        EXPECT_EQ(FindPatternCell(id), id);
    EXPECT_EQ(FindPatternCell(38), -1);
    EXPECT_EQ(FindPatternCell(-1), -1);
}

// The edge is a sixth of an inch, scaled by the zoom on screen only, and at least 8 pixels. At 96
// DPI that is 16; zoom 25 would give 4 and is raised to 8. Printing at 300 DPI gives 50 at either
// zoom, and 30 DPI would give 5, again raised to 8.
TEST(PatternCells, CellEdgeFollowsResolutionAndZoom) {
    struct Case {
        int dpi;
        BYTE printing;
        int zoom;
        int edge;
    } cases[] = {
        {96, 0, 100, 16},  {96, 0, 50, 8},   {96, 0, 25, 8},     {96, 0, 200, 32},
        {300, 1, 100, 50}, {300, 1, 25, 50}, {600, 1, 100, 100}, {30, 1, 100, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PatternCellPixels(c.dpi, c.printing, c.zoom), c.edge)
            << c.dpi << " DPI, printing " << int(c.printing) << ", zoom " << c.zoom;
    }
}

TEST(PatternCells, BitmapsAreSizedForTheDevice) {
    LumoraResourcesScope res;
    struct Case {
        int dpi;
        int mode;
        int side;
    } cases[] = {{96, 2, 16}, {300, 3, 50}, {600, 3, 100}, {300, 1, 100}, {30, 2, 8}};
    // Mode 1 doubles the edge: 300 / 6 = 50 becomes 100, the size that mode 3 reaches only at 600
    // DPI.
    for (const Case& c : cases) {
        CBitmap bmp;
        ASSERT_TRUE(CreatePatternBitmap(&bmp, 5, c.dpi, c.dpi, c.mode));
        BITMAP bm{};
        bmp.GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, c.side) << c.dpi << " mode " << c.mode;
        EXPECT_EQ(bm.bmHeight, c.side);
        // One bit per pixel holds no colours; GDI takes them from the text and background colours
        // of the DC when the bitmap is drawn.
        EXPECT_EQ(bm.bmBitsPixel, 1);
    }
    // An unknown id fails without leaving a half-made bitmap in the caller's object.
    CBitmap none;
    EXPECT_FALSE(CreatePatternBitmap(&none, 99, 96, 96, 2));
    EXPECT_EQ(none.GetSafeHandle(), nullptr);
}

TEST(PatternCells, StretchedCellKeepsThePicture) {
    LumoraResourcesScope res;
    for (int id : {3, 9, 16, 27}) {
        const QImage cell = StripCell(IDB_PATTERN_PRINTER, FindPatternCell(id));
        ASSERT_FALSE(cell.isNull());
        CBitmap bmp;
        // 192 / 6 = 32 is exactly twice the cell's 16, so x / 2 and y / 2 find the source pixel
        // without any rounding. Mode 3 is compared with the printer strip.
        ASSERT_TRUE(CreatePatternBitmap(&bmp, id, 192, 192, 3)); // 32 px: each pixel doubled
        const QImage big = BitmapPixels(static_cast<HBITMAP>(bmp.GetSafeHandle()));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(IsBlack(big, x, y), IsBlack(cell, x / 2, y / 2))
                    << id << " " << x << "," << y;
            }
        }
    }
}

TEST(PatternStrips, FixedCellsAndSizes) {
    LumoraResourcesScope res;
    for (UINT strip : {IDB_PATTERN_SCREEN, IDB_PATTERN_DOUBLE, IDB_PATTERN_PRINTER}) {
        HBITMAP bmp = LoadMonoBitmapResource(strip);
        ASSERT_NE(bmp, nullptr) << strip;
        BITMAP bm{};
        ::GetObject(bmp, sizeof bm, &bm);
        // 170 x 68 is room for ten columns and four rows at a pitch of 17, one pixel more than a
        // cell's edge.
        EXPECT_EQ(bm.bmWidth, 170);
        EXPECT_EQ(bm.bmHeight, 68);
        ::DeleteObject(bmp);
        auto count = [](const QImage& c) {
            int n = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    n += IsBlack(c, x, y);
            return n;
        };
        EXPECT_EQ(count(StripCell(strip, 0)), 256) << "cell 0 is solid";
        for (int white : {15, 36, 37})
            EXPECT_EQ(count(StripCell(strip, white)), 0) << white;
        // The cells between must hold both colours; 15 is skipped because it is one of the white
        // ones checked above.
        for (int k = 1; k < 36; ++k) {
            if (k == 15) continue;
            const int n = count(StripCell(strip, k));
            EXPECT_GT(n, 0) << "cell " << k;
            EXPECT_LT(n, 256) << "cell " << k;
        }
    }
    // Cells outside the double-size set are the same pictures in 7373.
    for (int k : {1, 2, 4, 5, 13, 16, 17}) {
        EXPECT_EQ(StripCell(IDB_PATTERN_DOUBLE, k), StripCell(IDB_PATTERN_SCREEN, k)) << k;
    }
    // Cell 3 does belong to the double-size set, so here the two strips have to differ.
    EXPECT_NE(StripCell(IDB_PATTERN_DOUBLE, 3), StripCell(IDB_PATTERN_SCREEN, 3));
}

// Every cell of every strip, filled 4 x 4 times over, repeats with a period
// of 8 pixels across the joins: no seam shows where one cell meets the next.
TEST(PatternStrips, TilesJoinWithoutSeams) {
    LumoraResourcesScope res;
    for (UINT strip : {IDB_PATTERN_SCREEN, IDB_PATTERN_DOUBLE, IDB_PATTERN_PRINTER}) {
        HBITMAP bmp = LoadMonoBitmapResource(strip);
        const QImage all = BitmapPixels(bmp);
        ::DeleteObject(bmp);
        ASSERT_FALSE(all.isNull());
        for (int k = 0; k < kPatternCellCount; ++k) {
            const QImage cell =
                all.copy(kPatternCellPitch * (k % 10), kPatternCellPitch * (k / 10), 16, 16);
            // The 64-pixel square holds whole cells only, so the wrap with % 64 below is itself a
            // join: x = 60 is compared with x = 4.
            QImage tiled(64, 64, QImage::Format_RGB32);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    tiled.setPixel(x, y, cell.pixel(x % 16, y % 16));
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    // Columns 8 to 15 of a cell are compared with columns 0 to 7 of its neighbour,
                    // so a picture that repeats only every 16 pixels fails too.
                    ASSERT_EQ(tiled.pixel(x, y), tiled.pixel((x + 8) % 64, y))
                        << "strip " << strip << " cell " << k << " at " << x << "," << y;
                    ASSERT_EQ(tiled.pixel(x, y), tiled.pixel(x, (y + 8) % 64))
                        << "strip " << strip << " cell " << k << " at " << x << "," << y;
                }
            }
        }
    }
}

// The fill itself: each pattern over 4 x 4 cells on a 96-DPI screen gives
// the cell repeated from the rectangle's corner, in the fill colour on white.
TEST(PatternFill, FillTilesEveryPatternFromTheCorner) {
    LumoraResourcesScope res;
    const COLORREF fill = RGB(200, 0, 0);
    // Id 1 is the solid fill, which has a test of its own, so the patterns start at 2.
    for (int id = 2; id <= 37; ++id) {
        const QImage cell = StripCell(IDB_PATTERN_SCREEN, FindPatternCell(id));
        COwnedImageDC dc(80, 80, 96, RGB(0, 255, 0));
        // The corner is off every multiple of 8 on purpose of the check: cells repeat every 8
        // pixels, and tiling from the device origin instead of (5, 7) would otherwise look the
        // same.
        const RECT r{5, 7, 69, 71};
        FillPatternRect(&dc, &r, fill, id, 0, 100, nullptr);
        const QImage& img = dc.Image();
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 80; ++x) {
                const bool inside = x >= 5 && x < 69 && y >= 7 && y < 71;
                COLORREF want = RGB(0, 255, 0);
                // Black cell pixels take the fill colour, the others white. The green ground
                // differs from both, so an unpainted pixel can't pass for a white one.
                if (inside) want = IsBlack(cell, (x - 5) % 16, (y - 7) % 16) ? fill : 0xFFFFFF;
                ASSERT_EQ(PixelAt(img, x, y), want) << "pattern " << id << " at " << x << "," << y;
            }
        }
    }
}

TEST(PatternFill, PrinterCellsAreASixthOfAnInch) {
    LumoraResourcesScope res;
    CBitmap cellBmp;
    ASSERT_TRUE(CreatePatternBitmap(&cellBmp, 9, 300, 300, 3));
    const QImage cell = BitmapPixels(static_cast<HBITMAP>(cellBmp.GetSafeHandle()));
    ASSERT_EQ(cell.width(), 50);
    // 120 pixels hold two whole cells of 50 and 20 pixels of a third, so a cell cut off at the
    // edge is covered as well.
    COwnedImageDC dc(120, 120, 300);
    const int32_t dpi[2] = {300, 300};
    const RECT r{0, 0, 120, 120};
    // Printing ignores the zoom.
    FillPatternRect(&dc, &r, 0x000000, 9, 1, 25, dpi);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(PixelAt(dc.Image(), x, y), IsBlack(cell, x % 50, y % 50) ? 0u : 0xFFFFFFu);
}

TEST(PatternFill, IndexZeroDrawsNothingAndSolidKeepsTheBackgroundColour) {
    LumoraResourcesScope res;
    CRecordingDC rec(64, 64);
    rec.Image().fill(Qt::green);
    rec.SetBkColor(RGB(1, 2, 3));
    // Clearing the log after SetBkColor makes any call left in it one of the two fills, neither of
    // which may touch the DC.
    rec.Log().Clear();
    const RECT r{10, 10, 30, 30};
    FillPatternRect(&rec, &r, RGB(9, 9, 9), 0, 0, 100, nullptr);
    FillPatternRect(&rec, &r, RGB(9, 9, 9), -4, 0, 100, nullptr);
    EXPECT_TRUE(rec.Calls().empty());
    EXPECT_EQ(PixelAt(rec.Image(), 20, 20), RGB(0, 255, 0));

    // The rectangle becomes (10, 10, 30, 30), whose right and bottom edges are exclusive: 29 is
    // painted, 30 is not.
    const RECT back{30, 30, 10, 10}; // reversed: normalised first
    FillPatternRect(&rec, &back, RGB(9, 9, 9), 1, 0, 100, nullptr);
    // CDC::FillSolidRect changes the DC's background colour, so a solid fill has to leave the
    // caller's value in place.
    EXPECT_EQ(rec.GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(PixelAt(rec.Image(), 10, 10), RGB(9, 9, 9));
    EXPECT_EQ(PixelAt(rec.Image(), 29, 29), RGB(9, 9, 9));
    EXPECT_EQ(PixelAt(rec.Image(), 30, 30), RGB(0, 255, 0));
}

TEST(PatternFill, OpaqueBackgroundAndRestoredState) {
    LumoraResourcesScope res;
    COwnedImageDC dc(64, 64, 96, RGB(0, 255, 0));
    // The mapping mode comes first, as GDI ignores the extents in MM_TEXT. The odd colours make a
    // state that isn't put back show up below.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.SetTextColor(RGB(5, 5, 5));
    dc.SetBkColor(RGB(6, 6, 6));
    FillPattern(&dc, 0, 0, 64, 64, RGB(0, 0, 200), RGB(250, 250, 0), 3, 0, 100, nullptr);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetTextColor(), RGB(5, 5, 5));
    EXPECT_EQ(dc.GetBkColor(), RGB(6, 6, 6));
    // 64 logical units are 32 pixels; the opaque fill takes the right column
    // and bottom row as well, beyond them the picture is untouched.
    int fillPixels = 0, backPixels = 0;
    for (int y = 0; y <= 32; ++y) {
        for (int x = 0; x <= 32; ++x) {
            const COLORREF c = PixelAt(dc.Image(), x, y);
            ASSERT_TRUE(c == RGB(0, 0, 200) || c == RGB(250, 250, 0)) << x << "," << y;
            (c == RGB(0, 0, 200) ? fillPixels : backPixels)++;
        }
    }
    // Both colours must occur; the check inside the loop alone would accept an area of one colour.
    EXPECT_GT(fillPixels, 0);
    EXPECT_GT(backPixels, 0);
    EXPECT_EQ(PixelAt(dc.Image(), 33, 10), RGB(0, 255, 0));
    EXPECT_EQ(PixelAt(dc.Image(), 10, 33), RGB(0, 255, 0));
}

// The edges of each fill way over (10, 10, 42, 42): the solid and the
// white-background fills leave the right column and bottom row out, the
// opaque pattern fill covers them.
TEST(PatternFill, EdgesOfEachFillWay) {
    LumoraResourcesScope res;
    struct Case {
        const char* name;
        int pattern;
        COLORREF background;
        int last; // last column and row painted
    };
    const Case cases[] = {{"solid", 1, 0xFFFFFF, 41},
                          {"pattern on white", 4, 0xFFFFFF, 41},
                          {"opaque pattern", 4, RGB(250, 250, 0), 42}};
    for (const Case& c : cases) {
        COwnedImageDC dc(64, 64, 96, RGB(0, 255, 0));
        FillPattern(&dc, 10, 10, 42, 42, RGB(0, 0, 200), c.background, c.pattern, 0, 100, nullptr);
        for (int i = 0; i < 64; ++i) {
            // Row 20 and column 20 cross the whole area, and a pixel counts as painted when it
            // isn't the green ground, be it fill or background. With last = 41 the run is 10 to
            // 41, 32 pixels; the opaque fill has 33.
            const bool inside = i >= 10 && i <= c.last;
            EXPECT_EQ(PixelAt(dc.Image(), i, 20) != RGB(0, 255, 0), inside) << c.name << " x " << i;
            EXPECT_EQ(PixelAt(dc.Image(), 20, i) != RGB(0, 255, 0), inside) << c.name << " y " << i;
        }
    }
}
