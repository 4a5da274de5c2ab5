// Even line stepping, the selection guard and the tiled DIB stretch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/drawing/DrawUtil.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/objects/drawing/DrawingTestUtil.h"

// Exercises three drawing helpers: a line stepper that spreads its longer axis over whole steps, a
// guard that selects a GDI object for the length of a scope, and a DIB stretch cut into tiles. The
// stretch tests draw into a recording DC, turn its text log back into numeric calls and compare
// those with a grid worked out by hand or taken from an unclipped run. The log has to be cleared
// after the DC is set up and before the stretch, so that only the stretch's own calls are
// examined.
TEST(DoubleLine, StepsEvenlyWithRounding) {
    CDoubleLine line(0, 0, 10, 3);
    EXPECT_EQ(line.Count(), 10);
    EXPECT_TRUE(line.IsXMajor());
    EXPECT_DOUBLE_EQ(line.StepY(), 0.3);
    const POINT want[] = {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2},
                          {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}};
    for (const POINT& p : want) {
        line.Next();
        EXPECT_EQ(line.Current().x, p.x);
        EXPECT_EQ(line.Current().y, p.y);
    }
    line.Next(); // stays at the end
    EXPECT_EQ(line.Step(), 10);
    EXPECT_EQ(line.Current().x, 10);
    line.Reset();
    EXPECT_EQ(line.Current().x, 0);
    EXPECT_EQ(line.Step(), 0);
}

TEST(DoubleLine, NegativeYMajorZeroLengthAndSharedCount) {
    // Y is the longer axis here, so each of the 10 steps moves y by -1 and x by -0.3.
    CDoubleLine down(0, 0, -3, -10);
    EXPECT_FALSE(down.IsXMajor());
    EXPECT_EQ(down.Count(), 10);
    for (int i = 0; i < 5; ++i)
        down.Next();
    EXPECT_EQ(down.Current().x, -2); // -1.5 rounds away from zero
    EXPECT_EQ(down.Current().y, -5);

    // With no distance on either axis there are no steps, so Next must leave the point where it
    // began.
    CDoubleLine none(4, 4, 4, 4);
    EXPECT_EQ(none.Count(), 0);
    none.Next();
    EXPECT_EQ(none.Current().x, 4);

    CDoubleLine shortLine(0, 0, 4, 0);
    // Taking over the longer line's count makes 4 units last 8 steps of 0.5, which is why the
    // first two steps (0.5 and 1.0) both land on x = 1.
    shortLine.CopyCount(CDoubleLine(0, 0, 8, 0));
    EXPECT_EQ(shortLine.Count(), 8);
    shortLine.Next();
    EXPECT_EQ(shortLine.Current().x, 1); // 0.5 rounds up
    shortLine.Next();
    EXPECT_EQ(shortLine.Current().x, 1);
}

TEST(GdiSelectGuard, PutsBackThePreviousObjectAndDeletesTheGuarded) {
    CRecordingDC rec(16, 16);
    CPen* before = rec.GetCurrentPen();
    HGDIOBJ oldPen = before->GetSafeHandle();
    // Kept outside the block so the handle value can still be checked once pen and guard are gone.
    HGDIOBJ guarded = nullptr;
    {
        CPen pen(PS_SOLID, 3, RGB(255, 0, 0));
        guarded = pen.GetSafeHandle();
        CGdiSelectGuard guard(&rec, &pen);
        EXPECT_EQ(rec.GetCurrentPen()->GetSafeHandle(), guarded);
        // The guard is declared after the pen and so is destroyed first, deleting the handle.
        // Without Detach the pen's own destructor would still hold that handle.
        pen.Detach(); // the guard owns it now
    }
    EXPECT_EQ(rec.GetCurrentPen()->GetSafeHandle(), oldPen);
    EXPECT_EQ(::GetObjectType(guarded), 0u) << "the guarded pen was deleted";

    CBrush brush(RGB(1, 2, 3));
    HGDIOBJ b = brush.GetSafeHandle();
    { CGdiSelectGuard guard(&rec, &brush); }
    EXPECT_NE(rec.GetCurrentBrush()->GetSafeHandle(), b);
    EXPECT_EQ(::GetObjectType(b), 0u);
}

