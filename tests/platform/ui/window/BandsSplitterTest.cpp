// The band container (its bands and their layout) and the static splitter
// (its layout, dragging a bar, panes made from a class).
#include "WindowTestUtil.h"

#include "platform/ui/bars/ReBar.h"
#include "platform/ui/docview/SplitterWnd.h"
#include "platform/ui/docview/View.h"

#include <gtest/gtest.h>

namespace {

// Top-level parent for the windows under test. A plain popup has no caption or border, so its
// client area is the full cx by cy and the expected rectangles can be counted from 0,0. The window
// is destroyed with the object, so it must outlive the controls placed in it.
class Host : public CWnd {
public:
    explicit Host(int cx = 400, int cy = 300) {
        CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, cx, cy, nullptr, nullptr);
    }
    ~Host() override { DestroyWindow(); }
};

// Converts both corners from screen to the parent's client coordinates. The parent is asked for at
// the time of the call, so a window that has been moved into a band is measured against the
// container and no longer against the host.
RECT RectIn(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(GetParent(child), &tl);
    ScreenToClient(GetParent(child), &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// Describes a band whose minimum and maximum heights are equal, which fixes it at minHeight.
// Passing -1 makes an open band instead, one that takes the height the fixed ones leave. fMask
// names the groups of fields that count; the others are ignored.
REBARBANDINFO Band(HWND child, int minHeight, UINT id) {
    REBARBANDINFO info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
    info.fStyle = RBBS_NOGRIPPER | RBBS_VARIABLEHEIGHT;
    info.hwndChild = child;
    info.cxMinChild = 10;
    // -1 becomes the largest UINT here; the test casts it back to int to recognise it.
    info.cyMinChild = static_cast<UINT>(minHeight);
    info.cyMaxChild = static_cast<UINT>(minHeight);
    info.cyChild = static_cast<UINT>(-1);
    info.cyIntegral = 1;
    info.wID = id;
    return info;
}

TEST(ReBar, BandsStackAndTheOpenOneTakesTheRest) {
    Host host;
    CReBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | RBS_VARHEIGHT, RECT{0, 0, 400, 300}, &host,
                           AFX_IDW_REBAR));
    HWND top = MakeRecorder(host.m_hWnd, 11);
    HWND view = MakeRecorder(host.m_hWnd, 12);
    HWND strip = MakeRecorder(host.m_hWnd, 13);
    REBARBANDINFO a = Band(top, 30, 0), b = Band(view, -1, 1), c = Band(strip, 20, 2);
    // Index -1 appends; the next two inserts give the positions 1 and 2 explicitly.
    ASSERT_TRUE(bar.InsertBand(static_cast<UINT>(-1), &a));
    ASSERT_TRUE(bar.InsertBand(1, &b));
    ASSERT_TRUE(bar.InsertBand(2, &c));
    EXPECT_EQ(bar.GetBandCount(), 3u);
    // The bands' windows now live in the container.
    EXPECT_EQ(GetParent(view), bar.m_hWnd);

    struct Expect {
        HWND child;
        RECT rect;
    };
    // The fixed bands take 30 and 20 of the 300 pixels, so the open one gets 250 and spans 30 to
    // 280.
    for (const Expect& e : {Expect{top, {0, 0, 400, 30}}, Expect{view, {0, 30, 400, 280}},
                            Expect{strip, {0, 280, 400, 300}}}) {
        const RECT r = RectIn(e.child);
        EXPECT_EQ(r.left, e.rect.left);
        EXPECT_EQ(r.top, e.rect.top);
        EXPECT_EQ(r.right, e.rect.right);
        EXPECT_EQ(r.bottom, e.rect.bottom);
    }
    // 30 + 20: the open band adds nothing to the height the bar asks for.
    EXPECT_EQ(bar.GetBarHeight(), 50u); // the fixed bands
    EXPECT_EQ(bar.IDToIndex(2), 2);
    EXPECT_EQ(bar.IDToIndex(9), -1);

    // Resizing lays the bands out again.
    CRect smaller(0, 0, 200, 100);
    ASSERT_TRUE(bar.SizeToRect(smaller));
    // The new height is 100 and the lower band still needs 20, so the open band now ends at 80.
    EXPECT_EQ(RectIn(view).bottom, 80);
    EXPECT_EQ(RectIn(view).right, 200);

    // What was stored comes back.
    REBARBANDINFO got;
    // The mask is set before the call because it selects which fields GetBandInfo fills in.
    got.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
    ASSERT_TRUE(bar.GetBandInfo(1, &got));
    EXPECT_EQ(got.hwndChild, view);
    EXPECT_EQ(static_cast<int>(got.cyMinChild), -1);
    EXPECT_EQ(got.cxMinChild, 10u);
    EXPECT_EQ(got.cyIntegral, 1u);
    EXPECT_EQ(got.fStyle, static_cast<UINT>(RBBS_NOGRIPPER | RBBS_VARIABLEHEIGHT));

    // Refused: a record too short, an index past the end.
    REBARBANDINFO shortRecord = Band(strip, 5, 7);
    // cbSize tells the control how much of the record it may read, and 8 bytes do not cover the
    // fields the mask asks for.
    shortRecord.cbSize = 8;
    EXPECT_FALSE(bar.InsertBand(0, &shortRecord));
    EXPECT_FALSE(bar.GetBandInfo(3, &got));
    EXPECT_FALSE(bar.DeleteBand(3));

    // Without an open band the maximised one takes the rest; a hidden band
    // gives its room away.
    ASSERT_TRUE(bar.DeleteBand(1));
    // Deleting band 1 moved the strip down to index 1. Band 0 is no longer limited to its 30
    // pixels: it grows to the 80 that the strip leaves of 100.
    bar.MaximizeBand(0);
    EXPECT_EQ(RectIn(top).bottom, 80);
    REBARBANDINFO hide;
    // With the style bit alone in the mask, the child and the sizes stored for the band stay as
    // they are.
    hide.fMask = RBBIM_STYLE;
    hide.fStyle = RBBS_HIDDEN;
    ASSERT_TRUE(bar.SetBandInfo(1, &hide));
    EXPECT_EQ(RectIn(top).bottom, 100);
    EXPECT_FALSE(IsWindowVisible(strip));
    // The hidden band's 20 pixels drop out of the sum, leaving the 30 of the first one.
    EXPECT_EQ(bar.GetBarHeight(), 30u);
}

