// The thumbnail grid, the tip window, the progress dialog and the
// owner-drawn buttons.
#include "framework/catalog/SampleLists.h"
#include "framework/controls/ImageListCtrl.h"
#include "framework/controls/OwnerButtons.h"
#include "framework/controls/ToolTip2.h"
#include "framework/dialogs/FltProgressDlg.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraResources.h"

#include <QtCore/QDir>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// A parent that records every WM_COMMAND it receives.
class Parent : public CWnd {
public:
    // WM_COMMAND taken apart: the control id is the low word of wParam, the notification code the
    // high word.
    struct Command {
        UINT id, code;
        LPARAM lParam;
    };
    std::vector<Command> commands;
    Parent() {
        MapMessage(WM_COMMAND, [this](WPARAM w, LPARAM l) -> LRESULT {
            commands.push_back({LOWORD_W(w), HIWORD_W(w), l});
            return 0;
        });
        CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
    }
    // Destroys the window here, while the command list that the handler writes to still exists.
    ~Parent() override { DestroyWindow(); }
};

// Reads the window's back buffer, so a changed control has to be painted first. QRgb keeps red in
// the high colour byte and COLORREF in the low one, hence the repacking by channel.
COLORREF Pixel(HWND h, int x, int y) {
    const QImage img = BackBufferOf(h);
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Invalidate only marks the window as dirty; UpdateWindow paints it at once, so that Pixel sees
// the new state.
void Paint(CWnd& wnd) {
    wnd.Invalidate(TRUE);
    wnd.UpdateWindow();
}

TEST(ImageListCtrl, RowsAndSelection) {
    Parent parent;
    CVRNImageListCtrl grid;
    ASSERT_TRUE(grid.CreateChild({0, 0, 200, 200}, &parent, 2049));
    // Rows are the count divided by the columns, rounded up, and at least 1: 7 items in 3 columns
    // need 3 rows, and an empty grid still has one.
    const struct {
        int columns, count, rows;
    } cases[] = {{3, 7, 3}, {3, 3, 1}, {3, 0, 1}, {4, 32, 8}, {1, 5, 5}};
    for (const auto& c : cases) {
        grid.SetColumnCount(c.columns);
        grid.SetItemCount(c.count);
        EXPECT_EQ(grid.m_rows, c.rows) << c.count << " in " << c.columns;
    }
    grid.SetColumnCount(3);
    grid.SetItemCount(7);
    // A column count of zero and a negative item count are ignored, so the earlier 3 and 7 must
    // survive.
    grid.SetColumnCount(0);
    grid.SetItemCount(-1);
    EXPECT_EQ(grid.m_columns, 3);
    EXPECT_EQ(grid.m_count, 7);

    // The result tells whether the selection changed: 1 for a move, 0 when it stays where it was.
    EXPECT_EQ(grid.SetCurSel(4), 1);
    EXPECT_EQ(grid.GetCurSel(), 4);
    EXPECT_EQ(grid.SetCurSel(7), 1); // at the count: item 0
    EXPECT_EQ(grid.GetCurSel(), 0);
    // While an empty selection is not allowed, -1 also ends at item 0. That item is already
    // current, so the result is 0.
    EXPECT_EQ(grid.SetCurSel(-1), 0);
    EXPECT_EQ(grid.GetCurSel(), 0);
    grid.m_noneAllowed = 1;
    EXPECT_EQ(grid.SetCurSel(-1), 1);
    EXPECT_EQ(grid.GetCurSel(), -1);
}

TEST(ImageListCtrl, ClicksNotifySelectionAndRelease) {
    Parent parent;
    CVRNImageListCtrl grid;
    ASSERT_TRUE(grid.CreateChild({0, 0, 200, 200}, &parent, 2049));
    grid.SetColumnCount(4);
    grid.SetItemCount(6);
    // Fixed 40 pixel cells make the hit positions predictable: (50, 50) is column 1 of row 1, and
    // 1 * 4 + 1 gives item 5.
    grid.m_cellWidth = grid.m_cellHeight = 40;
    grid.SetCurSel(0);
    // SendMessage returns after the handler has run, so the parent's list is complete when the
    // click returns.
    auto click = [&](int x, int y) {
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    click(50, 50); // item 5
    EXPECT_EQ(grid.GetCurSel(), 5);
    ASSERT_EQ(parent.commands.size(), 2u);
    // The press reports the new selection with code 0 and no window handle; the release follows as
    // a second command that carries the grid's handle.
    EXPECT_EQ(parent.commands[0].code, 0u);
    EXPECT_EQ(parent.commands[0].lParam, 0);
    EXPECT_EQ(parent.commands[1].code, ILCN_RELEASED);
    EXPECT_EQ(parent.commands[1].lParam, reinterpret_cast<LPARAM>(grid.m_hWnd));
    parent.commands.clear();
    click(50, 50); // the selected cell again: only the release
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(parent.commands[0].code, ILCN_RELEASED);
    parent.commands.clear();
    // 190 / 40 is 4, past the last column (3) and the last row (1), so the selection stays and
    // only the release is reported.
    click(190, 190); // no cell
    EXPECT_EQ(grid.GetCurSel(), 5);
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(parent.commands[0].code, ILCN_RELEASED);
}

TEST(ImageListCtrl, CellsShrinkForTheScrollBarAndScroll) {
    Parent parent;
    CVRNImageListCtrl grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, {0, 0, 200, 150},
                            &parent, 2049));
    grid.SetColumnCount(4);
    grid.SetItemCount(4);
    grid.FitCellsToWidth();
    EXPECT_EQ(grid.m_cellWidth, 50); // everything fits: no bar
    // The rows no longer fit: the bar takes room and the cells shrink by a
    // quarter of it each, staying square.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    grid.SetItemCount(32);
    RECT client;
    grid.GetClientRect(&client);
    EXPECT_EQ(client.right, 200 - bar);
    EXPECT_EQ(grid.m_cellWidth, 50 - bar / 4);
    EXPECT_EQ(grid.m_cellHeight, grid.m_cellWidth);
    // Shrinking and refitting round differently. With a 17 pixel bar, shrinking gives 50 - 17 / 4
    // = 46, and four such cells need 184 of the 183 pixels left; refitting gives 183 / 4 = 45,
    // which fits.
    grid.FitCellsToWidth();
    EXPECT_EQ(grid.m_cellWidth, (200 - bar) / 4);
    EXPECT_LE(4 * grid.m_cellWidth, client.right);

    // Selecting the last item scrolls its row into view.
    grid.SetCurSel(31);
    EXPECT_GT(grid.m_topRow, 0);
    // Item 31 is column 3 of row 7. The row on screen is counted from m_topRow, and the 2 puts the
    // point just inside the cell.
    EXPECT_EQ(grid.HitTest({grid.m_cellWidth * 3 + 2, (7 - grid.m_topRow) * grid.m_cellHeight + 2}),
              31);
    grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(grid.m_topRow, 0);
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid.m_topRow, 1);
    grid.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(grid.m_topRow, 0);
}

