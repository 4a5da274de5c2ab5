// Enhanced and Windows metafiles: recorder and player agree, a file written
// by another implementation plays as drawn, damaged files never crash.
#include "platform/gdi/EmfFile.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/MetafileDC.h"
#include "platform/gdi/WmfFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int W = 200, H = 150;

// Counts pixels that differ between two pictures of the same size.
int Differences(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

int CountColour(const QImage& img, QRgb c, QRect area = QRect()) {
    if (area.isNull()) area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

LOGFONT Gothic(LONG height) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    SetLogFontFace(lf, "ＭＳ ゴシック");
    return lf;
}

const POINT kTriangle[] = {{150, 80}, {190, 140}, {110, 140}};
const POINT kPathPoints[] = {{20, 100}, {60, 100}, {40, 140}};

// The same picture on a DC and into the recorder.
void DrawDirect(CDC& dc) {
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Rectangle(10, 10, 60, 60);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush red(RGB(255, 0, 0));
    dc.SelectObject(&pen);
    dc.SelectObject(&red);
    dc.Ellipse(80, 10, 140, 70);
    CBrush blue(RGB(0, 0, 255));
    dc.SelectStockObject(NULL_PEN);
    dc.SelectObject(&blue);
    dc.Polygon(kTriangle, 3);
    CBrush green(RGB(0, 160, 0));
    dc.SelectObject(&green);
    dc.BeginPath();
    dc.MoveTo(kPathPoints[0]);
    dc.LineTo(kPathPoints[1]);
    dc.LineTo(kPathPoints[2]);
    dc.CloseFigure();
    dc.EndPath();
    dc.FillPath();
    CPen thick(PS_SOLID, 5, RGB(255, 0, 255));
    dc.SelectObject(&thick);
    const POINT line[] = {{150, 20}, {190, 60}};
    dc.Polyline(line, 2);
    CFont font;
    LOGFONT lf = Gothic(-30);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(70, 100, "漢A");
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
}

std::vector<uint8_t> DrawRecorded() {
    // 254 dpi: one pixel is 0.1 mm, so the frame of W x H pixels is exact.
    const RECTL frame{0, 0, W * 10, H * 10};
    CEmfRecorder rec(254, &frame, std::string_view("test\0picture", 12));
    rec.SelectStockObject(NULL_PEN);
    rec.SelectStockObject(BLACK_BRUSH);
    rec.Rectangle(10, 10, 60, 60);
    const DWORD pen = rec.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const DWORD red = rec.CreateBrush(BS_SOLID, RGB(255, 0, 0));
    rec.SelectObject(pen);
    rec.SelectObject(red);
    rec.Ellipse(80, 10, 140, 70);
    const DWORD blue = rec.CreateBrush(BS_SOLID, RGB(0, 0, 255));
    rec.SelectStockObject(NULL_PEN);
    rec.SelectObject(blue);
    rec.Polygon(kTriangle, 3);
    const DWORD green = rec.CreateBrush(BS_SOLID, RGB(0, 160, 0));
    rec.SelectObject(green);
    rec.BeginPath();
    rec.MoveTo(kPathPoints[0].x, kPathPoints[0].y);
    rec.LineTo(kPathPoints[1].x, kPathPoints[1].y);
    rec.LineTo(kPathPoints[2].x, kPathPoints[2].y);
    rec.CloseFigure();
    rec.EndPath();
    rec.FillPath();
    const DWORD thick = rec.CreatePen(PS_SOLID, 5, RGB(255, 0, 255));
    rec.SelectObject(thick);
    const POINT line[] = {{150, 20}, {190, 60}};
    rec.Polyline(line, 2);
    const DWORD font = rec.CreateFont(Gothic(-30));
    rec.SelectObject(font);
    rec.SetBkMode(TRANSPARENT);
    rec.SetTextColor(RGB(0, 0, 0));
    rec.TextOut(70, 100, "漢A");
    rec.SelectStockObject(BLACK_PEN);
    rec.SelectStockObject(WHITE_BRUSH);
    for (DWORD h : {pen, red, blue, green, thick, font})
        rec.DeleteObject(h);
    return rec.Finish();
}

QImage Play(const std::vector<uint8_t>& bytes, RECT rect, int w = W, int h = H) {
    COwnedImageDC dc(w, h);
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    if (emf) {
        PlayEnhMetaFile(dc.GetSafeHdc(), emf, &rect);
        DeleteEnhMetaFile(emf);
    }
    return dc.Image().copy();
}

} // namespace

