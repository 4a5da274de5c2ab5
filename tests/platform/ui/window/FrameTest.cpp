// The frame window with its menu bar, tool bar, status bar and views:
// layout of the bars, prompts, indicators, update-UI and command routing.
#include "WindowTestUtil.h"

#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/bars/StatusBar.h"
#include "platform/ui/bars/ToolBar.h"
#include "platform/ui/docview/DocTemplate.h"
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/docview/View.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One id names the frame's title string, menu, accelerators, tool bar and picture strip, so
// LoadFrame and LoadToolBar find their resources with this number alone.
constexpr UINT kFrameId = 100;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_VIEW_CMD = 40001;  // handled by the view
constexpr UINT ID_DOC_CMD = 40002;   // handled by the document
constexpr UINT ID_FRAME_CMD = 40003; // handled by the frame
constexpr UINT ID_APP_CMD = 40004;   // handled by the application
constexpr UINT ID_NOBODY = 40005;    // handled by nobody

// Tables are sorted by id, as the resource compiler emits them.
constexpr ResourceString kStrings[] = {
    {kFrameId, "Lumora\nLabel"},
    {ID_VIEW_CMD, "Zoom in on the label\nZoom in"},
    {ID_DOC_CMD, "Save the label"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {AFX_IDS_HELPMODEMESSAGE, "Pick an item for help"},
    {ID_FILE_OPEN, "Open a label\nOpen"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
};

// The separator takes a position of its own: "nobody" is entry 2 and "tool bar" entry 3, which the
// menu test counts on. The tool bar command has no handler in TestFrame; CFrameWnd itself answers
// it.
constexpr MenuItemTemplate kFileItems[] = {
    {MF_STRING, ID_FILE_OPEN, "開く(&O)...\tCtrl+O", {}},
    {MF_SEPARATOR, 0, nullptr, {}},
    {MF_STRING, ID_NOBODY, "nobody", {}},
    {MF_STRING, ID_VIEW_TOOLBAR, "tool bar", {}},
};
// One command for each of three stops of the routing: the view, the document and the frame.
constexpr MenuItemTemplate kEditItems[] = {
    {MF_STRING, ID_VIEW_CMD, "view", {}},
    {MF_STRING, ID_DOC_CMD, "doc", {}},
    {MF_STRING, ID_FRAME_CMD, "frame", {}},
};
constexpr MenuItemTemplate kBarItems[] = {
    {MF_POPUP, 0, "ﾌｧｲﾙ(&F)", kFileItems},
    {MF_POPUP, 0, "編集(&E)", kEditItems},
};
constexpr MenuTemplate kMenus[] = {{kFrameId, kBarItems}};
// Ctrl+Z is mapped to a command that its update handler disables, so the table holds one key that
// runs something and one that must not.
constexpr ACCEL kAccel[] = {
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
};
constexpr AcceleratorTable kAccels[] = {{kFrameId, kAccel}};
// The 0 is a separator and uses no picture. The three pictures of the strip go to the three
// commands in order, so ID_DOC_CMD at index 2 shows picture 1.
constexpr UINT kButtons[] = {ID_VIEW_CMD, 0, ID_DOC_CMD, ID_NOBODY};
constexpr ToolbarTemplate kToolbars[] = {{kFrameId, 16, 15, kButtons}};

// A 24-bit strip of three 16 × 15 pictures: grey ground, a dark square in each.
std::vector<unsigned char> StripBmp() {
    // Rows of a bitmap are padded to a multiple of 4 bytes. Here 48 × 3 = 144 already is one, so
    // the whole file is 54 + 144 × 15 = 2214 bytes.
    const int w = 48, h = 15, stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> b(54 + static_cast<size_t>(stride) * h, 0);
    // Copies the value in the byte order of the host, which has to be little-endian to match the
    // bitmap format.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40.
    // Header fields that are not set stay 0, which for the compression field means plain
    // uncompressed pixels.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    // A positive height means that the rows are stored from the bottom up.
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The ink covers columns 4 to 11 of each 16 and rows 4 to 10 of 15. That leaves 4 free
            // pixels on every side, so the picture looks the same whichever end the rows start
            // from.
            const bool ink = x % 16 >= 4 && x % 16 < 12 && y >= 4 && y < 11;
            unsigned char* p = &b[54 + static_cast<size_t>(y) * stride + x * 3];
            p[0] = p[1] = p[2] = ink ? 0x00 : 0xC0;
        }
    }
    return b;
}

