// Windows kept where the user can see them: a centred pop-up stays on the
// work area whatever its owner's place, and a list repaints its rows when
// the program invalidates it.
#include "WindowTestUtil.h"

#include "platform/ui/Monitors.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

HWND MakePopup(HWND owner, int x, int y, int cx, int cy) {
    return CreateWindowEx(0, RecorderClass(), "popup", WS_POPUP | WS_VISIBLE, x, y, cx, cy, owner,
                          nullptr, nullptr, nullptr);
}

RECT WorkArea() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const POINT origin{0, 0};
    GetMonitorInfo(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

TEST(CenterWindow, APopupLargerThanItsOwnerStaysOnTheWorkArea) {
    const RECT work = WorkArea();
    ASSERT_GT(work.right - work.left, 300);
    ASSERT_GT(work.bottom - work.top, 200);
    struct Case {
        const char* where;
        int x, y; // the owner's corner
        int wantX, wantY;
    };
    const int w = 300, h = 200;
    const Case cases[] = {
        // Centred on a small owner at the top-left it would start above and
        // left of the screen.
        {"top left", work.left, work.top, work.left, work.top},
        // At the bottom-right corner it would reach past the screen's edges.
        {"bottom right", work.right - 40, work.bottom - 40, work.right - w, work.bottom - h},
        // In the middle it is centred on the owner.
        {"middle", (work.left + work.right) / 2 - 20, (work.top + work.bottom) / 2 - 20,
         (work.left + work.right) / 2 - w / 2, (work.top + work.bottom) / 2 - h / 2},
    };
    for (const Case& c : cases) {
        HWND owner = MakePopup(nullptr, c.x, c.y, 40, 40);
        HWND popup = MakePopup(owner, 0, 0, w, h);
        CWnd wnd;
        wnd.Attach(popup);
        wnd.CenterWindow();
        RECT r;
        GetWindowRect(popup, &r);
        EXPECT_EQ(r.left, c.wantX) << c.where;
        EXPECT_EQ(r.top, c.wantY) << c.where;
        EXPECT_EQ(r.right - r.left, w) << c.where;
        wnd.Detach();
        DestroyWindow(popup);
        DestroyWindow(owner);
    }
}

TEST(CenterWindow, AChildCentresInItsParentsClientArea) {
    HWND parent = MakePopup(nullptr, 50, 60, 200, 100);
    HWND child = CreateWindowEx(0, RecorderClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 40, parent,
                                nullptr, nullptr, nullptr);
    HWND wide = CreateWindowEx(0, RecorderClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 40, parent,
                               nullptr, nullptr, nullptr);
    CWnd a, b;
    a.Attach(child);
    b.Attach(wide);
    a.CenterWindow();
    b.CenterWindow();
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 50 + 60);
    EXPECT_EQ(r.top, 60 + 30);
    // Wider than the parent: its left edge stays in the parent.
    GetWindowRect(wide, &r);
    EXPECT_EQ(r.left, 50);
    a.Detach();
    b.Detach();
    DestroyWindow(parent);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(InvalidateRect, AListRepaintsItsRows) {
    HWND owner = MakePopup(nullptr, 0, 0, 200, 200);
    HWND list = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 10, 150,
                               120, owner, reinterpret_cast<HMENU>(static_cast<intptr_t>(2001)),
                               nullptr, nullptr);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOfWindow(list));
    ASSERT_NE(area, nullptr);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    PaintCounter counter;
    area->viewport()->installEventFilter(&counter);
    InvalidateRect(list, nullptr, TRUE);
    for (int i = 0; i < 5 && counter.paints == 0; ++i)
        QCoreApplication::processEvents();
    // The rows are drawn in the viewport: a repaint of the frame alone would
    // leave a row the program changed as it was until the next click.
    EXPECT_GT(counter.paints, 0);
    area->viewport()->removeEventFilter(&counter);
    DestroyWindow(owner);
}

TEST(WindowScrollBars, AWindowThatPaintsItselfShowsAndWorksItsBars) {
    HWND owner = MakePopup(nullptr, 0, 0, 300, 200);
    HWND view = CreateWindowEx(0, RecorderClass(), "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0,
                               200, 150, owner, nullptr, nullptr, nullptr);
    QWidget* w = WidgetOfWindow(view);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QScrollBar*>(), nullptr);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 599, 150, 0, 0};
    SetScrollInfo(view, SB_VERT, &si, TRUE);
    auto* bar = w->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(bar->geometry(), QRect(200 - extent, 0, extent, 150));
    RECT client;
    GetClientRect(view, &client);
    EXPECT_EQ(client.right, 200 - extent);
    EXPECT_EQ(bar->maximum(), 599 - 149);
    EXPECT_EQ(bar->pageStep(), 150);
    // A click below the thumb pages down: the window hears it, the bar shows
    // the position the window sets.
    Seen().clear();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(extent / 2, 150 - extent - 4));
    bool paged = false;
    for (const SeenMessage& m : Seen())
        if (m.hwnd == view && m.message == WM_VSCROLL && LOWORD(m.wParam) == SB_PAGEDOWN)
            paged = true;
    EXPECT_TRUE(paged);
    SetScrollPos(view, SB_VERT, 150, TRUE);
    EXPECT_EQ(bar->value(), 150);
    // A whole page needs no bar.
    si.nMax = 99;
    SetScrollInfo(view, SB_VERT, &si, TRUE);
    EXPECT_FALSE(bar->isVisible());
    DestroyWindow(owner);
}

} // namespace
