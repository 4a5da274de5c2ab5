/*
 * Tests PNG decoding at two levels: CVRNPNG::LoadDIB, which returns a global block, and the
 * PngConv functions, which work on a context that is created, configured, run, queried and freed
 * in that order. Results are compared with PPM references or with values computed from the gamma
 * and alpha formulas. Since the resulting pictures carry no alpha, transparency has to be mixed
 * into the pixels or the colour table, onto white unless the file brings its own background.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "images/Png.h"
#include "images/support/PictureTest.h"

using namespace picture_test;

namespace {

// Without `keep` the block is freed before returning, so the Picture must hold its own copy of the
// data. With `keep` the handle passes to the caller, who must free it.
Picture Load(const char* name, HGLOBAL* keep = nullptr) {
    CVRNPNG png;
    HGLOBAL h = png.LoadDIB(Fixture(name).c_str());
    Picture pic(h);
    if (keep)
        *keep = h;
    else if (h)
        GlobalFree(h);
    return pic;
}

struct PngCase {
    const char* file;
    const char* reference;
    int bits;
    int tolerance;
};

class PngAgainstPngtopnm : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngAgainstPngtopnm, MatchesWithinTolerance) {
    const PngCase& c = GetParam();
    Picture pic = Load(c.file);
    ASSERT_TRUE(pic.valid) << c.file;
    EXPECT_EQ(pic.bih.biBitCount, c.bits);
    EXPECT_GT(pic.bih.biHeight, 0);
    EXPECT_EQ(pic.bih.biSizeImage, pic.Stride() * pic.Height());
    Ppm ref;
    ASSERT_TRUE(ref.Load(Fixture(c.reference)));
    int bad = 0;
    int worst = MaxDifference(pic, ref, &bad, c.tolerance);
    // A negative result is checked separately, because the count of bad pixels alone would not
    // reveal that the comparison could not be made.
    EXPECT_GE(worst, 0);
    EXPECT_EQ(bad, 0) << "largest difference " << worst;
}

// The bit count is that of the result, not of the file: alpha is mixed away to leave 24 bits, and
// 16-bit channels are cut to 8. The interlaced file shares its reference with the plain one, as
// both must give the same pixels.
INSTANTIATE_TEST_SUITE_P(
    Files, PngAgainstPngtopnm,
    ::testing::Values(PngCase{"rgb.png", "rgb.ref.ppm", 24, 0},
                      PngCase{"rgb_interlaced.png", "rgb.ref.ppm", 24, 0},
                      // libpng mixes in linear light through 8-bit gamma tables.
                      PngCase{"rgba.png", "rgba.ref.ppm", 24, 3},
                      PngCase{"rgba_bkgd.png", "rgba_bkgd.ref.ppm", 24, 3},
                      PngCase{"png_pal8.png", "png_pal8.ref.ppm", 8, 0},
                      PngCase{"rgb16.png", "src.ppm", 24, 0},
                      PngCase{"grey1.png", "grey1.ref.ppm", 1, 0}));

TEST(Png, BackgroundOfTheFileIsReported) {
    PngConverter* ctx = PngConvCreate(PNGCONV_PNG_TO_DIB, 30001);
    ASSERT_NE(ctx, nullptr);
    PngConvSetFileName(ctx, Fixture("rgba_bkgd.png").c_str());
    PngConvSetUseFileBackground(ctx, TRUE);
    // White is set as well as the use of the file's background. Reading back 40 80 C0 below shows
    // that the colour in the file wins.
    PngConvSetBackground(ctx, 255, 255, 255);
    PngConvSetGamma(ctx, TRUE, 2.2);
    ASSERT_EQ(PngConvRun(ctx), PNGCONV_OK);
    BYTE r = 0, g = 0, b = 0;
    ASSERT_TRUE(PngConvGetBackground(ctx, &r, &g, &b));
    EXPECT_EQ(r, 0x40);
    EXPECT_EQ(g, 0x80);
    EXPECT_EQ(b, 0xC0);
    BYTE* dib = nullptr;
    size_t size = 0, offset = 0, bitsSize = 0;
    BYTE* bits = nullptr;
    PngConvGetDib(ctx, &dib, &size);
    PngConvGetBits(ctx, &bits, &offset, &bitsSize);
    EXPECT_EQ(offset, 40u);
    // The pixels are part of the same block as the header, directly after its 40 bytes because a
    // 24-bit picture has no colour table. They must not be freed on their own.
    EXPECT_EQ(bits, dib + 40);
    EXPECT_EQ(size, offset + bitsSize);
    // The picture is released through the context, so this has to come before the context itself
    // is freed.
    PngConvFreeDib(ctx, nullptr);
    PngConvFree(ctx);
}

TEST(Png, GreyTransparentEntryBecomesBackground) {
    Picture pic = Load("grey4_trns.png");
    ASSERT_TRUE(pic.valid);
    EXPECT_EQ(pic.bih.biBitCount, 4);
    ASSERT_EQ(pic.bih.biClrUsed, 16u);
    for (int i = 0; i < 16; ++i) {
        // Multiplying by 17 spreads 0 to 15 over 0 to 255. Entry 5 would be 85, but it is the
        // transparent grey and takes the white background.
        const int v = i == 5 ? 255 : i * 17;
        EXPECT_EQ(pic.Entry(i).rgbRed, v) << i;
        EXPECT_EQ(pic.Entry(i).rgbBlue, v) << i;
    }
    // Just the table changes: pixels keep their index, including those that use the transparent
    // entry 5.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(pic.Index(x, 0), x);
}

TEST(Png, SixteenBitGreyWithTransparencyOntoWhite) {
    Picture pic = Load("grey16_trns.png");
    ASSERT_TRUE(pic.valid);
    EXPECT_EQ(pic.bih.biBitCount, 8);
    const int expected[2][4] = {{0, 128, 255, 255}, {255, 255, 0, 64}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_NEAR(pic.At(x, y).r, expected[y][x], 1) << x << "," << y;
}

// Two bits per pixel are widened to four while the indices stay the same. The table keeps its real
// length, 3 palette colours or 4 greys, instead of growing to 16.
TEST(Png, TwoBitPicturesBecomeFourBit) {
    Picture pal = Load("pal2.png");
    ASSERT_TRUE(pal.valid);
    EXPECT_EQ(pal.bih.biBitCount, 4);
    EXPECT_EQ(pal.bih.biClrUsed, 3u);
    const int rows[2][5] = {{0, 1, 2, 1, 0}, {2, 2, 1, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pal.Index(x, y), rows[y][x]);
    EXPECT_EQ(pal.At(2, 0), (Rgb{0, 0, 255}));

    Picture grey = Load("grey2.png");
    ASSERT_TRUE(grey.valid);
    EXPECT_EQ(grey.bih.biBitCount, 4);
    EXPECT_EQ(grey.bih.biClrUsed, 4u);
    const int values[7] = {0, 1, 2, 3, 3, 2, 1};
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(grey.Index(x, 0), values[x]);
        // Four greys are 85 apart, so index 3 gives 255.
        EXPECT_EQ(grey.At(x, 0).r, values[x] * 85);
    }
}

// A density is taken over when the file states it per metre. A bare aspect ratio, or no density at
// all, leaves 0.
TEST(Png, PhysicalDensityOnlyInMetres) {
    EXPECT_EQ(Load("phys_m.png").bih.biXPelsPerMeter, 3780);
    EXPECT_EQ(Load("phys_m.png").bih.biYPelsPerMeter, 3780);
    EXPECT_EQ(Load("phys_ratio_only.png").bih.biXPelsPerMeter, 0);
    EXPECT_EQ(Load("rgb.png").bih.biXPelsPerMeter, 0);
}

// Adding 0.5 before cutting off rounds to the nearest value. For 64 and 1/2.2: 0.251 becomes
// 0.533, times 255 is 136.03, giving 136.
int Corrected(int v, double exponent) {
    return static_cast<int>(std::trunc(std::pow(v / 255.0, exponent) * 255 + 0.5));
}

// The exponent is 1 / (2.2 x file gamma). For 0.45455 the product is almost 1 and nothing changes.
// Grey pictures are corrected in their table and must match exactly, while RGB pixels may be off
// by one.
TEST(Png, GammaThroughGreyPaletteAndLibrary) {
    Picture same = Load("grey8_gamma045.png");
    ASSERT_TRUE(same.valid);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(same.Entry(i).rgbRed, i);

    Picture linear = Load("grey8_gamma1.png");
    ASSERT_TRUE(linear.valid);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(linear.Entry(i).rgbGreen, Corrected(i, 1 / 2.2)) << i;

    Picture rgb = Load("rgb_gamma1.png");
    ASSERT_TRUE(rgb.valid);
    const int in[3][3] = {{0, 0, 0}, {64, 128, 192}, {255, 255, 255}};
    for (int x = 0; x < 3; ++x) {
        Rgb c = rgb.At(x, 0);
        EXPECT_NEAR(c.r, Corrected(in[x][0], 1 / 2.2), 1);
        EXPECT_NEAR(c.g, Corrected(in[x][1], 1 / 2.2), 1);
        EXPECT_NEAR(c.b, Corrected(in[x][2], 1 / 2.2), 1);
    }
}

TEST(Png, PaletteTransparencyIsMixedIntoTheTable) {
    Picture pic = Load("pal_trns.png");
    ASSERT_TRUE(pic.valid);
    EXPECT_EQ(pic.bih.biBitCount, 8);
    EXPECT_EQ(pic.At(0, 0), (Rgb{255, 255, 255})) << "fully transparent: the background";
    EXPECT_EQ(pic.At(1, 0), (Rgb{200, 100, 50})) << "opaque: unchanged";
    // Half transparent black over white, mixed in linear light.
    const double a = 128 / 255.0;
    // Black adds no light, so white's share of 127/255 remains. Taking it back through 1/2.2 gives
    // 186, where mixing the stored values directly would give 127.
    const int mixed = static_cast<int>(std::pow(1 - a, 1 / 2.2) * 255 + 0.5);
    EXPECT_NEAR(pic.At(2, 0).r, mixed, 2);
    EXPECT_NEAR(pic.At(2, 0).b, mixed, 2);
}

TEST(Png, GreyAlphaOntoWhite) {
    Picture pic = Load("greya.png");
    ASSERT_TRUE(pic.valid);
    EXPECT_EQ(pic.bih.biBitCount, 8);
    EXPECT_EQ(pic.At(0, 0).r, 255);
    EXPECT_EQ(pic.At(1, 0).r, 0);
    // Mixed in linear light: ((200/255)^2.2 * 128/255 + 127/255)^(1/2.2).
    const double a = 128 / 255.0;
    // This comes to about 229.
    const double mixed = std::pow(std::pow(200 / 255.0, 2.2) * a + (1 - a), 1 / 2.2) * 255;
    EXPECT_NEAR(pic.At(2, 0).r, mixed, 1);
}

TEST(Png, GammaCorrectFunction) {
    struct Case {
        double screen, file;
        BYTE in, out;
    };
    // The exponent is 1 / (screen x file), so 1.0 and 2.0 give 0.5 and turn 128 into 181. A
    // product close to zero must not blow up the exponent, and 0 and 255 stay fixed under any of
    // them.
    const Case cases[] = {
        {2.2, 0.45455, 100, 100}, // product within 0.05 of 1: unchanged
        {2.2, 1.0, 64, static_cast<BYTE>(Corrected(64, 1 / 2.2))},
        {1e-7, 1.0, 64, 64}, // exponent 1
        {1.0, 2.0, 128, static_cast<BYTE>(Corrected(128, 0.5))},
        {2.2, 1.0, 0, 0},
        {2.2, 1.0, 255, 255},
    };
    for (const auto& c : cases) {
        BYTE r = c.in, g = c.in, b = c.in;
        PngConvGammaCorrect(c.screen, c.file, &r, &g, &b);
        EXPECT_EQ(r, c.out);
        EXPECT_EQ(g, c.out);
        EXPECT_EQ(b, c.out);
    }
}

TEST(Png, ErrorCodesAndTexts) {
    // The text is copied into a string before the context is freed. An empty path leaves the file
    // name unset, and after any of these failed runs no background may be reported.
    auto run = [](const std::string& path, std::string* text) {
        PngConverter* ctx = PngConvCreate(PNGCONV_PNG_TO_DIB, 30001);
        if (!path.empty()) PngConvSetFileName(ctx, path.c_str());
        int code = PngConvRun(ctx);
        *text = PngConvGetErrorText(ctx);
        BYTE r;
        EXPECT_FALSE(PngConvGetBackground(ctx, &r, &r, &r));
        PngConvFree(ctx);
        return code;
    };
    std::string text;
    EXPECT_EQ(run("", &text), PNGCONV_UNKNOWN);
    EXPECT_EQ(text, "Input filename not set");
    EXPECT_EQ(run(Fixture("missing.png"), &text), PNGCONV_READ);
    EXPECT_EQ(text, "Unable to read file");
    auto bytes = ReadBytes(Fixture("rgb.png"));
    bytes.resize(bytes.size() / 2);
    WriteBytes(TempPath("half.png"), bytes);
    EXPECT_EQ(run(TempPath("half.png"), &text), PNGCONV_LIBPNG);
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // The rest of the text comes from the library and is not fixed here.
    EXPECT_EQ(text.rfind("[libpng] ", 0), 0u) << text;
    EXPECT_LT(text.size(), 100u);
    // A file that is no PNG at all is reported with the library's code too, not with
    // PNGCONV_BADPNG.
    EXPECT_EQ(run(Fixture("bmp24.bmp"), &text), PNGCONV_LIBPNG);

    EXPECT_EQ(PngConvCreate(1, 30001), nullptr);
    char buffer[64] = "unchanged";
    // An unknown code must leave the caller's buffer untouched, so it is filled beforehand.
    PngConvErrorText(42, buffer);
    EXPECT_STREQ(buffer, "unchanged");
    PngConvErrorText(PNGCONV_BADPNG, buffer);
    EXPECT_STREQ(buffer, "Invalid PNG image");
    CVRNPNG png;
    EXPECT_EQ(png.LoadDIB(TempPath("half.png").c_str()), nullptr);
    EXPECT_EQ(png.LoadDIB(nullptr), nullptr);
}

TEST(Png, LoadDibIsMovableGlobalBlock) {
    HGLOBAL h = nullptr;
    Picture pic = Load("rgb.png", &h);
    ASSERT_NE(h, nullptr);
    // The block is exactly the 40-byte header plus the padded rows, with no table and no spare
    // bytes at the end.
    EXPECT_EQ(GlobalSize(h), 40 + pic.Stride() * pic.Height());
    GlobalFree(h);
}

} // namespace
