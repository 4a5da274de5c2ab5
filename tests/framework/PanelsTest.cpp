// The line-width and fill-pattern pickers.
#include "framework/pickers/BrushPicker.h"
#include "framework/pickers/LineWidthPicker.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraResources.h"

#include <QtGui/QImage>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class Host : public CWnd {
public:
    Host() { CreateEx(0, nullptr, "host", WS_POPUP, 200, 200, 400, 300, nullptr, nullptr); }
    ~Host() override { DestroyWindow(); }
};

void Paint(CWnd& wnd) {
    wnd.Invalidate(TRUE);
    wnd.UpdateWindow();
}

COLORREF Pixel(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Counting down one column measures the thickness of a horizontal bar in pixels.
int BlackInColumn(const QImage& img, int x) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += Pixel(img, x, y) == RGB(0, 0, 0);
    return n;
}

TEST(LineStatic, RowsAndBarsByPixels) {
    ScopedResourceModule lumora(LumoraResourceModule());
    const struct {
        // Widths are tenths of a millimetre. -1 marks a case with text and no bar: 0 gives row 8,
        // and 12, which is not one of the preset widths, gives row 9.
        int width, row, blackInBarColumn;
    } cases[] = {{40, 7, 5}, {3, 0, 1}, {10, 3, 1}, {20, 5, 3}, {0, 8, -1}, {12, 9, -1}};
    // 2.67 pixels for 20 means 2/15 of a pixel per tenth: 40 gives 5.33, rounded to 5, and 3 gives
    // 0.4, rounded to 0. The bar for 3 is still drawn 1 pixel thick, as the table above expects.
    EXPECT_EQ(LineWidthToPixels(40), 5);
    EXPECT_EQ(LineWidthToPixels(3), 0);
    EXPECT_EQ(LineWidthToPixels(20), 3); // 2.67 rounds
    for (const auto& c : cases) {
        Host host;
        CLineStatic preview;
        ASSERT_TRUE(
            preview.Create("", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, {0, 0, 160, 18}, &host, 1580));
        preview.SetLineWidth(c.width);
        EXPECT_EQ(preview.m_row, c.row) << c.width;
        Paint(preview);
        const QImage img = BackBufferOf(preview.m_hWnd);
        if (c.blackInBarColumn >= 0) { // a column well inside the bar, right of the label
            EXPECT_EQ(BlackInColumn(img, 160 - 6 - 10), c.blackInBarColumn) << c.width;
        } else {
            EXPECT_EQ(BlackInColumn(img, 160 - 6 - 10), 0) << c.width; // text only, centred
        }
    }
}

TEST(PenWidthDlg, PanelClicksAndNoneRow) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    CPenWidthDlg panel(&host);
    panel.m_x = 100;
    panel.m_y = 120;
    panel.SetLineWidth(15);
    panel.m_noneAllowed = 0;
    ASSERT_TRUE(panel.Create(IDD_PEN_WIDTH, &host));
    EXPECT_EQ(panel.m_row, 4);
    // The panel holds the mouse capture while it is open, so a press outside its window still
    // reaches it and can close it.
    EXPECT_EQ(GetCapture(), panel.m_hWnd);
    RECT client;
    panel.GetClientRect(&client);
    EXPECT_EQ(client.right, 5 * panel.m_cellWidth + 13);
    EXPECT_EQ(client.bottom, 2 * panel.m_cellHeight + 13);
    auto centre = [&](int row) {
        const RECT r = panel.CellRect(row);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // A press on the cell that is not allowed leaves the panel open: m_result stays 0 and m_width
    // keeps its 15.
    panel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(kNoLineRow)); // none not allowed
    panel.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, centre(2));          // inside: nothing
    EXPECT_EQ(panel.m_result, 0);
    EXPECT_EQ(panel.m_width, 15);
    // Press on row 2, release anywhere: 0.8 mm.
    panel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(2));
    // The choice made by the press holds although the release is far outside the panel. The
    // capture is given back before the window is destroyed.
    panel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(900, 900));
    EXPECT_EQ(panel.m_result, IDOK);
    EXPECT_EQ(panel.m_width, 8);
    EXPECT_EQ(GetCapture(), nullptr);
    panel.DestroyWindow();

    CPenWidthDlg other(&host);
    ASSERT_TRUE(other.Create(IDD_PEN_WIDTH, &host));
    other.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1)); // between the cells
    EXPECT_EQ(other.m_result, IDCANCEL);
    other.DestroyWindow();
    CPenWidthDlg right(&host);
    ASSERT_TRUE(right.Create(IDD_PEN_WIDTH, &host));
    // The cast packs -50 into the low word, which is read back as a signed x, a point left of the
    // panel. A right press inside did nothing above; outside it cancels.
    right.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(static_cast<WORD>(-50), 5));
    EXPECT_EQ(right.m_result, IDCANCEL);
    right.DestroyWindow();
}

