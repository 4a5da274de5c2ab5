// The loaders by extension, thumbnails (against Pillow's Image.thumbnail,
// metafiles from libEMF), the bitmap functions and the picture decoder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <QtGui/QImage>

#include "images/BitmapFunctions.h"
#include "images/PictureLoaders.h"
#include "objects/pictures/Dib.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "util/PathUtil.h"

namespace fs = std::filesystem;

namespace {

// What the pictures are made of, once per run.
const fs::path& Pictures() {
    // The lambda runs on the first call and its path is kept, so the generator starts when a test
    // first asks for a picture. A failed generator is recorded with EXPECT and the path is still
    // returned, because a function that returns a value cannot use ASSERT.
    static const fs::path dir = [] {
        const fs::path d = fs::path(LUMORA_TEST_TMPDIR) / "pictures";
        const std::string command = std::string("/usr/bin/python3 ") + LUMORA_SOURCE_DIR +
                                    "/tests/images/loaders/make_pictures.py " + d.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
#ifdef LUMORA_EMFWRITE
        // With a path alone the writer uses its defaults, a 4000 x 3000 frame with a black left
        // half; the 80 x 60 metafile tests rely on that 4:3 shape.
        EXPECT_EQ(
            std::system((std::string(LUMORA_EMFWRITE) + " " + (d / "half.emf").string()).c_str()),
            0);
#endif
        return d;
    }();
    return dir;
}

std::string Pic(const char* name) {
    return (Pictures() / name).string();
}

// A negative biHeight marks rows stored top down, so the sign is dropped to give the plain size.
// The guard unlocks on return and the handle stays with the caller.
CSize PictureSize(HGLOBAL h) {
    GlobalLockGuard lock(h);
    const auto* bih = lock.as<BITMAPINFOHEADER>();
    return CSize(bih->biWidth, std::abs(bih->biHeight));
}

// A bitmap's pixels (RGB32).
QImage Pixels(HBITMAP bmp) {
    const CSize size = GetBitmapSize(bmp);
    QImage img(size.cx, size.cy, QImage::Format_RGB32);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = size.cx;
    // The minus sign asks for rows from the top down, the order QImage keeps them in. At 32 bits a
    // row is 4 x width bytes with no padding, so the rows fit the image's buffer directly.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    ::GetDIBits(nullptr, bmp, 0, static_cast<UINT>(size.cy), img.bits(), &info, DIB_RGB_COLORS);
    return img;
}

// Returns an empty string when the script exits with 0, otherwise the text it printed, so a test
// can compare with "" and show the reason on failure. The script's error stream is folded into its
// output, which brings a Python traceback into that text. Each call overwrites the same thumb.ppm.
std::string PillowThumbnail(HBITMAP thumb, const std::string& source, int w, int h) {
    const fs::path ours = fs::path(LUMORA_TEST_TMPDIR) / "thumb.ppm";
    Pixels(thumb).save(QString::fromStdString(ours.string()), "PPM");
    const std::string command = std::string("/usr/bin/python3 ") + LUMORA_SOURCE_DIR +
                                "/tests/objects/pictures/pillow_check.py thumbnail " +
                                std::to_string(w) + " " + std::to_string(h) + " " + source + " " +
                                ours.string() + " 2>&1";
    std::FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    // Testing p first skips the loop when the pipe did not open. A line longer than 255 characters
    // arrives in several pieces, which the appending joins again.
    while (p && std::fgets(buf, sizeof buf, p))
        out += buf;
    const int status = p ? pclose(p) : -1;
    return status == 0 ? std::string() : out;
}

TEST(PictureLoaders, ExtensionsPickTheCodec) {
    struct Case {
        const char* name;
        bool loads;
    };
    // Case does not matter, but the spelling does: "tiny.jpe" and the bare "tiny" are refused.
    // half.emf is refused here too, although LoadThumbnailDIB accepts a metafile.
    for (const Case& c : {Case{"tiny.jpg", true}, Case{"tiny.JPG", true}, Case{"tiny.Jpeg", true},
                          Case{"tiny.jpe", false}, Case{"tiny", false}, Case{"small.bmp", true},
                          Case{"photo.png", true}, Case{"photo.tif", true},
                          Case{"missing.bmp", false}, Case{"half.emf", false}}) {
        HGLOBAL h = LoadImageFileAsDIB(Pic(c.name).c_str());
        EXPECT_EQ(h != nullptr, c.loads) << c.name;
        // A DIB that was returned belongs to the caller, so it is freed even in a case that
        // expected none.
        if (h) GlobalFree(h);
    }
    // The code from the caller: a file whose name does not carry its type.
    HGLOBAL h = LoadImageTypeAsDIB(PackStringCode("JPG"), Pic("tiny").c_str());
    // The loop above expects this same file to be refused by name; with the code given, its
    // content loads.
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PictureSize(h), CSize(64, 48));
    GlobalFree(h);
    // The full loaders have no size guard: the camera photograph loads whole.
    h = LoadImageFileAsDIB(Pic("photo.jpg").c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PictureSize(h), CSize(3000, 2000));
    GlobalFree(h);
}

