/*
 * Checks the dialog base classes and their helpers by building real windows from test templates
 * and comparing the resulting positions, help calls, stored texts and images. Test dialogs and
 * resource modules are put in place by scoped objects, which must exist before a dialog is created
 * from them. Key states, the main window and the opener for saved settings are shared by the whole
 * process, so the tests that set them put them back at the end. The last test goes through the
 * application's own dialog templates instead of the test ones.
 */
#include "FrameworkTestUtil.h"

#include "framework/AppHelp.h"
#include "framework/BitmapManager.h"
#include "framework/MultiMonitor.h"
#include "framework/WindowUtil.h"
#include "framework/WndPosMan.h"
#include "framework/dialogs/VRNDialog.h"
#include "framework/dialogs/VRNDialog2.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Images.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

// ---- layout ---------------------------------------------------------------------
struct Parent {
    CWnd wnd;
    // A plain WS_POPUP has no border or caption, so its client area equals the window size and
    // resizing the window moves the client edges by exactly the same amount.
    explicit Parent(int w, int h) {
        wnd.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, w, h, nullptr, nullptr);
    }
    HWND Child(const char* cls, const RECT& r, int id = 0) {
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, wnd.m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
};

RECT ChildRect(HWND h) {
    RECT r;
    GetChildRect(h, &r);
    return r;
}

// Argument-dependent lookup does not reach an operator in an unnamed namespace, so EXPECT_EQ could
// not use this one; the tests write EXPECT_TRUE(a == b) instead.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WndPosMan, ChildrenKeepTheirDistancesFromTheEdgesTheyFollow) {
    struct Case {
        const char* what;
        BYTE flags;
        RECT start;
        SIZE grownTo;
        RECT expected;
    };
    // Bit 0x01 lets the bottom edge follow the parent and 0x02 the right edge; 0x1F moves the
    // whole control. In the "kept in view" row the parent loses 30 in width, which would put the
    // left edge at -20, so the control is pushed back to 0 and keeps its width of 20.
    const Case cases[] = {
        {"moves with the corner", 0x1F, {300, 250, 380, 275}, {500, 350}, {400, 300, 480, 325}},
        {"grows right and down", 0x13, {10, 10, 390, 200}, {200, 150}, {10, 10, 190, 50}},
        {"kept in view", 0x1A, {10, 10, 30, 20}, {370, 300}, {0, 10, 20, 20}},
        {"grows downwards only", 0x01, {10, 10, 100, 200}, {500, 350}, {10, 10, 100, 250}},
        {"widens", 0x02, {10, 10, 100, 20}, {500, 350}, {10, 10, 200, 20}},
    };
    for (const auto& c : cases) {
        Parent p(400, 300);
        HWND child = p.Child("Static", c.start);
        CWndPosMan man;
        // The distances belong to the parent's size at this moment, so the control has to be added
        // before the parent is resized.
        ASSERT_NE(man.AddControl(p.wnd.m_hWnd, child, c.flags), nullptr);
        p.wnd.MoveWindow(0, 0, c.grownTo.cx, c.grownTo.cy);
        man.Relayout(p.wnd.m_hWnd);
        EXPECT_TRUE(ChildRect(child) == c.expected) << c.what;
    }
    Parent p(400, 300);
    HWND child = p.Child("Button", {300, 250, 380, 275});
    CWndPosMan man;
    EXPECT_EQ(man.AddControl(nullptr, child, 1), nullptr);
    EXPECT_EQ(man.AddControl(p.wnd.m_hWnd, nullptr, 1), nullptr);
    auto* first = man.AddControl(p.wnd.m_hWnd, child, 0x1F);
    EXPECT_EQ(man.AddControl(p.wnd.m_hWnd, child, 0x01), first); // the first flags stay
    EXPECT_EQ(first->flags, 0x1F);
    EXPECT_EQ(man.GetCount(), 1u);
}

TEST(VRNDialog2, AnchorFlagsByWindowClass) {
    // A window class stays registered for the whole process, so a repeated run of the test must
    // not register it again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "RichEdit20A";
        RegisterClass(&wc);
        registered = true;
    }
    Parent p(400, 300);
    CVRNDialog2 dlg(0, nullptr);
    // The keys compare as pointers, not as text. That is enough for walking through the map, but a
    // lookup by class name would not be reliable.
    const std::map<const char*, BYTE> expected = {
        {"Edit", 0x13},     {"ListBox", 0x13},     {"Static", 0x13},          {"Button", 0x1F},
        {"ComboBox", 0x1F}, {"RichEdit20A", 0x1F}, {"msctls_updown32", 0x1F},
    };
    for (const auto& [cls, flags] : expected) {
        HWND c = p.Child(cls, {0, 0, 10, 10});
        ASSERT_NE(c, nullptr) << cls;
        EXPECT_EQ(dlg.GetAnchorFlags(c), flags) << cls;
    }
}

