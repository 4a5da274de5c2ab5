/*
 * Exercises CDib, a device-independent bitmap that is read from files, stored as a bitmap-file
 * record in an archive, converted, cropped, packed into global memory and drawn. Store and Load
 * carry records between a CDib and plain byte vectors, which lets the tests compare them byte for
 * byte or damage chosen header fields. The fixture swaps in a recording responder for message
 * boxes, so a failed load can be checked for both its result and the text it shows. Several tests
 * build header, colour table and pixels by hand in one block and attach it. Fixture pictures have
 * reference images that give the expected colours.
 */
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <cstdio>

#include "images/support/PictureTest.h"
#include "objects/pictures/Dib.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/lumora/LumoraResources.h"

using namespace picture_test;

namespace {

// What a picture that cannot be read is told with.
constexpr const char* kUnreadable = "画像を読み込めません。";
// The second part of a failure text depends on the cause: this one is for data that ends too
// early, the next for header fields that make no sense.
constexpr const char* kCutShort = "ファイルが途中で切れています。";
constexpr const char* kNotABitmap = "ビットマップの形式ではないか、壊れています。";

// Message boxes of failed loads go to a recording responder.
class DibTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto responder = std::make_unique<ScriptedResponder>();
        // Takes the plain pointer before the move below hands ownership away; the tests read the
        // recorded boxes through it.
        m_responder = responder.get();
        m_previous = SetModalResponder(std::move(responder));
    }
    // Puts back the responder that was active before the test, so m_responder must not be used
    // after this point.
    void TearDown() override { SetModalResponder(std::move(m_previous)); }
    // The boxes' texts come from the program's string table.
    ScopedResourceModule m_lumora{LumoraResourceModule()};
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& s : m_responder->Shown())
            out.push_back(s.text);
        return out;
    }
    // Not owned: it points at the responder installed by SetUp.
    ScriptedResponder* m_responder = nullptr;
    std::unique_ptr<ModalResponder> m_previous;
};

// Takes a non-const CDib because the one Serialize method both stores and loads.
std::vector<BYTE> Store(CDib& dib) {
    CMemFile file;
    {
        // The archive buffers its output, so it is closed before the file's length is read;
        // otherwise the tail of the record could be missing.
        CArchive ar(&file, CArchive::store);
        dib.Serialize(ar);
        ar.Close();
    }
    const auto size = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> bytes(size);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(size));
    return bytes;
}

// Loads a record; false when the load was abandoned.
bool Load(CDib& dib, const std::vector<BYTE>& bytes) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // Catches the user exception of an abandoned load and no other kind, so an unexpected
    // exception still fails the test.
    try {
        dib.Serialize(ar);
    } catch (CUserException&) {
        return false;
    }
    return true;
}

TEST_F(DibTest, EmptyRecordIsFourteenBytes) {
    CDib dib;
    auto bytes = Store(dib);
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    DWORD total, offset;
    // Copied out with memcpy because the field starts at byte 2, where a DWORD is not aligned.
    std::memcpy(&total, &bytes[2], 4);
    std::memcpy(&offset, &bytes[10], 4);
    // Both fields say 54, the 14-byte file header plus a 40-byte info header, although no info
    // header follows. Loading must accept this and give a CDib without a header.
    EXPECT_EQ(total, 54u);
    EXPECT_EQ(offset, 54u);
    CDib back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(back.GetHeader(), nullptr);
    EXPECT_EQ(back.GetSize(), CSize(0, 0));
}

TEST_F(DibTest, StrideAndImageSize) {
    struct Case {
        int w, h, bits, stride;
        DWORD image;
    } cases[] = {{3, 2, 1, 4, 8},   {33, 1, 1, 8, 8},   {5, 3, 4, 4, 12},   {5, 2, 8, 8, 16},
                 {3, 2, 16, 8, 16}, {3, 2, 24, 12, 24}, {3, 2, 32, 12, 24}, {1, 1, 2, 0, 0}};
    // Rows are padded to four bytes: 33 pixels of 1 bit need 5 bytes and take 8, and 3 pixels of
    // 24 bits need 9 and take 12. The unsupported depth of 2 gives zero for both values.
    for (const auto& c : cases) {
        CDibRowLayout layout;
        layout.Init(c.w, c.h, c.bits);
        EXPECT_EQ(layout.GetStride(), c.stride) << c.w << "x" << c.h << "x" << c.bits;
        EXPECT_EQ(layout.GetImageSize(), c.image);
    }
    CDibRowLayout l;
    l.Init(3, 2, 24);
    BYTE bits[24];
    // In a bottom-up picture the top row of two is second in memory, hence 12 bytes for the row
    // and 2 * 3 for the pixel.
    EXPECT_EQ(l.GetPixelPtr(bits, 2, 0, true), bits + 12 + 6);
    EXPECT_EQ(l.GetPixelPtr(bits, 2, 0, false), bits + 6);
    l.Init(10, 2, 4);
    // At 4 bits two pixels share a byte, so x = 5 lies in byte 5 / 2 = 2 of the row; the pointer
    // alone does not tell which half.
    EXPECT_EQ(l.GetPixelPtr(bits, 5, 1, false), bits + 8 + 2);
}

