/*
 * Turns logical points and sizes into device pixels and back on small in-memory images, and
 * compares the results with figures worked out by hand. A conversion depends on state held by the
 * device context: map mode, window and viewport extents, and the two origins. The order of the
 * setters matters, because the map mode decides whether extents are accepted at all. Later tests
 * cover the resolution that metric modes and device capabilities derive from, and the save stack
 * that brings the whole state back.
 */
#include "GdiTestUtil.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/ScreenDC.h"

namespace {

// One table row: the mapping to set up, a logical point and the device point it must give. Extents
// count only for MM_ANISOTROPIC rows; the loop skips them for the other modes.
struct MapCase {
    const char* name;
    int mode;
    SIZE winExt, vpExt;
    POINT winOrg, vpOrg;
    POINT logical, device;
};

TEST(GdiMapping, LogicalToDeviceTable) {
    // 96 DPI device. Metric modes map from the resolution: 254 units per inch.
    const MapCase cases[] = {
        {"text", MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {10, 20}, {10, 20}},
        {"text origins", MM_TEXT, {1, 1}, {1, 1}, {5, 5}, {100, 50}, {10, 20}, {105, 65}},
        {"lometric", MM_LOMETRIC, {}, {}, {0, 0}, {0, 0}, {254, -254}, {96, 96}},
        {"lometric rounds", MM_LOMETRIC, {}, {}, {0, 0}, {0, 0}, {4, -4}, {2, 2}},
        {"lometric half", MM_LOMETRIC, {}, {}, {0, 0}, {0, 0}, {127, 127}, {48, -48}},
        // 0.1 mm with y down as the views set it up: 96/254 per unit.
        {"aniso 0.1mm",
         MM_ANISOTROPIC,
         {254, 254},
         {96, 96},
         {0, 0},
         {0, 0},
         {1000, 500},
         {378, 189}},
        // MulDiv rounding: 4 * 96 / 254 = 1.51 -> 2, 3 * 96 / 254 = 1.13 -> 1
        {"aniso round up", MM_ANISOTROPIC, {254, 254}, {96, 96}, {0, 0}, {0, 0}, {4, 3}, {2, 1}},
        {"aniso negative",
         MM_ANISOTROPIC,
         {254, 254},
         {96, 96},
         {0, 0},
         {0, 0},
         {-4, -3},
         {-2, -1}},
        {"aniso origins",
         MM_ANISOTROPIC,
         {10, 10},
         {20, -20},
         {100, 100},
         {5, 300},
         {110, 90},
         {25, 320}},
    };
    for (const MapCase& c : cases) {
        // A new context per row keeps the extents and origins of one case out of the next.
        COwnedImageDC dc(8, 8);
        dc.SetMapMode(c.mode);
        if (c.mode == MM_ANISOTROPIC) {
            dc.SetWindowExt(c.winExt.cx, c.winExt.cy);
            dc.SetViewportExt(c.vpExt.cx, c.vpExt.cy);
        }
        // The window origin is subtracted before scaling and the viewport origin added after it.
        // In "aniso origins", x is (110 - 100) * 20 / 10 + 5 = 25 and y is (90 - 100) * -20 / 10 +
        // 300 = 320.
        dc.SetWindowOrg(c.winOrg.x, c.winOrg.y);
        dc.SetViewportOrg(c.vpOrg.x, c.vpOrg.y);
        POINT p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(p.x, c.device.x) << c.name;
        EXPECT_EQ(p.y, c.device.y) << c.name;
    }
}

TEST(GdiMapping, DeviceToLogicalRoundsAndSizesUseMagnitudes) {
    COwnedImageDC dc(8, 8);
    dc.SetMapMode(MM_LOMETRIC);
    // 96 pixels are one inch at 96 DPI, so 254 units; y changes sign because this mode's y axis
    // points up.
    POINT p{96, 96};
    dc.DPtoLP(&p);
    EXPECT_EQ(p.x, 254);
    EXPECT_EQ(p.y, -254);
    POINT q{1, 1}; // 2.645 -> 3
    dc.DPtoLP(&q);
    EXPECT_EQ(q.x, 3);
    EXPECT_EQ(q.y, -3);
    // As a point, y = 254 would come out as -96 in this mode.
    SIZE s{254, 254};
    dc.LPtoDP(&s);
    EXPECT_EQ(s.cx, 96);
    EXPECT_EQ(s.cy, 96); // a size keeps its sign whatever the axis direction
}

// A point and an origin at opposite ends of the coordinate range wrap as
// 32-bit device coordinates do, instead of overflowing.
TEST(GdiMapping, FarOffPointsWrapAt32Bits) {
    COwnedImageDC dc(8, 8);
    // This origin is 144 above the smallest 32-bit integer. Subtracting it from 220 gives
    // 2147483724, which is 77 past the largest one and wraps to -2147483572.
    dc.SetWindowOrg(-2147483504, 0);
    POINT p[2] = {{220, 0}, {-2147483504 + 5, 3}};
    dc.LPtoDP(p, 2);
    EXPECT_EQ(p[0].x, static_cast<int>(static_cast<uint32_t>(220 + 2147483504ll)));
    EXPECT_EQ(p[1].x, 5);
    // The window origin goes back to zero so that only the viewport origin pushes the sums out of
    // range.
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(2147483000, -2147483000);
    POINT q{1000, -1000};
    dc.LPtoDP(&q, 1);
    EXPECT_EQ(q.x, static_cast<int>(static_cast<uint32_t>(2147484000ll)));
    EXPECT_EQ(q.y, static_cast<int>(static_cast<uint32_t>(-2147484000ll)));
    // And back: device points far from a far-off origin.
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(-1042941740, 0);
    POINT back{-1216871872, 0};
    dc.DPtoLP(&back, 1);
    EXPECT_EQ(back.x, static_cast<int>(static_cast<uint32_t>(-1216871872ll - 1042941740ll)));
}

TEST(GdiMapping, IsotropicShrinksTheLargerScale) {
    COwnedImageDC dc(8, 8);
    dc.SetMapMode(MM_ISOTROPIC);
    // The window extent comes first, since the viewport extent is shrunk by comparing the two
    // scales.
    dc.SetWindowExt(1000, 500);
    dc.SetViewportExt(200, 200);
    // x scale 0.2, y scale 0.4: y shrinks to 0.2 -> 100
    EXPECT_EQ(dc.GetViewportExt(), CSize(200, 100));
    dc.SetViewportExt(400, -100);
    // x 0.4, y 0.2: x shrinks to 200, the sign of y stays
    EXPECT_EQ(dc.GetViewportExt(), CSize(200, -100));
    POINT p{1000, 500};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, -100);
    // Extents in fixed modes are ignored.
    dc.SetMapMode(MM_TEXT);
    // MM_TEXT is fixed at one unit per pixel, so the extent must still read 1 by 1.
    dc.SetWindowExt(5, 5);
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
}

