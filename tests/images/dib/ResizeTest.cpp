/*
 * Tests the operations that make a new picture from a DIB or draw one on a device:
 * nearest-neighbour stretching, fitting to a box, mirroring, tiled output, 24-bit sections,
 * poly-draw replay and transparent drawing. Make builds a small DIB from a list of values and
 * Values reads such a list back, so most picture tests compare plain vectors. Drawing is judged
 * either by the call log of a CRecordingDC, cleared just before the tested call, or by pixels read
 * from an image DC. Results arrive in global blocks that the test owns, mostly through
 * GlobalBlockPtr.
 */
#include <gtest/gtest.h>

#include "images/DibDevice.h"
#include "images/support/PictureTest.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/PolyDraw.h"
#include "platform/gdi/RecordingDC.h"

using namespace picture_test;

namespace {

// values runs from the top row down. At depths up to 8 a value is a palette index; at 24 bits it
// is a grey level.
HGLOBAL Make(int width, int height, int bits, const std::vector<int>& values) {
    const size_t stride = static_cast<size_t>(DibRowBytes(width, static_cast<WORD>(bits)));
    const int colours = bits <= 8 ? 1 << bits : 0;
    const size_t front = 40 + 4 * static_cast<size_t>(colours);
    // The zeroed block lets the 1-bit and 4-bit cases OR their pixels in.
    HGLOBAL h = GlobalAlloc(GHND, front + stride * height);
    GlobalLockGuard lock(h);
    auto* p = lock.as<BYTE>();
    // biSizeImage gets the arbitrary 123, so a result with 0 there shows the field was reset
    // rather than copied. biClrUsed stays 0, which means a full table of 1 << bits entries.
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(p);
    *bih = BITMAPINFOHEADER{40, width, height, 1, static_cast<WORD>(bits), BI_RGB, 123, 0, 0, 0, 0};
    for (int i = 0; i < colours; ++i) {
        // The greys run evenly from 0 to 255: black and white at 1 bit, steps of 17 at 4 bits, and
        // at 8 bits entry i is simply i.
        const BYTE v = static_cast<BYTE>(i * 255 / (colours - 1));
        p[40 + 4 * i] = p[40 + 4 * i + 1] = p[40 + 4 * i + 2] = v;
        p[40 + 4 * i + 3] = 0x55; // reserved bytes that a mirror clears
    }
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so the last row of values comes first in memory.
        BYTE* row = p + front + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const int v = values[y * width + x];
            switch (bits) {
            case 1:
                row[x >> 3] |= static_cast<BYTE>((v & 1) << (7 - (x & 7)));
                break;
            case 4:
                row[x >> 1] |= static_cast<BYTE>((x & 1) ? v & 15 : (v & 15) << 4);
                break;
            case 8:
                row[x] = static_cast<BYTE>(v);
                break;
            case 24:
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = static_cast<BYTE>(v);
                break;
            }
        }
    }
    return h;
}

// The inverse of Make. Indices are read at depths up to 8, so a changed colour table does not
// affect the list; at 24 bits one channel is enough, as all three are equal.
std::vector<int> Values(HGLOBAL h) {
    Picture pic(h);
    std::vector<int> out;
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x)
            out.push_back(pic.bih.biBitCount <= 8 ? pic.Index(x, y) : pic.At(x, y).r);
    return out;
}

