/*
 * Checks how CBmp turns BMP files into uncompressed bottom-up pictures and which files it refuses.
 * Good fixtures go through OpenAndReadBody, are wrapped in a Picture from GetDib(FALSE) and are
 * compared with PPM references or with pixels written out by hand. Bad or unusual input is made by
 * patching bytes of a good fixture, or by building a run-length file from nothing, and is then
 * saved to a temporary path and opened like any other file. The patches rest on fixed byte
 * offsets: a 14-byte file header comes first, then the info or core header.
 */
#include <gtest/gtest.h>

#include "images/Bmp.h"
#include "images/support/PictureTest.h"

using namespace picture_test;

namespace {

struct BmpCase {
    const char* file;
    const char* reference;
    int bits;
    bool fiveBit; // 16-bit 5-5-5 keeps only the top five bits of each channel
};

class BmpAgainstReference : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpAgainstReference, MatchesIndependentDecode) {
    const BmpCase& c = GetParam();
    CBmp bmp;
    ASSERT_TRUE(bmp.OpenAndReadBody(Fixture(c.file).c_str()));
    Picture pic(bmp.GetDib(FALSE));
    ASSERT_TRUE(pic.valid);
    EXPECT_EQ(pic.bih.biSize, 40u);
    // Top-down input has to be turned over while loading, so a positive height is demanded for
    // every case, whatever sign the file stored.
    EXPECT_GT(pic.bih.biHeight, 0) << "pictures are bottom-up after loading";
    EXPECT_EQ(pic.bih.biBitCount, c.bits);
    EXPECT_NE(pic.bih.biCompression, BI_RLE8);
    EXPECT_EQ(bmp.GetBitCount(), c.bits);
    Ppm ref;
    ASSERT_TRUE(ref.Load(Fixture(c.reference)));
    // The reference holds full 8-bit channels, so its low three bits are cleared before comparing.
    // A channel of 255 becomes 248, which means the loader must shift five bits up and leave the
    // low bits zero, not stretch 31 to 255.
    if (c.fiveBit)
        for (auto& v : ref.rgb)
            v &= 0xF8;
    int bad = 0;
    EXPECT_EQ(MaxDifference(pic, ref, &bad), 0) << bad << " pixels differ";
    // The block holds the whole picture.
    EXPECT_GE(pic.block.size(), pic.BitsOffset() + pic.Stride() * pic.Height());
}

INSTANTIATE_TEST_SUITE_P(Files, BmpAgainstReference,
                         ::testing::Values(BmpCase{"bmp24.bmp", "src.ppm", 24, false},
                                           BmpCase{"bmp24_topdown.bmp", "src.ppm", 24, false},
                                           BmpCase{"bmp32_bitfields.bmp", "src.ppm", 32, false},
                                           BmpCase{"bmp16.bmp", "src.ppm", 16, true},
                                           BmpCase{"bmp8.bmp", "bmp8.ref.ppm", 8, false},
                                           BmpCase{"bmp4.bmp", "bmp4.ref.ppm", 4, false},
                                           BmpCase{"bmp1.bmp", "bmp1.ref.ppm", 1, false},
                                           BmpCase{"rle8.bmp", "rle8.ref.ppm", 8, false},
                                           BmpCase{"os2_4.bmp", "os2_4.ref.ppm", 4, false},
                                           BmpCase{"os2_1.bmp", "os2_1.ref.ppm", 1, false},
                                           BmpCase{"os2_24.bmp", "src.ppm", 24, false}));

// A core header has no resolution or colour count, and its table holds three-byte entries. The
// loader therefore has to supply these fields itself: two colours for one bit per pixel, 96 for
// both densities, and a zero fourth byte in each widened entry.
TEST(Bmp, CoreHeaderBecomesInfoHeaderWithQuadTable) {
    CBmp bmp;
    ASSERT_TRUE(bmp.OpenAndReadBody(Fixture("os2_1.bmp").c_str()));
    Picture pic(bmp.GetDib(FALSE));
    EXPECT_EQ(pic.bih.biClrUsed, 2u);
    EXPECT_EQ(pic.bih.biXPelsPerMeter, 96);
    EXPECT_EQ(pic.bih.biYPelsPerMeter, 96);
    EXPECT_EQ(pic.bih.biPlanes, 1);
    EXPECT_EQ(pic.Entry(0).rgbReserved, 0);
    EXPECT_EQ(pic.Entry(1).rgbReserved, 0);
}