TEST(ImageListCtrl, DisabledCellsArePaled) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Parent parent;
    CVRNImageListCtrl grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, {0, 0, 120, 60}, &parent, 2049));
    grid.SetColumnCount(2);
    grid.SetItemCount(2);
    // Keeps the selection off cell 0, whose frame pixel is compared before and after disabling.
    grid.SetCurSel(1);
    Paint(grid);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(Pixel(grid.m_hWnd, 3, 10), text); // the frame of cell 0's inner rectangle
    EXPECT_EQ(Pixel(grid.m_hWnd, 48, 16), GetSysColor(COLOR_WINDOW)); // inside cell 1
    grid.Enable(FALSE);
    // The test asks for no repaint here, so Enable itself has to bring it about. Paling ORs the
    // text colour with the button face channel by channel: black text on a face of 240 gives 0 |
    // 240 = 240.
    const COLORREF paled = Pixel(grid.m_hWnd, 3, 10);
    EXPECT_EQ(paled, RGB(GetRValue(text) | GetRValue(face), GetGValue(text) | GetGValue(face),
                         GetBValue(text) | GetBValue(face)));
}

// AdvanceTimerClock moves the timers' clock by hand, so the limits are checked to the millisecond:
// still visible at 4999, gone at 5000. Show returns 1 only when it puts the tip up.
TEST(ToolTip2, ShowsForFiveSecondsThenStaysAwayForFive) {
    Parent owner;
    CToolTip2 tip;
    ASSERT_TRUE(tip.Create(&owner));
    EXPECT_EQ(tip.Show({10, 10}, FALSE), 0); // no text
    tip.SetText("ヒント");
    EXPECT_EQ(tip.Show({10, 10}, FALSE), 1);
    EXPECT_TRUE(tip.IsWindowVisible());
    RECT r;
    tip.GetWindowRect(&r);
    POINT anchor{10, 10};
    owner.ClientToScreen(&anchor);
    EXPECT_EQ(r.left, anchor.x + 1);
    EXPECT_EQ(r.top, anchor.y + 1);
    EXPECT_EQ(tip.Show({10, 10}, FALSE), 0); // already shown
    AdvanceTimerClock(4999);
    EXPECT_TRUE(tip.IsWindowVisible());
    AdvanceTimerClock(1);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(tip.Show({10, 10}, FALSE), 0); // timed out: quiet for five seconds
    AdvanceTimerClock(5000);
    EXPECT_EQ(tip.Show({10, 10}, FALSE), 1);
    // Lets the tip time out again, so that the forced Show below falls into the quiet period and
    // has to override it.
    AdvanceTimerClock(5000);
    EXPECT_EQ(tip.Show({20, 20}, TRUE), 1); // forced
    // Hide(TRUE) leaves no quiet period behind, so an unforced Show works straight away. A click
    // on the tip, further down, ends the same way.
    tip.Hide(TRUE);
    EXPECT_FALSE(tip.m_suppressed);
    EXPECT_EQ(tip.Show({20, 20}, FALSE), 1);
    tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_FALSE(tip.m_suppressed);
}