// ---- help -------------------------------------------------------------------------
class HelpDialog : public CVRNDialog {
public:
    HelpDialog(UINT id) : CVRNDialog(id, nullptr) {}
};

TEST(ContextHelp, F1OpensTheTopicTheHelpCursorOrShiftF1ThePopup) {
    ScopedTestDialogs dialogs;
    struct Case {
        bool f1, shift;
        int id;
        bool popupWorks;
        std::vector<std::pair<UINT, DWORD_PTR>> calls; // command, data (popup: string id)
    };
    // Topic ids are the dialog id plus 0x20000, and popup text ids the control id plus 0x10000:
    // control 1001 is 0x3E9 and gives 0x103E9.
    const UINT topic = IDD_HELPTEST + 0x20000;
    // F1 alone opens the dialog's topic whatever the control. Id -1 opens nothing, and 500 goes
    // straight to the topic. The IDCANCEL row has popups switched off: the popup is tried first
    // and the topic follows, so both calls are recorded.
    const std::vector<Case> cases = {
        {true, false, IDOK, true, {{HH_HELP_CONTEXT, topic}}},
        {true, true, IDOK, true, {{HH_DISPLAY_TEXT_POPUP, 0x10001}}},
        {false, false, -1, true, {}},
        {false, false, 500, true, {{HH_HELP_CONTEXT, topic}}},
        {false, false, 1001, true, {{HH_DISPLAY_TEXT_POPUP, 0x103E9}}},
        {false,
         false,
         IDCANCEL,
         false,
         {{HH_DISPLAY_TEXT_POPUP, 0x10002}, {HH_HELP_CONTEXT, topic}}},
        {true, false, 1001, true, {{HH_HELP_CONTEXT, topic}}},
    };
    HelpDialog dlg(IDD_HELPTEST);
    ASSERT_TRUE(dlg.Create(IDD_HELPTEST));
    for (const auto& c : cases) {
        RecordedHelpCalls().clear();
        SetKeyDown(VK_F1, c.f1);
        SetKeyDown(VK_SHIFT, c.shift);
        SetHtmlHelpPopupAvailable(c.popupWorks);
        HELPINFO hi{sizeof(HELPINFO), static_cast<int>(HELPINFO_WINDOW), c.id, nullptr, 0, {5, 6}};
        EXPECT_TRUE(dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&hi)));
        std::vector<std::pair<UINT, DWORD_PTR>> got;
        for (const auto& call : RecordedHelpCalls()) {
            if (call.command == HH_DISPLAY_TEXT_POPUP) {
                EXPECT_EQ(call.file, GetAppHelpFilePath() + "::/context0.txt");
                EXPECT_EQ(call.popupPoint.x, 5);
                EXPECT_EQ(call.caller, GetDlgItem(dlg.m_hWnd, c.id));
                got.emplace_back(call.command, call.popupStringId);
            } else {
                got.emplace_back(call.command, call.data);
            }
        }
        EXPECT_EQ(got, c.calls) << "id " << c.id << " f1 " << c.f1 << " shift " << c.shift;
    }
    // Keys and popup availability outlive the dialog, so they are put back for the tests that
    // follow.
    SetKeyDown(VK_F1, false);
    SetKeyDown(VK_SHIFT, false);
    SetHtmlHelpPopupAvailable(true);
    // A dialog without a help id opens nothing.
    RecordedHelpCalls().clear();
    // This is the topic base with a dialog id of 0, which counts as having no help id.
    AppWinHelp(0x20000, HELP_CONTEXT);
    EXPECT_TRUE(RecordedHelpCalls().empty());
    dlg.DestroyWindow();
}