TEST(LineThicknessDialog, AcceptsTenthsOfAMillimetreInRange) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    COMLineThickDlg dlg(&host);
    dlg.SetWidth(30);
    ASSERT_TRUE(dlg.Create(IDD_LINE_THICKNESS, &host));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_LINE_THICKNESS), "3.0");
    // 25 mm is above the limit. The correction to 10.0 comes from a timer, so the clock is moved
    // on by 500 ms instead of waiting. OnOK then stores 10.0 mm as 100 tenths.
    dlg.SetDlgItemText(IDC_LINE_THICKNESS, "25");
    AdvanceTimerClock(500);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_LINE_THICKNESS), "10.0");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_width, 100);
}

TEST(FillPtnDlg, KeysClicksAndNoneNotAllowed) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    // The panel has 12 columns and patterns 0 to 35. An initial 40 leaves nothing selected,
    // counted as -1: Right gives 0 and Down gives -1 + 12 = 11. Moves off the grid are ignored, as
    // Up from 3 or Right from 35. From 12, Left gives 11 and Up then stays there.
    const struct {
        int initial;
        std::vector<UINT> keys;
        int selection;
    } cases[] = {
        {40, {VK_RIGHT}, 0},         {40, {VK_DOWN}, 11},  {3, {VK_UP}, 3},
        {3, {VK_DOWN, VK_DOWN}, 27}, {35, {VK_RIGHT}, 35}, {12, {VK_NUMPAD4, VK_NUMPAD8}, 11},
    };
    for (const auto& c : cases) {
        CFillPtnDlg panel(&host);
        panel.SetPattern(c.initial);
        ASSERT_TRUE(panel.Create(IDD_FILL_PATTERN, &host));
        for (UINT k : c.keys)
            panel.SendMessage(WM_KEYDOWN, k, 1);
        EXPECT_EQ(panel.m_selection, c.selection);
        panel.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_EQ(panel.m_result, IDOK);
        EXPECT_EQ(panel.GetPattern(), std::max(c.selection, 0));
        panel.DestroyWindow();
    }
    CFillPtnDlg panel(&host);
    panel.SetPattern(0);
    panel.m_noneAllowed = 0;
    ASSERT_TRUE(panel.Create(IDD_FILL_PATTERN, &host));
    auto centre = [&](int cell) {
        const RECT r = panel.CellRect(cell);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    panel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(0));
    // Cell 0 stands for no pattern, which m_noneAllowed = 0 rules out, so the press is ignored and
    // the panel stays open.
    EXPECT_EQ(panel.m_result, 0);
    panel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(17));
    panel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2000, 10));
    EXPECT_EQ(panel.m_result, IDOK);
    EXPECT_EQ(panel.GetPattern(), 17);
    panel.DestroyWindow();
    CFillPtnDlg outside(&host);
    ASSERT_TRUE(outside.Create(IDD_FILL_PATTERN, &host));
    // The corner belongs to no cell, and a press there counts as leaving without a choice.
    outside.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
    EXPECT_EQ(outside.m_result, IDCANCEL);
    outside.DestroyWindow();
}

