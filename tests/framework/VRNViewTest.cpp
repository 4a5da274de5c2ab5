/*
 * Checks how CVRNView maps its logical extent onto a window or a sheet of paper, and how a mouse
 * click makes it a frame's active view. The mapping tests let the view set up a DC and then push
 * points through LPtoDP, so they judge where points land and not the origins and scales behind
 * them. The conversion test needs a real window, because the view is given no DC there and works
 * from its own client area. The activation test sends the window message directly, without real
 * mouse input.
 */
#include "FrameworkTestUtil.h"

#include "framework/views/VRNView.h"
#include "platform/gdi/DC.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/docview/FrameWnd.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

POINT ToDevice(CDC& dc, int x, int y) {
    POINT p{x, y};
    dc.LPtoDP(&p);
    return p;
}

TEST(VRNView, ScreenMappingFitsTheExtentCentredInsideAMargin) {
    struct Case {
        SIZE extent;
        RECT client;
        POINT corner;   // device point of logical (0, 0)
        POINT opposite; // device point of the extent's far corner
    };
    // A client area of 216 x 316 less 8 on each side leaves 200 x 300. An extent of 1000 x 500
    // shrinks by 5 to 200 x 100, and (316 - 100) / 2 puts its top at 108.
    const Case cases[] = {
        // 200 x 300 inside the margin: width decides, centred vertically.
        {{1000, 500}, {0, 0, 216, 316}, {8, 108}, {208, 208}},
        // height decides, centred horizontally.
        {{500, 1000}, {0, 0, 316, 216}, {108, 8}, {208, 208}},
        // the same shape: the margin only.
        {{400, 200}, {0, 0, 416, 216}, {8, 8}, {408, 208}},
    };
    for (const Case& c : cases) {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CVRNView view;
        view.SetIsotropicMapping(&dc, c.extent.cx, c.extent.cy, c.client);
        EXPECT_EQ(dc.GetMapMode(), MM_ISOTROPIC);
        const POINT a = ToDevice(dc, 0, 0), b = ToDevice(dc, c.extent.cx, c.extent.cy);
        EXPECT_EQ(a.x, c.corner.x) << c.extent.cx;
        EXPECT_EQ(a.y, c.corner.y) << c.extent.cx;
        EXPECT_EQ(b.x, c.opposite.x) << c.extent.cx;
        EXPECT_EQ(b.y, c.opposite.y) << c.extent.cx;
    }
}

TEST(VRNView, PrinterMappingPutsLogicalZeroOnThePaperCorner) {
    PrinterSettings settings;
    settings.paperWidth = 500; // 50 x 30 mm at 300 dpi: 590 x 354 dots
    settings.paperHeight = 300;
    settings.dpi = 300;
    const int margin = 24; // about 2 mm unprintable on each side
    CRecordingPrinterDC dc(settings, margin);
    ASSERT_TRUE(dc.IsPrinting());
    CVRNView view;
    view.m_extent = SIZE{10, 10}; // ignored on a printer
    view.PrepareMapping(&dc);
    EXPECT_EQ(dc.GetMapMode(), MM_ISOTROPIC);
    const POINT corner = ToDevice(dc, 0, 0);
    // Device (0, 0) is the corner of the printable area, so the paper corner lies near (-24, -24).
    // One dot is allowed for rounding.
    EXPECT_LE(std::abs(corner.x + margin), 1);
    EXPECT_LE(std::abs(corner.y + margin), 1);
    // 0.1 mm is 300 / 254 dots: the far paper corner lands on the far edge.
    const POINT far = ToDevice(dc, settings.paperWidth, settings.paperHeight);
    const int width = dc.GetDeviceCaps(PHYSICALWIDTH), height = dc.GetDeviceCaps(PHYSICALHEIGHT);
    // The far corner is expected near 590 - 24 = 566 across and 354 - 24 = 330 down; three dots
    // absorb the rounding of paper size and scale.
    EXPECT_LE(std::abs(far.x - (width - margin)), 3);
    EXPECT_LE(std::abs(far.y - (height - margin)), 3);
}

TEST(VRNView, ConvertsThroughItsOwnClientDCWhenGivenNone) {
    CVRNView view;
    view.m_extent = SIZE{1000, 500};
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, 0, 0, 216, 316, nullptr, 0));
    RECT client;
    view.GetClientRect(&client);
    ASSERT_EQ(client.right, 216);
    ASSERT_EQ(client.bottom, 316);
    // Window and extent equal the first screen case, so one pixel is 5 logical units and (208,
    // 208) is the far corner.
    const CPoint logical = view.DeviceToLogical(POINT{208, 208});
    EXPECT_EQ(logical.x, 1000);
    EXPECT_EQ(logical.y, 500);
    POINT pts[2] = {{0, 0}, {500, 250}};
    view.LogicalToDevice(pts);
    EXPECT_EQ(pts[0].x, 8);
    EXPECT_EQ(pts[0].y, 108);
    EXPECT_EQ(pts[1].x, 108);
    EXPECT_EQ(pts[1].y, 158);
    // A size is scaled but not shifted by the margins: 20 * 5 = 100 and 40 * 5 = 200.
    const CSize size = view.DeviceToLogicalSize(SIZE{20, 40});
    EXPECT_EQ(size.cx, 100);
    EXPECT_EQ(size.cy, 200);
    view.DestroyWindow();
}

TEST(VRNView, MouseActivationMakesTheViewTheFramesActiveOne) {
    const LPARAM click = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    auto* frame = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "frame"));
    CVRNView a, b;
    ASSERT_TRUE(a.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, 1));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(50, 0, 99, 50), frame, 2));
    frame->SetActiveView(&a);
    EXPECT_EQ(b.SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), click),
              MA_ACTIVATE);
    EXPECT_EQ(frame->GetActiveView(), &b);
    // A click on the view that is already active must leave it active.
    b.SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), click);
    EXPECT_EQ(frame->GetActiveView(), &b);
    a.DestroyWindow();
    b.DestroyWindow();
    frame->DestroyWindow();

    // Outside a frame the click still activates and nothing else changes.
    CVRNView lone;
    ASSERT_TRUE(lone.CreateEx(0, nullptr, "lone", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(lone.SendMessage(WM_MOUSEACTIVATE, 0, click), MA_ACTIVATE);
    lone.DestroyWindow();
}

} // namespace