// ---- saved positions ----------------------------------------------------------------
TEST(DialogSize, TextFormAndItsReading) {
    CRectStorage r;
    r.rect = RECT{1200, 300, 1500, 700};
    EXPECT_EQ(r.ToText(), "1200 0300 1500 0700");
    struct Case {
        const char* text;
        RECT expected;
    };
    // A number takes at most four digits, so "10000" is split into 1000 and 0, the later fields
    // move along by one and the last is lost. Fewer than four numbers give an empty rectangle, not
    // a partly filled one.
    const Case cases[] = {
        {"1200 0300 1500 0700", {1200, 300, 1500, 700}},
        {"0010 0020 0030 0040", {10, 20, 30, 40}},
        {"10000 0020 0030 0040", {1000, 0, 20, 30}}, // five characters do not come back as written
        {"1 2 3", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"a b c d", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(CRectStorage::FromText(c.text).rect == c.expected) << c.text;
}

class Captioned : public CVRNDialog {
public:
    explicit Captioned(UINT id) : CVRNDialog(id, nullptr) {}
};

struct MainWindow {
    CWnd wnd;
    explicit MainWindow(bool visible) {
        wnd.CreateEx(0, nullptr, "main", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 700, 500,
                     nullptr, nullptr);
        AfxSetMainWnd(&wnd);
    }
    // Runs before wnd is destroyed, so the application never points to a dead main window.
    ~MainWindow() { AfxSetMainWnd(nullptr); }
};

TEST(DialogSize, SavedAtDestroyRestoredAtInitSharedByCaption) {
    ScopedTestDialogs dialogs;
    std::map<std::string, std::string> values;
    struct Section : CProfileSection {
        std::map<std::string, std::string>& v;
        explicit Section(std::map<std::string, std::string>& m) : v(m) {}
        bool WriteString(const std::string& n, const std::string& s) override {
            v[n] = s;
            return true;
        }
        std::string GetString(const std::string& n) override { return v.count(n) ? v[n] : ""; }
    };
    bool opens = true;
    // A new section is handed out per call, but they share one map, so what one dialog writes the
    // next can read.
    SetAppSectionOpener([&](const std::string& section, bool) -> std::unique_ptr<CProfileSection> {
        EXPECT_EQ(section, "DialogSize");
        return opens ? std::make_unique<Section>(values) : nullptr;
    });
    {
        MainWindow main(true);
        Captioned a(IDD_HELPTEST);
        ASSERT_TRUE(a.Create(IDD_HELPTEST));
        a.MoveWindow(120, 30, 300, 200);
        // Kept in the main window's client coordinates.
        POINT origin{0, 0};
        main.wnd.ClientToScreen(&origin);
        a.DestroyWindow();
        char expected[64];
        // The dialog's right and bottom edges are stored, not its size: 120 + 300 = 420 and 30 +
        // 200 = 230.
        std::snprintf(expected, sizeof expected, "%04d %04d %04d %04d", 120 - origin.x,
                      30 - origin.y, 420 - origin.x, 230 - origin.y);
        EXPECT_EQ(values["ヘルプ試験"], expected);
        // Another dialog of the same caption comes back there.
        Captioned b(IDD_HELPTEST);
        ASSERT_TRUE(b.Create(IDD_HELPTEST));
        RECT r;
        b.GetWindowRect(&r);
        EXPECT_TRUE(r == (RECT{120, 30, 420, 230}));
        b.DestroyWindow();
        // Without the section nothing is written or read.
        opens = false;
        values.clear();
        Captioned c(IDD_HELPTEST);
        ASSERT_TRUE(c.Create(IDD_HELPTEST));
        c.DestroyWindow();
        EXPECT_TRUE(values.empty());
        opens = true;
    }
    {
        // While the main window is hidden, positions are neither used nor kept.
        MainWindow hidden(false);
        values["ヘルプ試験"] = "0050 0050 0250 0250";
        Captioned d(IDD_HELPTEST);
        ASSERT_TRUE(d.Create(IDD_HELPTEST));
        RECT r;
        d.GetWindowRect(&r);
        EXPECT_FALSE(r == (RECT{50, 50, 250, 250}));
        // Moves the dialog away from the stored place, so that saving it by mistake would change
        // the text checked below.
        d.MoveWindow(10, 10, 100, 100);
        d.DestroyWindow();
        EXPECT_EQ(values["ヘルプ試験"], "0050 0050 0250 0250");
    }
    // The opener refers to local variables of this test and must be gone before they are.
    SetAppSectionOpener(nullptr);
}

// ---- button bitmaps ---------------------------------------------------------------------
class BitmapDialog : public CVRNDialog {
public:
    BitmapDialog() : CVRNDialog(IDD_BITMAPS, nullptr) {}
    // Entries pair a control id with a bitmap id and are asked for by index. The bound of 5 has to
    // match the table's length. The last entry would give 1007 a valid bitmap, so an empty button
    // there proves that the zero id stopped the walk.
    BOOL GetButtonBitmap(int index, ButtonBitmap* out) override {
        static const ButtonBitmap table[] = {
            {1006, 7300}, {1999, 7373}, {1007, 9999}, {0, 7374}, {1007, 7374}};
        if (index >= 5) return FALSE;
        *out = table[index];
        return TRUE;
    }
};

TEST(ButtonBitmaps, TableEntriesPutBitmapsOnButtonsUntilAZeroId) {
    ScopedTestDialogs dialogs;
    ScopedResourceModule lumora(LumoraResourceModule());
    BitmapDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_BITMAPS));
    EXPECT_NE(dlg.SendDlgItemMessage(1006, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    // 9999 is no bitmap (skipped), the zero id ends the table before 1007 gets 7374.
    EXPECT_EQ(dlg.SendDlgItemMessage(1007, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_NE(dlg.m_bitmaps.Find(7300), nullptr);
    EXPECT_EQ(dlg.m_bitmaps.Find(7373), nullptr); // no control 1999: not loaded
    dlg.DestroyWindow();
}

TEST(BitmapManager, OwnsWhatItKeeps) {
    ScopedResourceModule lumora(LumoraResourceModule());
    CBitmapManager m;
    EXPECT_EQ(m.Load(9999, 0), nullptr);
    HBITMAP a = m.Load(7300, LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT);
    ASSERT_NE(a, nullptr);
    BITMAP info{};
    EXPECT_GT(GetObject(a, sizeof info, &info), 0);
    EXPECT_FALSE(m.Replace(7300, a)); // the very handle: kept, not deleted
    EXPECT_EQ(m.Find(7300), a);
    EXPECT_FALSE(m.Replace(1, nullptr));
    // The manager takes this bitmap over in Replace, so the test does not delete it; the handle in
    // a must not be used after that.
    HBITMAP b = CreateBitmap(2, 2, 1, 1, nullptr);
    EXPECT_TRUE(m.Replace(7300, b));
    EXPECT_EQ(m.Find(7300), b);
    m.Remove(7300);
    m.Remove(7300);
    EXPECT_EQ(m.Find(7300), nullptr);
}

TEST(MultiMonitor, AnswersWithAndWithoutTheMonitorFunctions) {
    // Without Init the answers come from the system-wide work area and screen size, as for a
    // single monitor.
    CMultiMonitor unbound;
    RECT r;
    EXPECT_TRUE(unbound.GetWorkArea(10, 10, &r));
    RECT primary;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &primary, 0);
    EXPECT_TRUE(r == primary);
    EXPECT_TRUE(unbound.GetMonitorRect(10, 10, &r));
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_FALSE(unbound.GetMonitorRect(10, 10, nullptr));
    CMultiMonitor bound;
    EXPECT_TRUE(bound.Init());
    EXPECT_TRUE(bound.GetWorkArea(-5000, -5000, &r)); // outside every monitor: the nearest
    EXPECT_TRUE(r == primary);
}

TEST(WindowUtil, BaseUnitsCaptionsAndCheckBoxes) {
    // With base units of 7 by 13, x is 50 * 7 / 4 = 87.5 and y is 14 * 13 / 8 = 22.75; both lose
    // their fraction.
    POINT p{50, 14};
    DialogUnitsToPixels(MAKELONG(7, 13), &p);
    EXPECT_EQ(p.x, 87); // truncated, where MapDialogRect rounds to 88
    EXPECT_EQ(p.y, 22);
    std::string caption;
    // C++ has no arrays of length zero, so one unused element supplies the pointer for an empty
    // span.
    const DialogItemTemplate none[1] = {};
    const std::string text = CaptionOf(70);
    DialogTemplate t{
        1, text.c_str(), "", 9, 0, 0, 0, 0, 10, 10, std::span<const DialogItemTemplate>(none, 0)};
    GetDialogTemplateCaption(caption, &t);
    EXPECT_EQ(caption, CaptionOf(63));
    ScopedTestDialogs dialogs;
    CDialog dlg(IDD_HELPTEST, nullptr);
    ASSERT_TRUE(dlg.Create(IDD_HELPTEST));
    EXPECT_EQ(GetWindowFontBaseUnits(dlg.m_hWnd) >> 16, 12u); // the control font's own cell
    dlg.DestroyWindow();
}

TEST(AllDialogs, EveryDialogOfLumorasResourcesBuilds) {
    const ResourceModule& lumora = LumoraResourceModule();
    for (const DialogTemplate& t : lumora.dialogs) {
        // The style is changed on a copy, because the resource table is constant and shared;
        // without WS_VISIBLE the dialogs do not appear on screen.
        DialogTemplate hidden = t;
        hidden.style &= ~WS_VISIBLE;
        // Templates of dialog bars are children: they get a frame to sit in.
        CWnd frame;
        // Windows refuses to create a WS_CHILD window without a parent. For other templates the
        // frame stays without a window and the dialog gets no owner.
        if (t.style & WS_CHILD)
            frame.CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 600, 200, nullptr, nullptr);
        HWND h = CreateDialogIndirectParam(nullptr, &hidden, frame.m_hWnd, nullptr, 0);
        EXPECT_NE(h, nullptr) << t.id;
        for (const auto& item : t.items) {
            // Items with an id of 0 or below, such as static labels, have no id of their own to be
            // found by.
            if (item.id > 0) {
                EXPECT_NE(GetDlgItem(h, item.id), nullptr) << t.id << " item " << item.id;
            }
        }
        DestroyWindow(h);
    }
}

} // namespace