const std::vector<unsigned char>& Strip() {
    // Built at the first call and kept until the program ends, so that the image table can refer
    // to the bytes at any later time.
    static const std::vector<unsigned char> strip = StripBmp();
    return strip;
}

const ResourceModule& FrameModule() {
    // Both tables are function statics: the image table is made before the module that takes it,
    // and the fixtures of all tests share one module.
    static const ImageResource images[] = {
        {kFrameId, ImageResourceKind::Bitmap, "strip.bmp", Strip()}};
    static const ResourceModule module{"frame-test", kStrings, {},       kMenus,
                                       kAccels,      images,   kToolbars};
    return module;
}

// ---- the program's pieces -------------------------------------------------------
std::vector<std::string>& Ran() {
    // The log that the command handlers write to. It outlives a single test, so a test clears it
    // before acting and then compares the whole list, which shows order and repeats as well as
    // presence.
    static std::vector<std::string> ran;
    return ran;
}

// The document at the second stop of the routing. It also handles the view's command, so a wrong
// order would show up as "doc-view" in the log.
class TestDoc : public CDocument {
public:
    TestDoc() {
        SetTitle("ラベル1");
        MapCommand(ID_DOC_CMD, [] { Ran().push_back("doc"); });
        MapCommand(ID_VIEW_CMD, [] { Ran().push_back("doc-view"); }); // the view comes first
    }
};

// Views constructed and not yet destroyed. Tests compare it with a value taken at their start and
// not with 0.
int g_liveViews = 0;

// A view that the frame can create from the class named in the create context, which is what the
// DYNCREATE pair is for. It counts its own lifetime and its initial updates.
class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    TestView() {
        ++g_liveViews;
        MapCommand(ID_VIEW_CMD, [] { Ran().push_back("view"); });
        // Sets the check mark that is later seen both on the menu item and as the pressed state of
        // the tool button.
        MapUpdateUI(ID_VIEW_CMD, [](CCmdUI* ui) { ui->SetCheck(1); });
    }
    ~TestView() override { --g_liveViews; }
    int initialUpdates = 0;
    void OnInitialUpdate() override { ++initialUpdates; }
};
IMPLEMENT_DYNCREATE(TestView, CView)

class TestFrame : public CFrameWnd {
public:
    CStatusBar status;
    CToolBar tools;
    TestFrame() {
        MapCommand(ID_FRAME_CMD, [] { Ran().push_back("frame"); });
        MapCommand(ID_FILE_OPEN, [] { Ran().push_back("open"); });
        MapCommand(ID_EDIT_UNDO, [] { Ran().push_back("undo"); });
        // The command has a handler, yet this update handler disables it. Menu commands and
        // accelerators therefore have to ask for the state before they run anything.
        MapUpdateUI(ID_EDIT_UNDO, [](CCmdUI* ui) { ui->Enable(FALSE); });
        // The last candidate for the view's command: it would run only if neither the view nor its
        // document took it.
        MapCommand(ID_VIEW_CMD, [] { Ran().push_back("frame-view"); });
    }
    int OnCreate(CREATESTRUCT* cs) override {
        // The base class goes first, and -1 from any step makes the creation of the window fail,
        // so LoadFrame never succeeds with a bar missing.
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        // ID_SEPARATOR makes the first pane the stretching one for messages. The other two take
        // their texts and widths from the strings of the same ids.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        if (!status.Create(this) || !status.SetIndicators(indicators, 3)) return -1;
        // CBRS_TOP gives the bar its edge in the layout, and CBRS_FLYBY makes hovering over a
        // button show its prompt in the status bar.
        if (!tools.CreateEx(this, TBSTYLE_FLAT,
                            WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY | CBRS_TOOLTIPS) ||
            !tools.LoadToolBar(kFrameId))
            return -1;
        return 0;
    }
};

// Filled in from inside the application's handler, because the routing frame is set only while a
// command is passing through.
CFrameWnd* g_routedThrough = nullptr;

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("test") {
        MapCommand(ID_APP_CMD, [] {
            Ran().push_back("app");
            g_routedThrough = GetRoutingFrame();
        });
    }
};

