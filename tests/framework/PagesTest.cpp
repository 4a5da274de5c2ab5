/*
 * Drives tab dialogs, object property pages and the event bus with messages, and compares the
 * outcome with logs of what was called. LoggingPage writes the page notifications into one vector
 * shared by the pages of TabFixture, so their order across pages can be checked. In PaneFixture
 * the pages act on a RecordingDocument, whose calls list shows which edits a page asked for. Both
 * fixtures add their pages before the dialog is created, and logs are emptied after opening so
 * that a test sees its own steps. The event tests need no window: they send an event through the
 * bus and look at the listener's state.
 */
#include "FrameworkTestUtil.h"

#include "framework/VRNEvent.h"
#include "framework/dialogs/TabDialog.h"
#include "framework/dialogs/VRNPropertyPage.h"
#include "platform/ui/WindowGrab.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include "platform/core/MulDiv.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// ---- CTabDialog ----------------------------------------------------------------------------
class LoggingPage : public CPropertyPage {
public:
    // Keeps a reference to the log, so the vector must outlive the page. TabFixture therefore
    // declares its log before the pages.
    LoggingPage(UINT id, std::vector<std::string>& log, std::string name)
        : CPropertyPage(id), m_log(log), m_name(std::move(name)) {}
    LRESULT killAnswer = 0, applyAnswer = 0, queryCancelAnswer = 0;
    // The six named codes are logged and answered here without reaching CPropertyPage, so its own
    // handling of them does not run. Kill, apply and query-cancel take the settable answers, where
    // 0 agrees; the other three get 0.
    BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
        auto* nm = reinterpret_cast<NMHDR*>(l);
        static const std::map<UINT, const char*> names = {
            {PSN_SETACTIVE, "SETACTIVE"}, {PSN_KILLACTIVE, "KILLACTIVE"},   {PSN_APPLY, "APPLY"},
            {PSN_RESET, "RESET"},         {PSN_QUERYCANCEL, "QUERYCANCEL"}, {PSN_HELP, "HELP"}};
        auto it = names.find(nm->code);
        if (it == names.end()) return CPropertyPage::OnNotify(w, l, result);
        m_log.push_back(m_name + " " + it->second);
        *result = nm->code == PSN_KILLACTIVE    ? killAnswer
                  : nm->code == PSN_APPLY       ? applyAnswer
                  : nm->code == PSN_QUERYCANCEL ? queryCancelAnswer
                                                : 0;
        return TRUE;
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

struct TabFixture {
    ScopedTestDialogs dialogs;
    std::vector<std::string> log;
    LoggingPage a{IDD_PAGE_A, log, "A"}, b{IDD_PAGE_B, log, "B"}, c{IDD_PAGE_C, log, "C"};
    CTabDialog dlg{IDD_TABTEST, nullptr, 0};
    TabFixture() {
        EXPECT_TRUE(dlg.AddPage(&a));
        EXPECT_TRUE(dlg.AddPage(&b));
        EXPECT_TRUE(dlg.AddPage(&c));
        EXPECT_TRUE(dlg.Create(IDD_TABTEST));
        dlg.ShowWindow(SW_SHOW);
        log.clear();
    }
    ~TabFixture() {
        if (dlg.m_hWnd) dlg.DestroyWindow();
    }
    void CtrlTab(bool shift) {
        // The key goes to the focused window, or to the dialog if nothing has the focus. Ctrl and
        // Shift are set in the key state around the delivery and released afterwards, or later
        // messages would still see them down.
        MSG m{::GetFocus() ? ::GetFocus() : dlg.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {}};
        SetKeyDown(VK_CONTROL, true);
        SetKeyDown(VK_SHIFT, shift);
        DeliverInputMessage(&m);
        SetKeyDown(VK_CONTROL, false);
        SetKeyDown(VK_SHIFT, false);
    }
};

TEST(TabDialog, PagesComeLazilyAndCtrlTabCycles) {
    TabFixture f;
    EXPECT_EQ(f.dlg.GetActiveIndex(), 0);
    EXPECT_NE(f.a.m_hWnd, nullptr);
    EXPECT_EQ(f.b.m_hWnd, nullptr); // made the first time its tab shows
    EXPECT_EQ(f.dlg.GetTabControl()->GetItemText(1), "ページB");
    // The page area holds the largest page.
    RECT area = f.dlg.m_rcPage;
    RECT big{0, 0, 140, 70};
    f.dlg.MapDialogRect(&big);
    EXPECT_EQ(area.right - area.left, big.right);
    EXPECT_EQ(area.bottom - area.top, big.bottom);
    f.CtrlTab(true); // first of three, backwards: the third
    EXPECT_EQ(f.dlg.GetActiveIndex(), 2);
    // Going from A to C does not pass through B: (0 - 1 + 3) % 3 = 2, so one page is left and one
    // is entered.
    EXPECT_EQ(f.log, (std::vector<std::string>{"A KILLACTIVE", "C SETACTIVE"}));
    f.log.clear();
    f.c.killAnswer = 1; // the page keeps the focus
    f.CtrlTab(false);
    EXPECT_EQ(f.dlg.GetActiveIndex(), 2);
    EXPECT_EQ(f.log, (std::vector<std::string>{"C KILLACTIVE"}));
}

TEST(TabDialog, OkAndCancelCloseWhateverThePagesSay) {
    {
        TabFixture f;
        // With B active, a refusal by A has to change the page, which a start on A could not show.
        f.dlg.SetActivePage(1);
        f.log.clear();
        f.a.applyAnswer = PSNRET_INVALID_NOCHANGEPAGE;
        f.dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(f.dlg.m_hWnd, IDOK)));
        // A refused: it becomes active (B is left as a page is), and the rest get nothing.
        EXPECT_EQ(f.log, (std::vector<std::string>{"B KILLACTIVE", "A APPLY", "B KILLACTIVE",
                                                   "A SETACTIVE"}));
        EXPECT_EQ(f.dlg.GetActiveIndex(), 0); // the page that refused became active
    }
    {
        TabFixture f;
        f.a.queryCancelAnswer = 1;
        f.dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(f.dlg.m_hWnd, IDCANCEL)));
        EXPECT_EQ(f.log, (std::vector<std::string>{"A QUERYCANCEL"})); // no PSN_RESET
    }
    {
        TabFixture f;
        f.dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(f.dlg.m_hWnd, IDCANCEL)));
        // B and C have not been shown yet and get no message. Because A agreed this time, the
        // query is followed by the reset.
        EXPECT_EQ(f.log, (std::vector<std::string>{"A QUERYCANCEL", "A RESET"}));
    }
}