TEST(EmfRecorder, PlaybackCoversTheSamePixelsAsDrawing) {
    COwnedImageDC direct(W, H);
    DrawDirect(direct);
    const std::vector<uint8_t> bytes = DrawRecorded();
    const QImage played = Play(bytes, RECT{0, 0, W, H});
    // Every shape shows up ...
    EXPECT_GT(CountColour(played, qRgb(0, 0, 0)), 2500);
    EXPECT_GT(CountColour(played, qRgb(255, 0, 0)), 2000);
    EXPECT_GT(CountColour(played, qRgb(0, 0, 255)), 1000);
    EXPECT_GT(CountColour(played, qRgb(0, 160, 0)), 300);
    EXPECT_GT(CountColour(played, qRgb(255, 0, 255)), 150);
    // ... on the pixels the DC itself paints, edges give or take.
    EXPECT_LT(Differences(direct.Image(), played), W * H / 100);
    EXPECT_EQ(played.pixel(35, 35) & 0xFFFFFF, 0u);
    EXPECT_EQ(played.pixel(110, 40) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(played.pixel(150, 130) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(played.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(MetafileDC, DrawingOnAMetafileDCPlaysBackAlike) {
    COwnedImageDC direct(W, H);
    DrawDirect(direct);
    CMetaFileDC mf;
    const RECT frame{0, 0, W * 2540 / 96, H * 2540 / 96}; // 0.01 mm at 96 dpi
    ASSERT_TRUE(mf.CreateEnhanced(&direct, nullptr, &frame, "drawn"));
    EXPECT_EQ(mf.GetDeviceCaps(LOGPIXELSX), 96);
    DrawDirect(mf);
    HENHMETAFILE emf = mf.CloseEnhanced();
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(EnhMetaFileOf(emf)->Description(), "drawn");
    COwnedImageDC played(W, H);
    const RECT whole{0, 0, W, H};
    ASSERT_TRUE(PlayEnhMetaFile(played.GetSafeHdc(), emf, &whole));
    DeleteEnhMetaFile(emf);
    EXPECT_EQ(played.Image().pixel(35, 35) & 0xFFFFFF, 0u);
    EXPECT_EQ(played.Image().pixel(110, 40) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(played.Image().pixel(150, 130) & 0xFFFFFF, 0x0000FFu);
    EXPECT_GT(CountColour(played.Image(), qRgb(255, 0, 255)), 150);
    // Vector geometry at a sixteenth of a pixel: the edges may move by one.
    EXPECT_LT(Differences(direct.Image(), played.Image()), W * H / 100);
}

TEST(EmfRecorder, PlayIntoOtherRectanglesScalesAndMirrors) {
    const std::vector<uint8_t> bytes = DrawRecorded();
    const QImage full = Play(bytes, RECT{0, 0, W, H});
    // Half size: the black square of 50 pixels becomes 25.
    const QImage half = Play(bytes, RECT{0, 0, W / 2, H / 2});
    EXPECT_NEAR(CountColour(half, qRgb(0, 0, 0), QRect(0, 0, 40, 40)), 25 * 25, 60);
    EXPECT_EQ(half.pixel(17, 17) & 0xFFFFFF, 0u);
    // Moved: the rectangle's corner is where the picture starts.
    const QImage moved = Play(bytes, RECT{20, 30, 20 + W / 2, 30 + H / 2});
    EXPECT_EQ(moved.pixel(20 + 6, 30 + 6) & 0xFFFFFF, 0u);
    EXPECT_EQ(moved.pixel(20 + 3, 30 + 3) & 0xFFFFFF, 0xFFFFFFu);
    // A rectangle given right to left plays the picture mirrored.
    const QImage mirrored = Play(bytes, RECT{W, 0, 0, H});
    const QImage expected = full.mirrored(true, false);
    EXPECT_EQ(mirrored.pixel(W - 35, 35) & 0xFFFFFF, 0u);
    EXPECT_EQ(mirrored.pixel(W - 150, 130) & 0xFFFFFF, 0x0000FFu);
    // Text is not mirrored (its glyphs stay readable): compare the shapes above
    // it; the excluded right and bottom edges move vertical edges by a pixel.
    EXPECT_LT(Differences(mirrored.copy(0, 0, W, 75), expected.copy(0, 0, W, 75)), W * 75 / 50);
    // Bottom to top mirrors vertically.
    const QImage flipped = Play(bytes, RECT{0, H, W, 0});
    EXPECT_EQ(flipped.pixel(35, H - 35) & 0xFFFFFF, 0u);
}

TEST(EmfRecorder, PlaysIntoTheLogicalUnitsOfAMappedDC) {
    // Ten logical units per pixel: the same picture as on an unmapped DC.
    const std::vector<uint8_t> bytes = DrawRecorded();
    const QImage plain = Play(bytes, RECT{0, 0, W / 2, H / 2});
    COwnedImageDC dc(W, H);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(1, 1);
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    const RECT r{0, 0, W * 5, H * 5};
    ASSERT_TRUE(PlayEnhMetaFile(dc.GetSafeHdc(), emf, &r));
    DeleteEnhMetaFile(emf);
    EXPECT_LT(Differences(plain, dc.Image()), W * H / 100);
    // The DC's own mapping and objects are as they were.
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), CSize(10, 10));
}

TEST(EmfRecorder, HeaderBitsAndHandles) {
    const std::vector<uint8_t> bytes = DrawRecorded();
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER h{};
    ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof(h), &h), sizeof(h));
    EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
    EXPECT_EQ(h.nBytes, bytes.size());
    EXPECT_EQ(h.rclFrame.right, W * 10);
    EXPECT_EQ(h.nHandles, 7);
    EXPECT_GE(h.rclBounds.right, 190);
    EXPECT_EQ(EnhMetaFileOf(emf)->Description(), "test\npicture");
    EXPECT_EQ(EnhMetaFileOf(emf)->Records().back().type, EMR_EOF);
    EXPECT_EQ(EnhMetaFileOf(emf)->Records().size(), h.nRecords);
    std::vector<BYTE> copy(GetEnhMetaFileBits(emf, 0, nullptr));
    EXPECT_EQ(GetEnhMetaFileBits(emf, static_cast<UINT>(copy.size()), copy.data()), bytes.size());
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), bytes.begin()));

    // Saved and opened from a file.
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/picture.emf";
    CEmfRecorder rec;
    rec.Rectangle(0, 0, 10, 10);
    ASSERT_TRUE(rec.Save(path));
    HENHMETAFILE fromFile = GetEnhMetaFile(path.c_str());
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(DeleteEnhMetaFile(fromFile));
    EXPECT_EQ(GetEnhMetaFile((path + ".missing").c_str()), nullptr);

    EXPECT_TRUE(DeleteEnhMetaFile(emf));
    // A deleted handle is refused, not followed.
    EXPECT_FALSE(DeleteEnhMetaFile(emf));
    EXPECT_EQ(GetEnhMetaFileHeader(emf, sizeof(h), &h), 0u);
    COwnedImageDC dc(10, 10);
    RECT r{0, 0, 10, 10};
    EXPECT_FALSE(PlayEnhMetaFile(dc.GetSafeHdc(), emf, &r));
}

