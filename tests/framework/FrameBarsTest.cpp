// The main frame's bars: the status bar and its events, the band container
// and its base bar, the help tool bar, the form bar and the dialog bar that
// carries a view; and the documents' accelerators.
#include "FrameworkTestUtil.h"

#include "framework/VRNAccel.h"
#include "framework/VRNEventBus.h"
#include "framework/bars/DlgBarView.h"
#include "framework/bars/FormDlgBar.h"
#include "framework/bars/VRNBaseBar.h"
#include "framework/bars/VRNStatusBar.h"
#include "framework/bars/VRNToolBar.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraResources.h"

#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A top-level window that records the commands its bars send it.
class Host : public CWnd {
public:
    std::vector<UINT> commands;
    explicit Host(int cx = 900, int cy = 300) {
        CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, cx, cy, nullptr, nullptr);
    }
    // The window goes while the command list still exists; by the time the base class destructor
    // runs, that member is already gone.
    ~Host() override { DestroyWindow(); }
    // Only the low word, the command id, is kept; the notification code in the high word is
    // dropped. TRUE reports the command as handled.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// Gives the child's rectangle in its parent's client coordinates, by way of the screen. The child
// must have a parent, since the result of GetParent is used unchecked.
RECT RectIn(const CWnd& child) {
    RECT r;
    child.GetWindowRect(&r);
    child.GetParent()->ScreenToClient(&r);
    return r;
}

// ---- status bar --------------------------------------------------------------------------
void Post(uint32_t flags, int32_t number, const std::string& text) {
    // The event travels over the bus rather than straight to a bar, so it reaches whichever status
    // bars are listening. Payload and envelope are locals, which is enough because the handlers
    // have run by the time DispatchEvent returns.
    CVRNStatusBarEvent e;
    e.m_flags = flags;
    e.m_number = number;
    e.m_text = text;
    CVRNEvent envelope(&e);
    CVRNEventBus::DispatchEvent(envelope);
}

TEST(VRNStatusBar, SevenPanesWithTheirIdsWidthsAndIcons) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    CVRNStatusBar bar;
    ASSERT_TRUE(bar.Create(&host));
    EXPECT_TRUE(CVRNEventBus::EventBus().Contains(&bar)); // a listener from creation on
    ASSERT_TRUE(bar.SetupPanes());
    const QFontMetrics metrics(WidgetOfWindow(bar.m_hWnd)->font());
    // A pane with an icon keeps room for it before its text.
    const int iconRoom = std::max<int>(bar.CalcFixedLayout(FALSE, TRUE).cy, 16) + 2;
    // A pane's expected width is the pixel width of its sample text in the bar's own font, so the
    // test holds for any font. Pane 5, for example, must be as wide as "000°" plus iconRoom.
    const struct {
        int pane;
        UINT id;
        const char* extent;
        bool icon;
    } panes[] = {{1, 49144, "商品番号:00000", false},
                 {2, 49148, "裏面", false},
                 {3, 49143, "000.0, 000.0", true},
                 {4, 49146, "588.88588.88588.885888", false},
                 {5, 49147, "000°", true}};
    for (const auto& p : panes) {
        // The style starts at 1 so that a call which writes nothing fails the check for 0.
        UINT id = 0, style = 1;
        int width = 0;
        bar.GetPaneInfo(p.pane, id, style, width);
        EXPECT_EQ(id, p.id) << p.pane;
        EXPECT_EQ(style, 0u) << p.pane;
        EXPECT_EQ(width,
                  metrics.horizontalAdvance(QString::fromUtf8(p.extent)) + (p.icon ? iconRoom : 0))
            << p.pane;
    }
    EXPECT_EQ(bar.GetItemID(0), 0u);
    EXPECT_TRUE(bar.GetPaneStyle(0) & SBPS_STRETCH); // the prompts keep the default
    EXPECT_EQ(bar.GetItemID(6), 0u);
    UINT id = 0, style = 0;
    int restWidth = 0;
    bar.GetPaneInfo(6, id, style, restWidth);
    EXPECT_GT(restWidth, 0); // the status texts have room
    CStatusBarCtrl& ctrl = bar.GetStatusBarCtrl();
    EXPECT_EQ(ctrl.GetParts(0, nullptr), 7);
    // The icons are compared by handle below, which relies on LoadIcon returning the same handle
    // for an id that the bar has already loaded.
    HICON mouse = LoadIcon(AfxGetResourceHandle(), 430);
    HICON angle = LoadIcon(AfxGetResourceHandle(), 429);
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(ctrl.GetIcon(3), mouse);
    EXPECT_EQ(ctrl.GetIcon(5), angle);
    EXPECT_EQ(ctrl.GetIcon(4), nullptr);

    bar.SetSidePaneText("裏面");
    EXPECT_EQ(ctrl.GetText(2), "裏面");
    EXPECT_EQ(bar.GetObjSizeBar(), nullptr); // nobody makes the object-size bar yet
    // Destroying the window is enough to leave the bus: the bar object is still alive when the
    // next line looks for it.
    bar.DestroyWindow();
    EXPECT_FALSE(CVRNEventBus::EventBus().Contains(&bar));
}