TEST_F(DibTest, ColourCountsByDepth) {
    struct Case {
        int bits;
        DWORD compression, used;
        int count;
    } cases[] = {{1, BI_RGB, 0, 2},        {4, BI_RGB, 0, 16}, {8, BI_RGB, 0, 256},
                 {8, BI_RGB, 7, 7},        {16, BI_RGB, 0, 0}, {16, BI_BITFIELDS, 0, 3},
                 {32, BI_BITFIELDS, 0, 3}, {24, BI_RGB, 0, 0}, {24, BI_RGB, 5, 5}};
    // A nonzero used count replaces the default of the depth, and the three bit-field masks count
    // as three table entries because they take the same room before the pixels.
    for (const auto& c : cases) {
        // Leaves room for the largest table, 256 entries of 4 bytes, and for the pixels of a 4 by
        // 2 picture at 32 bits.
        auto* block = new BYTE[40 + 1024 + 64]();
        auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(block);
        *bih = BITMAPINFOHEADER{40, 4, 2,      1, static_cast<WORD>(c.bits), c.compression, 0,
                                0,  0, c.used, 0};
        CDib dib;
        // With no separate bits pointer the pixels are taken to follow the table directly, as the
        // GetBits check below confirms.
        dib.Attach(bih, TRUE, nullptr);
        EXPECT_EQ(dib.GetColorCount(), c.count) << c.bits;
        EXPECT_EQ(dib.GetColorTable() != nullptr, c.count != 0);
        EXPECT_EQ(DibNumColors(bih), c.count);
        EXPECT_EQ(dib.GetBits(), block + 40 + 4 * c.count);
    }
}

TEST_F(DibTest, RecordRoundTripsAndOpensInIdentify) {
    CDib dib;
    ASSERT_TRUE(dib.LoadFile(Fixture("bmp8.bmp")));
    EXPECT_EQ(dib.GetSize(), CSize(23, 15));
    auto bytes = Store(dib);
    DWORD total;
    std::memcpy(&total, &bytes[2], 4);
    EXPECT_EQ(total, bytes.size());
    // The record is 14 + 40 bytes of headers, 4 bytes for each colour and then the rows, with
    // nothing between or after them.
    EXPECT_EQ(bytes.size(), 54u + 4 * dib.GetColorCount() + dib.GetImageSize());

    CDib back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(back.GetSize(), dib.GetSize());
    EXPECT_EQ(Store(back), bytes);

    // The record is a bitmap file: something we did not write reads it.
    const std::string path = TempPath("record.bmp");
    WriteBytes(path, bytes);
    QProcess identify;
    identify.start("identify", {"-format", "%w %h", QString::fromStdString(path)});
    // scripts/setup installs ImageMagick: a missing identify is a broken
    // machine, not a reason to let the record go unchecked.
    ASSERT_TRUE(identify.waitForFinished(30000) && identify.exitStatus() == QProcess::NormalExit)
        << "ImageMagick's identify did not run; scripts/setup installs it";
    const std::string line = identify.readAllStandardOutput().toStdString();
    EXPECT_EQ(line, "23 15");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DibTest, ZeroImageSizeIsComputed) {
    CDib dib;
    ASSERT_TRUE(dib.LoadFile(Fixture("bmp24.bmp")));
    auto bytes = Store(dib);
    // A zero here is legal for uncompressed bitmaps, so loading has to work the size out: 72 bytes
    // a row times 15 rows.
    std::memset(&bytes[14 + 20], 0, 4); // biSizeImage
    CDib back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(back.GetImageSize(), 72u * 15);
}

