#include <gtest/gtest.h>

#include "images/Bmp.h"
#include "images/Jpeg2.h"
#include "images/support/PictureTest.h"

using namespace picture_test;

namespace {

Picture ReadReferenceBmp(const std::string& name, CBmp& holder) {
    EXPECT_TRUE(holder.OpenAndReadBody(Fixture(name).c_str())) << name;
    return Picture(holder.GetDib(FALSE));
}

int CompareRows(const Picture& a, const Picture& b, int* bad) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int worst = 0;
    *bad = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            Rgb p = a.At(x, y), q = b.At(x, y);
            int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            if (d) ++*bad;
            worst = std::max(worst, d);
        }
    return worst;
}

class JpegAccurate : public ::testing::TestWithParam<const char*> {};

// The full loaders' path keeps the library's defaults, so it equals djpeg.
TEST_P(JpegAccurate, EqualsDjpegExactly) {
    const std::string name = GetParam();
    CJpeg2 jpeg;
    RECT rect{-1, -1, -1, -1};
    ASSERT_TRUE(jpeg.OpenAndReadBody(Fixture(name + ".jpg").c_str(), 0, &rect));
    Picture pic(jpeg.GetDib(FALSE));
    ASSERT_TRUE(pic.valid);
    EXPECT_EQ(pic.bih.biBitCount, 24);
    EXPECT_GT(pic.bih.biHeight, 0);
    EXPECT_EQ(pic.bih.biXPelsPerMeter, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, pic.Width());
    EXPECT_EQ(rect.bottom, pic.Height());
    CBmp holder;
    Picture ref = ReadReferenceBmp(name + ".ref.bmp", holder);
    int bad = 0;
    EXPECT_EQ(CompareRows(pic, ref, &bad), 0) << bad << " pixels differ";
    if (ref.bih.biBitCount == 24) {
        // Byte for byte, padding included.
        ASSERT_EQ(pic.Stride() * pic.Height(), ref.Stride() * ref.Height());
        EXPECT_EQ(0, std::memcmp(&pic.block[40], &ref.block[ref.BitsOffset()],
                                 pic.Stride() * pic.Height()));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, JpegAccurate,
                         ::testing::Values("base", "prog", "grey", "sof1", "trunc"));

TEST(Jpeg, GreyBecomesEqualChannels) {
    CJpeg2 jpeg;
    ASSERT_TRUE(jpeg.OpenAndReadBody(Fixture("grey.jpg").c_str()));
    Picture pic(jpeg.GetDib(FALSE));
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            Rgb c = pic.At(x, y);
            ASSERT_EQ(c.r, c.g);
            ASSERT_EQ(c.g, c.b);
        }
}

TEST(Jpeg, GuardedReadIsFastAndClose) {
    for (const char* name : {"base", "prog"}) {
        CJpeg2 jpeg;
        ASSERT_TRUE(jpeg.OpenAndRead(Fixture(std::string(name) + ".jpg").c_str())) << name;
        Picture pic(jpeg.GetDib(FALSE));
        CBmp holder;
        Picture ref = ReadReferenceBmp(std::string(name) + ".ref.bmp", holder);
        int bad = 0;
        int worst = CompareRows(pic, ref, &bad);
        EXPECT_GE(worst, 0);
        // Fast IDCT and plain upsampling: near, but not the accurate picture.
        EXPECT_LE(worst, 48) << name;
    }
}

struct Path {
    const char* file;
    bool guarded;
    bool body;
};

TEST(Jpeg, WhichPathTakesWhichFile) {
    const Path cases[] = {
        {"base.jpg", true, true},  {"prog.jpg", true, true},    {"grey.jpg", true, true},
        {"sof1.jpg", false, true}, {"arith.jpg", false, false}, {"cmyk.jpg", false, false},
        {"big.jpg", false, true},  {"bmp24.bmp", false, false}, {"rgb.png", false, false},
    };
    for (const auto& c : cases) {
        CJpeg2 a, b;
        EXPECT_EQ(a.OpenAndRead(Fixture(c.file).c_str()) != FALSE, c.guarded) << c.file;
        EXPECT_EQ(b.OpenAndReadBody(Fixture(c.file).c_str()) != FALSE, c.body) << c.file;
    }
    CJpeg2 big;
    ASSERT_TRUE(big.OpenAndReadBody(Fixture("big.jpg").c_str()));
    EXPECT_EQ(big.GetWidth(), 3000);
    EXPECT_EQ(big.GetHeight(), 2000);
    Picture pic(big.GetDib(FALSE));
    EXPECT_EQ(pic.At(1500, 1000), (Rgb{128, 128, 128}));
}

// The header check on edited copies of a good file.
std::vector<unsigned char> WithFrame(int precision, int components, int marker = 0xC0) {
    auto bytes = ReadBytes(Fixture("base.jpg"));
    for (size_t i = 2; i + 10 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 1] = static_cast<unsigned char>(marker);
            bytes[i + 4] = static_cast<unsigned char>(precision);
            bytes[i + 9] = static_cast<unsigned char>(components);
            break;
        }
    return bytes;
}

bool Parses(const std::vector<unsigned char>& bytes, const char* name, LONG* w = nullptr,
            LONG* h = nullptr) {
    const std::string path = TempPath(name);
    WriteBytes(path, bytes);
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    CJpeg jpeg;
    jpeg.SetFile(&file);
    bool ok = jpeg.ParseHeader();
    if (w) *w = jpeg.GetWidth();
    if (h) *h = jpeg.GetHeight();
    jpeg.SetFile(nullptr);
    return ok;
}

