/*
 * Exercises CVRNBitmap, a picture wrapped around a CDib that adds a 12-byte prefix to the stored
 * record, an opacity, a pixel mask, a coordinate mapping and turned or mapped copies. Most tests
 * paint known colours, run one operation and read pixels back through PixelOf, which ignores the
 * mask. Pictures are addressed from the top left, although rows are stored bottom-up as blue,
 * green, red. The last large test compares the fast copying paths with the pixel-by-pixel one,
 * using a mask of ones to force the slow path.
 */
#include <gtest/gtest.h>

#include "images/support/PictureTest.h"
#include "objects/pictures/VRNBitmap.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/ui/dialogs/ScriptedResponder.h"

using namespace picture_test;

namespace {

std::vector<BYTE> Store(CVRNBitmap& bm) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        bm.Serialize(ar);
        // Closing flushes the archive's buffer, so the length read below covers the whole record.
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

bool Load(CVRNBitmap& bm, const std::vector<BYTE>& bytes) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // Catches the common base class, so archive errors and user exceptions both count as a failed
    // load.
    try {
        bm.Serialize(ar);
    } catch (CException&) {
        return false;
    }
    return true;
}

// Gives red, green, blue. A failed read marks the test as failed but still returns a colour.
Rgb PixelOf(const CVRNBitmap& bm, int x, int y) {
    BYTE p[4];
    EXPECT_TRUE(bm.GetPixel(p, x, y, FALSE));
    return {p[0], p[1], p[2]};
}

// Makes the colour tell the position: pixel (2, 1) becomes (20, 10, 7), so a swapped or shifted
// copy shows.
void Fill(CVRNBitmap& bm) {
    const CSize s = bm.GetSize();
    for (int y = 0; y < s.cy; ++y)
        for (int x = 0; x < s.cx; ++x) {
            const BYTE c[3] = {static_cast<BYTE>(x * 10), static_cast<BYTE>(y * 10), 7};
            bm.SetPixel(c, x, y);
        }
}

TEST(VRNBitmap, RecordPrefixIsTwelveBytes) {
    CVRNBitmap bm;
    ASSERT_TRUE(bm.Create(CSize(3, 2)));
    Fill(bm);
    auto bytes = Store(bm);
    DWORD count;
    int32_t w, h;
    std::memcpy(&count, &bytes[0], 4);
    std::memcpy(&w, &bytes[4], 4);
    std::memcpy(&h, &bytes[8], 4);
    // The first field counts pixels, 3 * 2, not bytes.
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bytes[12], 'B');
    // Prefix, 54 bytes of headers, then two rows of 9 bytes padded to 12.
    EXPECT_EQ(bytes.size(), 12u + 54 + 12 * 2);

    CVRNBitmap back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(back.GetSize(), CSize(3, 2));
    EXPECT_EQ(PixelOf(back, 2, 1), (Rgb{20, 10, 7}));

    CVRNBitmap empty;
    auto none = Store(empty);
    EXPECT_EQ(none.size(), 12u + 14);
    // Loads into a bitmap that already holds a picture, which must be gone afterwards.
    ASSERT_TRUE(Load(back, none));
    EXPECT_EQ(back.GetSize(), CSize(0, 0));
    EXPECT_EQ(back.GetDib(), nullptr);
}

TEST(VRNBitmap, ARecordComesBackAsItWasStored) {
    CVRNBitmap bm;
    ASSERT_TRUE(bm.Create(CSize(3, 2)));
    auto bytes = Store(bm);
    // A prefix that disagrees with its bitmap is kept as read and written
    // back unchanged; what is drawn and read is what the bitmap holds.
    for (auto [at, value] : {std::pair<size_t, BYTE>{4, 90}, {8, 90}, {0, 99}}) {
        auto b = bytes;
        // Changes the low byte alone, which turns the width 3 into 90, for example.
        b[at] = value;
        CVRNBitmap lie;
        ASSERT_TRUE(Load(lie, b));
        EXPECT_EQ(lie.GetSize(), CSize(3, 2)) << at;
        ASSERT_NE(lie.GetDib(), nullptr);
        BYTE p[4];
        // Lies outside the 3 by 2 pixels that exist, so a size taken from the prefix must not let
        // this read through.
        EXPECT_FALSE(lie.GetPixel(p, 50, 50, FALSE));
        EXPECT_TRUE(lie.GetPixel(p, 2, 1, FALSE));
        EXPECT_EQ(Store(lie), b) << at;
    }
}