TEST_F(DibTest, TopDownFileBecomesBottomUp) {
    CDib a, b;
    ASSERT_TRUE(a.LoadFile(Fixture("bmp24_topdown.bmp")));
    ASSERT_TRUE(b.LoadFile(Fixture("bmp24.bmp")));
    // Making the height positive is half of the work. The rows must be reversed too, or the
    // comparison with the bottom-up file would fail.
    EXPECT_GT(a.GetHeader()->biHeight, 0);
    EXPECT_EQ(0, std::memcmp(a.GetBits(), b.GetBits(), b.GetImageSize()));
}

TEST_F(DibTest, BadRecordsAreRefusedWithTheirMessage) {
    CDib good;
    ASSERT_TRUE(good.LoadFile(Fixture("bmp8.bmp")));
    const auto bytes = Store(good);
    // Overwrites bytes in a copy and keeps the length, so each case differs from the good record
    // in one field.
    auto patched = [&](size_t at, std::vector<BYTE> v) {
        auto b = bytes;
        std::copy(v.begin(), v.end(), b.begin() + at);
        return b;
    };
    // A record in memory belongs to no file: the box says what and why.
    const std::string cut = std::string(kUnreadable) + "\n" + kCutShort;
    const std::string invalid = std::string(kUnreadable) + "\n" + kNotABitmap;
    struct Case {
        const char* name;
        std::vector<BYTE> record;
        // Refers to one of the two strings above, which must outlive the table.
        const std::string& message;
    } cases[] = {
        {"short", std::vector<BYTE>(bytes.begin(), bytes.begin() + 10), cut},
        {"signature", patched(0, {'B', 'A'}), invalid},
        {"offset small", patched(10, {20, 0, 0, 0}), invalid},
        {"offset huge", patched(10, {0, 0, 0, 0x70}), invalid},
        {"header size", patched(14, {108, 0, 0, 0}), invalid},
        {"bits 2", patched(28, {2, 0}), invalid},
        {"colours 300", patched(46, {0x2C, 1, 0, 0}), invalid},
        {"rle", patched(30, {1, 0, 0, 0}), invalid},
        {"width 0", patched(18, {0, 0, 0, 0}), invalid},
        {"image too small", patched(34, {4, 0, 0, 0}), invalid},
        {"rows cut", std::vector<BYTE>(bytes.begin(), bytes.end() - 20), cut},
        {"total cuts rows", patched(2, {0x40, 1, 0, 0}), cut},
    };
    // The offsets are fields of the file: 2 is the total size, 10 the offset of the pixels, 14 the
    // info header's size, 18 the width, 28 the depth, 30 the compression, 34 the image size and 46
    // the colours used. A total of 0x140 is 320 bytes, less than the 360 that 15 rows of 24 bytes
    // need.
    for (const auto& c : cases) {
        // Forgets the boxes of the case before, so that the count of one below belongs to this
        // record.
        m_responder->Clear();
        CDib dib;
        EXPECT_FALSE(Load(dib, c.record)) << c.name;
        // A refused load must not leave a half-read picture behind.
        EXPECT_EQ(dib.GetHeader(), nullptr) << c.name;
        ASSERT_EQ(Texts().size(), 1u) << c.name;
        EXPECT_EQ(Texts()[0], c.message) << c.name;
        EXPECT_EQ(m_responder->Shown()[0].type & MB_ICONMASK, MB_ICONWARNING) << c.name;
    }
}

TEST_F(DibTest, FileReadMessages) {
    const std::string shortFile = TempPath("short.bmp");
    // Four bytes cannot hold the 14-byte file header, so the right signature does not help and the
    // file counts as cut short.
    WriteBytes(shortFile, {'B', 'M', 1, 2});
    CDib dib;
    EXPECT_FALSE(dib.LoadFile(shortFile));
    EXPECT_FALSE(dib.LoadFile(Fixture("base.jpg")));
    EXPECT_FALSE(dib.LoadFile(Fixture("missing.bmp")));
    // Each box names its file; a missing one is the caller's to tell.
    const std::string unreadable = std::string(kUnreadable) + "\n";
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{unreadable + shortFile + "\n" + kCutShort,
                                        unreadable + Fixture("base.jpg") + "\n" + kNotABitmap}));
    // Stops the test before the index below could run past an empty list.
    ASSERT_EQ(m_responder->Shown().size(), 2u);
    EXPECT_EQ(m_responder->Shown()[0].file, shortFile);
}