TEST(VRNStatusBar, StatusEventFlagsFillTheAngleAndStatusPanes) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    // Before its panes exist the bar ignores the events.
    CVRNStatusBar bare;
    // This bar stays on the bus until the test ends, so it also receives each event posted for the
    // other bar below, still without panes.
    ASSERT_TRUE(bare.Create(&host));
    Post(SBE_NUMBER | SBE_TEXT, 1, "x");

    CVRNStatusBar bar;
    // The first bar is still a child of the same host, so this one gets an id next to the standard
    // one.
    ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 1));
    ASSERT_TRUE(bar.SetupPanes());
    struct Case {
        uint32_t flags;
        int32_t number;
        const char* text;
        const char* angle;
        const char* status;
    };
    // The word "before" in an expected column means that the event must leave that pane alone. In
    // the first row the text "t" is carried but not shown, because only SBE_NUMBER is set; the
    // number 45 appears as plain "45".
    const Case cases[] = {
        {SBE_NUMBER, 45, "t", "45", "before"},
        {SBE_NUMBER, -90, "t", "-90", "before"},
        {SBE_CLEAR_NUMBER, 45, "t", "", "before"},
        {SBE_NUMBER | SBE_CLEAR_NUMBER, 45, "t", "", "before"}, // the clearing comes second
        {SBE_TEXT, 0, "2個のｵﾌﾞｼﾞｪｸﾄ", "before", "2個のｵﾌﾞｼﾞｪｸﾄ"},
        {SBE_TEXT2, 0, "移動", "before", "移動"},
        {SBE_NUMBER | SBE_TEXT2, 30, "回転", "30", "回転"},
        {SBE_RECT | SBE_POINT, 7, "t", "before", "before"}, // the object-size bar's business
        {0, 7, "t", "before", "before"},
    };
    for (const Case& c : cases) {
        // Both panes are refilled for each row, so that a pane the event does not touch can be
        // told from one it fills, and no row depends on the one before it.
        bar.SetPaneText(CVRNStatusBar::PANE_ANGLE, "before");
        bar.SetPaneText(CVRNStatusBar::PANE_STATUS, "before");
        Post(c.flags, c.number, c.text);
        EXPECT_EQ(bar.GetPaneText(CVRNStatusBar::PANE_ANGLE), c.angle) << c.flags;
        EXPECT_EQ(bar.GetPaneText(CVRNStatusBar::PANE_STATUS), c.status) << c.flags;
        // Read from the control as well, since the bar's own answer would not show that the text
        // had reached the window.
        EXPECT_EQ(bar.GetStatusBarCtrl().GetText(CVRNStatusBar::PANE_STATUS), c.status);
    }
    // Other kinds of event are not the status bar's.
    CVRNGuideBarEvent guide;
    CVRNEvent envelope(&guide);
    CVRNEventBus::DispatchEvent(envelope);
    EXPECT_EQ(bar.GetPaneText(CVRNStatusBar::PANE_STATUS), "before");
}