// A frame of 400 × 300 with its bars, one view on a document, shown.
struct FrameFixture {
    // The module comes first among the members, so it is registered before the frame loads
    // anything and is removed after the application and the document have gone.
    ScopedResourceModule module{FrameModule()};
    TestApp app;
    TestDoc doc;
    TestFrame* frame = new TestFrame; // deletes itself with its window
    CCreateContext context;
    FrameFixture() {
        // The log may still hold entries of the test before.
        Ran().clear();
        context.m_pNewViewClass = RUNTIME_CLASS(TestView);
        context.m_pCurrentDoc = &doc;
        // The context has to be filled by now: it tells the frame which view class to create and
        // which document to join it to.
        EXPECT_TRUE(
            frame->LoadFrame(kFrameId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context));
        // Kept apart from the frame object, which is deleted with its window. Afterwards this
        // handle is the one thing that can still be asked about.
        hwnd = frame->m_hWnd;
        frame->MoveWindow(0, 0, 400, 300);
        // Runs the view's initial update and shows the frame. The pump below then delivers what
        // creation posted, among it the idle prompt, so tests start from a settled window.
        frame->InitialUpdateFrame(&doc, TRUE);
        app.m_pMainWnd = nullptr; // no quit message when the frame goes
        PumpMessages();
    }
    ~FrameFixture() {
        // A test may have closed the window already, and then the frame pointer is stale and must
        // not be touched. The destructor body runs before the members go, so the view still has
        // its document here.
        if (IsWindow(hwnd)) frame->DestroyWindow();
        PumpMessages();
    }
    // Declared below the constructor but initialised before its body runs, so the handle stored
    // there is not overwritten.
    HWND hwnd = nullptr;
    TestView* View() const { return dynamic_cast<TestView*>(frame->GetActiveView()); }
    // The child's rectangle in client coordinates of the frame: one corner is converted from the
    // screen and the size is added to it.
    RECT ChildRect(HWND child) const {
        RECT r;
        GetWindowRect(child, &r);
        POINT tl{r.left, r.top};
        ScreenToClient(hwnd, &tl);
        return RECT{tl.x, tl.y, tl.x + r.right - r.left, tl.y + r.bottom - r.top};
    }
    std::string PaneText(int i) const { return frame->status.GetStatusBarCtrl().GetText(i); }
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ---- layout ----------------------------------------------------------------------------
// A bar of a fixed size along one edge.
class FixedBar : public CControlBar {
public:
    // The layout reads the edge from the alignment bits of the style; the size is 30 × 20 for
    // every edge.
    explicit FixedBar(DWORD align) { m_dwStyle = align; }
    CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(30, 20); }
};

TEST(BarLayout, EachBarTakesItsEdgeAndTheRestGoesToTheLeftOver) {
    struct Case {
        DWORD align;
        RECT bar;
        RECT rest;
    };
    // The parent's client area is 200 × 100. A bar keeps its own size but takes the whole strip
    // along its edge: the right one sits at 200 - 30 = 170, and the rest ends at 170 over the full
    // height.
    const Case cases[] = {
        {CBRS_ALIGN_TOP, {0, 0, 30, 20}, {0, 20, 200, 100}},
        {CBRS_ALIGN_BOTTOM, {0, 80, 30, 100}, {0, 0, 200, 80}},
        {CBRS_ALIGN_LEFT, {0, 0, 30, 20}, {30, 0, 200, 100}},
        {CBRS_ALIGN_RIGHT, {170, 0, 200, 20}, {0, 0, 170, 100}},
        {0, {0, 0, 0, 0}, {0, 0, 200, 100}}, // a bar without an edge takes nothing
    };
    for (const Case& c : cases) {
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        FixedBar bar(c.align);
        ASSERT_TRUE(
            bar.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, &parent, 1));
        CWnd rest;
        // Starts at 5 × 5, a size that no case expects, so a layout that did nothing would be
        // noticed.
        ASSERT_TRUE(rest.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 5, 5},
                                  &parent, 235));
        RECT query{};
        // The query only computes the left-over rectangle. Bars have ids 1 to 1, and 235 is the
        // window that receives the rest.
        parent.RepositionBars(1, 1, 235, reposQuery, &query);
        EXPECT_TRUE(SameRect(query, c.rest)) << c.align;
        parent.RepositionBars(1, 1, 235);
        RECT r;
        rest.GetWindowRect(&r);
        parent.ScreenToClient(&r);
        EXPECT_TRUE(SameRect(r, c.rest)) << c.align;
        // The bar without an edge is not placed by the layout, so there is no position to compare.
        if (c.align) {
            bar.GetWindowRect(&r);
            parent.ScreenToClient(&r);
            EXPECT_TRUE(SameRect(r, c.bar)) << c.align;
        }
        // Extra borders shrink what the left-over window gets.
        RECT extra{1, 2, 3, 4};
        // The values are borders for left, top, right and bottom. With the bar on top, the rest
        // {0, 20, 200, 100} becomes {1, 22, 197, 96}.
        parent.RepositionBars(1, 1, 235, reposExtra, &extra);
        rest.GetWindowRect(&r);
        parent.ScreenToClient(&r);
        EXPECT_TRUE(
            SameRect(r, RECT{c.rest.left + 1, c.rest.top + 2, c.rest.right - 3, c.rest.bottom - 4}))
            << c.align;
        // Destroys the children along with the parent while all three objects are still in scope.
        parent.DestroyWindow();
    }
}