TEST_F(DibTest, ConvertTo24FromEveryDepth) {
    struct Case {
        const char* file;
        const char* reference;
        bool fiveBit;
    } cases[] = {{"bmp1.bmp", "bmp1.ref.ppm", false}, {"bmp4.bmp", "bmp4.ref.ppm", false},
                 {"bmp8.bmp", "bmp8.ref.ppm", false}, {"bmp16.bmp", "src.ppm", true},
                 {"bmp24.bmp", "src.ppm", false},     {"bmp32_bitfields.bmp", "src.ppm", false}};
    for (const auto& c : cases) {
        CDib dib, out;
        ASSERT_TRUE(dib.LoadFile(Fixture(c.file))) << c.file;
        ASSERT_TRUE(dib.ConvertTo24(out));
        ASSERT_EQ(out.GetHeader()->biBitCount, 24);
        Ppm ref;
        ASSERT_TRUE(ref.Load(Fixture(c.reference)));
        // A 5-bit channel widened by a shift has its low three bits clear, so 0xFF in the source
        // picture comes back as 0xF8. The reference loses the same bits before an exact
        // comparison.
        if (c.fiveBit)
            for (auto& v : ref.rgb)
                v &= 0xF8;
        HGLOBAL packed = out.CreatePackedDib();
        ASSERT_NE(packed, nullptr);
        EXPECT_EQ(out.GetHeader(), nullptr) << "the packed copy empties the CDib";
        EXPECT_EQ(MaxDifference(Picture(packed), ref), 0) << c.file;
        GlobalFree(packed);
    }
}

TEST_F(DibTest, SixteenBitFieldVariants) {
    // One pixel each: 5-6-5 masks and other masks.
    auto make = [](DWORD r, DWORD g, DWORD b, WORD v) {
        // One block holds the 40-byte header, three masks of 4 bytes and one row, whose 2-byte
        // pixel is padded to 4.
        auto* block = new BYTE[40 + 12 + 4]();
        auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(block);
        *bih = BITMAPINFOHEADER{40, 1, 1, 1, 16, BI_BITFIELDS, 4, 0, 0, 0, 0};
        const DWORD masks[3] = {r, g, b};
        std::memcpy(block + 40, masks, 12);
        std::memcpy(block + 52, &v, 2);
        auto dib = std::make_unique<CDib>();
        dib->Attach(bih, TRUE, nullptr);
        return dib;
    };
    BYTE bgr[3];
    // ReadPixel gives blue, green, red. Of 0xFFFF, the 5-bit red 31 becomes 31 * 8 = 0xF8 and the
    // 6-bit green 63 becomes 63 * 4 = 0xFC.
    make(0xF800, 0x07E0, 0x001F, 0xFFFF)->ReadPixel(0, 0, bgr);
    EXPECT_EQ(bgr[2], 0xF8);
    EXPECT_EQ(bgr[1], 0xFC);
    EXPECT_EQ(bgr[0], 0xF8);
    make(0x7C00, 0x03E0, 0x001F, 0x7FFF)->ReadPixel(0, 0, bgr);
    EXPECT_EQ(bgr[2], 0xF8);
    // Here green has 5 bits as well, so it ends at 0xF8 and shows that the masks are read rather
    // than assumed.
    EXPECT_EQ(bgr[1], 0xF8);
    EXPECT_EQ(bgr[0], 0xF8);
}

TEST_F(DibTest, PaletteIndexBeyondTableIsClamped) {
    auto* block = new BYTE[40 + 8 + 4]();
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(block);
    *bih = BITMAPINFOHEADER{40, 1, 1, 1, 8, BI_RGB, 4, 0, 0, 2, 0};
    block[40 + 4 + 2] = 200; // entry 1 red
    block[48] = 250;         // index far beyond the two entries
    CDib dib;
    dib.Attach(bih, TRUE, nullptr);
    BYTE bgr[3];
    dib.ReadPixel(0, 0, bgr);
    // Index 250 falls back to the last entry, 1, instead of reading colours from the pixel bytes
    // behind the table.
    EXPECT_EQ(bgr[2], 200);
}