TEST(EmfPlayer, AFileWrittenByLibEmfPlaysAsDrawn) {
#ifndef EMF_REFERENCE_WRITER
    GTEST_SKIP() << "libEMF is not installed";
#else
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/reference.emf";
    std::filesystem::remove(path);
    std::vector<char*> argv = {const_cast<char*>(EMF_REFERENCE_WRITER),
                               const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, EMF_REFERENCE_WRITER, nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    HENHMETAFILE emf = GetEnhMetaFile(path.c_str());
    ASSERT_NE(emf, nullptr);
    COwnedImageDC dc(200, 100);
    RECT r{0, 0, 200, 100}; // 10 pixels per millimetre
    ASSERT_TRUE(PlayEnhMetaFile(dc.GetSafeHdc(), emf, &r));
    DeleteEnhMetaFile(emf);
    const QImage& img = dc.Image();
    // The left half is black, a red circle of 30 pixels radius sits at (150, 50).
    EXPECT_NEAR(CountColour(img, qRgb(0, 0, 0)), 100 * 100, 100 * 100 / 25);
    EXPECT_NEAR(CountColour(img, qRgb(255, 0, 0)), 2827, 2827 / 12);
    EXPECT_EQ(img.pixel(50, 50) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(150, 50) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(110, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(190, 90) & 0xFFFFFF, 0xFFFFFFu);
#endif
}

namespace {

// A little writer of hand-made records.
struct Bytes {
    std::vector<uint8_t> v;
    void U32(uint32_t x) {
        v.insert(v.end(), reinterpret_cast<uint8_t*>(&x), reinterpret_cast<uint8_t*>(&x) + 4);
    }
    void U16(uint16_t x) {
        v.insert(v.end(), reinterpret_cast<uint8_t*>(&x), reinterpret_cast<uint8_t*>(&x) + 2);
    }
    void I16(int16_t x) { U16(static_cast<uint16_t>(x)); }
    void Set32(size_t at, uint32_t x) { std::memcpy(v.data() + at, &x, 4); }
};

// Header of a 100 x 100 pixel picture at 254 dpi.
Bytes EmfHeader() {
    Bytes b;
    b.U32(EMR_HEADER);
    b.U32(88);
    for (uint32_t x : {0u, 0u, 99u, 99u, 0u, 0u, 1000u, 1000u})
        b.U32(x);
    b.U32(ENHMETA_SIGNATURE);
    b.U32(0x10000);
    b.U32(0); // nBytes, patched
    b.U32(0); // nRecords
    b.U16(1);
    b.U16(0);
    b.U32(0);
    b.U32(0);
    b.U32(0);
    b.U32(2540);
    b.U32(2540);
    b.U32(254);
    b.U32(254);
    return b;
}

void Rect(Bytes& b, int l, int t, int r, int bo) {
    b.U32(EMR_RECTANGLE);
    b.U32(24);
    for (int x : {l, t, r, bo})
        b.U32(static_cast<uint32_t>(x));
}

void SelectStock(Bytes& b, uint32_t stock) {
    b.U32(EMR_SELECTOBJECT);
    b.U32(12);
    b.U32(0x80000000u | stock);
}

} // namespace

TEST(EmfPlayer, DamagedFilesDrawWhatTheyCan) {
    // A good rectangle, then records that lie about their contents.
    Bytes b = EmfHeader();
    SelectStock(b, BLACK_BRUSH);
    Rect(b, 10, 10, 40, 40);
    // A polygon claiming four billion points.
    b.U32(EMR_POLYGON);
    b.U32(36);
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    b.U32(0xFFFFFFFF);
    b.U32(1);
    b.U32(2);
    // A polypolygon whose counts do not add up.
    b.U32(EMR_POLYPOLYGON16);
    b.U32(52);
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    b.U32(2);
    b.U32(3);
    b.U32(3);
    b.U32(0x7FFFFFFF);
    for (int i = 0; i < 3; ++i)
        b.U32(0x00050005);
    // Bitmap offsets outside the record.
    b.U32(EMR_STRETCHDIBITS);
    b.U32(80);
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    for (uint32_t x :
         {0u, 0u, 0u, 0u, 10u, 10u, 0x7FFFFFF0u, 40u, 80u, 400u, 0u, 0xCC0020u, 10u, 10u})
        b.U32(x);
    // Text whose string lies past the end.
    b.U32(EMR_EXTTEXTOUTW);
    b.U32(76);
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    b.U32(1);
    b.U32(0);
    b.U32(0);
    b.U32(5);
    b.U32(5);
    b.U32(1000);
    b.U32(0x40000000u);
    b.U32(0);
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    b.U32(0xFFFFFF00u);
    // A region with a huge rectangle count.
    b.U32(EMR_EXTSELECTCLIPRGN);
    b.U32(48);
    b.U32(32);
    b.U32(RGN_COPY);
    b.U32(32);
    b.U32(1);
    b.U32(0x10000000);
    b.U32(0);
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    // A second good rectangle, then a record running past the end.
    Rect(b, 60, 60, 90, 90);
    b.U32(EMR_RECTANGLE);
    b.U32(4000);
    b.U32(0);
    b.Set32(48, static_cast<uint32_t>(b.v.size()) + 1000); // nBytes lies too
    const QImage img = Play(b.v, RECT{0, 0, 100, 100}, 100, 100);
    EXPECT_EQ(img.pixel(20, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(70, 70) & 0xFFFFFF, 0u);
    EXPECT_NEAR(CountColour(img, qRgb(0, 0, 0)), 2 * 30 * 30, 130);

    // Not a metafile at all.
    EXPECT_EQ(SetEnhMetaFileBits(3, b.v.data()), nullptr);
    std::vector<uint8_t> noSignature = b.v;
    noSignature[40] ^= 0xFF;
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(noSignature.size()), noSignature.data()),
              nullptr);
}

TEST(EmfPlayer, APictureStretchedFarPastTheDeviceDrawsOnlyWhatShows) {
    // A black 2 x 2 picture stretched over two billion units, from a source
    // rectangle far larger than the picture.
    Bytes b = EmfHeader();
    b.U32(EMR_STRETCHDIBITS);
    b.U32(136);
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    for (uint32_t x : {0u, 0u, 0u, 0u, 0x7FFFFFFFu, 0x7FFFFFFFu, 80u, 40u, 120u, 16u, 0u, 0xCC0020u,
                       0x7FFFFFF0u, 0x7FFFFFF0u})
        b.U32(x);
    for (uint32_t x : {40u, 2u, 2u, 0x00180001u, 0u, 16u, 0u, 0u, 0u, 0u}) // header
        b.U32(x);
    for (int i = 0; i < 4; ++i)
        b.U32(0); // the bits: black
    b.Set32(48, static_cast<uint32_t>(b.v.size()));
    const QImage img = Play(b.v, RECT{0, 0, 100, 100}, 100, 100);
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(95, 95) & 0xFFFFFF, 0u);
}