TEST(Resize, NearestNeighbourAtEveryDepth) {
    for (int bits : {1, 4, 8, 24}) {
        // The mask fits the test values to the depth: at 1 bit 3 and 9 become 1, and from 4 bits
        // up they stay as they are.
        const int m = bits == 1 ? 1 : 15;
        GlobalBlockPtr three(Make(3, 1, bits, {1 & m, 0, 3 & m}));
        GlobalBlockPtr six(StretchDIBToSize(three.get(), 6, 1));
        ASSERT_TRUE(six) << bits;
        EXPECT_EQ(Values(six.get()), (std::vector<int>{1 & m, 1 & m, 0, 0, 3 & m, 3 & m})) << bits;
        Picture pic(six.get());
        EXPECT_EQ(pic.bih.biSizeImage, 0u);
        // The block must end right after its single row, with no spare bytes.
        EXPECT_EQ(pic.block.size(), pic.BitsOffset() + pic.Stride());

        // Halving must keep columns 0, 2 and 4. The nines mark the columns to be dropped, and even
        // at 1 bit taking those would give 1, 1, 1 instead of 1, 0, 1.
        GlobalBlockPtr wide(Make(6, 1, bits, {1 & m, 9 & m, 0, 9 & m, 3 & m, 9 & m}));
        GlobalBlockPtr narrow(StretchDIBToSize(wide.get(), 3, 1));
        ASSERT_TRUE(narrow);
        EXPECT_EQ(Values(narrow.get()), (std::vector<int>{1 & m, 0, 3 & m})) << bits;
    }
    // The same rule vertically: each of the two rows is doubled and the order is kept.
    GlobalBlockPtr two(Make(1, 2, 8, {7, 9}));
    GlobalBlockPtr four(StretchDIBToSize(two.get(), 1, 4));
    EXPECT_EQ(Values(four.get()), (std::vector<int>{7, 7, 9, 9}));
    // An empty target size or a null source gives no block.
    EXPECT_EQ(StretchDIBToSize(two.get(), 0, 4), nullptr);
    EXPECT_EQ(StretchDIBToSize(nullptr, 4, 4), nullptr);
}

TEST(Resize, RefusesPicturesLargerThanTheirBlock) {
    GlobalBlockPtr dib(Make(4, 4, 24, std::vector<int>(16, 1)));
    {
        GlobalLockGuard lock(dib.get());
        // The block holds 4 rows of 12 bytes, 48 in all, while the header now claims 48,000.
        // Trusting the header would read far past the end.
        lock.as<BITMAPINFOHEADER>()->biHeight = 4000;
    }
    EXPECT_EQ(StretchDIBToSize(dib.get(), 8, 8), nullptr);
    // Fitting must refuse the picture as well; TRUE rules out the plain copy for pictures that
    // already fit.
    GlobalBlockPtr copy(dib.get() ? FitDibKeepAspect(dib.get(), 2, 2, TRUE) : nullptr);
    EXPECT_FALSE(copy);
}

TEST(Resize, FitKeepsAspect) {
    GlobalBlockPtr dib(Make(100, 50, 8, std::vector<int>(5000, 3)));
    // w and h are the box and force asks for enlarging too; ew and eh are the expected size. A 30
    // x 400 box is limited by its width, so 100 x 50 becomes 30 x 15. In a 1 x 1 box the height
    // would be half a pixel and must still come out as 1.
    struct Case {
        int w, h;
        BOOL force;
        int ew, eh;
    } cases[] = {{40, 40, FALSE, 40, 20},
                 {400, 400, TRUE, 400, 200},
                 {1, 1, FALSE, 1, 1},
                 {100, 50, FALSE, 100, 50},
                 {30, 400, FALSE, 30, 15}};
    for (const auto& c : cases) {
        GlobalBlockPtr fit(FitDibKeepAspect(dib.get(), c.w, c.h, c.force));
        ASSERT_TRUE(fit);
        const CSize s = GetDIBSize(fit.get());
        EXPECT_EQ(s.cx, c.ew);
        EXPECT_EQ(s.cy, c.eh);
    }
    // Small enough and not forced: a byte-identical copy of the whole block.
    GlobalBlockPtr copy(FitDibKeepAspect(dib.get(), 400, 400, FALSE));
    // Even an unchanged picture comes back in a block of its own, so source and result can be
    // freed independently.
    EXPECT_NE(copy.get(), dib.get());
    EXPECT_EQ(Picture(copy.get()).block, Picture(dib.get()).block);
    EXPECT_EQ(GetDIBSize(nullptr), CSize(0, 0));
}

