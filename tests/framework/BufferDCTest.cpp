// The off-screen DC that reaches its target in one copy, and the stretching
// of DIB sections.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/controls/BufferDC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"

namespace {

QRgb At(COwnedImageDC& dc, int x, int y) {
    return dc.Image().pixel(x, y) & 0xFFFFFF;
}

TEST(BufferDC, DrawingReachesTheTargetOnlyWithTheCopyAtItsWindowOrigin) {
    COwnedImageDC target(40, 30);
    {
        CBufferDCAuto buffer(&target);
        ASSERT_TRUE(buffer.Create(40, 30));
        CBrush red(RGB(255, 0, 0));
        RECT r{5, 5, 15, 12};
        buffer.FillRect(&r, &red);
        EXPECT_EQ(At(target, 6, 6), 0xFFFFFFu); // not yet
    }
    EXPECT_EQ(At(target, 6, 6), 0xFF0000u);
    EXPECT_EQ(At(target, 20, 20), 0x000000u); // the rest of a fresh bitmap

    // A target scrolled by its window origin gets the buffer's origin there.
    COwnedImageDC scrolled(40, 30);
    scrolled.SetWindowOrg(10, 0);
    CBufferDC buffer(&scrolled);
    ASSERT_TRUE(buffer.Create(40, 30));
    buffer.SetWindowOrg(10, 0);
    CBrush blue(RGB(0, 0, 255));
    RECT r{12, 2, 14, 4};
    buffer.FillRect(&r, &blue);
    EXPECT_TRUE(buffer.BlitTo(&scrolled));
    EXPECT_EQ(At(scrolled, 2, 2), 0x0000FFu);

    // Without a memory DC or a target nothing is copied; releasing twice is harmless.
    buffer.Release();
    buffer.Release();
    EXPECT_FALSE(buffer.BlitTo(&scrolled));
    CBufferDC orphan(nullptr);
    EXPECT_FALSE(orphan.BlitTo(nullptr));
}

TEST(DibWnd, StretchesTheSourceRectangleOfADibSectionAndRefusesOtherBitmaps) {
    // Four columns, two rows: red, green, blue, white on top; black below.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 4;
    bmi.bmiHeader.biHeight = 2; // bottom-up
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    const uint32_t top[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    auto* px = static_cast<uint32_t*>(bits);
    std::memset(px, 0, 4 * sizeof(uint32_t)); // bottom row first
    std::memcpy(px + 4, top, sizeof top);

    COwnedImageDC dc(20, 10, 96, RGB(128, 128, 128));
    // Columns 1-2 of the top row, stretched to 8 x 4.
    ASSERT_TRUE(CDibWnd::DrawDib(&dc, dib, 0, 0, 8, 4, 1, 0, 3, 1));
    EXPECT_EQ(At(dc, 1, 1), 0x00FF00u);
    EXPECT_EQ(At(dc, 6, 2), 0x0000FFu);
    EXPECT_EQ(At(dc, 10, 2), 0x808080u);

    CBitmap plain;
    ASSERT_TRUE(plain.CreateCompatibleBitmap(&dc, 4, 2));
    EXPECT_FALSE(CDibWnd::DrawDib(&dc, static_cast<HBITMAP>(plain), 0, 0, 4, 2, 0, 0, 4, 2));
    ::DeleteObject(dib);
}

} // namespace