TEST(TabDialog, PageMessagesToTheDialog) {
    TabFixture f;
    HWND apply = ::GetDlgItem(f.dlg.m_hWnd, ID_APPLY_NOW);
    f.a.SetModified(TRUE);
    EXPECT_TRUE(IsWindowEnabled(apply));
    f.a.SetModified(FALSE);
    EXPECT_FALSE(IsWindowEnabled(apply));
    EXPECT_EQ(reinterpret_cast<HWND>(f.dlg.SendMessage(PSM_GETTABCONTROL)),
              f.dlg.GetTabControl()->m_hWnd);
    f.dlg.SendMessage(PSM_CANCELTOCLOSE);
    EXPECT_FALSE(IsWindowEnabled(::GetDlgItem(f.dlg.m_hWnd, IDCANCEL)));
    EXPECT_EQ(f.dlg.GetDlgItemText(IDOK), "閉じる(&C)");
    f.log.clear();
    f.dlg.PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(f.log, (std::vector<std::string>{"A KILLACTIVE", "A APPLY", "A SETACTIVE"}));
}

TEST(TabDialog, TabTextIsTheCaptionCutTo63Characters) {
    ScopedTestDialogs dialogs;
    std::vector<std::string> log;
    LoggingPage page(IDD_PAGE_LONG, log, "L");
    CTabDialog dlg(IDD_TABTEST, nullptr, 0);
    dlg.AddPage(&page);
    ASSERT_TRUE(dlg.Create(IDD_TABTEST));
    EXPECT_EQ(dlg.GetTabControl()->GetItemText(0), CaptionOf(63));
    // The private copy of the template is a child page.
    const DialogTemplate* copy = page.GetPageTemplate();
    // The sheet places the page inside itself and shows it when its tab is chosen, so the page
    // must not bring a caption or appear by itself. WS_EX_CONTROLPARENT lets the Tab key move into
    // the page's controls.
    EXPECT_EQ(copy->style & (WS_VISIBLE | WS_DISABLED | WS_CAPTION), 0u);
    EXPECT_TRUE(copy->exStyle & WS_EX_CONTROLPARENT);
    dlg.DestroyWindow();
    LoggingPage missing(9998, log, "M");
    CTabDialog other(IDD_TABTEST, nullptr, 0);
    EXPECT_FALSE(other.AddPage(&missing));
}