TEST(PictureLoaders, ExtensionCodes) {
    // A dot in a directory name does not count, and a trailing dot gives an empty extension. The
    // result keeps its case, as "Jpeg" shows.
    EXPECT_EQ(GetExtension("/a.b/c"), "");
    EXPECT_EQ(GetExtension("/a/photo.Jpeg"), "Jpeg");
    EXPECT_EQ(GetExtension("x."), "");
    // The characters are packed with the first one highest: 'B' 0x42, 'M' 0x4D and 'P' 0x50 give
    // 0x424D50. In a five-letter string the first letter is pushed out of the 32 bits.
    EXPECT_EQ(PackStringCode("BMP"), 0x424D50u);
    EXPECT_EQ(PackStringCode("XJPEG"), PackStringCode("JPEG")) << "only the last four bytes count";
}

TEST(Thumbnails, SizesInTheBox) {
    struct Case {
        const char* name;
        int w, h;
        CSize want; // (0, 0): no thumbnail
    };
    // The limit is on source pixels: photo.jpg has 3000 x 2000 = 6,000,000, past the 2400 x 1800 =
    // 4,320,000 allowed. edge.jpg is right at it and shrinks by 15 to 160 x 120. The missing
    // metafile still gives a bitmap of the full box, unlike an unsupported extension, which gives
    // none.
    const Case cases[] = {
        {"small.bmp", 100, 100, CSize(100, 50)},
        {"wide.bmp", 100, 100, CSize(100, 25)},
        {"half.emf", 80, 60, CSize(80, 60)},
        {"photo.jpg", 160, 160, CSize(0, 0)},
        {"photo.png", 160, 160, CSize(0, 0)},
        {"photo.bmp", 160, 160, CSize(0, 0)},
        {"photo.tif", 160, 160, CSize(0, 0)},
        {"tiny.jpe", 100, 100, CSize(0, 0)},
        {"missing.emf", 80, 60, CSize(80, 60)},
        // The limit counts the width rounded up to 4: 2400 x 1800 is right at
        // it, 2401 x 1800 counts as 2404 x 1800 and is past it.
        {"edge.jpg", 160, 160, CSize(160, 120)},
        {"over.jpg", 160, 160, CSize(0, 0)},
    };
    // The DC is far smaller than the thumbnails asked for, so their sizes cannot come from it.
    COwnedImageDC screen(4, 4);
    for (const Case& c : cases) {
        HBITMAP thumb = LoadThumbnailDIB(Pic(c.name).c_str(), c.w, c.h, nullptr, &screen);
        // A null thumbnail is mapped to (0, 0), which lets one comparison cover both the refused
        // and the accepted cases.
        EXPECT_EQ(thumb ? GetBitmapSize(thumb) : CSize(0, 0), c.want) << c.name;
        if (thumb) ::DeleteObject(thumb);
    }
}

TEST(Thumbnails, AgreeWithPillow) {
    COwnedImageDC screen(4, 4);
    // One source goes through the bitmap loader and one through the JPEG loader, the latter at the
    // largest size that still gives a thumbnail.
    for (const char* name : {"wide.bmp", "edge.jpg"}) {
        HBITMAP thumb = LoadThumbnailDIB(Pic(name).c_str(), 160, 160, nullptr, &screen);
        ASSERT_NE(thumb, nullptr) << name;
        EXPECT_EQ(PillowThumbnail(thumb, Pic(name), 160, 160), "") << name;
        ::DeleteObject(thumb);
    }
}