TEST(Frame, BarsAlongTheEdgesTheViewInTheRestBelowTheMenuBar) {
    FrameFixture f;
    ASSERT_NE(f.View(), nullptr);
    // The menu bar lies inside the frame's client area and its height depends on the font, so it
    // is measured and the expected rectangles are built on it.
    const int menuHeight = WidgetOfWindow(f.hwnd)
                               ->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)
                               ->height();
    EXPECT_GT(menuHeight, 0);
    const RECT tools = f.ChildRect(f.frame->tools.m_hWnd);
    const RECT status = f.ChildRect(f.frame->status.m_hWnd);
    const RECT view = f.ChildRect(f.View()->m_hWnd);
    RECT client;
    GetClientRect(f.hwnd, &client);
    // 16 × 15 pictures make 23 × 22 buttons.
    EXPECT_TRUE(
        SameRect(tools, RECT{0, menuHeight, 400, menuHeight + 22 + 1})); // bottom border line
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.right, 400);
    EXPECT_GT(status.bottom - status.top, 10);
    // The view fills exactly what is left between the two bars, with no gap or overlap.
    EXPECT_TRUE(SameRect(view, RECT{0, tools.bottom, 400, status.top}));

    // Hiding the tool bar (its menu command) gives the view its room; the
    // command's item shows the bar's state.
    CCmdUI ui;
    ui.m_nID = ID_VIEW_TOOLBAR;
    // Routes the update request through the frame like a command. TRUE would disable the item if
    // nobody handled it.
    ui.DoUpdate(f.frame, TRUE);
    EXPECT_EQ(ui.m_check, 1);
    f.frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_FALSE(f.frame->tools.IsVisible());
    // The view moves up to the menu bar without a resize of the frame: hiding a bar lays the frame
    // out again by itself.
    EXPECT_EQ(f.ChildRect(f.View()->m_hWnd).top, menuHeight);
    ui.DoUpdate(f.frame, TRUE);
    EXPECT_EQ(ui.m_check, 0);
    // A bar the frame does not have leaves its command to others.
    CCmdUI none;
    none.m_nID = ID_VIEW_STATUS_BAR + 5;
    EXPECT_FALSE(none.DoUpdate(f.frame, FALSE));

    // A resized frame lays its bars out again.
    f.frame->MoveWindow(0, 0, 300, 200);
    EXPECT_EQ(f.ChildRect(f.frame->status.m_hWnd).right, 300);
    EXPECT_EQ(f.ChildRect(f.View()->m_hWnd).bottom, f.ChildRect(f.frame->status.m_hWnd).top);
}