// The status pane takes the room its text needs (a quarter of the screen
// at most), the prompts and the frame's messages in pane 0 the rest: on a
// 1024-pixel screen a quarter kept for an empty pane left them 50 pixels.
TEST(VRNStatusBar, ThePromptsTakeTheRoomTheStatusPaneDoesNotNeed) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    CVRNStatusBar bar;
    ASSERT_TRUE(bar.Create(&host));
    ASSERT_TRUE(bar.SetupPanes());
    bar.MoveWindow(0, 0, 1000, 24);
    const QFontMetrics metrics(WidgetOfWindow(bar.m_hWnd)->font());
    const auto width = [&](int pane) {
        RECT r;
        bar.GetItemRect(pane, &r);
        return int(r.right - r.left);
    };
    int fixed = 0;
    // Adds up the panes between the prompts and the status texts. The loop needs the pane
    // constants to be consecutive indices.
    for (int pane = CVRNStatusBar::PANE_PRODUCT; pane <= CVRNStatusBar::PANE_ANGLE; ++pane)
        fixed += width(pane);
    const int empty = width(CVRNStatusBar::PANE_STATUS);
    EXPECT_LT(empty, 40);
    // The prompts must get what the other panes leave, with 20 pixels allowed for borders and
    // gaps: if the fixed panes take 500 and the empty status pane 30, pane 0 must be at least 450
    // wide.
    EXPECT_GE(width(CVRNStatusBar::PANE_PROMPT), 1000 - fixed - empty - 20);
    // The least width is that of the text itself, so that it is not cut; the most is a quarter of
    // the screen plus 10 pixels of slack, which is 266 on a 1024-pixel screen.
    const struct {
        const char* text;
        int least, most;
    } cases[] = {
        {"2個のｵﾌﾞｼﾞｪｸﾄ", metrics.horizontalAdvance(QString::fromUtf8("2個のｵﾌﾞｼﾞｪｸﾄ")),
         GetSystemMetrics(SM_CXSCREEN) / 4 + 10},
        {"", 0, 40},
    };
    // The order of the rows matters: the empty text follows the long one, so the second row shows
    // that the pane gives its room back.
    for (const auto& c : cases) {
        Post(SBE_TEXT, 0, c.text);
        EXPECT_GE(width(CVRNStatusBar::PANE_STATUS), c.least) << c.text;
        EXPECT_LE(width(CVRNStatusBar::PANE_STATUS), c.most) << c.text;
        EXPECT_EQ(bar.GetStatusBarCtrl().GetText(CVRNStatusBar::PANE_STATUS), c.text);
    }
}

TEST(VRNStatusBar, ObjectSizeBarLivesOnPaneFour) {
    ScopedResourceModule lumora(LumoraResourceModule());
    UINT askedId = 0;
    // The maker is static and so shared by all status bars. It returns a unique_ptr, which passes
    // ownership of the new window to the bar, and it holds a reference to askedId, so it must not
    // stay set after this test.
    CVRNStatusBar::SetObjSizeBarMaker([&askedId](CWnd* parent, UINT id) {
        askedId = id;
        auto wnd = std::make_unique<CWnd>();
        wnd->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent->m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<intptr_t>(id)));
        return wnd;
    });
    Host host;
    {
        CVRNStatusBar bar;
        ASSERT_TRUE(bar.Create(&host));
        ASSERT_TRUE(bar.SetupPanes());
        CWnd* sizeBar = bar.GetObjSizeBar();
        ASSERT_NE(sizeBar, nullptr);
        EXPECT_EQ(askedId, 49146u);
        EXPECT_EQ(sizeBar->GetParent(), &bar);
        // The window was made 5 by 5, so a match with the pane proves that the bar placed it. The
        // second, smaller width proves that it is placed again on each resize.
        for (int width : {900, 640}) {
            bar.MoveWindow(0, 0, width, 24);
            RECT pane;
            bar.GetItemRect(CVRNStatusBar::PANE_OBJSIZE, &pane);
            const RECT r = RectIn(*sizeBar);
            EXPECT_EQ(r.left, pane.left) << width;
            EXPECT_EQ(r.top, pane.top) << width;
            EXPECT_EQ(r.right, pane.right) << width;
            EXPECT_EQ(r.bottom, pane.bottom) << width;
        }
    }
    // With the maker left in place, later bars would get an object-size bar, and the test that
    // expects none would fail.
    CVRNStatusBar::SetObjSizeBarMaker(nullptr);
}