namespace {

struct TileCall {
    int x, y, w, h, sx, sy, sw, sh;
};

// Keeps the order of the log, which the tests rely on when they index the first and last tile.
std::vector<TileCall> TileCalls(const CRecordingDC& rec) {
    std::vector<TileCall> out;
    for (const std::string& c : rec.Calls()) {
        TileCall t{};
        // Only an entry that yields all eight numbers counts as a tile; other logged calls fail
        // the match and are passed over.
        if (std::sscanf(c.c_str(), "StretchDIBits(%d,%d,%d,%d,%d,%d,%d,%d", &t.x, &t.y, &t.w, &t.h,
                        &t.sx, &t.sy, &t.sw, &t.sh) == 8) {
            out.push_back(t);
        }
    }
    return out;
}

// A 24-bit picture of one uniform grey, since the tests look at tile geometry and not at colours.
// The positive height makes it bottom-up, so source row 0 is the lowest row of the picture.
struct Dib {
    BITMAPINFO info{};
    std::vector<uint8_t> bits;
    Dib(int w, int h) {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        // The cast comes before the multiplication by the height, so the buffer size is computed
        // in size_t.
        bits.assign(size_t(DibRowBytes(w, 24)) * h, 0x80);
    }
};

} // namespace

TEST(TiledStretchDIBits, TileSideFollowsTheRatio) {
    EXPECT_EQ(TiledStretchTileSide(800, 800, 100, 100), 200); // 1:8
    EXPECT_EQ(TiledStretchTileSide(6000, 60, 100, 1), 150);   // 1:60
    EXPECT_EQ(TiledStretchTileSide(12000, 120, 100, 1), 100); // 1:120
    EXPECT_EQ(TiledStretchTileSide(100, 1, 12000, 120), 100); // reductions alike
    // Only the width is reduced, 50:1, while the height stays 1:1; one strongly scaled axis is
    // enough to bring the side down from 200 to 150.
    EXPECT_EQ(TiledStretchTileSide(100, 100, 5000, 100), 150);
    EXPECT_EQ(TiledStretchTileSide(100, 100, 100, 100), 200);
}

TEST(TiledStretchDIBits, CutsIntoTilesBottomRowFirst) {
    Dib dib(100, 60);
    CRecordingDC rec(1000, 1000);
    rec.Log().Clear();
    // 1:8 -> tiles of 200: 800 / 200 = 4 columns, 480 / 200 -> 3 rows.
    const int rows = TiledStretchDIBits(&rec, 10, 20, 800, 480, 0, 0, 100, 60, dib.bits.data(),
                                        &dib.info, DIB_RGB_COLORS, SRCCOPY);
    const std::vector<TileCall> calls = TileCalls(rec);
    ASSERT_EQ(calls.size(), 12u);
    // The result counts source rows once per tile row, not once per tile: 60 rows over 3 tile rows
    // give 20 each.
    EXPECT_EQ(rows, 3 * 20);
    // Source row 0 (the bottom of the picture) lands in the lowest tile row.
    const TileCall& first = calls[0];
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.y, 20 + 2 * 480 / 3);
    EXPECT_EQ(first.w, 200);
    EXPECT_EQ(first.h, 160);
    EXPECT_EQ(first.sx, 0);
    EXPECT_EQ(first.sy, 0);
    EXPECT_EQ(first.sw, 25);
    EXPECT_EQ(first.sh, 20);
    const TileCall& last = calls[11];
    // The fourth column starts 3 * 200 right of the origin and reads from source column 3 * 25;
    // the third tile row reads from source row 2 * 20 and sits at the top.
    EXPECT_EQ(last.x, 10 + 600);
    EXPECT_EQ(last.y, 20);
    EXPECT_EQ(last.sx, 75);
    EXPECT_EQ(last.sy, 40);
    // Every destination pixel is covered exactly once.
    int area = 0;
    for (const TileCall& c : calls)
        area += c.w * c.h;
    EXPECT_EQ(area, 800 * 480);
}

