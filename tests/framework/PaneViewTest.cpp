/*
 * Opens a pane view with a dialog in it and checks the size and place the dialog gets. PaneView
 * builds a WideDialog on WM_INITIALUPDATE and hands it the rectangle that the dialog then asks
 * for. With an empty rectangle the dialog fills the client area and there are no bars; with one
 * taller than the client the view scrolls over it.
 */
#include "FrameworkTestUtil.h"

#include "framework/views/VRNPropertyView.h"

#include <gtest/gtest.h>

namespace {

class WideDialog : public CVRNObjDialog {
public:
    RECT wanted{0, 0, 0, 0};
    WideDialog() : CVRNObjDialog(IDD_OBJTAB, nullptr) {}
    void GetLayoutRect(RECT* out) override { *out = wanted; }
};

class PaneView : public CVRNPropertyView {
public:
    explicit PaneView(RECT wanted) : m_wanted(wanted) {}
    std::unique_ptr<CDialog> CreateDialogObject() override {
        auto d = std::make_unique<WideDialog>();
        d->wanted = m_wanted;
        return d;
    }

private:
    RECT m_wanted;
};

// GetWindowRect gives screen coordinates; mapping both corners into the parent makes 0, 0 the
// origin of its client area.
RECT WindowIn(HWND h, HWND parent) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(PaneView, TheDialogGetsTheClientOrTheRoomItAsksFor) {
    ScopedTestDialogs dialogs;
    {
        PaneView view(RECT{0, 0, 0, 0});
        ASSERT_TRUE(view.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 0, 0, 240, 180,
                                  nullptr, nullptr));
        view.SendMessage(WM_INITIALUPDATE);
        ASSERT_NE(view.GetDialog()->m_hWnd, nullptr);
        const RECT r = WindowIn(view.GetDialog()->m_hWnd, view.m_hWnd);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, 240);
        EXPECT_EQ(r.bottom, 180);
        EXPECT_EQ(view.GetTotalSize().cx, 240);
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        view.GetScrollInfo(SB_VERT, &si);
        EXPECT_EQ(si.nMax, 0); // no bars
        view.DestroyWindow();
    }
    {
        PaneView view(RECT{0, 0, 200, 400});
        ASSERT_TRUE(view.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 0, 0, 240, 180,
                                  nullptr, nullptr));
        view.SendMessage(WM_INITIALUPDATE);
        const RECT r = WindowIn(view.GetDialog()->m_hWnd, view.m_hWnd);
        EXPECT_EQ(r.bottom - r.top, 400);
        EXPECT_EQ(view.GetTotalSize().cy, 400);
        view.ScrollToPosition(POINT{0, 50});
        view.LayoutDialog();
        // Laying out again keeps the scroll position: with the view at 50, the dialog starts at
        // -50 and not back at 0.
        EXPECT_EQ(WindowIn(view.GetDialog()->m_hWnd, view.m_hWnd).top, -50);
        view.DestroyWindow();
    }
}

} // namespace
