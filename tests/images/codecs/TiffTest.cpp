/*
 * Tests the TIFF reader from three sides: whole pictures from fixture files, files it must refuse,
 * and its PackBits and Modified Huffman decoders fed with hand-made bytes. The fixture tests open
 * a file through CTiff, take its DIB and view it through Picture, then compare pixels with a
 * reference .ppm, a formula or a text file of samples. WriteBilevelTiff builds files at run time,
 * so that the size a file claims and the data it holds can be set apart. No CTiff object is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "images/Tiff.h"
#include "images/support/PictureTest.h"

using namespace picture_test;

namespace {

// file is a stem that gets ".tif" for the input and ".ref.ppm" for the reference. bits is the
// depth the decoded DIB must have, which can differ from the name: pal8 expects 4.
struct TiffCase {
    const char* file;
    int bits;
};

class TiffAgainstTifftopnm : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffAgainstTifftopnm, MatchesIndependentDecode) {
    const TiffCase& c = GetParam();
    const std::string stem = std::string(c.file);
    CTiff tiff;
    ASSERT_TRUE(tiff.OpenAndReadBody(Fixture(stem + ".tif").c_str()));
    Picture pic(tiff.GetDib(FALSE));
    ASSERT_TRUE(pic.valid);
    EXPECT_EQ(pic.bih.biBitCount, c.bits);
    EXPECT_EQ(pic.bih.biXPelsPerMeter, 96);
    EXPECT_EQ(pic.bih.biYPelsPerMeter, 96);
    EXPECT_EQ(tiff.GetBitCount(), c.bits);
    Ppm ref;
    ASSERT_TRUE(ref.Load(Fixture(stem + ".ref.ppm")));
    int bad = 0;
    EXPECT_EQ(MaxDifference(pic, ref, &bad), 0) << bad << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Files, TiffAgainstTifftopnm,
                         ::testing::Values(TiffCase{"tif24", 24}, TiffCase{"tif24_packbits", 24},
                                           TiffCase{"tif24_strips", 24}, TiffCase{"grey8_be", 8},
                                           TiffCase{"pal8", 4}, TiffCase{"mh1", 1},
                                           TiffCase{"mh1_wiz", 1}, TiffCase{"mh1_wide", 1}));

// Entry i must be the grey (i, i, i), so an index can be read as a brightness.
TEST(Tiff, BigEndianGreyTableIsIdentity) {
    CTiff tiff;
    ASSERT_TRUE(tiff.OpenAndReadBody(Fixture("grey8_be.tif").c_str()));
    Picture pic(tiff.GetDib(FALSE));
    ASSERT_EQ(pic.bih.biClrUsed, 256u);
    for (int i = 0; i < 256; ++i) {
        RGBQUAD q = pic.Entry(i);
        ASSERT_EQ(q.rgbRed, i);
        ASSERT_EQ(q.rgbGreen, i);
        ASSERT_EQ(q.rgbBlue, i);
        ASSERT_EQ(q.rgbReserved, 0);
    }
}

// The 4-bit grey table runs in steps of 16 with 15 at full white, where
// tifftopnm scales by 17: compare through the index.
TEST(Tiff, FourBitGreyTable) {
    CTiff tiff;
    ASSERT_TRUE(tiff.OpenAndReadBody(Fixture("grey4.tif").c_str()));
    Picture pic(tiff.GetDib(FALSE));
    ASSERT_EQ(pic.bih.biBitCount, 4);
    Ppm ref;
    ASSERT_TRUE(ref.Load(Fixture("grey4.ref.ppm")));
    ASSERT_EQ(pic.Width(), ref.width);
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            // The reference scales index k to 17 * k, so dividing by 17 recovers it: 119 / 17 = 7
            // and 255 / 17 = 15.
            const int index = ref.At(x, y).r / 17;
            ASSERT_EQ(pic.Index(x, y), index);
            // Index 7 must show as 112. Index 15 would be 240 by the same rule, but the table ends
            // in full white.
            ASSERT_EQ(pic.At(x, y).g, index == 15 ? 255 : 16 * index);
        }
}

TEST(Tiff, FaxWhiteIsZeroTable) {
    CTiff tiff;
    ASSERT_TRUE(tiff.OpenAndReadBody(Fixture("mh1_wiz.tif").c_str()));
    Picture pic(tiff.GetDib(FALSE));
    EXPECT_EQ(pic.Entry(0).rgbRed, 255);
    EXPECT_EQ(pic.Entry(1).rgbRed, 0);
}

// grey8_*.tif hold a 7 x 5 ramp ((x * 11 + y * 17) & 255), photometric 1.
void ExpectRamp(const char* file) {
    CTiff tiff;
    ASSERT_TRUE(tiff.OpenAndReadBody(Fixture(file).c_str())) << file;
    Picture pic(tiff.GetDib(FALSE));
    ASSERT_EQ(pic.Width(), 7);
    ASSERT_EQ(pic.Height(), 5);
    // The largest value is 6 * 11 + 4 * 17 = 134, so the mask changes nothing at this size. All 35
    // values differ, so a swapped or shifted row or column is noticed.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(pic.Index(x, y), (x * 11 + y * 17) & 255) << file;
}

TEST(Tiff, EntryOddities) {
    ExpectRamp("grey8_undefined.tif");      // an UNDEFINED entry before ImageWidth
    ExpectRamp("grey8_norowsperstrip.tif"); // absent RowsPerStrip: one strip
    ExpectRamp("grey8_badcount.tif");       // byte count far beyond the file
}

TEST(Tiff, PlanarIsReadAsInterleaved) {
    CTiff tiff;
    ASSERT_TRUE(tiff.OpenAndReadBody(Fixture("tif24_planar.tif").c_str()));
    EXPECT_EQ(tiff.GetWidth(), 23);
    EXPECT_EQ(tiff.GetHeight(), 15);
}

TEST(Tiff, FifteenBitSamplesTimesEight) {
    CTiff tiff;
    ASSERT_TRUE(tiff.OpenAndReadBody(Fixture("rgb15.tif").c_str()));
    Picture pic(tiff.GetDib(FALSE));
    ASSERT_EQ(pic.bih.biBitCount, 24);
    // Text with one "r,g,b" triple per pixel, top row first, holding the unscaled 5-bit samples:
    // 31 must come out as 248, not 255.
    std::ifstream in(Fixture("rgb15.expected"));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            int r, g, b;
            char comma;
            in >> r >> comma >> g >> comma >> b;
            EXPECT_EQ(pic.At(x, y), (Rgb{r * 8, g * 8, b * 8})) << x << "," << y;
        }
}

TEST(Tiff, RefusedFiles) {
    for (const char* f :
         {"grey16.tif", "cmyk.tif", "pal1.tif", "tif24_jpeg.tif", "grey8_nocounts.tif",
          "grey8_wide.tif", "grey8_countmismatch.tif", "bmp24.bmp", "base.jpg", "missing.tif"}) {
        CTiff tiff;
        EXPECT_FALSE(tiff.OpenAndReadBody(Fixture(f).c_str())) << f;
        // A second object keeps the two entry points apart, so nothing left by the first read can
        // affect this one.
        CTiff guarded;
        EXPECT_FALSE(guarded.OpenAndRead(Fixture(f).c_str())) << f;
        EXPECT_EQ(guarded.GetDib(FALSE), nullptr);
    }
}

// A failed read must not leave the old picture behind, or a caller that ignores the result would
// show the wrong file.
TEST(Tiff, FailedReadDropsPreviousPicture) {
    CTiff tiff;
    ASSERT_TRUE(tiff.OpenAndReadBody(Fixture("tif24.tif").c_str()));
    ASSERT_NE(tiff.GetDib(FALSE), nullptr);
    EXPECT_FALSE(tiff.OpenAndReadBody(Fixture("cmyk.tif").c_str()));
    EXPECT_EQ(tiff.GetDib(FALSE), nullptr);
}

TEST(Tiff, GuardedReadUsesHeader) {
    CTiff tiff;
    ASSERT_TRUE(tiff.OpenAndRead(Fixture("pal8.tif").c_str()));
    EXPECT_EQ(tiff.GetWidth(), 23);
    BITMAPINFOHEADER bih;
    // The header describes the DIB that a read would produce, not the samples stored in the file.
    ASSERT_TRUE(TiffReadHeader(Fixture("rgb15.tif"), bih));
    EXPECT_EQ(bih.biBitCount, 24) << "15 bits are reported as 24";
    ASSERT_TRUE(TiffReadHeader(Fixture("grey4.tif"), bih));
    EXPECT_EQ(bih.biClrUsed, 16u);
}

// A one-strip, one-bit TIFF of the given size holding dataBytes of rows.
std::string WriteBilevelTiff(const std::string& name, uint32_t width, uint32_t height,
                             uint16_t compression, uint32_t dataBytes) {
    // The zero is appended separately because a string built from a literal stops at its first
    // zero byte. "II" marks little-endian order, and '*' with the zero is the 16-bit number 42.
    std::string f = "II*";
    f += '\0';
    auto u16 = [&](uint16_t v) { f += char(v & 0xFF), f += char(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v & 0xFFFF)), u16(uint16_t(v >> 16)); };
    u32(8);
    // Tags stay in ascending order, as TIFF requires. Type 3 is a 16-bit value and type 4 a 32-bit
    // one; the 0 for tag 273, the strip's offset, is replaced while writing.
    const struct {
        uint16_t tag, type;
        uint32_t value;
    } entries[] = {{256, 4, width},       {257, 4, height}, {258, 3, 1},
                   {259, 3, compression}, {262, 3, 1},      {273, 4, 0},
                   {277, 3, 1},           {278, 4, height}, {279, 4, dataBytes}};
    // Header 8, entry count 2, nine entries of 12 and the next-directory offset 4 put the data at
    // byte 122. A new entry must change both nines.
    const uint32_t dataAt = 8 + 2 + 12 * 9 + 4;
    u16(9);
    for (const auto& e : entries) {
        u16(e.tag), u16(e.type), u32(1);
        const uint32_t v = e.tag == 273 ? dataAt : e.value;
        // A 16-bit value fills the first half of the four-byte field, and the rest is padding.
        if (e.type == 3)
            u16(uint16_t(v)), u16(0);
        else
            u32(v);
    }
    // A zero offset ends the chain of directories.
    u32(0);
    f.append(dataBytes, '\x55');
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << f;
    return path;
}

TEST(Tiff, APictureIsNoLargerThanItsFileCanFill) {
    // 20,000 x 20,000 pixels (50 MB of rows) from a kilobyte: refused, as
    // plain rows or PackBits; a picture past the guard's size whose file
    // holds its rows is read.
    for (uint16_t compression : {uint16_t(1), uint16_t(32773)}) {
        SCOPED_TRACE(compression);
        // A row takes 2,500 bytes, so the claim is 50,000,000 bytes. PackBits makes at most 128
        // bytes out of 2, so 1,000 bytes could give no more than 64,000.
        const std::string claim = WriteBilevelTiff("claim.tif", 20000, 20000, compression, 1000);
        BITMAPINFOHEADER bih;
        // The header alone must still be readable; the refusal belongs to the full read.
        ASSERT_TRUE(TiffReadHeader(claim, bih));
        EXPECT_EQ(TiffReadFile(claim), nullptr);
    }
    // 375 bytes a row times 2,000 rows is 750,000 bytes, exactly what the picture needs.
    const std::string real = WriteBilevelTiff("real.tif", 3000, 2000, 1, 3000 / 8 * 2000);
    HGLOBAL dib = TiffReadFile(real);
    ASSERT_NE(dib, nullptr);
    Picture pic(dib);
    EXPECT_EQ(pic.bih.biWidth, 3000);
    // TiffReadFile hands its block to the caller, unlike GetDib(FALSE) above, whose handle these
    // tests leave alone.
    GlobalFree(dib);
}

// outSize is the room offered to the decoder; expected is what it must write, which is shorter
// when the input runs out.
struct PackBitsCase {
    std::vector<BYTE> in;
    size_t outSize;
    std::vector<BYTE> expected;
};

TEST(Tiff, PackBits) {
    const PackBitsCase cases[] = {
        {{2, 'a', 'b', 'c'}, 3, {'a', 'b', 'c'}},
        {{0xFE, 'x'}, 3, {'x', 'x', 'x'}},
        {{0x80, 0, 'q'}, 1, {'q'}},                          // -128 is no operation
        {{0xFE, 'x', 1, 'y', 'z'}, 4, {'x', 'x', 'x', 'y'}}, // output capped
        {{5, 'a', 'b'}, 6, {'a', 'b'}},                      // literal cut by the data's end
        {{0x81}, 4, {}},                                     // repeat without its byte
        {{}, 4, {}},
    };
    for (const auto& c : cases) {
        // Four marker bytes after the offered room reveal a write past its end.
        std::vector<BYTE> out(c.outSize + 4, 0xEE);
        // For the empty input the pointer may be null, with a size of 0.
        size_t n = TiffDecodePackBits(c.in.data(), c.in.size(), out.data(), c.outSize);
        ASSERT_EQ(n, c.expected.size());
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), out.begin()));
        for (size_t i = c.outSize; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xEE);
    }
}

TEST(Tiff, ModifiedHuffmanStopsOnBadCodes) {
    // White run 2 (0111), black run 3 (10), white run 3 (1000) fill 8 pixels;
    // the second row's bits match nothing and leave it blank.
    const BYTE data[] = {0b01111010, 0b00000000, 0x00, 0x00};
    BYTE out[2] = {};
    TiffDecodeModifiedHuffman(data, sizeof(data), out, 8, 2);
    // Set bits are black: two clear, three set, three clear.
    EXPECT_EQ(out[0], 0b00111000);
    EXPECT_EQ(out[1], 0);
}

} // namespace