TEST(TiledStretchDIBits, SkipsTilesOutsideTheClipButCountsTheirRows) {
    Dib dib(100, 60);
    CRecordingDC rec(1000, 1000);
    rec.IntersectClipRect(0, 0, 300, 1000);
    rec.Log().Clear();
    const int rows = TiledStretchDIBits(&rec, 10, 20, 800, 480, 0, 0, 100, 60, dib.bits.data(),
                                        &dib.info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(rows, 60);
    const std::vector<TileCall> calls = TileCalls(rec);
    // Columns start at x = 10, 210, 410 and 610; two of them begin left of 300, and each has 3
    // tiles.
    EXPECT_EQ(calls.size(), 6u) << "only the two left columns meet the clip";
    for (const TileCall& c : calls)
        EXPECT_LT(c.x, 300);

    // An empty destination, missing bits and a missing DC each give 0 rows.
    EXPECT_EQ(TiledStretchDIBits(&rec, 0, 0, 0, 10, 0, 0, 10, 10, dib.bits.data(), &dib.info,
                                 DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(TiledStretchDIBits(&rec, 0, 0, 10, 10, 0, 0, 10, 10, nullptr, &dib.info,
                                 DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(TiledStretchDIBits(nullptr, 0, 0, 10, 10, 0, 0, 10, 10, dib.bits.data(), &dib.info,
                                 DIB_RGB_COLORS, SRCCOPY),
              0);
}

TEST(TiledStretchDIBits, VisitsExactlyTheTilesThatMeetTheClip) {
    // The tiles drawn are those of the whole grid that meet the clip, in the
    // same order, wherever the clip cuts the grid (edges, corners, outside).
    Dib dib(100, 60);
    // Tile edges lie at x = 10, 210, 410, 610, 810 and y = 20, 180, 340, 500. The third clip is
    // one pixel inside a single tile, the fourth straddles x = 610 in the lowest row and meets
    // two, the fifth touches only pixel (10, 20), and the last starts just past the grid and meets
    // none.
    const RECT clips[] = {{0, 0, 1000, 1000},   {0, 0, 300, 1000},  {211, 181, 212, 182},
                          {609, 499, 900, 900}, {-50, -50, 11, 21}, {810, 500, 900, 600}};
    for (const RECT& c : clips) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        CRecordingDC all(1000, 1000);
        all.Log().Clear();
        TiledStretchDIBits(&all, 10, 20, 800, 480, 0, 0, 100, 60, dib.bits.data(), &dib.info,
                           DIB_RGB_COLORS, SRCCOPY);
        std::vector<TileCall> expected;
        // Right and bottom edges are exclusive, so a tile that merely touches the clip is left
        // out. Negative clip edges are raised to 0, where the surface begins.
        for (const TileCall& t : TileCalls(all))
            if (t.x < c.right && t.x + t.w > std::max<LONG>(c.left, 0) && t.y < c.bottom &&
                t.y + t.h > std::max<LONG>(c.top, 0))
                expected.push_back(t);
        CRecordingDC clipped(1000, 1000);
        clipped.IntersectClipRect(c.left, c.top, c.right, c.bottom);
        clipped.Log().Clear();
        // The row count stays 60 even for the clip that meets no tile.
        EXPECT_EQ(TiledStretchDIBits(&clipped, 10, 20, 800, 480, 0, 0, 100, 60, dib.bits.data(),
                                     &dib.info, DIB_RGB_COLORS, SRCCOPY),
                  60);
        const std::vector<TileCall> got = TileCalls(clipped);
        // Stops here on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, expected[i].x) << i;
            EXPECT_EQ(got[i].y, expected[i].y) << i;
            EXPECT_EQ(got[i].sx, expected[i].sx) << i;
            EXPECT_EQ(got[i].sy, expected[i].sy) << i;
        }
    }
}

TEST(TiledStretchDIBits, HugeDestinationVisitsOnlyWhatShows) {
    // A damaged frame: a 2 x 2 picture over two billion pixels each way is
    // tens of millions of tiles a side; the 40 x 30 surface meets one.
    Dib dib(2, 2);
    CRecordingDC rec(40, 30);
    rec.Log().Clear();
    // At a side of 100 this is 2000000000 / 100 = 20000000 tiles each way, far too many to walk
    // one by one. The tile at the origin spans x -5 to 95 and y -7 to 93, which covers the whole
    // surface.
    const int rows = TiledStretchDIBits(&rec, -5, -7, 2000000000, 2000000000, 0, 0, 2, 2,
                                        dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
    // Twenty million rows of tiles, one source row each, all counted.
    EXPECT_EQ(rows, 20000000);
    const std::vector<TileCall> calls = TileCalls(rec);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x, -5);
    EXPECT_EQ(calls[0].y, -7);
    EXPECT_EQ(calls[0].w, 100);
    EXPECT_EQ(calls[0].h, 100);
}