TEST(Mirror, NewBlockReplacesHandle) {
    for (int bits : {1, 4, 8, 24}) {
        const int m = bits == 1 ? 1 : 15;
        std::vector<int> v = {1 & m, 2 & m, 3 & m, 0, 5 & m, 6 & m,
                              7 & m, 8 & m, 9 & m, 1, 0,     1 & m};
        // A raw handle is used because MirrorDIB takes its address and may put a different block
        // there; an owner object would still hold the old one.
        HGLOBAL h = Make(6, 2, bits, v);
        MirrorDIB(&h, FALSE);
        std::vector<int> mirrored;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x)
                mirrored.push_back(v[y * 6 + 5 - x]);
        EXPECT_EQ(Values(h), mirrored) << bits;
        Picture pic(h);
        if (bits <= 8) {
            // Make wrote 0x55 into the reserved bytes, so a zero shows they were cleared and not
            // copied.
            EXPECT_EQ(pic.Entry(1).rgbReserved, 0) << bits;
        }
        // Padding bits of the realigned rows are zero.
        if (bits == 1) {
            // Six 1-bit pixels fill the upper six bits of the byte; the lower two are padding.
            EXPECT_EQ(pic.RowPtr(0)[0] & 0x03, 0);
        }
        if (bits == 4) {
            // Six 4-bit pixels take three bytes, and the fourth pads the row to its stride.
            EXPECT_EQ(pic.RowPtr(0)[3], 0);
        }
        // TRUE swaps top and bottom. It acts on the picture already mirrored above, so the
        // expected list is mirrored with its two rows of six exchanged.
        MirrorDIB(&h, TRUE);
        std::vector<int> flipped(mirrored.begin() + 6, mirrored.end());
        flipped.insert(flipped.end(), mirrored.begin(), mirrored.begin() + 6);
        EXPECT_EQ(Values(h), flipped) << bits;
        // h now names the block left by the last mirror, the one this test has to free.
        GlobalFree(h);
    }
    HGLOBAL none = nullptr;
    MirrorDIB(&none, TRUE);
    EXPECT_EQ(none, nullptr);
}