// ---- object pages ------------------------------------------------------------------------
class ObjPage : public CVRNPropertyPage {
public:
    ObjPage(WORD type) : CVRNPropertyPage(IDD_OBJPAGE, 0), para(type) {}
    CObjParaBase* GetParaObject() override { return &para; }
    void ReloadFromObject(CObjBase* obj) override { reloads.push_back(obj->GetAngle()); }
    CObjParaBase para;
    std::vector<int> reloads;
};

class ObjTab : public CVRNTabDialog {
public:
    ObjTab() : CVRNTabDialog(IDD_OBJTAB, nullptr) {}
};

struct PaneFixture {
    ScopedTestDialogs dialogs;
    RecordingDocument doc;
    ScopedDocument scope{doc};
    CObjBase text{7, OBJ_TEXT};
    CWnd host;
    // p1 and p3 are for the same kind as the selected text object, so the choice between the first
    // and the last matching page can be seen. p2 is for another kind and does not match.
    ObjPage p1{OBJ_TEXT}, p2{OBJ_TEXTTRF}, p3{OBJ_TEXT};
    ObjTab tab;
    PaneFixture() {
        doc.first = &text;
        doc.selected = 1;
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
        tab.AddPage(&p1);
        tab.AddPage(&p2);
        tab.AddPage(&p3);
    }
    void Open() { EXPECT_TRUE(tab.Create(IDD_OBJTAB, &host)); }
    ~PaneFixture() {
        if (tab.m_hWnd) tab.DestroyWindow();
    }
};

TEST(ObjectPanes, TheLastPageOfTheSelectedKindStarts) {
    PaneFixture f;
    f.Open();
    EXPECT_EQ(f.tab.m_sheet.GetActiveIndex(), 2);
    EXPECT_TRUE(f.tab.m_bInitialized);
    // The sheet sits on the placeholder.
    RECT holder, sheet;
    ::GetWindowRect(::GetDlgItem(f.tab.m_hWnd, 1919), &holder);
    f.tab.m_sheet.GetWindowRect(&sheet);
    EXPECT_EQ(sheet.left, holder.left);
    EXPECT_EQ(sheet.right - sheet.left, holder.right - holder.left);
    EXPECT_TRUE(f.tab.m_sheet.GetTabControl()->GetStyle() & TCS_MULTILINE);
    EXPECT_FALSE(f.tab.IsChildWindow(f.p3.m_hWnd));
    EXPECT_TRUE(f.tab.IsChildWindow(::GetDlgItem(f.tab.m_hWnd, 2206)));
}