TEST(EmfPlayer, CutsAndMutationsNeverCrash) {
    const std::vector<uint8_t> good = DrawRecorded();
    // Every length of the file.
    for (size_t n = 0; n <= good.size(); n += (n < 400 ? 1 : 37)) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        Play(cut, RECT{0, 0, 40, 30}, 40, 30);
    }
    // Words of the records replaced by hostile values.
    std::mt19937 rng(20241217);
    const uint32_t nasty[] = {0, 1, 3, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 8, 0x10000};
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> bad = good;
        for (int k = 0; k < 3; ++k) {
            const size_t at = 88 + 4 * (rng() % ((bad.size() - 88) / 4));
            const uint32_t v = (rng() & 1) ? nasty[rng() % std::size(nasty)] : rng();
            std::memcpy(bad.data() + at, &v, 4);
        }
        Play(bad, RECT{0, 0, 40, 30}, 40, 30);
    }
    SUCCEED();
}

namespace {

// A placeable Windows metafile of 1000 x 1000 units (1440 per inch).
std::vector<uint8_t> MakeWmf() {
    Bytes rec;
    auto record = [&](uint16_t function, std::initializer_list<int> words) {
        rec.U32(static_cast<uint32_t>(3 + words.size()));
        rec.U16(function);
        for (int w : words)
            rec.I16(static_cast<int16_t>(w));
    };
    record(0x02FC, {0, 0, 0, 0});     // CREATEBRUSHINDIRECT solid black -> 0
    record(0x02FA, {5, 0, 0, 0, 0});  // CREATEPENINDIRECT null -> 1
    record(0x012D, {0});              // SELECTOBJECT brush
    record(0x012D, {1});              // SELECTOBJECT pen
    record(0x041B, {500, 500, 0, 0}); // RECTANGLE (bottom, right, top, left)
    record(0x01F0, {0});              // DELETEOBJECT 0
    record(0x02FC, {0, 255, 0, 0});   // brush red -> slot 0 again
    record(0x012D, {0});
    record(0x0324, {3, 600, 600, 1000, 600, 800, 1000}); // POLYGON
    record(0x0000, {});                                  // EOF
    Bytes b;
    b.U32(WMF_PLACEABLE_KEY);
    b.U16(0);
    for (int x : {0, 0, 1000, 1000})
        b.I16(static_cast<int16_t>(x));
    b.U16(1440);
    b.U32(0);
    b.U16(0);
    b.U16(1); // header: type, size 9 words, version
    b.U16(9);
    b.U16(0x300);
    b.U32(static_cast<uint32_t>(9 + rec.v.size() / 2));
    b.U16(2); // objects
    b.U32(6);
    b.U16(0);
    b.v.insert(b.v.end(), rec.v.begin(), rec.v.end());
    return b.v;
}

QImage PlayWmf(const std::vector<uint8_t>& bytes, RECT r = RECT{0, 0, 100, 100}) {
    COwnedImageDC dc(100, 100);
    if (auto wmf = WinMetaFile::FromBytes(bytes)) PlayWinMetaFileOn(dc, *wmf, r);
    return dc.Image().copy();
}

} // namespace