TEST(GdiMapping, IsotropicStartsFromMetricExtents) {
    COwnedImageDC dc(8, 8, 300);
    dc.SetMapMode(MM_ISOTROPIC);
    // At 300 DPI, 254 units of 0.1 mm span 300 pixels. The negative viewport y keeps the metric
    // modes' upward axis.
    EXPECT_EQ(dc.GetWindowExt(), CSize(254, 254));
    EXPECT_EQ(dc.GetViewportExt(), CSize(300, -300));
    dc.SetMapMode(MM_ANISOTROPIC); // keeps them
    EXPECT_EQ(dc.GetViewportExt(), CSize(300, -300));
}

TEST(GdiMapping, DeviceCaps) {
    COwnedImageDC dc(960, 480, 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 960);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 480);
    // 960 pixels at 96 DPI are 10 inches, or 254 mm; 480 pixels give 127 mm.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 254); // whole millimetres
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 127);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 0);
    EXPECT_FALSE(dc.IsPrinting());
    CRecordingDC printer(100, 100, 600, true);
    EXPECT_TRUE(printer.IsPrinting());
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSY), 600);

    CScreenDC screen;
    EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 96);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    EXPECT_EQ(mem.GetDeviceCaps(LOGPIXELSX), 96);
}

TEST(GdiMapping, SaveAndRestoreEverything) {
    COwnedImageDC dc(50, 50);
    CPen pen(PS_SOLID, 0, RGB(255, 0, 0));
    CBrush brush(RGB(0, 255, 0));
    // Selected before the save, so this is the pen that RestoreDC has to bring back.
    CPen* oldPen = dc.SelectObject(&pen);
    int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    CPen pen2(PS_SOLID, 0, RGB(0, 0, 255));
    dc.SelectObject(&pen2);
    dc.SelectObject(&brush);
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(TRANSPARENT);
    dc.SetROP2(R2_XORPEN);
    dc.SetMapMode(MM_LOMETRIC);
    dc.IntersectClipRect(0, 0, 10, -10);
    // The bracket is left open on purpose: restoring must also drop a path begun after the save.
    dc.BeginPath();
    dc.MoveTo(0, 0);
    dc.LineTo(5, 5);
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    EXPECT_EQ(dc.GetTextColor(), 0u);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_FALSE(dc.HasClip());
    EXPECT_FALSE(dc.IsPathOpen());
    EXPECT_FALSE(dc.RestoreDC(-1)); // nothing saved any more
    // Locals are destroyed in reverse order, so the pen goes before the context and must be
    // deselected first.
    dc.SelectObject(oldPen);
}

TEST(GdiMapping, RestoreToAnEarlierLevelDropsLaterOnes) {
    COwnedImageDC dc(10, 10);
    dc.SetTextColor(1);
    int a = dc.SaveDC();
    dc.SetTextColor(2);
    dc.SaveDC();
    dc.SetTextColor(3);
    // Returning to level 1 also discards level 2, which is why the later request for level 2 is
    // refused.
    EXPECT_TRUE(dc.RestoreDC(a));
    EXPECT_EQ(dc.GetTextColor(), 1u);
    EXPECT_FALSE(dc.RestoreDC(2));
}

} // namespace