TEST(ObjectPanes, TypedAnglesTurnTheObjectByTheNormalisedDifference) {
    struct Case {
        int current;
        const char* typed;
        int selected;
        std::vector<std::string> calls;
    };
    // The turn is the typed angle minus the current one, brought into 0 to 359: 450 - 30 = 420
    // gives 60, and -1 - 0 gives 359. A difference of 0, text that is not a number, or two
    // selected objects leave the document untouched.
    const std::vector<Case> cases = {
        {30, "450", 1, {"RotateObj 60 11", "InvalidateObj 1"}},
        {30, "30", 1, {}},
        {0, "-1", 1, {"RotateObj 359 11", "InvalidateObj 1"}},
        {0, "90", 2, {}}, // not exactly one selected
        {0, "abc", 1, {}},
    };
    for (const auto& c : cases) {
        PaneFixture f;
        f.Open();
        f.text.SetAngle(c.current);
        f.doc.selected = c.selected;
        f.doc.calls.clear();
        f.p3.SetDlgItemText(IDC_ANGLE, c.typed);
        // Sent directly instead of waiting for the edit's delay. The page answers TRUE even when
        // it changes nothing.
        EXPECT_EQ(f.p3.SendMessage(WM_VRN_DELAYED_CHANGE, 0, IDC_ANGLE), TRUE);
        EXPECT_EQ(f.doc.calls, c.calls) << c.typed << " at " << c.current;
    }
}

TEST(ObjectPanes, RenamingTheSameTextDoesNothing) {
    PaneFixture f;
    f.Open();
    // The typed text is compared with the page's para, not with the object: the text object was
    // not given this name, and still no rename is made.
    f.p3.para.SetName("old");
    f.p3.SetDlgItemText(IDC_OBJECT_NAME, "old");
    f.doc.calls.clear();
    f.p3.SendMessage(WM_VRN_DELAYED_CHANGE, 0, IDC_OBJECT_NAME);
    EXPECT_TRUE(f.doc.calls.empty());
    f.p3.SetDlgItemText(IDC_OBJECT_NAME, "新しい名前");
    f.p3.SendMessage(WM_VRN_DELAYED_CHANGE, 0, IDC_OBJECT_NAME);
    EXPECT_EQ(f.doc.calls, (std::vector<std::string>{"RenameObj 新しい名前"}));
    EXPECT_EQ(f.text.GetName(), "新しい名前");
}

TEST(ObjectPanes, PagesLoadApplyAndClearForeignSelections) {
    PaneFixture f;
    f.Open();
    f.doc.calls.clear();
    f.p3.ApplyToObject();
    EXPECT_EQ(f.doc.calls, (std::vector<std::string>{"ModifyObject 105 3 7 1"}));
    // A picture is selected: the text page shows parameters for a new object.
    CObjBase picture(9, OBJ_GRAPHIC);
    f.doc.first = &picture;
    f.doc.calls.clear();
    // The selected object is a picture, so the text page has no target. Activating the page drops
    // that selection instead of working on an object of another kind.
    EXPECT_EQ(f.p3.GetTargetObject(), nullptr);
    f.p3.OnSetActive();
    EXPECT_EQ(f.doc.calls, (std::vector<std::string>{"ClearSelection"}));
    // The angle spin runs from -1 to 360.
    int lo = 0, hi = 0;
    ::SendMessage(::GetDlgItem(f.p3.m_hWnd, IDC_ANGLE_SPIN), UDM_GETRANGE32,
                  reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    // The range goes one step past each end of 0 to 359. For an object at 0, normalising the
    // difference turns -1 into 359 and 360 into 0.
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 360);
}

TEST(ObjectPanes, EnterAndEscapeDoNothingInAPane) {
    PaneFixture f;
    f.Open();
    // Dialogs receive IDOK and IDCANCEL for Enter and Escape, and the default handling would close
    // the window. A pane has to stay in its host.
    f.tab.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    f.tab.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(f.tab.m_hWnd));
}