class RecordingProgress : public CFltProgressDlg {
public:
    using CFltProgressDlg::CFltProgressDlg;
    int pings = 0;
    // Counts WM_APP + 7 before the base class sees it and returns TRUE to mark it as handled;
    // other messages take the normal path.
    BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
        if (m == WM_APP + 7) {
            ++pings;
            return TRUE;
        }
        return CFltProgressDlg::OnWndMsg(m, w, l, r);
    }
};

TEST(FltProgressDlg, StepsDispatchOwnMessagesOnly) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Parent parent, other;
    RecordingProgress dlg(IDD_PROGRESS_CANCEL, &parent);
    ASSERT_NE(dlg.m_hWnd, nullptr);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.SetRange(0, 100);
    dlg.SetMessage("読み込み中");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PROGRESS_TEXT), "読み込み中");
    dlg.Show(nullptr);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(::GetWindow(dlg.m_hWnd, GW_OWNER), parent.m_hWnd); // kept
    dlg.Hide();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // One message goes to the dialog and one to another window. SetProgress must dispatch the
    // first even when the position does not change, and only a real change, as to 40 below, brings
    // the wait cursor.
    PostMessage(dlg.m_hWnd, WM_APP + 7, 0, 0);
    PostMessage(other.m_hWnd, WM_APP + 7, 0, 0);
    dlg.SetProgress(0); // the current position: the bar and the cursor stay
    EXPECT_EQ(dlg.pings, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dlg.SetProgress(40);
    EXPECT_EQ(dlg.m_progress.GetPos(), 40);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Esc and the cancel button leave it open.
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindow(dlg.m_hWnd));
    dlg.Show(&other);
    EXPECT_EQ(::GetParent(dlg.m_hWnd), other.m_hWnd);
    dlg.Hide();
    // Delivers what is still queued, such as the message posted to the other window, while the
    // windows still exist.
    PumpMessages();
}