TEST(VRNBitmap, OtherDepthsStayUntilAPixelIsWritten) {
    CDib dib;
    ASSERT_TRUE(dib.LoadFile(Fixture("bmp8.bmp")));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Writes the prefix by hand so that an 8-bit bitmap can follow it.
        ar << DWORD(23 * 15) << int32_t(23) << int32_t(15);
        dib.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> stored(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(stored.data(), static_cast<UINT>(stored.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CVRNBitmap bm;
    bm.Serialize(ar);
    ASSERT_EQ(bm.GetSize(), CSize(23, 15));
    // Read as stored: 8 bits, and written back byte for byte.
    EXPECT_EQ(bm.GetDib()->GetHeader()->biBitCount, 8);
    EXPECT_EQ(Store(bm), stored);
    Ppm ref;
    ASSERT_TRUE(ref.Load(Fixture("bmp8.ref.ppm")));
    // Reading looks the colour up in the palette and leaves the picture at 8 bits.
    EXPECT_EQ(PixelOf(bm, 11, 7), ref.At(11, 7));
    // Turned copies read it at its depth.
    auto turned = bm.CreateQuarterTurn(RECT{}, 90);
    ASSERT_TRUE(turned);
    // A quarter turn moves (x, y) to (height - 1 - y, x), so (11, 7) goes to (7, 11).
    EXPECT_EQ(PixelOf(*turned, 15 - 1 - 7, 11), ref.At(11, 7));
    // Editing widens it to 24 bits, keeping every pixel.
    const BYTE red[3] = {255, 0, 0};
    // An arbitrary colour need not be in the palette, which is why writing first widens the
    // picture.
    ASSERT_TRUE(bm.SetPixel(red, 0, 0));
    EXPECT_EQ(bm.GetDib()->GetHeader()->biBitCount, 24);
    EXPECT_EQ(PixelOf(bm, 11, 7), ref.At(11, 7));
    EXPECT_EQ(PixelOf(bm, 0, 0), (Rgb{255, 0, 0}));
}

TEST(VRNBitmap, CreateAndCopyFailures) {
    CVRNBitmap bm;
    EXPECT_FALSE(bm.Create(CSize(0, 5)));
    EXPECT_EQ(bm.GetSize(), CSize(0, 0));
    EXPECT_FALSE(bm.Create(CSize(5, -1)));
    // 70000 * 70000 is 4.9 billion pixels, more than 32 bits can count, and must be refused rather
    // than wrap to a small size.
    EXPECT_FALSE(bm.Create(CSize(70000, 70000)));
    EXPECT_EQ(bm.GetSize(), CSize(0, 0));
    EXPECT_EQ(bm.GetDib(), nullptr);

    CVRNBitmap empty, target;
    EXPECT_FALSE(target.Copy(nullptr, FALSE));
    EXPECT_FALSE(target.Copy(&empty, FALSE)) << "a size-0 source cannot be created";
    // Copying onto itself succeeds even though the target is still empty, where another empty
    // source is refused.
    EXPECT_TRUE(target.Copy(&target, FALSE));
    EXPECT_FALSE(target.CopyFromDib(nullptr));
    CDib none;
    EXPECT_FALSE(target.CopyFromDib(&none));
}

TEST(VRNBitmap, PixelsAndOpacity) {
    CVRNBitmap bm;
    ASSERT_TRUE(bm.Create(CSize(4, 3)));
    const BYTE red[3] = {255, 0, 0};
    EXPECT_TRUE(bm.SetPixel(red, 1, 0));
    // Stored blue, green, red in the top row (the last in memory).
    const BYTE* row = bm.GetDib()->GetBits() + 2 * DibRowBytes(4, 24);
    EXPECT_EQ(row[3], 0);
    EXPECT_EQ(row[4], 0);
    EXPECT_EQ(row[5], 255);

    BYTE out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(bm.GetPixel(out, 4, 0, FALSE));
    // A read outside the picture clears all four bytes, so the caller never sees the old nines.
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
    EXPECT_FALSE(bm.SetPixel(red, -1, 0));
    EXPECT_FALSE(bm.PutPixel(red, 0, 3)) << "kept inside even when the caller is wrong";

    bm.SetOpacity(50);
    const BYTE blue[3] = {0, 0, 200};
    bm.SetPixel(blue, 1, 0); // over red 255: a = 128, b = 128
    // With weights of 128 in 256, red is 255 * 128 / 256 = 127 and blue 200 * 128 / 256 = 100,
    // both truncated.
    EXPECT_EQ(PixelOf(bm, 1, 0), (Rgb{127, 0, 100}));
    EXPECT_EQ(bm.GetPixelCount(), 12u);
}

TEST(VRNBitmap, MaskExcludesPixels) {
    CVRNBitmap bm, copy;
    ASSERT_TRUE(bm.Create(CSize(3, 2)));
    // Gives one byte for each pixel, row by row from the top, all set to 1; a zero shuts its pixel
    // out.
    bm.AllocMask();
    ASSERT_NE(bm.GetMask(), nullptr);
    EXPECT_EQ(bm.GetMaskSize(), 6);
    bm.GetMask()[1] = 0; // (1, 0)
    const BYTE c[3] = {1, 2, 3};
    // The mask blocks the write, and the call reports it as it does a position outside the
    // picture.
    EXPECT_FALSE(bm.SetPixel(c, 1, 0));
    EXPECT_TRUE(bm.SetPixel(c, 2, 0));
    BYTE out[4] = {7, 7, 7, 7};
    EXPECT_FALSE(bm.GetPixel(out, 1, 0, TRUE));
    EXPECT_EQ(out[0], 7) << "a masked read leaves the value untouched";
    EXPECT_TRUE(bm.GetPixel(out, 1, 0, FALSE));
    // The rectangle is clipped to the picture, and filling respects the mask, so (1, 0) stays
    // black.
    bm.FillRect(c, -5, -5, 100, 100, nullptr);
    EXPECT_EQ(PixelOf(bm, 1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelOf(bm, 0, 1), (Rgb{1, 2, 3}));

    ASSERT_TRUE(copy.Copy(&bm, TRUE));
    ASSERT_NE(copy.GetMask(), nullptr);
    EXPECT_EQ(copy.GetMask()[1], 0);
    EXPECT_EQ(copy.GetMask()[2], 1);
    CVRNBitmap plain;
    // Without the flag the pixels are copied but the mask is not.
    ASSERT_TRUE(plain.Copy(&bm, FALSE));
    EXPECT_EQ(plain.GetMask(), nullptr);
    // A new size drops a mask that no longer fits.
    ASSERT_TRUE(copy.Create(CSize(30, 30)));
    EXPECT_EQ(copy.GetMask(), nullptr);
    EXPECT_TRUE(copy.SetPixel(c, 29, 29));
}

TEST(VRNBitmap, FillRectWithRegionRelativeToItsCorner) {
    CVRNBitmap bm;
    ASSERT_TRUE(bm.Create(CSize(6, 6)));
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 2, 2);
    const BYTE c[3] = {50, 60, 70};
    // The region's origin is put at the corner (3, 3), so its 2 by 2 area covers pixels 3 and 4.
    // Taken in picture coordinates it would not meet the rectangle at all.
    bm.FillRect(c, 3, 3, 3, 3, &rgn);
    EXPECT_EQ(PixelOf(bm, 3, 3), (Rgb{50, 60, 70}));
    EXPECT_EQ(PixelOf(bm, 4, 4), (Rgb{50, 60, 70}));
    EXPECT_EQ(PixelOf(bm, 5, 5), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelOf(bm, 2, 2), (Rgb{0, 0, 0}));
    // These two rectangles miss the picture on the right and on the left, and clipping must leave
    // nothing to write.
    bm.FillRect(c, 6, 0, 3, 3, nullptr); // wholly outside
    bm.FillRect(c, -4, 0, 3, 3, nullptr);
}

TEST(VRNBitmap, QuarterTurnsEqualImageMagick) {
    CDib dib;
    ASSERT_TRUE(dib.LoadFile(Fixture("bmp24.bmp")));
    CVRNBitmap bm;
    ASSERT_TRUE(bm.CopyFromDib(&dib));
    for (int angle : {90, 180, 270}) {
        // The rectangle does not set the size of the result; the whole picture is turned, with
        // width and height swapped for 90 and 270.
        auto turned = bm.CreateQuarterTurn(RECT{0, 0, 10, 10}, angle);
        ASSERT_TRUE(turned);
        Ppm ref;
        ASSERT_TRUE(ref.Load(Fixture("rot" + std::to_string(angle) + ".ppm")));
        ASSERT_EQ(turned->GetSize(), CSize(ref.width, ref.height)) << angle;
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x)
                ASSERT_EQ(PixelOf(*turned, x, y), ref.At(x, y)) << angle << ": " << x << "," << y;
    }
    CVRNBitmap small;
    ASSERT_TRUE(small.Create(CSize(4, 2)));
    Fill(small);
    auto t = small.CreateQuarterTurn(RECT{}, 90);
    ASSERT_EQ(t->GetSize(), CSize(2, 4));
    // The turn is clockwise: the top left pixel of a 4 by 2 picture becomes the top right of a 2
    // by 4 one.
    EXPECT_EQ(PixelOf(*t, 1, 0), PixelOf(small, 0, 0));
    // Angles that are not quarter turns give no picture here; CreateRotated handles those.
    EXPECT_FALSE(small.CreateQuarterTurn(RECT{}, 45));
    CVRNBitmap empty;
    EXPECT_FALSE(empty.CreateQuarterTurn(RECT{}, 90));
}

TEST(VRNBitmap, MaskedPixelsStayWhiteInQuarterTurn) {
    CVRNBitmap bm;
    ASSERT_TRUE(bm.Create(CSize(2, 1)));
    bm.AllocMask();
    bm.GetMask()[0] = 0;
    auto t = bm.CreateQuarterTurn(RECT{}, 180);
    // The half turn sends (0, 0) to (1, 0). The masked source pixel is left out there and shows
    // white, while its unmasked neighbour stays black.
    EXPECT_EQ(PixelOf(*t, 1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(*t, 0, 0), (Rgb{0, 0, 0}));
}

TEST(VRNBitmap, RotatedCopy) {
    CVRNBitmap bm;
    ASSERT_TRUE(bm.Create(CSize(6, 4)));
    Fill(bm);
    // An angle of 0 works without a background colour and must reproduce each pixel.
    auto same = bm.CreateRotated(RECT{0, 0, 6, 4}, 0, nullptr, TRUE);
    ASSERT_TRUE(same);
    ASSERT_EQ(same->GetSize(), CSize(6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PixelOf(*same, x, y), PixelOf(bm, x, y));

    const BYTE white[3] = {255, 255, 255};
    auto turned = bm.CreateRotated(RECT{0, 0, 6, 4}, 45, white, TRUE);
    ASSERT_TRUE(turned);
    EXPECT_GE(turned->GetSize().cx, 6);
    // Turned by 45 degrees, a 6 by 4 picture spans about 7 pixels each way, so the result has to
    // grow to hold it.
    EXPECT_GT(turned->GetSize().cy, 4);
    EXPECT_EQ(PixelOf(*turned, 0, 0), (Rgb{255, 255, 255})) << "corners get the background";
    EXPECT_FALSE(bm.CreateRotated(RECT{0, 0, 0, 4}, 0, white, TRUE));
    // In 0.1 mm at the screen's 96 DPI: 6 pixels are 15 units.
    auto mm = bm.CreateRotated(RECT{0, 0, 15, 10}, 0, white, FALSE);
    ASSERT_TRUE(mm);
    // 15 units are 1.5 mm, or 5.67 pixels, and 10 units are 3.78, so truncation would give 5 by 3
    // instead.
    EXPECT_EQ(mm->GetSize(), CSize(6, 4));
}

TEST(VRNBitmap, MappedIntoQuadrilateral) {
    CVRNBitmap bm;
    ASSERT_TRUE(bm.Create(CSize(6, 4)));
    Fill(bm);
    // Target units twice the pixels; the quadrilateral is the target itself.
    const RECT target{10, 20, 22, 28};
    // Corners run clockwise from the one that takes the picture's top left, unlike those of a
    // CRectRotor.
    const POINT upright[4] = {{10, 20}, {22, 20}, {22, 28}, {10, 28}};
    auto copy = bm.CreateMapped(target, upright);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetSize(), CSize(6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PixelOf(*copy, x, y), PixelOf(bm, x, y));
    // Left and right swapped: a mirror.
    const POINT mirrored[4] = {{22, 20}, {10, 20}, {10, 28}, {22, 28}};
    auto mirror = bm.CreateMapped(target, mirrored);
    ASSERT_TRUE(mirror);
    // The exact mirror image: the corners close the edge pixels.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PixelOf(*mirror, x, y), PixelOf(bm, 5 - x, y));
    // A quadrilateral from a damaged document is held to the picture, not
    // stepped across two billion units.
    const POINT huge[4] = {{-2000000000, 0}, {2000000000, 0}, {2000000000, 9}, {-2000000000, 9}};
    auto held = bm.CreateMapped(target, huge);
    ASSERT_TRUE(held);
    // The result takes the picture's own size, whatever the quadrilateral spans.
    EXPECT_EQ(held->GetSize(), CSize(6, 4));
    // A target without width would leave no scale between units and pixels, so no copy is made.
    EXPECT_FALSE(bm.CreateMapped(RECT{0, 0, 0, 5}, upright));
}

// The whole-row copies of plain 24-bit pictures against the pixel-by-pixel
// path, which a mask of ones forces on the same picture: the same pixels for
// padded and unpadded rows, bands and runs cut short, mirrors, and lines
// stepping along either axis in either direction. Each result is built into
// a bitmap that already holds another picture of that size.
TEST(VRNBitmap, RowCopiesEqualThePixelByPixelPath) {
    // In the pictures compared below each pixel gets its own colour, because x * 7919 + y * 104729
    // does not repeat or outgrow 24 bits at these sizes. A pixel taken from the wrong place
    // therefore cannot match by chance.
    auto make = [](int w, int h, bool masked) {
        auto bm = std::make_unique<CVRNBitmap>();
        EXPECT_TRUE(bm->Create(CSize(w, h)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned v = static_cast<unsigned>(x * 7919 + y * 104729);
                const BYTE c[3] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8),
                                   static_cast<BYTE>(v >> 16)};
                bm->SetPixel(c, x, y);
            }
        // The mask comes after painting and shuts nothing out; it only changes which path the copy
        // takes.
        if (masked) bm->AllocMask();
        return bm;
    };
    // The size is asserted first because the loops read both pictures at the same positions. A
    // failure ends this lambda, not the whole test.
    auto expectSame = [](const CVRNBitmap& fast, const CVRNBitmap& slow, const std::string& what) {
        ASSERT_EQ(fast.GetSize(), slow.GetSize()) << what;
        for (int y = 0; y < slow.GetSize().cy; ++y)
            for (int x = 0; x < slow.GetSize().cx; ++x)
                ASSERT_EQ(PixelOf(fast, x, y), PixelOf(slow, x, y))
                    << what << " at " << x << "," << y;
    };
    // Widths with and without row padding; more columns than a band of out
    // rows and row counts that leave a short run and a short group of four.
    const CSize sizes[] = {{1, 1}, {4, 4}, {5, 3}, {9, 8}, {6, 17}, {600, 9}, {601, 13}, {602, 12}};
    for (const CSize size : sizes) {
        auto plain = make(size.cx, size.cy, false);
        auto masked = make(size.cx, size.cy, true);
        const std::string name = std::to_string(size.cx) + "x" + std::to_string(size.cy);
        for (int angle : {90, 180, 270}) {
            CVRNBitmap fast, slow;
            // The stale picture already has the result's size, swapped for 90 and 270. Pixels the
            // fast path fails to write keep old colours and differ from the slow result, which
            // starts empty.
            auto stale =
                make(angle == 180 ? size.cx : size.cy, angle == 180 ? size.cy : size.cx, false);
            ASSERT_TRUE(fast.Copy(stale.get(), FALSE));
            ASSERT_TRUE(plain->QuarterTurnInto(fast, RECT{}, angle));
            ASSERT_TRUE(masked->QuarterTurnInto(slow, RECT{}, angle));
            expectSame(fast, slow, name + " turned " + std::to_string(angle));
        }
        // Ten units for each pixel let the slanted corners fall between pixel positions.
        const LONG w = size.cx * 10, h = size.cy * 10;
        const RECT target{0, 0, w, h};
        struct Quad {
            const char* name;
            POINT corners[4];
        };
        const Quad quads[] = {
            {"upright", {{0, 0}, {w, 0}, {w, h}, {0, h}}},
            {"mirrored", {{w, 0}, {0, 0}, {0, h}, {w, h}}},
            {"flipped", {{0, h}, {w, h}, {w, 0}, {0, 0}}},
            {"turned", {{0, h * 4 / 10}, {w * 7 / 10, 0}, {w, h * 6 / 10}, {w * 3 / 10, h}}},
            {"steep", {{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}}},
            {"backwards", {{w, h * 6 / 10}, {w * 3 / 10, h}, {0, h * 4 / 10}, {w * 7 / 10, 0}}},
            {"point", {{w / 2, h / 2}, {w / 2, h / 2}, {w / 2, h / 2}, {w / 2, h / 2}}},
        };
        // The slanted shapes make lines step mainly along x or mainly along y. The backwards one
        // exchanges the opposite corners of the turned one, so its lines run the other way, and
        // the point has edges of no length.
        for (const Quad& q : quads) {
            CVRNBitmap fast, slow;
            auto stale = make(size.cx, size.cy, false);
            ASSERT_TRUE(fast.Copy(stale.get(), FALSE));
            ASSERT_TRUE(plain->MappedInto(fast, target, q.corners));
            // Starts from an empty bitmap, so agreement also shows that the fast path clears what
            // the quadrilateral does not cover.
            ASSERT_TRUE(masked->MappedInto(slow, target, q.corners));
            expectSame(fast, slow, name + " " + q.name);
        }
    }
}

TEST(VRNBitmap, Mapping) {
    CVRNBitmap bm;
    // Sets the two scales and then the origin: x maps to (15 - 10) * 0.5 = 2.5, cut to 2, and y to
    // (0 + 4) * 2 = 8.
    bm.SetMapping(0.5, 2.0, 10, -4);
    POINT p;
    bm.MapPoint(&p, POINT{15, 0});
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 8);
    bm.MapPoint(&p, POINT{7, -5});
    // (7 - 10) * 0.5 is -1.5 and is cut toward zero to -1, not down to -2.
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, -2);
}

} // namespace