TEST(Thumbnails, MetafileFromLibEMF) {
    COwnedImageDC screen(4, 4);
    HBITMAP thumb = LoadThumbnailDIB(Pic("half.emf").c_str(), 80, 60, nullptr, &screen);
    ASSERT_NE(thumb, nullptr);
    // The writer's rectangle covers 200 of the 400 units across, so its edge falls at column 40 of
    // 80. Columns 10 and 70 are well clear of it, where blending at the edge cannot change the
    // colour.
    const QImage img = Pixels(thumb);
    ASSERT_EQ(img.size(), QSize(80, 60));
    // Black over the left half, white elsewhere: the box's proportions.
    EXPECT_EQ(img.pixel(10, 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(70, 30) & 0xFFFFFF, 0xFFFFFFu);
    ::DeleteObject(thumb);
}

TEST(Thumbnails, DocumentRenderers) {
    // The file exists before the first call, so the null result there comes from the extension
    // having no renderer and not from a missing file.
    const fs::path doc = fs::path(LUMORA_TEST_TMPDIR) / "label.qvd";
    std::FILE* f = std::fopen(doc.c_str(), "wb");
    std::fputs("not a label", f);
    std::fclose(f);
    COwnedImageDC screen(4, 4);
    EXPECT_EQ(LoadThumbnailDIB(doc.c_str(), 40, 30, nullptr, &screen), nullptr)
        << "no renderer registered";
    int calls = 0;
    // The code is in upper case while the file ends in .qvd, so the lookup has to ignore case. The
    // renderer gets the path and the box unchanged, and its bitmap is handed on to the caller, who
    // deletes it.
    RegisterThumbnailRenderer(PackStringCode("QVD"),
                              [&](const std::string& path, int w, int h, CDC*) -> HBITMAP {
                                  ++calls;
                                  EXPECT_EQ(path, doc.string());
                                  return ::CreateBitmap(w, h, 1, 32, nullptr);
                              });
    HBITMAP thumb = LoadThumbnailDIB(doc.c_str(), 40, 30, nullptr, &screen);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(GetBitmapSize(thumb), CSize(40, 30)) << "no fitting for documents";
    ::DeleteObject(thumb);
    // Registering the same code again replaces the renderer: one call to the first and one to this
    // one make the 2 checked below. Its exception must not leave LoadThumbnailDIB but turn into a
    // null result.
    RegisterThumbnailRenderer(PackStringCode("QVD"),
                              [&](const std::string&, int, int, CDC*) -> HBITMAP {
                                  ++calls;
                                  throw std::runtime_error("unreadable");
                              });
    EXPECT_EQ(LoadThumbnailDIB(doc.c_str(), 40, 30, nullptr, &screen), nullptr);
    EXPECT_EQ(calls, 2);
    // The registration outlives the test, while the lambda refers to the local calls; clearing it
    // keeps a later thumbnail from calling into a dead stack frame.
    RegisterThumbnailRenderer(PackStringCode("QVD"), nullptr);
}

TEST(BitmapFunctions, FitSizeKeepAspect) {
    struct Case {
        int bw, bh, sw, sh;
        CSize want;
    };
    // The box comes first, then the source. A 40 x 20 source grows by 2.5 to 100 x 50, so fitting
    // enlarges as well as shrinks. A zero side of the box is free and follows from the other:
    // height 50 halves 200 x 100. Two zeros give (0, 0). A side that would round to nothing is
    // held at 1, as when 10000 x 1 is fitted to 100 x 1.
    for (const Case& c :
         {Case{100, 100, 40, 20, CSize(100, 50)}, Case{0, 50, 200, 100, CSize(100, 50)},
          Case{100, 100, 20, 40, CSize(50, 100)}, Case{0, 0, 20, 40, CSize(0, 0)},
          Case{100, 1, 10000, 1, CSize(100, 1)}, Case{10, 10, 1, 10000, CSize(1, 10)}})
        EXPECT_EQ(FitSizeKeepAspect(c.bw, c.bh, c.sw, c.sh), c.want) << c.bw << "x" << c.bh;
}

TEST(BitmapFunctions, StretchAndCopy) {
    HBITMAP source = ::CreateBitmap(200, 100, 1, 32, nullptr);
    // Width 0 is worked out from the height: 50 is half of 100, so 200 becomes 100. With both
    // sides 0 there is nothing to derive from, and the result is null.
    HBITMAP half = StretchBitmap(source, 0, 50, HALFTONE);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(GetBitmapSize(half), CSize(100, 50));
    EXPECT_EQ(StretchBitmap(source, 0, 0, HALFTONE), nullptr);
    EXPECT_EQ(StretchBitmap(nullptr, 10, 10, HALFTONE), nullptr);
    HBITMAP part = CopyBitmapRect(source, 10, 10, 30, 20);
    EXPECT_EQ(GetBitmapSize(part), CSize(30, 20));
    CBitmap target, from;
    // From here the CBitmap owns source and deletes it, which is why only half and part are
    // deleted by hand at the end.
    from.Attach(source);
    EXPECT_TRUE(StretchBitmapInto(&target, &from, 20, 10, COLORONCOLOR));
    EXPECT_EQ(GetBitmapSize(target), CSize(20, 10));
    // The target already holds the 20 x 10 bitmap; the call must replace it with the new 5 x 5
    // one.
    EXPECT_TRUE(CopyBitmapRectInto(&target, &from, 0, 0, 5, 5));
    EXPECT_EQ(GetBitmapSize(target), CSize(5, 5));
    EXPECT_FALSE(CopyBitmapRectInto(&target, nullptr, 0, 0, 5, 5));
    EXPECT_EQ(GetBitmapSize(nullptr), CSize(0, 0));
    ::DeleteObject(half);
    ::DeleteObject(part);
}

TEST(BitmapFunctions, TileBitmapStepsFromTheStart) {
    struct Case {
        int sx, sy;
        std::vector<std::string> first; // the first row's blits
        size_t count;
    };
    HBITMAP tile = ::CreateBitmap(10, 10, 1, 32, nullptr);
    // The start is an offset into the tile, taken modulo its size. Start 3 leaves a first piece 7
    // wide, then columns at 7 and 17: 3 columns by 3 rows are 9 blits. Start -3 acts as 7, leaves
    // 3, and needs columns at 0, 3, 13 and 23, so 12. Start 14 down acts as 4, giving rows at 0, 6
    // and 16.
    const Case cases[] = {
        {3,
         0,
         {"StretchBlt(0,0,7,10,3,0", "StretchBlt(7,0,10,10,0,0", "StretchBlt(17,0,10,10,0,0"},
         9},
        {-3,
         0,
         {"StretchBlt(0,0,3,10,7,0", "StretchBlt(3,0,10,10,0,0", "StretchBlt(13,0,10,10,0,0"},
         12},
        {0,
         14,
         {"StretchBlt(0,0,10,6,0,4", "StretchBlt(10,0,10,6,0,4", "StretchBlt(20,0,10,6,0,4"},
         9},
    };
    for (const Case& c : cases) {
        CRecordingDC dc(64, 64);
        TileBitmap(&dc, RECT{0, 0, 25, 25}, tile, nullptr, nullptr, c.sx, c.sy, SRCCOPY);
        std::vector<std::string> blits;
        for (const std::string& call : dc.Calls())
            if (call.rfind("StretchBlt(", 0) == 0) blits.push_back(call);
        // ASSERT stops the test before the loop below can index past the end of a shorter list.
        ASSERT_EQ(blits.size(), c.count) << c.sx << "," << c.sy;
        // Only the beginning of the recorded text is compared: the destination, its size and the
        // source corner. The arguments after them are left open.
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(blits[i].rfind(c.first[i], 0), 0u) << blits[i];
    }
    // The last row reaches 5 past the rectangle: it is blitted whole.
    CRecordingDC dc(64, 64);
    TileBitmap(&dc, RECT{0, 0, 25, 25}, tile, nullptr, nullptr, 3, 0, SRCCOPY);
    EXPECT_NE(std::find_if(
                  dc.Calls().begin(), dc.Calls().end(),
                  [](const std::string& s) { return s.rfind("StretchBlt(17,20,10,10", 0) == 0; }),
              dc.Calls().end());
    HBITMAP empty = ::CreateBitmap(0, 10, 1, 32, nullptr);
    CRecordingDC none(64, 64);
    // Returning is the whole check here: stepping across the rectangle by a width of 0 would never
    // reach its right edge.
    TileBitmap(&none, RECT{0, 0, 25, 25}, empty, nullptr, nullptr, 0, 0, SRCCOPY);
    ::DeleteObject(tile);
    if (empty) ::DeleteObject(empty);
}

TEST(BitmapFunctions, MaskedDrawing) {
    // Picture red, mask black on the left half (opaque), white on the right.
    COwnedImageDC target(20, 10, 96, RGB(0, 160, 0));
    CBitmap picture, mask;
    picture.CreateCompatibleBitmap(&target, 20, 10);
    mask.CreateBitmap(20, 10, 1, 1, nullptr);
    {
        CDC mem;
        mem.CreateCompatibleDC(&target);
        // The first SelectObject returns the DC's own bitmap. Putting it back at the end frees the
        // mask from mem, and selecting the mask has already freed the picture, so both can be
        // selected elsewhere when drawing.
        CBitmap* old = mem.SelectObject(&picture);
        mem.FillSolidRect(0, 0, 20, 10, RGB(255, 0, 0));
        mem.SelectObject(&mask);
        mem.FillSolidRect(0, 0, 20, 10, RGB(255, 255, 255));
        mem.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 0));
        mem.SelectObject(old);
    }
    // Column 3 lies under the black half of the mask and takes the picture's red; column 15 lies
    // under the white half and keeps the target's green, 160 being 0xA0.
    DrawBitmapMasked(&target, 0, 0, picture, nullptr, mask);
    EXPECT_EQ(target.Image().pixel(3, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.Image().pixel(15, 3) & 0xFFFFFF, 0x00A000u);
    EXPECT_EQ(ComposeMaskedBitmap(picture, nullptr, nullptr, &target, 0, 0), nullptr);
    COwnedImageDC plain(20, 10);
    // Drawn at (2, 2), the picture covers (5, 5) and leaves (1, 1) in the background's white.
    DrawBitmap(&plain, 2, 2, picture, nullptr);
    EXPECT_EQ(plain.Image().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(plain.Image().pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PictureDecoder, PictureObjectsLoadThroughTheLoaders) {
    // The decoder is shared by CObjGraphic objects, so it is installed for this test and cleared
    // at its end.
    InstallPictureDecoder();
    CObjGraphic picture;
    // 254 pixels at 96 dpi are 672 units (254 x 254 / 96, truncated).
    ASSERT_TRUE(picture.LoadFile(Pic("w254.bmp")));
    EXPECT_EQ(picture.GetRect().Width(), 672);
    EXPECT_FALSE(picture.GetFileData().empty());
    ASSERT_TRUE(picture.LoadFile(Pic("tiny.Jpeg")));
    EXPECT_EQ(picture.GetBitmap().GetSize(), CSize(64, 48));
    EXPECT_FALSE(picture.LoadFile(Pic("tiny.jpe")));
    CObjGraphic::SetDecoder(nullptr);
}

} // namespace

namespace {

// A 3 x 2 24-bit file whose last row stops at its last pixel (3 padding
// bytes short), read by the codec and by CDib as other readers read it.
TEST(PictureLoaders, LastRowWithoutPadding) {
    // The headers take 14 + 40 bytes. A row of three pixels has 9 bytes and is padded to 12, so
    // the file has 54 + 12 + 9 = 75 bytes where a fully padded one has 78.
    std::vector<BYTE> file(54 + 12 + 9);
    BITMAPFILEHEADER bfh{BMP_MAGIC, static_cast<DWORD>(file.size()), 0, 0, 54};
    BITMAPINFOHEADER bih{};
    bih.biSize = 40;
    bih.biWidth = 3;
    bih.biHeight = 2;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    std::memcpy(file.data(), &bfh, 14);
    std::memcpy(file.data() + 14, &bih, 40);
    // Each pixel byte holds its own file offset, 54 to 74, so a shifted or swapped row shows up as
    // a wrong value.
    for (size_t i = 54; i < file.size(); ++i)
        file[i] = static_cast<BYTE>(i);
    const fs::path path = fs::path(LUMORA_TEST_TMPDIR) / "short.bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    HGLOBAL h = LoadImageFileAsDIB(path.c_str());
    ASSERT_NE(h, nullptr);
    {
        GlobalLockGuard lock(h);
        // A 24-bit DIB without a palette has its pixels right after the 40-byte header. Rows are
        // stored bottom up, so the second one, at 12, is the top row, and 12 + 8 is the last byte
        // of its last pixel.
        const BYTE* rows = lock.as<BYTE>() + 40;
        EXPECT_EQ(rows[12 + 8], file[54 + 12 + 8]) << "the last pixel of the top row";
    }
    GlobalFree(h);
    CDib dib;
    ASSERT_TRUE(dib.LoadFile(path.string()));
    EXPECT_EQ(dib.GetBits()[12 + 8], file[54 + 12 + 8]);
    // Shorter still: a pixel is missing, and the file is refused.
    f = std::fopen(path.c_str(), "wb");
    // Opening with "wb" empties the file first, so it now holds 74 bytes and not the old 75.
    std::fwrite(file.data(), 1, file.size() - 1, f);
    std::fclose(f);
    EXPECT_EQ(LoadImageFileAsDIB(path.c_str()), nullptr);
}

} // namespace