TEST(ReBar, BarTakesItsBandsHeightAtTheTop) {
    Host host;
    CReBar bar;
    ASSERT_TRUE(bar.Create(&host));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 120, 24, host.m_hWnd,
                               reinterpret_cast<HMENU>(5)));
    ASSERT_TRUE(bar.AddBar(&child));
    // The bar has no height of its own: the 24 comes from the height the child was created with.
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, 24);
    // Docking happens here: the bar goes to the top of the client area over the full 400 pixels,
    // and its band stretches the child from 120 to the same width.
    host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    RECT r = RectIn(bar.m_hWnd);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 24);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(RectIn(child.m_hWnd).right, 400);
}

// ---- splitter -----------------------------------------------------------------------
class Pane : public CWnd {
    // CreateView is given a runtime class rather than an object, so a pane class must be able to
    // create itself dynamically.
    DECLARE_DYNCREATE(Pane)
};
IMPLEMENT_DYNCREATE(Pane, CWnd)

class PaneView : public CView {
    DECLARE_DYNCREATE(PaneView)
public:
    // Counts the calls, to show which of the two ways of making a view also sends the initial
    // update.
    int initialUpdates = 0;
    void OnInitialUpdate() override { ++initialUpdates; }
};
IMPLEMENT_DYNCREATE(PaneView, CView)

int Width(const CSplitterWnd& s, int column) {
    int current = 0, minimum = 0;
    s.GetColumnInfo(column, current, minimum);
    return current;
}

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high word.
LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