// ---- band container and base bar ------------------------------------------------------
class CountedBaseBar : public CVRNBaseBar {
public:
    // The count has to live outside the objects: once the bar has deleted itself, nothing may be
    // read through its pointer.
    static int& Alive() {
        static int alive = 0;
        return alive;
    }
    CountedBaseBar() { ++Alive(); }
    ~CountedBaseBar() override { --Alive(); }
};

TEST(VRNBaseBar, ContainerFillsTheBarAndTheBarDeletesItself) {
    Host host;
    // It must come from new and must not be deleted here, because destroying its window also
    // deletes the object.
    auto* base = new CountedBaseBar;
    ASSERT_TRUE(base->CreateEx(0, nullptr, "BaseBar", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                               host.m_hWnd, reinterpret_cast<HMENU>(0xE901)));
    CVRNReBar& rebar = base->GetReBar();
    ASSERT_NE(rebar.m_hWnd, nullptr);
    EXPECT_EQ(rebar.GetDlgCtrlID(), static_cast<int>(AFX_IDW_REBAR));
    // Masked before comparing, so these bits must all be set while further style bits are allowed.
    EXPECT_EQ(rebar.GetStyle() & 0x16006A00u, 0x16006A00u);

    // A dialog-bar band of fixed height over a view band that takes the rest.
    CWnd strip, view;
    // Both windows are children of the container, not of the base bar. Destroying the base bar
    // therefore destroys them too, and only the two CWnd objects are left for the end of the test.
    ASSERT_TRUE(strip.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, rebar.m_hWnd,
                               reinterpret_cast<HMENU>(1)));
    ASSERT_TRUE(view.CreateEx(0, nullptr, "RightView", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                              rebar.m_hWnd, reinterpret_cast<HMENU>(119)));
    // Equal limits of 28 fix the height of the first band; -1 for both marks the band that takes
    // the remaining height.
    ASSERT_TRUE(rebar.AddBand(&strip, 28, 28));
    ASSERT_TRUE(rebar.AddBand(&view, -1, -1));
    EXPECT_FALSE(rebar.AddBand(nullptr, 1, 1));
    CReBarCtrl& ctrl = rebar.GetReBarCtrl();
    ASSERT_EQ(ctrl.GetBandCount(), 2u);
    REBARBANDINFO info;
    // The mask chooses which fields are filled in; the width and height fields checked below come
    // with RBBIM_CHILDSIZE.
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
    ASSERT_TRUE(ctrl.GetBandInfo(1, &info));
    EXPECT_EQ(info.fStyle, static_cast<UINT>(RBBS_NOGRIPPER | RBBS_VARIABLEHEIGHT));
    EXPECT_EQ(info.hwndChild, view.m_hWnd);
    EXPECT_EQ(info.cxMinChild, 10u);
    // The height fields are unsigned, so they are cast back to show the -1 that was given to
    // AddBand.
    EXPECT_EQ(static_cast<int>(info.cyMinChild), -1);
    EXPECT_EQ(static_cast<int>(info.cyMaxChild), -1);
    EXPECT_EQ(static_cast<int>(info.cyChild), -1);
    EXPECT_EQ(info.cyIntegral, 1u);
    EXPECT_EQ(info.wID, 1u); // the band count before it

    // Resizing the base bar resizes the container and its bands.
    base->MoveWindow(0, 0, 520, 360);
    RECT r = RectIn(rebar);
    EXPECT_EQ(r.right, 520);
    EXPECT_EQ(r.bottom, 360);
    r = RectIn(strip);
    EXPECT_EQ(r.bottom, 28);
    EXPECT_EQ(r.right, 520);
    // The strip keeps 0 to 28 and the view gets the other 332 of the 360 pixels.
    r = RectIn(view);
    EXPECT_EQ(r.top, 28);
    EXPECT_EQ(r.bottom, 360);

    ASSERT_EQ(CountedBaseBar::Alive(), 1);
    // From here on base and the references taken from it, rebar and ctrl, must not be used.
    base->DestroyWindow(); // the owner never deletes it
    EXPECT_EQ(CountedBaseBar::Alive(), 0);
}

