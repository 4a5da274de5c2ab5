/*
 * Checks that a recording context writes each call as a line of text while still painting its
 * image, and that raw handles and their wrapper objects stay in step. The log keeps call order, so
 * tests can find a call by its index.
 */
#include "GdiTestUtil.h"
#include "platform/gdi/RecordingDC.h"

namespace {

TEST(GdiRecording, LogsCallsAndKeepsPixels) {
    CRecordingDC dc(20, 20);
    dc.SetMapMode(MM_TEXT);
    dc.SetTextColor(RGB(0x12, 0x34, 0x56));
    dc.Rectangle(1, 2, 10, 12);
    POINT pts[] = {{0, 0}, {5, 5}};
    dc.Polyline(pts, 2);
    dc.RecordCall("TextOut", 3, 4, std::string("abc")); // how the text code logs its calls
    // This is a reference to the live log, so the calls made further down appear in it as entries
    // 5 and 6.
    const auto& c = dc.Calls();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0], "SetMapMode(1)");
    // A COLORREF keeps red in its lowest byte, so the hex digits read blue, green, red.
    EXPECT_EQ(c[1], "SetTextColor(0x563412)");
    EXPECT_EQ(c[2], "Rectangle(1,2,10,12)");
    EXPECT_EQ(c[3], "Polyline([(0,0),(5,5)])");
    EXPECT_EQ(c[4], "TextOut(3,4,\"abc\")");
    EXPECT_EQ(dc.Log().Find("Rectangle"), 2);
    EXPECT_EQ(dc.Log().Find("Ellipse"), -1);
    EXPECT_EQ(Px(dc.Image(), 1, 2), 0u);
    CPen pen(PS_SOLID, 7, RGB(255, 0, 0));
    dc.SelectObject(&pen);
    CBrush hatch(HS_CROSS, RGB(0, 0, 255));
    dc.SelectObject(&hatch);
    EXPECT_EQ(c[5], "SelectObject(\"pen\",0x000000,7,0x0000FF)");
    EXPECT_EQ(c[6], "SelectObject(\"brush\",2,0xFF0000,4)");
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    COwnedImageDC plain(4, 4);
    EXPECT_FALSE(plain.IsRecording());
}

TEST(GdiRecording, TemporaryWrappersFollowTheirHandles) {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    EXPECT_EQ(CDC::FromHandle(mem.m_hDC), &mem);
    HDC h = CreateCompatibleDC(nullptr);
    CDC* tmp = CDC::FromHandle(h);
    ASSERT_NE(tmp, nullptr);
    // Asking twice must give the same temporary wrapper, not a second one.
    EXPECT_EQ(CDC::FromHandle(h), tmp);
    HBITMAP bm = CreateBitmap(2, 2, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(h, bm);
    EXPECT_NE(old, nullptr);
    EXPECT_FALSE(DeleteObject(bm)); // selected
    EXPECT_TRUE(DeleteDC(h));
    EXPECT_TRUE(DeleteObject(bm)); // the DC is gone, so the bitmap is free
    EXPECT_FALSE(DeleteDC(h));
}

} // namespace
