#include <gtest/gtest.h>

#include "images/Bmp.h"
#include "images/Jpeg2.h"
#include "images/Png.h"
#include "images/Tiff.h"
#include "images/support/PictureTest.h"

using namespace picture_test;

namespace {

// Every reader on a damaged file: it may fail or succeed, but a picture it
// returns must be whole (its block holds every row it describes).
void ReadWithEveryCodec(const std::string& path) {
    auto check = [](HGLOBAL h) {
        if (!h) return;
        Picture pic(h);
        ASSERT_TRUE(pic.valid);
        ASSERT_GT(pic.Width(), 0);
        ASSERT_GT(pic.bih.biHeight, 0);
        ASSERT_GE(pic.block.size(), pic.BitsOffset() + pic.Stride() * pic.Height());
    };
    {
        CBmp a;
        if (a.OpenAndReadBody(path.c_str())) check(a.GetDib(FALSE));
        CBmp b;
        if (b.OpenAndRead(path.c_str())) check(b.GetDib(FALSE));
    }
    {
        CJpeg2 a;
        if (a.OpenAndReadBody(path.c_str())) check(a.GetDib(FALSE));
        CJpeg2 b;
        if (b.OpenAndRead(path.c_str())) check(b.GetDib(FALSE));
    }
    {
        CTiff a;
        if (a.OpenAndReadBody(path.c_str())) check(a.GetDib(FALSE));
    }
    {
        CVRNPNG png;
        HGLOBAL h = png.LoadDIB(path.c_str());
        check(h);
        if (h) GlobalFree(h);
    }
}

class Damaged : public ::testing::TestWithParam<const char*> {};

TEST_P(Damaged, TruncationsAndByteFlipsNeverCrash) {
    const auto original = ReadBytes(Fixture(GetParam()));
    ASSERT_FALSE(original.empty());
    const std::string path = TempPath(std::string("damaged_") + GetParam());
    const size_t n = original.size();

    // Cuts: every byte in the headers, then spread over the rest.
    for (size_t cut = 0; cut < n; cut += (cut < 64 ? 1 : n / 40 + 1)) {
        WriteBytes(path, std::vector<unsigned char>(original.begin(), original.begin() + cut));
        ReadWithEveryCodec(path);
    }
    // Flips: every byte of the first and last 96 (headers, and the TIFF
    // directories that writers put at the end) set to 0x00, 0xFF and 0x80,
    // the extremes of sizes, counts and offsets; inverted bytes spread over
    // the data between.
    for (size_t at = 0; at < n;) {
        const bool dense = at < 96 || at + 96 >= n;
        for (unsigned char v : {0x00, 0xFF, 0x80}) {
            if (!dense && v != 0xFF) continue;
            auto bytes = original;
            bytes[at] = dense ? v : static_cast<unsigned char>(~bytes[at]);
            WriteBytes(path, bytes);
            ReadWithEveryCodec(path);
        }
        at += dense ? 1 : n / 48 + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Damaged,
    ::testing::Values("bmp24.bmp", "bmp24_topdown.bmp", "bmp32_bitfields.bmp", "bmp16.bmp",
                      "bmp8.bmp", "bmp4.bmp", "bmp1.bmp", "rle8.bmp", "rle8_hand.bmp", "os2_4.bmp",
                      "os2_1.bmp", "os2_24.bmp", "base.jpg", "prog.jpg", "grey.jpg", "sof1.jpg",
                      "tif24.tif", "tif24_packbits.tif", "tif24_strips.tif", "grey8_be.tif",
                      "pal8.tif", "grey4.tif", "mh1.tif", "rgb15.tif", "rgb.png", "rgba_bkgd.png",
                      "png_pal8.png", "grey4_trns.png", "pal2.png", "grey16_trns.png",
                      "rgb_interlaced.png", "rgb16.png", "pal_trns.png"),
    [](const auto& info) {
        std::string s = info.param;
        for (auto& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

} // namespace