TEST(OwnerButtons, ColorBarAndDropArrow) {
    Parent parent;
    CButtonColorBar bar;
    ASSERT_TRUE(
        bar.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, {0, 0, 40, 20}, &parent, 2033));
    // The high byte 0x02 is the PALETTERGB flag, not part of the colour; the bar must still come
    // out as plain red.
    const COLORREF red = 0x020000FF;
    bar.SetColor(&red);
    EXPECT_TRUE(bar.IsWindowEnabled());
    Paint(bar);
    EXPECT_EQ(Pixel(bar.m_hWnd, 20, 10), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(bar.m_hWnd, 5, 4), RGB(255, 0, 0)); // the bar starts 5 and 4 inside
    EXPECT_NE(Pixel(bar.m_hWnd, 4, 10), RGB(255, 0, 0));
    // A null pointer means no colour: the button is disabled, m_color falls back to grey, and no
    // bar is drawn.
    bar.SetColor(nullptr);
    EXPECT_FALSE(bar.IsWindowEnabled());
    EXPECT_EQ(bar.m_color, RGB(192, 192, 192));
    Paint(bar);
    EXPECT_EQ(Pixel(bar.m_hWnd, 20, 10), GetSysColor(COLOR_BTNFACE)); // no bar

    CButtonDropList drop;
    ASSERT_TRUE(
        drop.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, {40, 0, 52, 20}, &parent, 2034));
    Paint(drop);
    // Client 12 × 20 shrunk by 1: centre (6, 10); the triangle's top edge is y 9.
    EXPECT_EQ(Pixel(drop.m_hWnd, 6, 9), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(Pixel(drop.m_hWnd, 6, 13), GetSysColor(COLOR_BTNFACE));
    drop.EnableWindow(FALSE);
    Paint(drop);
    EXPECT_EQ(Pixel(drop.m_hWnd, 6, 9), GetSysColor(COLOR_BTNSHADOW));
}

TEST(OwnerButtons, GuideButtonHoverAndLatch) {
    Parent parent;
    CButtonGuideBar button;
    ASSERT_TRUE(
        button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, {0, 0, 30, 30}, &parent, 2300));
    // Magenta is transparent; the pushed picture is a plain green square.
    CBitmap normal, pushed;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Fills 16 × 16 pixels with magenta and sets an 8 × 8 square from 4 to 11 in the middle. The
    // 32-bit pixels hold red in the high colour byte, the reverse of COLORREF, so the channels are
    // swapped.
    auto square = [](CBitmap& bmp, COLORREF c) {
        std::vector<uint32_t> px(16 * 16, 0xFF00FF);
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                px[static_cast<size_t>(y * 16 + x)] =
                    (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        bmp.CreateBitmap(16, 16, 1, 32, px.data());
    };
    square(normal, RGB(0, 0, 255));
    square(pushed, RGB(0, 160, 0));
    button.SetBitmap(normal);
    Paint(button);
    // Centred in 30 × 30, the picture starts at (30 - 16) / 2 = 7. Client (15, 15) is then picture
    // pixel (8, 8), in the square, and (8, 8) is (1, 1), in the magenta.
    EXPECT_EQ(Pixel(button.m_hWnd, 15, 15), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(button.m_hWnd, 8, 8), face);  // magenta shows the face
    EXPECT_NE(Pixel(button.m_hWnd, 0, 15), face); // the push-button frame

    button.SetPushedBitmap(pushed);
    button.SetState(1);
    Paint(button);
    EXPECT_EQ(Pixel(button.m_hWnd, 15, 15), RGB(0, 160, 0));
    EXPECT_EQ(Pixel(button.m_hWnd, 0, 15), face); // no frame until hovered
    EXPECT_EQ(Pixel(button.m_hWnd, 3, 15), face);
    POINT inside{5, 5};
    button.ClientToScreen(&inside);
    // The real pointer is moved as well as the message sent, so that both agree on where the mouse
    // is.
    SetCursorPos(inside.x, inside.y);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    Paint(button);
    EXPECT_EQ(button.m_hover, 1);
    EXPECT_NE(Pixel(button.m_hWnd, 3, 15), face); // the etched edge
    SetCursorPos(inside.x + 500, inside.y + 500);
    // No leave message is sent: with the pointer outside, 100 ms of timer time must be enough to
    // end the hover.
    AdvanceTimerClock(100);
    EXPECT_EQ(button.m_hover, 0);
    Paint(button);
    EXPECT_EQ(Pixel(button.m_hWnd, 3, 15), face);
}

} // namespace