TEST(Bmp, RunLengthRowsBecomeUncompressed) {
    CBmp bmp;
    ASSERT_TRUE(bmp.OpenAndReadBody(Fixture("rle8.bmp").c_str()));
    Picture pic(bmp.GetDib(FALSE));
    EXPECT_EQ(pic.bih.biCompression, BI_RGB);
    // Zero is a legal image size for BI_RGB. The compressed length from the file must not survive
    // here, because it no longer describes the expanded rows.
    EXPECT_EQ(pic.bih.biSizeImage, 0u);
    EXPECT_NE(pic.bih.biClrUsed, 0u);
}

// Runs that overflow their row, a delta, an odd absolute run with its pad
// byte, and a run past the last row (rle8_hand.bmp, 4 x 4).
TEST(Bmp, RunLengthCommandsByHand) {
    CBmp bmp;
    ASSERT_TRUE(bmp.OpenAndReadBody(Fixture("rle8_hand.bmp").c_str()));
    Picture pic(bmp.GetDib(FALSE));
    ASSERT_EQ(pic.Width(), 4);
    ASSERT_EQ(pic.Height(), 4);
    // Rows are stored bottom-up, so the first four values, 1 1 1 2, are the lowest row of the
    // picture. Pixels skipped by the commands are expected to be 0.
    const unsigned char expected[16] = {1, 1, 1, 2, 3, 1, 0, 0, 0, 0, 0, 0, 2, 2, 3, 3};
    // Four 8-bit pixels make a 4-byte row with no padding, and four rows make 16 bytes. An exact
    // size also shows that the run past the last row did not enlarge the block.
    ASSERT_EQ(pic.block.size(), pic.BitsOffset() + 16);
    EXPECT_EQ(0, std::memcmp(&pic.block[pic.BitsOffset()], expected, 16));
    EXPECT_EQ(pic.bih.biClrUsed, 4u);
}

TEST(Bmp, ZeroColoursUsedRunLengthGets256Entries) {
    auto bytes = ReadBytes(Fixture("rle8.bmp"));
    BITMAPINFOHEADER bih;
    // The info header starts right after the 14-byte file header. It is copied out because that
    // offset is not aligned for a struct.
    std::memcpy(&bih, &bytes[14], 40);
    ASSERT_EQ(bih.biCompression, BI_RLE8);
    // A stored count of 0 means 2^8 = 256 entries. With a shorter table in the fixture, the
    // patched file would claim entries that are not there and the test would check something else.
    if (bih.biClrUsed != 256) GTEST_SKIP() << "fixture table is not full";
    uint32_t zero = 0;
    // The colour count lies 32 bytes into the info header, at file offset 46.
    std::memcpy(&bytes[14 + 32], &zero, 4);
    WriteBytes(TempPath("rle_zero.bmp"), bytes);
    CBmp bmp;
    ASSERT_TRUE(bmp.OpenAndReadBody(TempPath("rle_zero.bmp").c_str()));
    Picture pic(bmp.GetDib(FALSE));
    EXPECT_EQ(pic.bih.biClrUsed, 256u);
    Ppm ref;
    ASSERT_TRUE(ref.Load(Fixture("rle8.ref.ppm")));
    EXPECT_EQ(MaxDifference(pic, ref), 0);
}

// Each case patches one field of a good file; every one must fail cleanly
// and leave the previous picture in place.
struct Patch {
    // Used both in the temporary file name and as the googletest case name, so it must be unique
    // and hold just letters, digits and underscores.
    const char* name;
    const char* file;
    // Counted from the start of the file. For an info header, 10 is the offset of the pixels, 14
    // the header size, 18 the width, 22 the height, 28 the bit count, 30 the compression and 46
    // the colour count. A core header has its bit count at 24.
    size_t offset;
    std::vector<unsigned char> bytes;
    size_t truncateTo; // 0: keep the length
};

class BmpRefused : public ::testing::TestWithParam<Patch> {};