TEST(ObjectPanes, PageHelpOpensThePageTopicOrThePopup) {
    PaneFixture f;
    f.Open();
    RecordedHelpCalls().clear();
    SetKeyDown(VK_F1, true);
    HELPINFO hi{sizeof(HELPINFO), static_cast<int>(HELPINFO_WINDOW), 1665, nullptr, 0, {}};
    f.p3.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
    SetKeyDown(VK_SHIFT, true);
    hi.iCtrlId = 1700;
    f.p3.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
    SetKeyDown(VK_F1, false);
    SetKeyDown(VK_SHIFT, false);
    ASSERT_EQ(RecordedHelpCalls().size(), 2u);
    // Plain F1 opens a topic numbered from the dialog id. With Shift the popup id comes from the
    // control: 1700 is 0x6A4, and 0x10000 + 0x6A4 = 0x106A4.
    EXPECT_EQ(RecordedHelpCalls()[0].data, IDD_OBJPAGE + 0x20000u);
    EXPECT_EQ(RecordedHelpCalls()[1].popupStringId, 0x106A4u);
}

// ---- events --------------------------------------------------------------------------------
struct StatusListener : CVRNEventHandler {
    std::string pane5 = "?", pane6 = "?";
    // An event of another kind casts to null and is declined with FALSE. If both number flags are
    // set, the clear comes last and wins.
    BOOL OnEvent() override {
        auto* e = EventPayloadAs<CVRNStatusBarEvent>(m_event);
        if (!e) return FALSE;
        if (e->m_flags & SBE_NUMBER) pane5 = std::to_string(e->m_number);
        if (e->m_flags & SBE_CLEAR_NUMBER) pane5 = "";
        if (e->m_flags & (SBE_TEXT | SBE_TEXT2)) pane6 = e->m_text;
        return TRUE;
    }
};

TEST(Events, ListenersActOnTheirKindOnly) {
    CVRNEventManage bus;
    StatusListener status;
    bus.AddHandler(&status);
    CVRNProgressEvent progress;
    progress.m_kind = PROGRESS_START;
    SendVRNEvent(bus, progress);
    EXPECT_EQ(status.pane5, "?");
    EXPECT_EQ(progress.m_pCloser, nullptr); // untouched
    struct Case {
        uint32_t flags;
        int number;
        const char* text;
        const char* pane5;
        const char* pane6;
    };
    // One listener lives through the whole table, so a row builds on those before it: the third
    // still shows the pane 5 emptied by the second, and the last, with no flags, changes neither
    // pane despite its 99 and "z".
    const Case cases[] = {
        {SBE_NUMBER, 45, "", "45", "?"},
        {SBE_CLEAR_NUMBER, 0, "", "", "?"},
        {SBE_TEXT, 0, "選択 2個", "", "選択 2個"},
        {SBE_TEXT2, 0, "b", "", "b"},
        {0, 99, "z", "", "b"},
    };
    for (const auto& c : cases) {
        CVRNStatusBarEvent e;
        e.m_flags = c.flags;
        e.m_number = c.number;
        e.m_text = c.text;
        SendVRNEvent(bus, e);
        EXPECT_EQ(status.pane5, c.pane5);
        EXPECT_EQ(status.pane6, c.pane6);
    }
}

TEST(Events, PrintableAreaInTenthsOfAMillimetre) {
    CVRNPrinterInprintingAreaEvent e;
    // A4 at 600 dpi: 4960 x 7016 pixels, 100-pixel margins, 202 x 289 mm printable.
    e.SetFromDevice(4960, 7016, 100, 100, 4772, 6826, 202, 289);
    // The scale is 2020 tenths of a millimetre for 4772 printable pixels, so 4960 pixels give
    // 2099.58, rounded to 2100, the 210 mm of an A4 sheet. The 100-pixel margin gives 42.
    EXPECT_EQ(e.m_pageRect.right, MulDiv(4960, 2020, 4772));
    EXPECT_EQ(e.m_printableRect.left, MulDiv(100, 2020, 4772));
    EXPECT_EQ(e.m_printableRect.right - e.m_printableRect.left, 2020);
    EXPECT_EQ(e.m_printableRect.bottom - e.m_printableRect.top, 2890);
}

} // namespace