// ---- help tool bar ---------------------------------------------------------------------
TEST(IHelpToolBar, PressesOnTheOuterRimAreDropped) {
    Host host;
    CIHelpToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                             CRect(0, 0, 0, 0), 0xE810));
    const UINT ids[] = {126};
    ASSERT_TRUE(bar.SetButtons(ids, 1));
    RECT button;
    bar.GetItemRect(0, &button);
    // The bar is cut to exactly its one button, so that a point in the widget is the same point in
    // the button.
    bar.MoveWindow(0, 0, button.right, button.bottom);
    QWidget* w = WidgetOfWindow(bar.m_hWnd);
    // The rectangle's right and bottom lie just outside the button, so the last pixel is one less:
    // a button 24 wide gives 23.
    const int right = button.right - 1, bottom = button.bottom - 1;
    struct Case {
        QPoint at;
        size_t commands;
    };
    // With right at 23, a click at x = 22 is dropped and one at 21 goes through; at the left, 1 is
    // dropped and 2 goes through. The rim is thus two pixels wide.
    const Case cases[] = {
        {{1, 1}, 0}, {{right - 1, bottom / 2}, 0}, {{right / 2, bottom}, 0},
        {{2, 2}, 1}, {{right / 2, bottom / 2}, 1}, {{right - 2, bottom - 2}, 1},
    };
    for (const Case& c : cases) {
        host.commands.clear();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(host.commands.size(), c.commands) << c.at.x() << "," << c.at.y();
    }
    // The list is cleared for each case, so this sees only the last click, which must have sent
    // the button's id once.
    EXPECT_EQ(host.commands, std::vector<UINT>{126});
}

// ---- form bar -------------------------------------------------------------------------
// A document whose views answer the bar's questions as the test says.
class FormDocument : public RecordingDocument {
public:
    LRESULT viewAnswer = 0; // what the first answering view returns (0: no view answers)
    int32_t pageAnswer = 0; // what it writes for 0x8065
    int side = 0;
    bool backSide = true;
    std::string product = "28173";

    // Reads lParam as a pointer for whatever message arrives, so a caller must always pass the
    // address of an int32_t. The value is logged before it can be overwritten, which lets a test
    // see what the bar sent in.
    LRESULT SendToViews(UINT message, WPARAM wParam, LPARAM lParam) override {
        auto* value = reinterpret_cast<int32_t*>(lParam);
        calls.push_back("SendToViews " + std::to_string(message) + " " +
                        std::to_string(static_cast<int>(wParam)) + " " + std::to_string(*value));
        // Only the question gets a page written back; a request to turn the page keeps its
        // direction untouched.
        if (viewAnswer && message == CFormDlgBar::WM_VRN_CAN_TURN_PAGE) *value = pageAnswer;
        return viewAnswer;
    }
    int GetEditedSide() override { return side; }
    void SetEditedSide(int s) override {
        calls.push_back("SetEditedSide " + std::to_string(s));
        side = s;
    }
    void MapCurrentLabelToSide() override { calls.push_back("MapCurrentLabelToSide"); }
    void UpdateAllViews(LPARAM hint) override {
        calls.push_back("UpdateAllViews " + std::to_string(hint));
    }
    bool HasBackSide() override { return backSide; }
    std::string GetProductNumber() override { return product; }
};

BOOL PageEnabled(CFormDlgBar& bar, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // The bar must report that it handled the update, otherwise m_enabled would show only its
    // starting value. This is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(ui.DoUpdate(&bar, FALSE));
    return ui.m_enabled;
}

