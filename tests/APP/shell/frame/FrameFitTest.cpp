// The frame as a new user first meets it: a first window that fits the
// screen, a paper guide that floats beside the panes instead of over them,
// status-bar panes that show their texts after the idle pass, and a tip on
// every toolbar button.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <string>

#include "../AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/PaperGuideWnd.h"
#include "APP/settings/AppProfile.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/bars/DialogBar.h"
#include "platform/ui/bars/StatusBar.h"
#include "platform/ui/controls/ToolTipCtrl.h"
#include "resources/lumora/LumoraIds.h"

namespace {

class FrameFit : public testing::Test {
protected:
    void SetUp() override {
        AppWriteProfileInt("PaperGuide", "Show", 1);
        frame = StartWithFrame(app);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(app.NewDocument(Paper().c_str(), 0), nullptr);
        frame->MoveWindow(0, 0, 1000, 760);
        frame->ActivateFrame(SW_SHOWNORMAL);
        Pump();
    }
    void TearDown() override {
        AppWriteProfileInt("PaperGuide", "Show", 1);
        app.ExitInstance();
    }
    static std::string Paper() {
        return std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
    }
    // The frame's client area on the screen, less the status bar.
    RECT ClientAboveStatusBar() {
        RECT client, bar;
        frame->GetClientRect(&client);
        ::ClientToScreen(frame->m_hWnd, reinterpret_cast<POINT*>(&client.left));
        ::ClientToScreen(frame->m_hWnd, reinterpret_cast<POINT*>(&client.right));
        frame->GetStatusBar()->GetWindowRect(&bar);
        client.bottom -= bar.bottom - bar.top;
        return client;
    }
    RECT SplitterRect() {
        RECT r;
        frame->GetSplitter().GetWindowRect(&r);
        return r;
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(FrameFit, TheFirstWindowTakesMostOfTheWorkArea) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    const RECT first = CPersistentFrame::FirstRect();
    EXPECT_EQ(first.right - first.left, (work.right - work.left) * 9 / 10);
    EXPECT_EQ(first.bottom - first.top, (work.bottom - work.top) * 9 / 10);
    EXPECT_GE(first.left, work.left);
    EXPECT_GE(first.top, work.top);
    EXPECT_LE(first.right, work.right);
    EXPECT_LE(first.bottom, work.bottom);
}

TEST_F(FrameFit, ThePaperGuideFloatsAtTheBottomLeftBesideThePaneControls) {
    // Floating, it stays where it was when the frame is resized: shown again
    // it comes to the frame's corner as it is now.
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    CPaperGuideWnd* host = frame->GetPaperGuideWindow();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->m_hWnd);
    // A window of its own, owned by the frame, with the bar inside it.
    EXPECT_EQ(::GetWindowLong(host->m_hWnd, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(::GetParent(host->m_hWnd), frame->m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(host->m_hWnd));
    CDialogBar* bar = frame->GetPaperGuide();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(::GetParent(bar->m_hWnd), host->m_hWnd);
    EXPECT_EQ(host->GetCaption(), "24面");

    RECT guide;
    host->GetWindowRect(&guide);
    const RECT client = ClientAboveStatusBar();
    EXPECT_EQ(guide.bottom, client.bottom);
    RECT pane;
    frame->GetLeftPane()->GetWindowRect(&pane);
    // At the left edge of the right column: over the left one it would hide
    // the lower controls of one step's pane or another.
    EXPECT_EQ(guide.left, pane.right + 4);
    int checked = 0;
    // The controls inside the hosted dialog and its pages.
    ForEachShownControl(frame->GetLeftPane()->m_hWnd, [&](HWND c) {
        RECT r, shown, hit;
        ::GetWindowRect(c, &r);
        if (::IntersectRect(&shown, &r, &pane)) {
            ++checked;
            EXPECT_FALSE(::IntersectRect(&hit, &shown, &guide))
                << "control " << ::GetDlgCtrlID(c) << " under the paper guide";
        }
    });
    EXPECT_GT(checked, 3);
}

TEST_F(FrameFit, ThePaperGuideTakesNoRoomFromThePanes) {
    ASSERT_NE(frame->GetPaperGuideWindow(), nullptr);
    const RECT withGuide = SplitterRect();
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    ASSERT_EQ(frame->GetPaperGuideWindow(), nullptr);
    const RECT without = SplitterRect();
    EXPECT_TRUE(SameRect(withGuide, without));
    // A resize and a toolbar toggle lay the frame out again: still no band.
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    ASSERT_NE(frame->GetPaperGuideWindow(), nullptr);
    frame->MoveWindow(0, 0, 1100, 800);
    frame->SendCommand(ID_VIEW_TOOLBAR);
    frame->SendCommand(ID_VIEW_TOOLBAR);
    Pump();
    RECT resized = SplitterRect();
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    EXPECT_TRUE(SameRect(resized, SplitterRect()));
}

TEST_F(FrameFit, ThePaperGuideMovesByItsCaptionAndClosesByItsBox) {
    CPaperGuideWnd* host = frame->GetPaperGuideWindow();
    ASSERT_NE(host, nullptr);
    QWidget* w = WidgetOfWindow(host->m_hWnd);
    ASSERT_NE(w, nullptr);
    RECT before, after;
    host->GetWindowRect(&before);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 6));
    QTest::mouseMove(w, QPoint(60, 46));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 6));
    Pump();
    host->GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, 50);
    EXPECT_EQ(after.top - before.top, 40);
    ASSERT_NE(frame->GetPaperGuide(), nullptr);
    // The next document's guide stands where the user put this one.
    ASSERT_NE(app.NewDocument(Paper().c_str(), 0), nullptr);
    Pump();
    host = frame->GetPaperGuideWindow();
    ASSERT_NE(host, nullptr);
    w = WidgetOfWindow(host->m_hWnd);
    ASSERT_NE(w, nullptr);
    RECT next;
    host->GetWindowRect(&next);
    EXPECT_EQ(next.left, after.left);
    EXPECT_EQ(next.top, after.top);

    const RECT box = host->CloseBoxRect();
    QTest::mouseClick(w, Qt::LeftButton, {},
                      QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    Pump();
    EXPECT_EQ(frame->GetPaperGuide(), nullptr);
    EXPECT_EQ(frame->GetPaperGuideWindow(), nullptr);
    // Put away, it stays away for the next document and the next start.
    EXPECT_EQ(AppGetProfileInt("PaperGuide", "Show", 1), 0u);
    ASSERT_NE(app.NewDocument(Paper().c_str(), 0), nullptr);
    Pump();
    EXPECT_EQ(frame->GetPaperGuide(), nullptr);
    // Its command brings it back at the bottom-left, and that is kept too.
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    ASSERT_NE(frame->GetPaperGuideWindow(), nullptr);
    EXPECT_EQ(AppGetProfileInt("PaperGuide", "Show", 0), 1u);
    RECT again;
    frame->GetPaperGuideWindow()->GetWindowRect(&again);
    EXPECT_EQ(again.bottom, ClientAboveStatusBar().bottom);
}