// The codec first loads a good picture, then both entry points are given the bad file. Comparing
// handles rather than pixels shows that the old block was neither freed and replaced nor swapped
// for an equal one.
TEST_P(BmpRefused, FailsAndKeepsPreviousPicture) {
    const Patch& p = GetParam();
    auto bytes = ReadBytes(Fixture(p.file));
    // The patch overwrites bytes in place and never extends the file, so it has to fit within the
    // fixture. An empty patch at offset 0 passes for any length.
    ASSERT_GE(bytes.size(), p.offset + p.bytes.size());
    std::copy(p.bytes.begin(), p.bytes.end(), bytes.begin() + p.offset);
    // Cutting comes after patching, so a case could use both.
    if (p.truncateTo) bytes.resize(p.truncateTo);
    const std::string path = TempPath(std::string("refused_") + p.name + ".bmp");
    WriteBytes(path, bytes);

    CBmp bmp;
    ASSERT_TRUE(bmp.OpenAndReadBody(Fixture("bmp8.bmp").c_str()));
    HGLOBAL before = bmp.GetDib(FALSE);
    EXPECT_FALSE(bmp.OpenAndReadBody(path.c_str()));
    EXPECT_FALSE(bmp.OpenAndRead(path.c_str()));
    EXPECT_EQ(bmp.GetDib(FALSE), before);
}