// ---- status bar ------------------------------------------------------------------------
TEST(StatusBar, PanesTakeTheirTextWidthsAndTheFirstStretches) {
    FrameFixture f;
    CStatusBar& bar = f.frame->status;
    CStatusBarCtrl& ctrl = bar.GetStatusBarCtrl();
    // With a count of 0 and no array the call just answers the number of parts.
    ASSERT_EQ(ctrl.GetParts(0, nullptr), 3);
    int rights[3];
    ctrl.GetParts(3, rights);
    UINT id, style;
    int capWidth, numWidth;
    bar.GetPaneInfo(1, id, style, capWidth);
    EXPECT_EQ(id, ID_INDICATOR_CAPS);
    bar.GetPaneInfo(2, id, style, numWidth);
    EXPECT_GT(capWidth, 0);
    RECT client;
    bar.GetClientRect(&client);
    // The entries are right edges. The last part ends at the edge of the bar, the fixed ones are
    // their text width plus 6, and the first takes whatever remains.
    EXPECT_EQ(rights[2], client.right);
    EXPECT_EQ(rights[2] - rights[1], numWidth + 6);
    EXPECT_EQ(rights[1] - rights[0], capWidth + 6);
    EXPECT_TRUE(bar.GetPaneStyle(0) & SBPS_STRETCH);
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_NUM), 2);
    EXPECT_EQ(bar.CommandToIndex(12345), -1);
    RECT pane;
    bar.GetItemRect(1, &pane);
    // Neighbouring parts are 2 pixels apart, so a pane begins 2 after the right edge of the one
    // before it.
    EXPECT_EQ(pane.left, rights[0] + 2);
    EXPECT_EQ(pane.right, rights[1]);

    // Texts and icons per part; a part past the end is refused.
    EXPECT_TRUE(bar.SetPaneText(2, "12:00"));
    EXPECT_EQ(f.PaneText(2), "12:00");
    EXPECT_FALSE(bar.SetPaneText(3, "x"));
    // An arbitrary number serves as the handle, since it is only stored and compared. It is taken
    // off again below, before the idle passes.
    HICON icon = reinterpret_cast<HICON>(0x1234);
    EXPECT_TRUE(ctrl.SetIcon(1, icon));
    EXPECT_EQ(ctrl.GetIcon(1), icon);
    EXPECT_FALSE(ctrl.SetIcon(7, icon));
    EXPECT_TRUE(ctrl.SetIcon(1, nullptr));
    // The array really has 300 entries, so the second call is refused for its count and not for a
    // short buffer; the first is refused for having no parts.
    int bad[300] = {};
    EXPECT_FALSE(ctrl.SetParts(0, bad));
    EXPECT_FALSE(ctrl.SetParts(300, bad));
    EXPECT_FALSE(ctrl.GetRect(5, &pane));
    // The window text is the first pane's.
    bar.SetWindowText("hello");
    EXPECT_EQ(bar.GetPaneText(0), "hello");

    // Lock indicators follow the key state in the idle pass; a disabled pane shows nothing.
    SetKeyDown(VK_CAPITAL, true);
    SetKeyDown(VK_CAPITAL, false);
    // The toggle is read, not assumed, because the state at the start is unknown. Pressing the key
    // a second time below tests the opposite case and also leaves the lock as it was found.
    const bool capsOn = (GetKeyState(VK_CAPITAL) & 1) != 0;
    AfxUpdateFrameIdle(f.frame);
    EXPECT_EQ(f.PaneText(1), capsOn ? "CAP" : "");
    EXPECT_EQ((bar.GetPaneStyle(1) & SBPS_DISABLED) != 0, !capsOn);
    SetKeyDown(VK_CAPITAL, true);
    SetKeyDown(VK_CAPITAL, false);
    AfxUpdateFrameIdle(f.frame);
    EXPECT_EQ(f.PaneText(1), capsOn ? "" : "CAP");
}