TEST(FormDlgBar, PageButtonsAskTheViewsAndStayEnabledWithoutAnAnswer) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    CFormDlgBar bar;
    ASSERT_TRUE(bar.Create(&host, AFX_IDW_DIALOGBAR));
    // No document at all: nobody answers.
    EXPECT_TRUE(PageEnabled(bar, CFormDlgBar::IDC_PREV_PAGE));
    EXPECT_TRUE(PageEnabled(bar, CFormDlgBar::IDC_NEXT_PAGE));
    // With no document there is nothing to turn; the command only has to return.
    bar.SendMessage(WM_COMMAND, CFormDlgBar::IDC_NEXT_PAGE);

    FormDocument doc;
    ScopedDocument active(doc);
    struct Case {
        const char* what;
        LRESULT answer;
        int32_t page;
        BOOL enabled;
    };
    // The return value is looked at before the page. The first row carries page -1 and still
    // enables the buttons, because an answer of 0 means that nobody wrote the slot; the last row
    // has the same page with an answer of 1 and disables them. Page 0 counts as a page.
    const Case cases[] = {
        {"no view answers", 0, -1, TRUE},
        {"a view has a page", 1, 3, TRUE},
        {"a view has page 0", 1, 0, TRUE},
        {"a view has none", 1, -1, FALSE},
    };
    for (const Case& c : cases) {
        doc.viewAnswer = c.answer;
        doc.pageAnswer = c.page;
        doc.calls.clear();
        EXPECT_EQ(PageEnabled(bar, CFormDlgBar::IDC_PREV_PAGE), c.enabled) << c.what;
        EXPECT_EQ(PageEnabled(bar, CFormDlgBar::IDC_NEXT_PAGE), c.enabled) << c.what;
        // The answer slot starts at 0; wParam is the direction.
        EXPECT_EQ(doc.calls,
                  (std::vector<std::string>{"SendToViews 32869 -1 0", "SendToViews 32869 1 0"}))
            << c.what;
    }
    // The commands ask the views to turn the page, lParam pointing at the
    // direction (a command whose button is disabled does not run).
    doc.viewAnswer = 0;
    // The last row of the table left both buttons disabled, which would have stopped the commands;
    // the zero answer enables them again. Each command then logs two calls: 32869 asks whether the
    // page can be turned, and 32868 turns it.
    doc.calls.clear();
    bar.SendMessage(WM_COMMAND, CFormDlgBar::IDC_PREV_PAGE);
    bar.SendMessage(WM_COMMAND, CFormDlgBar::IDC_NEXT_PAGE);
    EXPECT_EQ(doc.calls,
              (std::vector<std::string>{"SendToViews 32869 -1 0", "SendToViews 32868 0 -1",
                                        "SendToViews 32869 1 0", "SendToViews 32868 0 1"}));
    EXPECT_TRUE(host.commands.empty()); // handled by the bar, not passed to its owner
}