TEST_F(FrameFit, StatusBarPanesKeepTheirTextsThroughTheIdlePass) {
    frame->RefreshStatusBar();
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    Pump();
    CVRNStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    // What the bar shows, not only what it was told.
    CStatusBarCtrl& ctrl = bar->GetStatusBarCtrl();
    EXPECT_EQ(ctrl.GetText(CVRNStatusBar::PANE_PRODUCT).rfind("商品番号:L24A4", 0), 0u)
        << ctrl.GetText(CVRNStatusBar::PANE_PRODUCT);
    EXPECT_EQ(ctrl.GetText(CVRNStatusBar::PANE_SIDE), "表面");
    frame->ShowPosition(POINT{1234, 56});
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    Pump();
    EXPECT_EQ(ctrl.GetText(CVRNStatusBar::PANE_POSITION), "123.4, 005.6");
}

TEST_F(FrameFit, EveryToolbarButtonHasATipAndAPrompt) {
    CVRNToolBar& bar = frame->GetToolBar();
    ASSERT_TRUE(bar.m_hWnd);
    QWidget* w = WidgetOfWindow(bar.m_hWnd);
    ASSERT_NE(w, nullptr);
    CStatusBarCtrl& status = frame->GetStatusBar()->GetStatusBarCtrl();
    int buttons = 0;
    for (int i = 0; i < bar.GetCount(); ++i) {
        const UINT id = bar.GetItemID(i);
        if (id == ID_SEPARATOR) continue;
        ++buttons;
        const std::string tip = bar.GetButtonTip(i);
        EXPECT_FALSE(tip.empty()) << "button " << id;
        RECT r;
        bar.GetItemRect(i, &r);
        QTest::mouseMove(w, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Pump(1);
        AdvanceTimerClock(1000);
        Pump(1);
        CToolTipCtrl* tips = bar.GetToolTip();
        ASSERT_NE(tips, nullptr);
        EXPECT_TRUE(::IsWindowVisible(tips->m_hWnd)) << "button " << id;
        EXPECT_EQ(tips->GetText(&bar, static_cast<UINT_PTR>(i + 1)), tip) << "button " << id;
        // The prompt before the line break goes to the message pane.
        const std::string prompt = LoadResourceString(id);
        EXPECT_EQ(status.GetText(0), prompt.substr(0, prompt.find('\n'))) << "button " << id;
        if (id == 57643) {
            EXPECT_EQ(tip, "元に戻す");
            EXPECT_EQ(status.GetText(0), "直前に行った操作を元に戻します");
        }
        // Away from the buttons before the next, so each tip comes up afresh.
        QTest::mouseMove(w, QPoint(w->width() - 2, 1));
        Pump(1);
        AdvanceTimerClock(6000);
        Pump(1);
    }
    EXPECT_EQ(buttons, 13);
}

} // namespace