// ---- prompts ---------------------------------------------------------------------------
TEST(Frame, MenuAndButtonPromptsShowInTheFirstPane) {
    FrameFixture f;
    EXPECT_EQ(f.PaneText(0), "Ready"); // posted at creation
    struct Case {
        WPARAM wParam;
        LPARAM menu;
        const char* shown;
    };
    HMENU bar = GetMenu(f.hwnd);
    const auto lp = reinterpret_cast<LPARAM>(GetSubMenu(bar, 0));
    // The low word is a command id, or for a popup its position, and the high word holds the
    // flags. All flag bits set with no menu means that the menu has closed.
    const Case cases[] = {
        {MAKEWPARAM(ID_VIEW_CMD, MF_HILITE), lp, "Zoom in on the label"}, // up to the "\n"
        {MAKEWPARAM(ID_DOC_CMD, MF_HILITE), lp, "Save the label"},        // no "\n" at all
        {MAKEWPARAM(0, MF_POPUP | MF_HILITE), reinterpret_cast<LPARAM>(bar), ""},
        {MAKEWPARAM(ID_NOBODY, MF_HILITE), lp, ""}, // no string
        {MAKEWPARAM(0, 0xFFFF), 0, "Ready"},        // the menu closed
    };
    for (const Case& c : cases) {
        f.frame->SendMessage(WM_MENUSELECT, c.wParam, c.menu);
        EXPECT_EQ(f.PaneText(0), c.shown) << LOWORD_W(c.wParam);
    }
    // WM_SETMESSAGESTRING answers the id shown before; a text goes up as it is.
    EXPECT_EQ(f.frame->SendMessage(WM_SETMESSAGESTRING, ID_FILE_OPEN), AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(f.PaneText(0), "Open a label");
    f.frame->SetMessageText("直接のテキスト");
    EXPECT_EQ(f.PaneText(0), "直接のテキスト");

    // Fly-by: the tool button under the mouse names its command.
    QWidget* tools = WidgetOfWindow(f.frame->tools.m_hWnd);
    RECT r;
    f.frame->tools.GetItemRect(0, &r);
    QTest::mouseMove(tools, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(f.PaneText(0), "Zoom in on the label");
    f.frame->tools.GetItemRect(1, &r); // the separator
    // No command lies under the mouse here, so the prompt of the button just left gives way to the
    // idle text.
    QTest::mouseMove(tools, QPoint((r.left + r.right) / 2, 5));
    EXPECT_EQ(f.PaneText(0), "Ready");
}

// ---- routing ---------------------------------------------------------------------------
TEST(Frame, CommandsRouteThroughTheViewTheDocumentTheFrameAndTheApplication) {
    FrameFixture f;
    struct Case {
        UINT id;
        std::vector<std::string> ran;
    };
    // ID_VIEW_CMD has handlers in the view, the document and the frame. A single entry in the log
    // shows that the first taker ends the routing.
    const Case cases[] = {
        {ID_VIEW_CMD, {"view"}}, // the view before its document and the frame
        {ID_DOC_CMD, {"doc"}},   {ID_FRAME_CMD, {"frame"}}, {ID_APP_CMD, {"app"}},
        {ID_NOBODY, {}},         {ID_EDIT_UNDO, {}}, // disabled by its update handler: a menu
                                                     // command does not run
    };
    for (const Case& c : cases) {
        Ran().clear();
        f.frame->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(Ran(), c.ran) << c.id;
    }
    // Update-UI routes the same way; with nobody to run a command it is disabled.
    struct UiCase {
        UINT id;
        BOOL enabled;
    };
    // ID_APP_CMD has no update handler, but having a command handler at the end of the route is
    // enough to keep it enabled.
    for (const UiCase c : {UiCase{ID_DOC_CMD, TRUE}, UiCase{ID_APP_CMD, TRUE},
                           UiCase{ID_NOBODY, FALSE}, UiCase{ID_EDIT_UNDO, FALSE}}) {
        CCmdUI ui;
        ui.m_nID = c.id;
        ui.DoUpdate(f.frame, TRUE);
        EXPECT_EQ(ui.m_enabled, c.enabled) << c.id;
    }
    // While a command passes through, the frame is the routing frame.
    EXPECT_EQ(g_routedThrough, f.frame);
    EXPECT_EQ(GetRoutingFrame(), nullptr);
    // Exit is the application's: the main window closes.
    f.app.m_pMainWnd = f.frame;
    AfxSetMainWnd(nullptr);
    f.frame->m_bAutoDelete = TRUE;
    // Closing the main window deletes the frame object too, so from here on only the saved handle
    // is used.
    f.frame->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_FALSE(IsWindow(f.hwnd));
    MSG quit;
    // Takes the quit message out of the queue, where the fixture's own pump or a later test would
    // otherwise meet it.
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(Frame, ANameGivenForTheUserPutsTheDocumentFirstInTheRecentFileList) {
    TestApp app;
    // Sets up the list with room for 4 names; it has to come before the first SetPathName that is
    // meant to be recorded.
    app.LoadStdProfileSettings(4);
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    TestDoc saved, older, paper;
    older.SetPathName("/tmp/recent/older.qvd");
    saved.SetPathName("/tmp/recent/saved.qvd");
    // A file a document only reads beside it stays out of the list.
    paper.SetPathName("/tmp/recent/paper.qvg", FALSE);
    // The latest name stands first, so the order is the reverse of the calls above. The document
    // that passed FALSE still has its path.
    EXPECT_EQ(app.m_pRecentFileList->GetPaths(),
              (std::vector<std::string>{"/tmp/recent/saved.qvd", "/tmp/recent/older.qvd"}));
    EXPECT_EQ(paper.GetPathName(), "/tmp/recent/paper.qvg");
}

TEST(Frame, MenuBarUpdatesPopupsBeforeTheyOpenAndPostsTheChoice) {
    FrameFixture f;
    QMenuBar* bar =
        WidgetOfWindow(f.hwnd)->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), "ﾌｧｲﾙ(&F)");
    QMenu* file = bar->actions()[0]->menu();
    QMenu* edit = bar->actions()[1]->menu();
    ASSERT_TRUE(file && edit);
    // Emitting the signal by hand runs the update pass without opening the popup, which would need
    // a loop of its own.
    Q_EMIT edit->aboutToShow();
    const QList<QAction*> items = edit->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isChecked()); // the view's update handler
    EXPECT_TRUE(items[1]->isEnabled());
    Q_EMIT file->aboutToShow();
    const QList<QAction*> fileItems = file->actions();
    ASSERT_EQ(fileItems.size(), 4);
    // Index 1 is the separator, so the command without a handler is at 2.
    EXPECT_FALSE(fileItems[2]->isEnabled()); // nobody runs it
    EXPECT_TRUE(fileItems[3]->isChecked());  // the tool bar is showing
    // Pointing at an item prompts; choosing it posts the command.
    Q_EMIT fileItems[0]->hovered();
    EXPECT_EQ(f.PaneText(0), "Open a label");
    fileItems[0]->trigger();
    // Nothing has run yet: the choice is only posted, and the command arrives with the pump below.
    EXPECT_TRUE(Ran().empty());
    PumpMessages();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"open"}));
    Q_EMIT file->aboutToHide();
    EXPECT_EQ(f.PaneText(0), "Ready");
}