namespace {

// An application folder with one sample bitmap, QXXXS002.bmp, all green.
struct SampleFolder {
    // Initialised before the constructor body runs, so it holds the earlier folder, which the
    // destructor sets again. The files written stay on disk.
    std::string saved = CObjShapeSmpl::GetAppFolder();
    explicit SampleFolder(const std::string& root) {
        QDir().mkpath(QString::fromStdString(root + "/XformSmpl"));
        QImage green(8, 8, QImage::Format_RGB32);
        green.fill(QColor(0, 200, 0));
        green.save(QString::fromStdString(root + "/XformSmpl/QXXXS002.bmp"), "BMP");
        CObjShapeSmpl::SetAppFolder(root);
    }
    ~SampleFolder() { CObjShapeSmpl::SetAppFolder(saved); }
};

TEST(SampleLists, TextEffectSamplesFromTheirFolder) {
    ScopedResourceModule lumora(LumoraResourceModule());
    SampleFolder folder(LUMORA_TEST_TMPDIR "/app");
    // Items count from 0 and file names from 001, so the one bitmap in the folder, 002, belongs to
    // item 1.
    EXPECT_EQ(CFreeTextSmplDrawer::GetSamplePath(0),
              LUMORA_TEST_TMPDIR "/app/XformSmpl/QXXXS001.bmp");
    Parent parent;
    CFreeTextSmplListCtrl grid;
    ASSERT_TRUE(grid.CreateChild({0, 0, 200, 400}, &parent, 2049));
    // Needed for SetCurSel(-1) below to clear the selection instead of choosing item 0.
    grid.m_noneAllowed = 1;
    grid.SetItemCount(0);
    grid.SetItemCount(32);
    grid.SetColumnCount(4);
    grid.FitCellsToWidth();
    EXPECT_EQ(grid.m_rows, 8);
    RECT client;
    grid.GetClientRect(&client);
    // Room for the bar is kept even when every row fits.
    EXPECT_EQ(grid.m_cellWidth, (client.right - GetSystemMetrics(SM_CXVSCROLL)) / 4);
    EXPECT_EQ(grid.m_cellHeight, grid.m_cellWidth);
    EXPECT_EQ(grid.SetCurSel(-1), 1);
    Paint(grid);
    const int w = grid.m_cellWidth;
    // Item 1 has its picture; item 2 has none: grey inside its frame.
    EXPECT_EQ(Pixel(grid.m_hWnd, w + w / 2, w / 2), RGB(0, 200, 0));
    EXPECT_EQ(Pixel(grid.m_hWnd, 2 * w + w / 2, w / 2), RGB(192, 192, 192));
    EXPECT_EQ(Pixel(grid.m_hWnd, 2 * w + 2, w / 2), GetSysColor(COLOR_WINDOWTEXT));
    // Nothing selected: no dotted frame on any cell's top edge.
    auto dotsOnTop = [&](int item) {
        int n = 0;
        for (int x = item * w; x < (item + 1) * w; ++x)
            n += Pixel(grid.m_hWnd, x, 0) == GetSysColor(COLOR_WINDOWTEXT);
        return n;
    };
    EXPECT_EQ(dotsOnTop(1), 0);
    grid.SetCurSel(1);
    Paint(grid);
    EXPECT_GT(dotsOnTop(1), 0);
    EXPECT_EQ(dotsOnTop(2), 0);
}

} // namespace