TEST(JpegHeader, MarkersAndFrames) {
    LONG w = 0, h = 0;
    // base.jpg has an APP0 segment, then DQT before the frame and DHT after it.
    EXPECT_TRUE(Parses(ReadBytes(Fixture("base.jpg")), "good.jpg", &w, &h));
    EXPECT_EQ(w, 23);
    EXPECT_EQ(h, 15);
    EXPECT_TRUE(Parses(WithFrame(8, 3, 0xC2), "sof2.jpg"));
    EXPECT_FALSE(Parses(WithFrame(12, 3), "twelve.jpg"));
    EXPECT_FALSE(Parses(WithFrame(8, 4), "four.jpg")) << "length no longer 8 + 3n";
    EXPECT_FALSE(Parses(WithFrame(8, 3, 0xC1), "sof1.jpg"));
    EXPECT_FALSE(Parses(WithFrame(8, 3, 0xC3), "sof3.jpg"));
    EXPECT_FALSE(Parses(WithFrame(8, 3, 0xC9), "sof9.jpg"));
    EXPECT_FALSE(Parses(ReadBytes(Fixture("cmyk.jpg")), "cmyk.jpg"));
    EXPECT_FALSE(Parses({0xFF, 0xD9, 0xFF, 0xD8}, "eoi.jpg"));
    EXPECT_FALSE(Parses({0xFF, 0xD8}, "soionly.jpg"));
    EXPECT_FALSE(Parses({}, "empty.jpg"));
    // A segment whose length runs past the end stops at the end of data.
    EXPECT_FALSE(Parses({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 1, 2}, "longseg.jpg"));
}

TEST(JpegHeader, GuardRefusesBeforeDecoding) {
    // 2401 x 1800 fails the guard; 2400 x 1800 passes it and only then fails
    // in the decoder, whose picture is 23 x 15 with a bogus size.
    auto patch = [](int width, int height) {
        auto bytes = ReadBytes(Fixture("base.jpg"));
        for (size_t i = 2; i + 10 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
                bytes[i + 5] = static_cast<unsigned char>(height >> 8);
                bytes[i + 6] = static_cast<unsigned char>(height);
                bytes[i + 7] = static_cast<unsigned char>(width >> 8);
                bytes[i + 8] = static_cast<unsigned char>(width);
                break;
            }
        return bytes;
    };
    LONG w = 0, h = 0;
    EXPECT_TRUE(Parses(patch(2400, 1800), "g2400.jpg", &w, &h));
    EXPECT_EQ(w, 2400);
    EXPECT_EQ(h, 1800);
    CJpeg2 ok, refused;
    // The body decodes the short data into a grey-padded 2400 x 1800 picture.
    EXPECT_TRUE(ok.OpenAndRead(TempPath("g2400.jpg").c_str()));
    EXPECT_EQ(ok.GetWidth(), 2400);
    WriteBytes(TempPath("g2401.jpg"), patch(2401, 1800));
    EXPECT_FALSE(refused.OpenAndRead(TempPath("g2401.jpg").c_str()));
    EXPECT_EQ(refused.GetDib(FALSE), nullptr);
}

TEST(Jpeg, TruncatedFileEndsWithFakeEndMarker) {
    // Whatever length the file is cut to, the decoder either gives a picture
    // of the full size or fails: it never reads past the data.
    auto bytes = ReadBytes(Fixture("base.jpg"));
    for (size_t n = 0; n < bytes.size(); n += 7) {
        HGLOBAL dib = CJpeg2::DecompressToDib(bytes.data(), n, true);
        if (dib) {
            Picture pic(dib);
            EXPECT_EQ(pic.Width(), 23);
            EXPECT_EQ(pic.Height(), 15);
            GlobalFree(dib);
        }
    }
    EXPECT_EQ(CJpeg2::DecompressToDib(nullptr, 10, true), nullptr);
}

// A file on disk streams through a buffer of 64 KiB, a small one is decoded
// from what the header check already read, and a block in memory is handed
// over whole: every way in gives the same picture byte for byte, also when
// the file is cut off inside a later buffer's worth.
TEST(Jpeg, FileStreamedOrBufferedEqualsMemory) {
    struct Case {
        const char* file;
        size_t cut; // 0: whole file
    };
    const Case cases[] = {{"big.jpg", 0},  {"big.jpg", 66000}, {"base.jpg", 0},
                          {"prog.jpg", 0}, {"grey.jpg", 0},    {"base.jpg", 700}};
    for (const auto& c : cases) {
        auto bytes = ReadBytes(Fixture(c.file));
        ASSERT_FALSE(bytes.empty()) << c.file;
        if (c.cut) bytes.resize(c.cut);
        const std::string path = TempPath("streamed.jpg");
        WriteBytes(path, bytes);
        for (bool guarded : {false, true}) {
            CJpeg2 jpeg;
            const BOOL ok =
                guarded ? jpeg.OpenAndRead(path.c_str()) : jpeg.OpenAndReadBody(path.c_str());
            GlobalBlockPtr expected(CJpeg2::DecompressToDib(bytes.data(), bytes.size(), !guarded));
            if (guarded && !jpeg.IsSizeAllowed()) continue; // big.jpg is refused there
            ASSERT_TRUE(ok) << c.file << " " << c.cut << " " << guarded;
            ASSERT_TRUE(expected) << c.file;
            EXPECT_EQ(Picture(jpeg.GetDib(FALSE)).block, Picture(expected.get()).block)
                << c.file << " " << c.cut << " " << guarded;
        }
    }
}

} // namespace