TEST(Frame, AcceleratorsBecomeCommandsUnlessDisabled) {
    FrameFixture f;
    QWidget* view = WidgetOfWindow(f.View()->m_hWnd);
    view->activateWindow();
    // The keys go to the view, while the accelerator table belongs to its frame, so this also
    // covers the way up from the focus window.
    SetFocus(f.View()->m_hWnd);
    QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); // disabled: nothing runs
    QTest::keyClick(view, Qt::Key_O);                      // no Ctrl: no accelerator
    EXPECT_EQ(Ran(), (std::vector<std::string>{"open"}));
    HACCEL table = LoadAccelerators(AfxGetInstanceHandle(), kFrameId);
    MSG bogus{f.hwnd, WM_KEYDOWN, 'O', 0, 0, {}};
    // The handle points at real memory that is no accelerator table. The call has to answer 0 for
    // it, as it does for a missing message.
    EXPECT_EQ(TranslateAccelerator(f.hwnd, reinterpret_cast<HACCEL>(&bogus), &bogus), 0);
    EXPECT_EQ(TranslateAccelerator(f.hwnd, table, nullptr), 0);
    EXPECT_EQ(LoadAccelerators(AfxGetInstanceHandle(), 999), nullptr);
}

// ---- tool bar --------------------------------------------------------------------------
TEST(ToolBar, ButtonsFromTheResourceFollowUpdateUIAndClickIntoTheRouting) {
    FrameFixture f;
    CToolBar& bar = f.frame->tools;
    ASSERT_EQ(bar.SendMessage(TB_BUTTONCOUNT), 4);
    // The 0 in the resource reads back as ID_SEPARATOR, and the separator counts as a button with
    // its own index.
    const UINT ids[] = {ID_VIEW_CMD, ID_SEPARATOR, ID_DOC_CMD, ID_NOBODY};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar.GetItemID(i), ids[i]);
    RECT r0, r1, r2;
    bar.GetItemRect(0, &r0);
    bar.GetItemRect(1, &r1);
    bar.GetItemRect(2, &r2);
    EXPECT_TRUE(SameRect(r0, RECT{0, 0, 23, 22}));
    EXPECT_EQ(r1.right - r1.left, 8); // separator
    // The buttons follow one another without gaps: 23 for the first and 8 for the separator make
    // 31. The fourth therefore starts at 31 + 23 = 54, where the picture below is cut out.
    EXPECT_EQ(r2.left, 31);
    EXPECT_EQ(bar.CommandToIndex(ID_DOC_CMD), 2);
    EXPECT_EQ(bar.CommandToIndex(777), -1);

    // Button states come from the update handlers in the idle pass, so the checks below would be
    // too early without it.
    AfxUpdateFrameIdle(f.frame);
    EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_CHECKED);
    EXPECT_FALSE(bar.GetButtonStyle(2) & TBBS_DISABLED);
    EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_DISABLED);
    EXPECT_EQ(bar.SendMessage(TB_ISBUTTONENABLED, ID_NOBODY), FALSE);

    QWidget* w = WidgetOfWindow(bar.m_hWnd);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint((r2.left + r2.right) / 2, 11));
    bar.GetItemRect(3, &r2);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint((r2.left + r2.right) / 2, 11)); // disabled
    // The log is read without PumpMessages: unlike a menu choice, the button's command has already
    // run when the click returns.
    EXPECT_EQ(Ran(), (std::vector<std::string>{"doc"}));

    // The disabled picture is drawn in one grey: it differs from the enabled one.
    const QImage shot = w->grab().toImage();
    const QImage enabled = shot.copy(QRect(31, 0, 23, 22));
    const QImage disabled = shot.copy(QRect(54, 0, 23, 22));
    EXPECT_NE(enabled, disabled);
    // With the 16 × 15 picture centred at an offset of 3, this point is (8, 8) of the picture,
    // well inside the ink.
    EXPECT_EQ(enabled.pixel(11, 11), qRgb(0, 0, 0)); // the ink of picture 1

    // Check groups keep one button down.
    TBBUTTON group[3] = {};
    for (int i = 0; i < 3; ++i) {
        group[i].idCommand = 500 + i;
        group[i].fsStyle = TBSTYLE_CHECKGROUP;
        group[i].fsState = TBSTATE_ENABLED;
    }
    // The new buttons are appended after the four from the resource, so indices 4 to 6 carry the
    // ids 500 to 502.
    bar.SendMessage(TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(group));
    // The order goes to the last button and back to the middle one, so the check has to be cleared
    // on both sides. After the click on index 6 only id 502 may be checked.
    for (int i : {4, 6, 5}) {
        RECT r;
        bar.GetItemRect(i, &r);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, 11));
        for (int k = 4; k < 7; ++k)
            EXPECT_EQ(bar.SendMessage(TB_ISBUTTONCHECKED, 500 + (k - 4)), k == i) << i << k;
    }
    EXPECT_EQ(bar.SendMessage(TB_GETSTATE, 9999), -1);
    EXPECT_FALSE(bar.SendMessage(TB_DELETEBUTTON, 99));
}