TEST(FormDlgBar, SideButtonsProductNumberAndLayout) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    CFormDlgBar bar;
    ASSERT_TRUE(bar.Create(&host, AFX_IDW_DIALOGBAR));
    CWnd* front = bar.GetDlgItem(CFormDlgBar::IDC_FRONT_SIDE);
    CWnd* back = bar.GetDlgItem(CFormDlgBar::IDC_BACK_SIDE);
    CWnd* number = bar.GetDlgItem(CFormDlgBar::IDC_PRODUCT_NUMBER);
    ASSERT_TRUE(front && back && number);

    // Without a document: nothing to choose, no number.
    bar.OnUpdateCmdUI(nullptr, FALSE);
    EXPECT_FALSE(front->IsWindowEnabled());
    EXPECT_FALSE(back->IsWindowEnabled());
    EXPECT_EQ(number->GetWindowText(), "");

    FormDocument doc;
    ScopedDocument active(doc);
    // The button's window is still disabled from the update above. The command runs all the same,
    // because it is judged by the document, which is now active and has a back side.
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(CFormDlgBar::IDC_BACK_SIDE, BN_CLICKED),
                    reinterpret_cast<LPARAM>(back->m_hWnd));
    // The order is part of the check: the side is stored before the label is mapped to it, and the
    // views are told last, when both are done.
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"SetEditedSide 1", "MapCurrentLabelToSide",
                                                   "UpdateAllViews 720896"}));
    struct Case {
        int side;
        bool backSide;
        UINT frontCheck, backCheck;
        BOOL enabled;
    };
    // The third row differs from the second only in having no back side: the front stays checked,
    // but both buttons are disabled.
    for (const Case& c :
         {Case{1, true, 0, 1, TRUE}, Case{0, true, 1, 0, TRUE}, Case{0, false, 1, 0, FALSE}}) {
        doc.side = c.side;
        doc.backSide = c.backSide;
        bar.OnUpdateCmdUI(nullptr, FALSE);
        EXPECT_EQ(bar.IsDlgButtonChecked(CFormDlgBar::IDC_FRONT_SIDE), c.frontCheck) << c.side;
        EXPECT_EQ(bar.IsDlgButtonChecked(CFormDlgBar::IDC_BACK_SIDE), c.backCheck) << c.side;
        EXPECT_EQ(front->IsWindowEnabled(), c.enabled);
        EXPECT_EQ(back->IsWindowEnabled(), c.enabled);
    }
    EXPECT_EQ(number->GetWindowText(), "28173");
    // A side command runs only while the paper has a back side.
    doc.calls.clear();
    // The last row left the document without a back side, so this command must not reach it.
    bar.SendMessage(WM_COMMAND, CFormDlgBar::IDC_FRONT_SIDE);
    EXPECT_TRUE(doc.calls.empty());
    doc.backSide = true;
    bar.SendMessage(WM_COMMAND, CFormDlgBar::IDC_FRONT_SIDE);
    ASSERT_FALSE(doc.calls.empty());
    EXPECT_EQ(doc.calls.front(), "SetEditedSide 0");

    // Widening the bar: the side buttons keep their distance from the right
    // edge and their size; the product number widens.
    bar.MoveWindow(0, 0, 600, 40);
    // Copies taken at width 600, to be compared with those at 800. The difference of 200 must show
    // up as a shift of the back button and as extra width of the product number, whose left edge
    // stays.
    const RECT back600 = RectIn(*back), number600 = RectIn(*number);
    bar.MoveWindow(0, 0, 800, 40);
    const RECT back800 = RectIn(*back), number800 = RectIn(*number);
    EXPECT_EQ(back800.left - back600.left, 200);
    EXPECT_EQ(back800.right - back800.left, back600.right - back600.left);
    EXPECT_EQ(number800.left, number600.left);
    EXPECT_EQ(number800.right - number600.right, 200);
    // The bar's height is its template's.
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cx, 32767);
    // Only the stretched layout asks for the very large width; without stretching the bar reports
    // the size it got from its template.
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), bar.m_sizeDefault);
    EXPECT_GT(bar.m_sizeDefault.cy, 0);
}

// A parent that records the window origin its erasing is drawn with.
class Backdrop : public Host {
public:
    // Starts at a point the test does not expect, so that a handler that was never called cannot
    // pass.
    CPoint origin{-1, -1};
    int erased = 0;
    Backdrop() {
        // The handler captures this object, so the window must not receive the message after the
        // object is gone.
        MapMessage(WM_ERASEBKGND, [this](WPARAM wParam, LPARAM) -> LRESULT {
            ++erased;
            origin = CDC::FromHandle(reinterpret_cast<HDC>(wParam))->GetWindowOrg();
            // An unusual value, so that the test can tell that the bar passes on its parent's
            // result instead of one of its own.
            return 7;
        });
    }
};

TEST(FormDlgBar, ShowsItsParentsBackground) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Backdrop host;
    CFormDlgBar bar;
    ASSERT_TRUE(bar.Create(&host, AFX_IDW_DIALOGBAR));
    // The bar sits at (30, 12) in its parent. For the parent to paint the part behind the bar, the
    // window origin must be moved by the same amount: what the parent draws at (30, 12) then lands
    // at the bar's (0, 0).
    bar.MoveWindow(30, 12, 400, 30);
    CClientDC dc(&bar);
    EXPECT_EQ(bar.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc())), 7);
    EXPECT_EQ(host.origin.x, 30);
    EXPECT_EQ(host.origin.y, 12);
    EXPECT_EQ(dc.GetWindowOrg().x, 0); // restored
    EXPECT_EQ(dc.GetWindowOrg().y, 0);
}