TEST(Mirror, InPlaceKeepsPadding) {
    GlobalBlockPtr dib(Make(5, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    GlobalLockGuard lock(dib.get());
    auto* bih = lock.as<BITMAPINFOHEADER>();
    // The pixels follow the 40-byte header and 16 colours of 4 bytes; bits points at the bottom
    // row, with the top row 4 bytes on.
    BYTE* bits = lock.as<BYTE>() + 40 + 64;
    bits[3] = 0xAB;  // padding byte of the bottom row
    bits[2] |= 0x0C; // padding nibble after pixel 4
    // Both directions at once: the old bottom row 6 to 10 becomes the top row, reading 10 to 6.
    MirrorDIBBits(bih, bits, TRUE, TRUE);
    Picture pic(dib.get());
    const int expected[2][5] = {{10, 9, 8, 7, 6}, {5, 4, 3, 2, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pic.Index(x, y), expected[y][x]);
    // The bottom row moved to the top; its padding went with it untouched.
    EXPECT_EQ(bits[4 + 3], 0xAB);
    EXPECT_EQ(bits[4 + 2] & 0x0F, 0x0C);
}

TEST(DeviceHelpers, TiledStretchUsesTileSizesByRatio) {
    // The source-to-target width ratio picks the tile size: 100 to 1 gives 200, 50 to 1 gives 300
    // and 5 to 1 gives 400. A zero target width has no ratio and also gets 400.
    EXPECT_EQ(StretchTileSize(50, 40, 5000, 40), 200);
    EXPECT_EQ(StretchTileSize(100, 40, 5000, 40), 300);
    EXPECT_EQ(StretchTileSize(1000, 40, 5000, 40), 400);
    EXPECT_EQ(StretchTileSize(0, 40, 5000, 40), 400);

    CRecordingDC dc(64, 64);
    std::vector<BYTE> bits(static_cast<size_t>(DibRowBytes(5000, 24)) * 40, 0x80);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, 5000, 40, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    dc.Log().Clear();
    const int lines = StretchDIBitsTiled(&dc, 0, 0, 50, 40, 0, 0, 5000, 40, bits.data(), &info,
                                         DIB_RGB_COLORS, SRCCOPY);
    // Lines count once for a row of tiles, not once for each of its columns.
    EXPECT_EQ(lines, 40);
    int calls = 0;
    for (const auto& c : dc.Calls())
        if (c.rfind("StretchDIBits(", 0) == 0) ++calls;
    // 5,000 source columns in tiles of 200 make 25 calls, each covering 50 / 25 = 2 target
    // columns, as the first call shows.
    EXPECT_EQ(calls, 25);
    EXPECT_EQ(dc.Calls().front(), "StretchDIBits(0,0,2,40,0,0,200,40,0xCC0020)");
    EXPECT_EQ(StretchDIBitsTiled(&dc, 0, 0, 50, 40, 0, 0, 5000, 40, nullptr, &info, DIB_RGB_COLORS,
                                 SRCCOPY),
              0);
}

TEST(DeviceHelpers, TilesOutsideTheClipAreNotSent) {
    CRecordingDC dc(64, 64);
    dc.IntersectClipRect(0, 0, 10, 10);
    std::vector<BYTE> bits(static_cast<size_t>(DibRowBytes(1000, 24)) * 1000, 0x80);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, 1000, 1000, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    dc.Log().Clear();
    // 400-pixel tiles: 3 x 3, of which only the top-left lies in the clip.
    const int lines = StretchDIBitsTiled(&dc, 0, 0, 600, 600, 0, 0, 1000, 1000, bits.data(), &info,
                                         DIB_RGB_COLORS, SRCCOPY);
    // 334 is 1000 / 3 rounded up. The total of 1002 covers all three rows of tiles although one
    // call is made, so skipped tiles count as done and clipping does not look like a failure.
    EXPECT_EQ(lines, 3 * 334);
    int calls = 0;
    for (const auto& c : dc.Calls())
        if (c.rfind("StretchDIBits(", 0) == 0) ++calls;
    EXPECT_EQ(calls, 1);
}

TEST(DeviceHelpers, DibSection24) {
    BITMAPINFO info;
    void* bits = nullptr;
    // A negative width is taken by its size, so the header and the bitmap both report 100.
    HBITMAP h = CreateDIBSection24(nullptr, -100, 20, &info, &bits);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(bits, nullptr);
    EXPECT_EQ(info.bmiHeader.biWidth, 100);
    EXPECT_EQ(info.bmiHeader.biHeight, 20);
    EXPECT_EQ(info.bmiHeader.biBitCount, 24);
    BITMAP bm{};
    GetObject(h, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 100);
    DeleteObject(h);

    CBitmap bitmap;
    ASSERT_TRUE(CreateDIBSection24Into(&bitmap, nullptr, 4, 4, &info, &bits));
    HGDIOBJ first = bitmap.GetSafeHandle();
    ASSERT_TRUE(CreateDIBSection24Into(&bitmap, nullptr, 8, 8, &info, &bits));
    // Creating into a CBitmap that already holds a section replaces it; first is kept just for
    // this comparison.
    EXPECT_NE(bitmap.GetSafeHandle(), first);
    EXPECT_FALSE(CreateDIBSection24Into(&bitmap, nullptr, 0, 8, &info, &bits));
    bitmap.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 8) << "a failed creation leaves the object as it was";
    HBITMAP ex = CreateDIBSection24Ex(nullptr, 3, 3);
    EXPECT_NE(ex, nullptr);
    DeleteObject(ex);
}

TEST(DeviceHelpers, PolyDrawReplaysClosedFigures) {
    CRecordingDC dc(32, 32);
    const POINT pts[] = {{1, 1}, {10, 1}, {10, 10}, {20, 20}, {21, 21}, {22, 20}, {23, 23}};
    const BYTE types[] = {PT_MOVETO,   PT_LINETO,   PT_LINETO | PT_CLOSEFIGURE,  PT_MOVETO,
                          PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE};
    dc.Log().Clear();
    EXPECT_TRUE(PolyDrawCompat(&dc, pts, types, 7));
    const std::vector<std::string> expected = {
        "MoveTo(1,1)",  "LineTo(10,1)",  "LineTo(10,10)",
        "LineTo(1,1)",  "MoveTo(20,20)", "PolyBezierTo(3:(21,21)(22,20)(23,23))",
        "LineTo(20,20)"};
    ASSERT_EQ(dc.Calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // The Bezier entry is matched by its name alone, the other entries in full.
        if (expected[i].rfind("PolyBezierTo", 0) == 0) {
            EXPECT_EQ(dc.Calls()[i].rfind("PolyBezierTo", 0), 0u);
        } else {
            EXPECT_EQ(dc.Calls()[i], expected[i]);
        }
    }
    // No points is a success, not an error.
    EXPECT_TRUE(PolyDrawCompat(&dc, pts, types, 0));

    // Inside a path bracket the figures are closed, not drawn back to.
    dc.Log().Clear();
    dc.BeginPath();
    EXPECT_TRUE(PolyDrawCompat(&dc, pts, types, 7));
    dc.EndPath();
    EXPECT_EQ(dc.Log().Find("LineTo(1,1)"), -1);
    EXPECT_EQ(dc.Log().Find("LineTo(20,20)"), -1);
    ASSERT_NE(dc.Log().Find("CloseFigure"), -1);
    // The search starts after the Bezier entry, so it finds the second figure's close and not the
    // first one's.
    EXPECT_NE(dc.Log().Find("CloseFigure", dc.Log().Find("PolyBezierTo") + 1), -1);
    std::vector<POINT> got(16);
    std::vector<BYTE> gotTypes(16);
    const int n = dc.GetPath(got.data(), gotTypes.data(), 16);
    // Closing adds no points: the path holds the seven that went in, with the close flags on the
    // same two.
    ASSERT_EQ(n, 7);
    EXPECT_EQ(gotTypes[2], PT_LINETO | PT_CLOSEFIGURE);
    EXPECT_EQ(gotTypes[6], PT_BEZIERTO | PT_CLOSEFIGURE);
}

TEST(DeviceHelpers, TransparentColourLeavesTargetVisible) {
    COwnedImageDC target(8, 4, 96, RGB(0, 0, 255));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&target, 2, 1));
    {
        CDC mem;
        mem.CreateCompatibleDC(&target);
        CBitmap* old = mem.SelectObject(&bitmap);
        mem.SetPixel(0, 0, RGB(255, 0, 255));
        mem.SetPixel(1, 0, RGB(0, 200, 0));
        // GDI lets a bitmap be selected into one memory DC at a time, so it is taken out before
        // DrawTransparentBitmap uses it.
        mem.SelectObject(old);
    }
    DrawTransparentBitmap(&target, CRect(0, 0, 8, 4), &bitmap, RGB(255, 0, 255), nullptr);
    // The 2 x 1 bitmap is stretched to 8 x 4, so each source pixel covers a 4 x 4 square. (1,1)
    // falls in the magenta one and keeps the blue target; (6,2) falls in the green one.
    EXPECT_EQ(target.GetPixel(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(6, 2), RGB(0, 200, 0));
}

TEST(DeviceHelpers, StretchThroughBitmap) {
    GlobalBlockPtr dib(Make(2, 1, 24, {0x20, 0xE0}));
    GlobalBlockPtr big(StretchDibThroughBitmap(dib.get(), nullptr, 4, 2));
    ASSERT_TRUE(big);
    Picture pic(big.get());
    EXPECT_EQ(pic.Width(), 4);
    EXPECT_EQ(pic.Height(), 2);
    // The outer columns must hold the exact source greys, with no blending, and both rows repeat
    // the single source row.
    EXPECT_EQ(pic.At(0, 1), (Rgb{0x20, 0x20, 0x20}));
    EXPECT_EQ(pic.At(3, 0), (Rgb{0xE0, 0xE0, 0xE0}));
    GlobalBlockPtr pal(Make(2, 1, 8, {10, 200}));
    GlobalBlockPtr palBig(StretchDibThroughBitmap(pal.get(), nullptr, 4, 1));
    ASSERT_TRUE(palBig);
    // The colour is compared rather than the index: Make's 8-bit table maps index 200 to grey 200.
    EXPECT_EQ(Picture(palBig.get()).At(3, 0).r, 200);
    EXPECT_EQ(StretchDibThroughBitmap(nullptr, nullptr, 4, 1), nullptr);
}

} // namespace
