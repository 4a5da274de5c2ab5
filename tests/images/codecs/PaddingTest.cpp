#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "images/Jpeg2.h"
#include "images/Png.h"
#include "images/support/PictureTest.h"

using namespace picture_test;

namespace {

// The decoders no longer clear their pictures before filling them, so every
// byte the pixels do not use (the end of a row, the bits after the last pixel
// of a packed row, the header's unused fields) must be cleared on purpose.
// Freeing a block of the picture's size full of 0xAB right before each decode
// makes the allocator hand the dirty memory back to the decoder.
void DirtyHeap(size_t bytes) {
    void* p = std::malloc(bytes);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, bytes);
    std::free(p);
}

void ExpectCleanPicture(HGLOBAL h, const std::string& name) {
    ASSERT_NE(h, nullptr) << name;
    const Picture pic(h);
    ASSERT_TRUE(pic.valid) << name;
    EXPECT_EQ(pic.bih.biSize, 40u) << name;
    EXPECT_EQ(pic.bih.biCompression, static_cast<DWORD>(BI_RGB)) << name;
    EXPECT_EQ(pic.bih.biClrImportant, 0u) << name;
    const uint64_t usedBits = uint64_t(pic.Width()) * pic.bih.biBitCount;
    ASSERT_EQ(pic.block.size(), pic.BitsOffset() + pic.Stride() * pic.Height()) << name;
    for (int y = 0; y < pic.Height(); ++y) {
        const unsigned char* row = pic.RowPtr(y);
        const size_t whole = usedBits / 8;
        if (usedBits % 8) {
            const unsigned mask = 0xFFu >> (usedBits % 8);
            EXPECT_EQ(row[whole] & mask, 0u) << name << " row " << y;
        }
        for (size_t i = (usedBits + 7) / 8; i < pic.Stride(); ++i)
            ASSERT_EQ(row[i], 0) << name << " row " << y << " byte " << i;
    }
}

TEST(Padding, PngPicturesClearWhatThePixelsDoNotUse) {
    const char* const files[] = {"rgb.png",   "rgb_interlaced.png", "grey1.png",   "grey2.png",
                                 "pal2.png",  "png_pal8.png",       "greya.png",   "rgba.png",
                                 "rgb16.png", "grey4_trns.png",     "pal_trns.png"};
    for (const char* name : files) {
        CVRNPNG png;
        HGLOBAL first = png.LoadDIB(Fixture(name).c_str());
        ASSERT_NE(first, nullptr) << name;
        const size_t size = GlobalSize(first);
        GlobalFree(first);
        DirtyHeap(size);
        HGLOBAL h = png.LoadDIB(Fixture(name).c_str());
        ExpectCleanPicture(h, name);
        GlobalFree(h);
    }
}

TEST(Padding, JpegPicturesClearWhatThePixelsDoNotUse) {
    for (const char* name : {"base.jpg", "prog.jpg", "grey.jpg"})
        for (bool guarded : {false, true}) {
            size_t size = 0;
            {
                CJpeg2 jpeg;
                ASSERT_TRUE(jpeg.OpenAndReadBody(Fixture(name).c_str())) << name;
                size = GlobalSize(jpeg.GetDib(FALSE));
            }
            DirtyHeap(size);
            CJpeg2 jpeg;
            ASSERT_TRUE(guarded ? jpeg.OpenAndRead(Fixture(name).c_str())
                                : jpeg.OpenAndReadBody(Fixture(name).c_str()))
                << name;
            ExpectCleanPicture(jpeg.GetDib(FALSE), name);
        }
}

} // namespace