TEST_F(DibTest, CopySubImage) {
    CDib dib;
    ASSERT_TRUE(dib.LoadFile(Fixture("bmp8.bmp")));
    // The arguments are left, top, right and bottom, with the last two excluded: 7 - 2 = 5 wide
    // and 5 - 3 = 2 high.
    auto sub = dib.CopySubImage(2, 3, 7, 5);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->GetSize(), CSize(5, 2));
    BYTE a[3], b[3];
    dib.ReadPixel(4, 4, a);
    // Source pixel (4, 4) less the corner (2, 3) is (2, 1) in the copy.
    sub->ReadPixel(2, 1, b);
    EXPECT_EQ(0, std::memcmp(a, b, 3));
    // Clipped to the picture.
    auto clipped = dib.CopySubImage(20, 10, 100, 100);
    ASSERT_TRUE(clipped);
    // The picture is 23 by 15, which leaves 23 - 20 = 3 columns and 15 - 10 = 5 rows.
    EXPECT_EQ(clipped->GetSize(), CSize(3, 5));
    EXPECT_FALSE(dib.CopySubImage(30, 0, 40, 5));
    CDib four;
    ASSERT_TRUE(four.LoadFile(Fixture("bmp4.bmp")));
    // Cropping gives nothing for a 4-bit picture, even when the rectangle lies inside it.
    EXPECT_FALSE(four.CopySubImage(0, 0, 2, 2));
}

TEST_F(DibTest, InitBitmapInfoHeaderDepths) {
    struct Case {
        int depth;
        WORD bits;
    } cases[] = {{1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 24}, {16, 24}, {32, 24}};
    // A depth between the supported ones goes up to the next, and any tried here above 8 becomes
    // 24, even 32.
    for (const auto& c : cases) {
        BITMAPINFOHEADER bih;
        InitBitmapInfoHeader(&bih, 3, 2, c.depth);
        EXPECT_EQ(bih.biBitCount, c.bits) << c.depth;
        EXPECT_EQ(bih.biSizeImage, static_cast<DWORD>(DibRowBytes(3, c.bits) * 2));
        EXPECT_EQ(bih.biPlanes, 1);
    }
}

TEST_F(DibTest, PackedDibFunctions) {
    CDib dib;
    ASSERT_TRUE(dib.LoadFile(Fixture("bmp4.bmp")));
    // Must be read before packing, because CreatePackedDib empties the CDib.
    const int colours = dib.GetColorCount();
    HGLOBAL packed = dib.CreatePackedDib();
    ASSERT_NE(packed, nullptr);
    {
        // The guard's scope ends before the handle is passed on, so the block is not left locked
        // when it is freed.
        GlobalLockGuard lock(packed);
        EXPECT_EQ(DibPaletteSize(lock.get()), 4 * colours);
        EXPECT_EQ(FindDibBits(lock.get()), lock.as<BYTE>() + 40 + 4 * colours);
    }
    HPALETTE pal = CreateDibPalette(packed);
    ASSERT_NE(pal, nullptr);
    HBITMAP bm = DibToBitmap(packed, nullptr, nullptr);
    ASSERT_NE(bm, nullptr);
    HGLOBAL back = BitmapToDib(bm, nullptr);
    ASSERT_NE(back, nullptr);
    Picture a(packed), b(back);
    EXPECT_EQ(b.Width(), 23);
    // The trip through a device bitmap may change the depth, so colours are compared pixel by
    // pixel rather than as bytes.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
    DeleteObject(bm);
    DeleteObject(pal);
    GlobalFree(back);
    GlobalFree(packed);
    EXPECT_EQ(BitmapToDib(nullptr, nullptr), nullptr);
}

TEST_F(DibTest, SectionAndDrawing) {
    CDib dib;
    ASSERT_TRUE(dib.Create(4, 2, 24));
    // Create sets up the header without pixels; they come from CreateSection, which refuses to run
    // when bits exist.
    EXPECT_EQ(dib.GetBits(), nullptr);
    ASSERT_NE(dib.CreateSection(nullptr), nullptr);
    ASSERT_NE(dib.GetBits(), nullptr);
    EXPECT_EQ(dib.CreateSection(nullptr), nullptr) << "bits exist already";
    std::memset(dib.GetBits(), 0x40, dib.GetImageSize());
    COwnedImageDC dc(8, 4, 96, RGB(255, 255, 255));
    dib.Draw(&dc, 0, 0, 8, 4);
    EXPECT_EQ(dc.GetPixel(5, 3), RGB(0x40, 0x40, 0x40));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    CDib none;
    none.Draw(&dc, 0, 0, 8, 4);
    // Drawing without a picture is harmless: Draw does nothing visible to the caller and
    // StretchDraw reports zero lines.
    EXPECT_EQ(none.StretchDraw(&dc, 0, 0, 1, 1, 0, 0, 1, 1, SRCCOPY), 0);
}

} // namespace