// ---- views -----------------------------------------------------------------------------
TEST(Frame, ViewsJoinTheDocumentBecomeActiveAndGoWithTheirWindows) {
    // The inner block ends the fixture before the count is compared again, so a view that outlived
    // its frame would be noticed.
    const int before = g_liveViews;
    {
        FrameFixture f;
        TestView* first = f.View();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetDocument(), &f.doc);
        EXPECT_EQ(first->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
        EXPECT_EQ(first->initialUpdates, 1);
        EXPECT_EQ(f.frame->GetActiveDocument(), &f.doc);
        // The part of the frame's string before the line break, followed by the document's title
        // because the style has FWS_ADDTOTITLE.
        EXPECT_EQ(f.frame->GetWindowText(), "Lumora - ラベル1");

        // A second pane becomes active when clicked.
        auto* second = dynamic_cast<TestView*>(f.frame->CreateView(&f.context, 0xE901));
        ASSERT_NE(second, nullptr);
        // Gives the new view an area that contains the point clicked below.
        second->MoveWindow(0, 0, 50, 50);
        EXPECT_EQ(g_liveViews, before + 2);
        QTest::mouseClick(WidgetOfWindow(second->m_hWnd), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(f.frame->GetActiveView(), second);
        // Destroying the active view leaves the frame without one.
        second->DestroyWindow();
        EXPECT_EQ(f.frame->GetActiveView(), nullptr);
        EXPECT_EQ(g_liveViews, before + 1);
        // The frame finds its document through the active view. The first view is still alive but
        // not active, so there is no document until SetActiveView below.
        EXPECT_EQ(f.frame->GetActiveDocument(), nullptr);
        // Without a view the document's commands no longer reach it.
        Ran().clear();
        f.frame->SendMessage(WM_COMMAND, ID_DOC_CMD, 0);
        EXPECT_TRUE(Ran().empty());
        f.frame->SetActiveView(first);
        EXPECT_EQ(f.frame->GetActiveDocument(), &f.doc);
    }
    EXPECT_EQ(g_liveViews, before);
    // A context without a view class makes no view.
    CCreateContext empty;
    // The fixture's module went with the block above, so this frame needs a registration of its
    // own to load from.
    ScopedResourceModule module{FrameModule()};
    auto* frame = new TestFrame;
    ASSERT_TRUE(frame->LoadFrame(kFrameId, WS_OVERLAPPEDWINDOW, nullptr, &empty));
    EXPECT_EQ(frame->CreateView(&empty), nullptr);
    EXPECT_EQ(frame->GetActiveView(), nullptr);
    // The frame deletes itself here; a delete afterwards would free it twice.
    frame->DestroyWindow();
    // A frame whose menu resource is missing is not made.
    auto* bad = new TestFrame;
    // No menu template has the id 4242. Since no window came into being that could delete the
    // object, it is deleted by hand.
    EXPECT_FALSE(
        bad->Create(nullptr, "x", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, 4242));
    delete bad;
}

} // namespace