TEST(BrushTableView, ShortClientUsesSevenColumns) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    CBrushTableView tall, flat;
    ASSERT_TRUE(tall.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, host.m_hWnd,
                              reinterpret_cast<HMENU>(1)));
    ASSERT_TRUE(flat.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 90, host.m_hWnd,
                              reinterpret_cast<HMENU>(2)));
    // Called by hand because the column count is checked right after it. It depends on the client
    // height: 200 gives 6 columns, 90 gives 7.
    tall.OnInitialUpdate();
    flat.OnInitialUpdate();
    EXPECT_EQ(tall.m_columns, 6);
    EXPECT_EQ(flat.m_columns, 7);
    EXPECT_EQ(flat.m_rows, 5);
    tall.SetCurSel(5);
    for (int bad : {36, -1}) {
        tall.SetCurSel(bad);
        EXPECT_EQ(tall.m_selection, 5);
    }
}

TEST(PatternPreviews, EmptyDisabledAndFlatGradation) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    CStaticBrushKind kind;
    ASSERT_TRUE(kind.Create("", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, {0, 0, 40, 20}, &host, 1));
    Paint(kind);
    EXPECT_EQ(Pixel(BackBufferOf(kind.m_hWnd), 20, 10), GetSysColor(COLOR_BTNFACE));
    kind.SetKind(1); // a pattern: black and white inside
    Paint(kind);
    const QImage img = BackBufferOf(kind.m_hWnd);
    int black = 0;
    // Stays 5 pixels away from both sides, so a black frame could not be mistaken for the pattern.
    for (int x = 5; x < 35; ++x)
        black += Pixel(img, x, 10) == RGB(0, 0, 0);
    EXPECT_GT(black, 0);
    kind.EnableWindow(FALSE);
    Paint(kind);
    EXPECT_EQ(Pixel(BackBufferOf(kind.m_hWnd), 20, 10), GetSysColor(COLOR_BTNFACE));

    CStaticGrad grad;
    ASSERT_TRUE(grad.Create("", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, {0, 30, 40, 50}, &host, 2));
    grad.SetColors(RGB(10, 200, 30), RGB(255, 255, 255));
    const QImage flatImg = BackBufferOf(grad.m_hWnd);
    // The second colour does not show: the first and the last pixel of the 40 by 20 control both
    // have the first colour, so the area is flat.
    EXPECT_EQ(Pixel(flatImg, 0, 0), RGB(10, 200, 30));
    EXPECT_EQ(Pixel(flatImg, 39, 19), RGB(10, 200, 30));
}

} // namespace

namespace {

TEST(ComboLinePattern, TheComboAsksTheControlForHeightAndPicture) {
    Host host;
    CComboLinePattern combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                             {0, 0, 160, 200}, &host, 1581));
    for (int i = 0; i < 8; ++i)
        combo.AddString("");
    // The height comes from the combo class: the owner-draw measure request goes to the parent,
    // and Host has no handler for it, so it is reflected back to the control.
    EXPECT_EQ(combo.SendMessage(CB_GETITEMHEIGHT, 0, 0), 16);
    // A solid line (type 0) in the selection field: a run of black pixels on one row.
    combo.SetCurSel(0);
    const QImage img = GrabWindowImage(combo.m_hWnd);
    // The longest unbroken horizontal stretch tells a solid line from a dashed one. The count
    // starts again on a new row and at a pixel that is not black.
    int longestRun = 0;
    for (int y = 0; y < img.height(); ++y) {
        int run = 0;
        for (int x = 0; x < img.width(); ++x) {
            run = Pixel(img, x, y) == RGB(0, 0, 0) ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GT(longestRun, 60);
}

} // namespace