TEST(SplitterWnd, LayoutGivesIdealSizesAndTheLastPaneTheRest) {
    Host host(600, 300);
    CSplitterWnd s;
    ASSERT_TRUE(s.CreateStatic(&host, 2, 3));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            ASSERT_TRUE(s.CreateView(row, column, RUNTIME_CLASS(Pane), SIZE{100, 120}, nullptr));
    // One window per pane.
    EXPECT_FALSE(s.CreateView(0, 0, RUNTIME_CLASS(Pane), SIZE{10, 10}, nullptr));
    EXPECT_FALSE(s.CreateView(2, 0, RUNTIME_CLASS(Pane), SIZE{10, 10}, nullptr));
    // Replaces the ideal width of 100 taken from CreateView and sets a minimum of 40; the layout
    // is recalculated before the widths are read.
    s.SetColumnInfo(1, 150, 40);
    s.RecalcLayout();
    const int bar = CSplitterWnd::kBarWidth;
    EXPECT_EQ(Width(s, 0), 100);
    EXPECT_EQ(Width(s, 1), 150);
    // The last column ignores its ideal 100 and gets what the first two (100 + 150) and the two
    // bars leave.
    EXPECT_EQ(Width(s, 2), 600 - 250 - 2 * bar);
    const RECT lower = RectIn(s.GetPane(1, 1)->m_hWnd);
    EXPECT_EQ(lower.left, 100 + bar);
    EXPECT_EQ(lower.top, 120 + bar);
    // The last row is stretched in the same way: its ideal height was 120, yet it reaches the
    // host's lower edge.
    EXPECT_EQ(lower.bottom, 300);
    int row = -1, column = -1;
    EXPECT_TRUE(s.IsChildPane(s.GetPane(1, 2), &row, &column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);

    // Tracking below the minimum collapses the column: its pane hides, the
    // bar stays so that it can be dragged open again.
    s.TrackColumnSize(100 + bar + 30, 1);
    s.RecalcLayout();
    EXPECT_EQ(Width(s, 1), 0);
    EXPECT_FALSE(s.GetPane(0, 1)->IsWindowVisible());
    int index = -1;
    // With column 1 at width 0 its own bar starts at 100 + bar, right behind the bar of column 0,
    // so one pixel further in hits index 1.
    EXPECT_EQ(s.HitTest(CPoint(100 + bar + 1, 10), &index), CSplitterWnd::vSplitterBar);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(s.HitTest(CPoint(50, 120 + 2), &index), CSplitterWnd::hSplitterBar);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(s.HitTest(CPoint(50, 50), &index), CSplitterWnd::noHit);
}

TEST(SplitterWnd, DraggingABarMovesItOnRelease) {
    Host host(500, 200);
    CSplitterWnd s;
    ASSERT_TRUE(s.CreateStatic(&host, 1, 2));
    ASSERT_TRUE(s.CreateView(0, 0, RUNTIME_CLASS(Pane), SIZE{200, 200}, nullptr));
    ASSERT_TRUE(s.CreateView(0, 1, RUNTIME_CLASS(Pane), SIZE{0, 200}, nullptr));
    s.SetColumnInfo(0, 200, 20);
    s.RecalcLayout();
    struct Case {
        const char* what;
        int press, move, width;
        bool escape;
    };
    // The cases build on each other: each drag starts from the width the one before it left. The
    // new width is the move position less the offset of the press inside the bar, so 152 - 2 gives
    // 150 and 401 - 1 gives 400. The pull to 900 stops at 494, where the bar fills the last 6 of
    // 500 pixels. A pull to 10 would give 8, below the minimum of 20, so the column collapses to
    // 0.
    const Case cases[] = {
        {"drag left", 202, 152, 150, false},  // the press 2 pixels into the bar
        {"drag right", 151, 401, 400, false}, //
        {"past the far edge", 402, 900, 494, false}, {"escape keeps it", 496, 100, 494, true},
        {"below the minimum", 496, 10, 0, false}, // collapses
        {"open it again", 1, 250, 249, false},
    };
    for (const Case& c : cases) {
        s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(c.press, 50));
        ASSERT_TRUE(s.IsTracking()) << c.what;
        // The capture keeps mouse messages coming when the pointer leaves the window, as in the
        // move to 900.
        EXPECT_EQ(GetCapture(), s.m_hWnd) << c.what;
        s.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(c.move, 60));
        // Nothing moves before the release.
        if (c.escape) s.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        // After Escape the release still arrives, and it must not apply the position of the last
        // move.
        s.SendMessage(WM_LBUTTONUP, 0, At(c.move, 60));
        EXPECT_FALSE(s.IsTracking()) << c.what;
        EXPECT_EQ(Width(s, 0), c.width) << c.what;
        EXPECT_EQ(RectIn(s.GetPane(0, 1)->m_hWnd).left, c.width + CSplitterWnd::kBarWidth)
            << c.what;
    }
    // A press on a pane's area is no drag; losing the capture ends one.
    s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 50));
    EXPECT_FALSE(s.IsTracking());
    // The column is 249 wide after the last case, so 250 is one pixel inside the bar, while 100
    // above was inside the pane.
    s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(250, 50));
    ASSERT_TRUE(s.IsTracking());
    s.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(300, 50));
    ReleaseCapture();
    EXPECT_FALSE(s.IsTracking());
    // The pointer had reached 300, but a drag that ends by losing the capture is dropped, not
    // applied.
    EXPECT_EQ(Width(s, 0), 249);
}

TEST(SplitterWnd, PanesOfAViewClassJoinTheActivePanesDocument) {
    // Created with new because a frame window deletes itself when its window is destroyed; on the
    // stack it would be freed twice.
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 300}));
    CDocument doc;
    CSplitterWnd s;
    ASSERT_TRUE(s.CreateStatic(frame, 1, 2));
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PaneView);
    // The view takes its document from the context. The document is a local object, so the views
    // must be gone before this test returns.
    context.m_pCurrentDoc = &doc;
    ASSERT_TRUE(s.CreateView(0, 0, RUNTIME_CLASS(PaneView), SIZE{100, 100}, &context));
    auto* left = dynamic_cast<PaneView*>(s.GetPane(0, 0));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetDocument(), &doc);
    EXPECT_EQ(left->initialUpdates, 0); // the context's maker updates it
    // Needed for the second pane: with no context given, the active view is where its document
    // comes from.
    frame->SetActiveView(left, FALSE);
    EXPECT_EQ(s.GetActivePane(), left);
    // Without a context: the active pane's document, and the initial update here.
    ASSERT_TRUE(s.CreateView(0, 1, RUNTIME_CLASS(PaneView), SIZE{100, 100}, nullptr));
    auto* right = dynamic_cast<PaneView*>(s.GetPane(0, 1));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetDocument(), &doc);
    EXPECT_EQ(right->initialUpdates, 1);
    // Cleared first, so that the frame keeps no pointer to a view that is deleted with the
    // splitter.
    frame->SetActiveView(nullptr, FALSE);
    s.DestroyWindow(); // the views delete themselves with their windows
    frame->DestroyWindow();
}

} // namespace