// ---- dialog bar that carries a view ---------------------------------------------------
TEST(DlgBarView, HostedViewFollowsTheBarsSize) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Host host;
    CDlgBarView bar(nullptr);
    ASSERT_TRUE(bar.Create(&host, CFormDlgBar::IDD_FORM_BAR, CBRS_TOP, AFX_IDW_DIALOGBAR));
    // The bar must accept a resize while it has no view to pass it on to.
    bar.MoveWindow(0, 0, 200, 50); // nothing hosted yet
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "SimpleFormView", WS_CHILD | WS_VISIBLE, 3, 4, 10, 10,
                              bar.m_hWnd, reinterpret_cast<HMENU>(131)));
    bar.SetHostedView(&view);
    // The view takes the bar's full width and height, with its own offset not subtracted, so it
    // now runs from 3 to 253 across and from 4 to 64 down.
    bar.MoveWindow(0, 0, 250, 60);
    const RECT r = RectIn(view);
    EXPECT_EQ(r.left, 3); // kept in place
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_EQ(r.bottom - r.top, 60);
}

// ---- accelerators -----------------------------------------------------------------------
// A window that translates its keys with the accelerators, as the application does.
class KeyHost : public Host {
public:
    // Borrowed, not owned: it must point to a live object whenever a key arrives. Null leaves the
    // keys untranslated.
    CVRNAccel* accel = nullptr;
    // TRUE ends the key's handling here. A translated key comes back to this window as a command,
    // and Host adds its id to the list.
    BOOL PreTranslateMessage(MSG* msg) override { return accel && accel->Translate(m_hWnd, msg); }
};

TEST(VRNAccel, Table184TranslatesTheMenuKeys) {
    KeyHost host;
    QWidget* w = WidgetOfWindow(host.m_hWnd);
    {
        // Without the resources there is no table and nothing is translated.
        CVRNAccel none;
        EXPECT_EQ(none.GetHandle(), nullptr);
        host.accel = &none;
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(host.commands.empty());
    }
    ScopedResourceModule lumora(LumoraResourceModule());
    // Made only after the resources are in place, because the table is looked up on construction:
    // the object above, made without them, has a null handle.
    CVRNAccel accel;
    ASSERT_NE(accel.GetHandle(), nullptr);
    host.accel = &accel;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<UINT> commands;
    };
    // Modifiers must match exactly: Ctrl+S gives 57603 and Ctrl+Shift+S 57604, while Ctrl+K has a
    // command and Ctrl+Shift+K none, shown by an empty list. The keypad flag is the exception: 2
    // with Ctrl gives 40005 from either part of the keyboard.
    const Case cases[] = {
        {Qt::Key_S, ctrl, {57603}},
        {Qt::Key_S, ctrl | shift, {57604}},
        {Qt::Key_K, ctrl, {32933}},
        {Qt::Key_K, ctrl | shift, {}},
        {Qt::Key_P, ctrl, {57607}},
        {Qt::Key_Q, ctrl, {57665}},
        {Qt::Key_S, Qt::NoModifier, {}},
        {Qt::Key_2, ctrl, {40005}},
        {Qt::Key_2, ctrl | Qt::KeypadModifier, {40005}},
        {Qt::Key_7, ctrl, {40009}},
        {Qt::Key_Delete, Qt::NoModifier, {32777}},
        {Qt::Key_Delete, ctrl, {35108}},
        {Qt::Key_Insert, shift, {35106}},
        {Qt::Key_L, ctrl | shift, {33029}},
        {Qt::Key_Return, Qt::AltModifier, {32826}},
    };
    for (const Case& c : cases) {
        host.commands.clear();
        QTest::keyClick(w, c.key, c.mods);
        // Comparing the whole list also catches a key that sends its command twice.
        EXPECT_EQ(host.commands, c.commands) << c.key << " " << c.mods.toInt();
    }
}

} // namespace