TEST(WmfPlayer, PlaceableFilePlaysIntoTheRectangle) {
    const auto wmf = WinMetaFile::FromBytes(MakeWmf());
    ASSERT_TRUE(wmf);
    EXPECT_TRUE(wmf->IsPlaceable());
    EXPECT_EQ(wmf->UnitsPerInch(), 1440);
    const QImage img = PlayWmf(MakeWmf());
    EXPECT_NEAR(CountColour(img, qRgb(0, 0, 0)), 50 * 50, 110);
    // The triangle reuses the freed object slot 0 with a red brush.
    EXPECT_EQ(img.pixel(80, 80) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NEAR(CountColour(img, qRgb(255, 0, 0)), 40 * 40 / 2, 60);
    // Mirrored into a reversed rectangle.
    const QImage mirrored = PlayWmf(MakeWmf(), RECT{100, 0, 0, 100});
    EXPECT_EQ(mirrored.pixel(75, 25) & 0xFFFFFF, 0u);
    EXPECT_EQ(mirrored.pixel(25, 25) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(WmfPlayer, FileWithoutPlaceableHeaderUsesItsWindow) {
    // The same records after a plain header, with a window of 1000 x 1000.
    std::vector<uint8_t> placeable = MakeWmf();
    std::vector<uint8_t> plain(placeable.begin() + 22, placeable.end());
    Bytes window;
    window.U32(5);
    window.U16(0x020C); // SETWINDOWEXT (y, x)
    window.I16(1000);
    window.I16(1000);
    plain.insert(plain.begin() + 18, window.v.begin(), window.v.end());
    const auto wmf = WinMetaFile::FromBytes(plain);
    ASSERT_TRUE(wmf);
    EXPECT_FALSE(wmf->IsPlaceable());
    const QImage img = PlayWmf(plain);
    EXPECT_NEAR(CountColour(img, qRgb(0, 0, 0)), 50 * 50, 110);
    EXPECT_EQ(img.pixel(80, 80) & 0xFFFFFF, 0xFF0000u);
}

TEST(WmfPlayer, InPlacePlayingUsesTheDCMappingAndTheFileRecords) {
    // Plain header, a black brush, a rectangle of 50 x 50 units.
    auto build = [](bool withMapping) {
        Bytes rec;
        auto record = [&](uint16_t function, std::initializer_list<int> words) {
            rec.U32(static_cast<uint32_t>(3 + words.size()));
            rec.U16(function);
            for (int w : words)
                rec.I16(static_cast<int16_t>(w));
        };
        if (withMapping) {
            record(0x0103, {MM_ANISOTROPIC}); // SETMAPMODE
            record(0x020C, {1000, 1000});     // SETWINDOWEXT
            record(0x020E, {100, 100});       // SETVIEWPORTEXT
        }
        record(0x02FC, {0, 0, 0, 0}); // black brush -> 0
        record(0x012D, {0});
        record(0x041B, {withMapping ? 500 : 50, withMapping ? 500 : 50, 0, 0});
        record(0x0000, {});
        Bytes b;
        for (int w : {1, 9, 0x300})
            b.U16(static_cast<uint16_t>(w));
        b.U32(static_cast<uint32_t>(9 + rec.v.size() / 2));
        b.U16(1);
        b.U32(6);
        b.U16(0);
        b.v.insert(b.v.end(), rec.v.begin(), rec.v.end());
        return b.v;
    };
    // The DC's mapping: two pixels per unit.
    COwnedImageDC dc(200, 200);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    auto plain = WinMetaFile::FromBytes(build(false));
    ASSERT_TRUE(plain);
    ASSERT_TRUE(PlayWinMetaFileInPlace(dc, *plain));
    EXPECT_NEAR(CountColour(dc.Image(), qRgb(0, 0, 0)), 100 * 100, 420);
    EXPECT_EQ(dc.GetViewportExt(), CSize(2, 2));
    // The file's own mapping: 1000 units on 100 pixels.
    COwnedImageDC dc2(200, 200);
    auto mapped = WinMetaFile::FromBytes(build(true));
    ASSERT_TRUE(mapped);
    ASSERT_TRUE(PlayWinMetaFileInPlace(dc2, *mapped));
    EXPECT_NEAR(CountColour(dc2.Image(), qRgb(0, 0, 0)), 50 * 50, 110);
    EXPECT_EQ(dc2.GetMapMode(), MM_TEXT);
}

TEST(WmfPlayer, DamagedFilesNeverCrash) {
    const std::vector<uint8_t> good = MakeWmf();
    for (size_t n = 0; n <= good.size(); ++n)
        PlayWmf(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bad = good;
        const size_t at = 22 + 18 + (rng() % (bad.size() - 40 - 1));
        bad[at] = static_cast<uint8_t>(rng());
        bad[at + 1] = static_cast<uint8_t>((rng() & 1) ? 0xFF : rng());
        PlayWmf(bad);
    }
    // A bad key or header is refused.
    std::vector<uint8_t> bad = good;
    bad[22 + 2] = 7; // header size
    EXPECT_FALSE(WinMetaFile::FromBytes(bad));
}