// Returns the four bytes lowest first, as BMP fields are stored: 300 is 0x12C and becomes 2C 01 00
// 00.
static std::vector<unsigned char> Le32(uint32_t v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

// Several values sit just outside a limit: 17 colours where 4 bits allow 16, or 300 where 8 bits
// allow 256. 0x80000000 is the height whose sign cannot be flipped in 32 bits, and 0xFFFFFFF1 is
// -15, a top-down height that run-length data may not have. The v5header case patches nothing,
// since the fixture itself must be refused.
INSTANTIATE_TEST_SUITE_P(
    Fields, BmpRefused,
    ::testing::Values(
        Patch{"BA", "bmp24.bmp", 0, {'B', 'A'}, 0}, Patch{"CI", "bmp24.bmp", 0, {'C', 'I'}, 0},
        Patch{"short13", "bmp24.bmp", 0, {}, 13}, Patch{"v5header", "v5.bmp", 0, {}, 0},
        Patch{"header108", "bmp24.bmp", 14, Le32(108), 0},
        Patch{"rle4", "bmp4.bmp", 30, Le32(BI_RLE4), 0},
        Patch{"rle8on24", "bmp24.bmp", 30, Le32(BI_RLE8), 0},
        Patch{"bitfields24", "bmp24.bmp", 30, Le32(BI_BITFIELDS), 0},
        Patch{"jpegcompression", "bmp24.bmp", 30, Le32(BI_JPEG), 0},
        Patch{"bits2", "bmp4.bmp", 28, {2, 0}, 0}, Patch{"bits0", "bmp24.bmp", 28, {0, 0}, 0},
        Patch{"width0", "bmp24.bmp", 18, Le32(0), 0},
        Patch{"widthNegative", "bmp24.bmp", 18, Le32(0xFFFFFFF0u), 0},
        Patch{"height0", "bmp24.bmp", 22, Le32(0), 0},
        Patch{"widthHuge", "bmp24.bmp", 18, Le32(0x7FFFFFFF), 0},
        Patch{"heightMinInt", "bmp24.bmp", 22, Le32(0x80000000u), 0},
        Patch{"colours300", "bmp8.bmp", 46, Le32(300), 0},
        Patch{"colours17on4bit", "bmp4.bmp", 46, Le32(17), 0},
        Patch{"offsetBeyondEnd", "bmp24.bmp", 10, Le32(0x10000), 0},
        Patch{"rowsCut", "bmp24.bmp", 0, {}, 1000}, Patch{"tableCut", "bmp8.bmp", 0, {}, 100},
        Patch{"coreTableCut", "os2_4.bmp", 0, {}, 40},
        Patch{"coreRowsCut", "os2_24.bmp", 0, {}, 500},
        Patch{"coreBits16", "os2_4.bmp", 24, {16, 0}, 0},
        Patch{"rleTopDown", "rle8.bmp", 22, Le32(0xFFFFFFF1u), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An 8-bit run-length file of two colours: `data` is the compressed body.
static std::vector<unsigned char> RleFile(int32_t width, int32_t height,
                                          const std::vector<unsigned char>& data) {
    std::vector<unsigned char> f = {'B', 'M'};
    // Appends the low `bytes` bytes of v, lowest first. The order of the calls below is the layout
    // of the file, so none can be moved.
    auto put = [&f](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            f.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    // File header, info header and two four-byte colour entries: the pixels start at byte 62.
    const uint32_t offBits = 14 + 40 + 8;
    put(offBits + static_cast<uint32_t>(data.size()), 4);
    put(0, 4);
    put(offBits, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(8, 2);
    put(BI_RLE8, 4);
    put(static_cast<uint32_t>(data.size()), 4);
    put(2835, 4);
    put(2835, 4);
    put(2, 4); // colours used
    put(0, 4);
    put(0x000000, 4);
    put(0xFFFFFF, 4);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

// A few bytes of runs cannot stand for a picture far larger than a label
// shows: the reader refuses the claim instead of building it. What the
// data could really fill, or what the guarded read lets through, still loads.
TEST(Bmp, RunLengthPictureIsBoundedByItsData) {
    struct Case {
        const char* name;
        int32_t width, height;
        size_t runs; // two-byte runs of 255 pixels before the end of the picture
        bool loads;
    };
    // The guard is 2400 x 1800 = 4,320,000 pixels, and up to there even an empty body loads.
    // Beyond it the length of the data decides: 16,904 runs and the end marker are 33,810 bytes,
    // above the 33,806 needed, while 16,900 runs give 33,802 and are refused.
    const Case cases[] = {
        {"hostile_1540x56060", 1540, 56060, 20, false},
        {"at_the_guard_2400x1800", 2400, 1800, 0, true},
        {"past_the_guard_no_data", 2404, 1800, 0, false},
        // 2404 x 1800 pixels / 128 = 33,806 bytes: 16,904 runs fill it.
        {"past_the_guard_with_its_runs", 2404, 1800, 16904, true},
        {"past_the_guard_one_run_short", 2404, 1800, 16900, false},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> data;
        for (size_t i = 0; i < c.runs; ++i) {
            data.push_back(255);
            data.push_back(1);
        }
        data.push_back(0);
        data.push_back(1); // end of picture
        const std::string path = TempPath(std::string("rle_bound_") + c.name + ".bmp");
        WriteBytes(path, RleFile(c.width, c.height, data));
        CBmp bmp;
        EXPECT_EQ(bmp.OpenAndReadBody(path.c_str()) != FALSE, c.loads) << c.name;
        if (c.loads) {
            Picture pic(bmp.GetDib(FALSE));
            EXPECT_EQ(pic.Width(), c.width) << c.name;
            EXPECT_EQ(pic.Height(), c.height) << c.name;
            // The runs fill the bottom rows with colour 1; the rest stays 0.
            const size_t filled = c.runs * 255;
            // Both loading widths are multiples of four, so rows have no padding and a pixel count
            // is also a byte offset. With 16,904 runs, 4,310,520 of the 4,327,200 pixels are
            // filled, which keeps the index after the last run inside the block. As 2404 is no
            // multiple of 255, runs must also carry on into the next row.
            if (filled > 0) {
                EXPECT_EQ(pic.block[pic.BitsOffset()], 1) << c.name;
                EXPECT_EQ(pic.block[pic.BitsOffset() + filled - 1], 1) << c.name;
            }
            EXPECT_EQ(pic.block[pic.BitsOffset() + filled], 0) << c.name;
        }
    }
}

TEST(Bmp, SignatureCheck) {
    CFile file;
    CBmp bmp;
    ASSERT_TRUE(file.Open(Fixture("bmp24.bmp"), CFile::modeRead));
    EXPECT_TRUE(bmp.CheckSignature(file));
    ASSERT_TRUE(file.Open(Fixture("base.jpg"), CFile::modeRead));
    EXPECT_FALSE(bmp.CheckSignature(file));
    // CheckFileSignature works on the file given through SetFile, unlike CheckSignature, which is
    // handed one. None was set here, so it must return false rather than use a null pointer.
    EXPECT_FALSE(bmp.CheckFileSignature()) << "no file set";
}

TEST(Bmp, StoredImageSizeIsMadeExact) {
    // A stored image size larger than the rows must not survive: readers of
    // the picture would read past the block.
    auto bytes = ReadBytes(Fixture("bmp24.bmp"));
    auto big = Le32(0x00FFFFFF);
    // Offset 34 is the image size field, 20 bytes into the info header.
    std::copy(big.begin(), big.end(), bytes.begin() + 34);
    WriteBytes(TempPath("bigsize.bmp"), bytes);
    CBmp bmp;
    ASSERT_TRUE(bmp.OpenAndReadBody(TempPath("bigsize.bmp").c_str()));
    Picture pic(bmp.GetDib(FALSE));
    // The stride includes padding: 23 pixels of 24 bits take 69 bytes and are stored as 72.
    EXPECT_EQ(pic.bih.biSizeImage, pic.Stride() * pic.Height());
}

} // namespace
