/*
 * Drives a template dialog through the window layer as a program and a user would, and compares
 * the notifications, control states, focus and results that come back. The modeless tests build it
 * with OpenDialog, act on its controls by message or simulated Qt input, and read what
 * RecordingDialog noted; the notes are cleared before an action so that the comparison covers that
 * action alone. The modal tests register an answer with the script first, because DoModal does not
 * return until something ends the dialog.
 */
#include "WindowTestUtil.h"

#include "platform/core/MulDiv.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/ScriptedResponder.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// A modeless dialog, shown and active, whose notes are emptied last so that reports from creation
// and activation do not mix with a test's own actions. The destructor destroys the window while
// dlg is still alive, since members go after the destructor body.
struct OpenDialog {
    RecordingDialog dlg{&TestDialogTemplate()};
    OpenDialog() {
        EXPECT_TRUE(dlg.CreateIndirect(&TestDialogTemplate()));
        dlg.ShowWindow(SW_SHOW);
        QWidget* w = WidgetOfWindow(dlg.m_hWnd);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        dlg.notes.clear();
    }
    ~OpenDialog() { dlg.DestroyWindow(); }
    HWND Item(int id) const { return GetDlgItem(dlg.m_hWnd, id); }
};

TEST(DialogUnits, TemplateFontGivesBaseUnitsAndPixelRects) {
    const SIZE base = GetFontBaseUnits("ＭＳ Ｐゴシック", 9);
    EXPECT_EQ(base.cx, 7);
    EXPECT_EQ(base.cy, 13);
    // The system-wide units carry the width in the low word and the height in the high word. They
    // do not follow the template's font, which gives 7 and 13 above.
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
    OpenDialog d;
    RECT r;
    GetWindowRect(d.Item(1001), &r);
    POINT tl{r.left, r.top};
    ScreenToClient(d.dlg.m_hWnd, &tl);
    // Horizontal units are quarters of the base width, vertical ones eighths of the base height,
    // rounded to nearest: 7 across is 7 × 7 / 4 = 12.25, so 12, and 7 down is 7 × 13 / 8 = 11.375,
    // so 11.
    EXPECT_EQ(tl.x, 12);
    EXPECT_EQ(tl.y, 11);
    EXPECT_EQ(r.right - r.left, 88);
    EXPECT_EQ(r.bottom - r.top, 23);
    RECT du{7, 7, 57, 21};
    d.dlg.MapDialogRect(&du);
    EXPECT_EQ(du.left, 12);
    EXPECT_EQ(du.right, MulDiv(57, 7, 4));
}

TEST(Notifications, ProgramChangesStayQuietExceptSingleLineText) {
    OpenDialog d;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<Notification> expected;
    };
    // The lambdas hold d by reference and run in turn on the same dialog, so the checks after the
    // loop see the state they all left behind.
    const std::vector<Case> cases = {
        {"WM_SETTEXT edit",
         [&] { SetWindowText(d.Item(1001), "abc"); },
         {{1001, EN_UPDATE}, {1001, EN_CHANGE}}},
        {"CB_SETCURSEL", [&] { SendMessage(d.Item(1005), CB_SETCURSEL, 1, 0); }, {}},
        {"BM_SETCHECK", [&] { SendMessage(d.Item(1002), BM_SETCHECK, BST_CHECKED, 0); }, {}},
        {"UDM_SETPOS",
         [&] { SendMessage(d.Item(1006), UDM_SETPOS, 0, MAKELPARAM(3, 0)); },
         {{1007, EN_UPDATE}, {1007, EN_CHANGE}}}, // the buddy's text is set
        {"LB_SETCURSEL",
         [&] {
             SendMessage(d.Item(1008), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
             SendMessage(d.Item(1008), LB_SETCURSEL, 0, 0);
         },
         {}},
    };
    for (const auto& c : cases) {
        d.dlg.notes.clear();
        c.act();
        EXPECT_EQ(d.dlg.notes, c.expected) << c.what;
    }
    // A quiet message must still do its work: the controls are read back to show that silence was
    // not a change that failed.
    EXPECT_EQ(SendMessage(d.Item(1005), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetWindowTextUtf8(d.Item(1005)), "B");
    EXPECT_EQ(GetWindowTextUtf8(d.Item(1007)), "3");
    EXPECT_EQ(SendMessage(d.Item(1002), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST(Notifications, UserActionsNotifyTheParent) {
    OpenDialog d;
    QTest::keyClicks(WidgetOfWindow(d.Item(1001)), "ab");
    EXPECT_EQ(d.dlg.notes,
              (std::vector<Notification>{
                  {1001, EN_UPDATE}, {1001, EN_CHANGE}, {1001, EN_UPDATE}, {1001, EN_CHANGE}}));
    d.dlg.notes.clear();
    QTest::mouseClick(WidgetOfWindow(d.Item(1002)), Qt::LeftButton);
    // The edit lost the focus to the box, then the box reported the click.
    EXPECT_EQ(d.dlg.notes, (std::vector<Notification>{{1001, EN_KILLFOCUS}, {1002, BN_CLICKED}}));
    EXPECT_EQ(IsDlgButtonChecked(d.dlg.m_hWnd, 1002), BST_CHECKED);
    d.dlg.notes.clear();
    SendMessage(d.Item(1004), BM_CLICK, 0, 0);
    // Checking 1003 clears 1004, and the button that loses its check sends no notification of its
    // own.
    SendMessage(d.Item(1003), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(d.dlg.m_hWnd, 1003), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d.dlg.m_hWnd, 1004), BST_UNCHECKED);
    EXPECT_EQ(d.dlg.notes, (std::vector<Notification>{{1004, BN_CLICKED}, {1003, BN_CLICKED}}));
}

TEST(UpDown, RangePackingReversedArrowsAndVeto) {
    OpenDialog d;
    HWND ud = d.Item(1006);
    // The upper limit travels in the low word.
    SendMessage(ud, UDM_SETRANGE, 0, MAKELPARAM(360, static_cast<WORD>(-1)));
    int lo = 0, hi = 0;
    SendMessage(ud, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    // The high word 0xFFFF has to be read as a signed 16-bit value to come back as -1 and not as
    // 65535.
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 360);
    SendMessage(ud, UDM_SETPOS, 0, MAKELPARAM(10, 0));
    auto* w = WidgetOfWindow(ud);
    auto buttons = w->findChildren<QWidget*>();
    ASSERT_EQ(buttons.size(), 2);
    QTest::mouseClick(buttons[0], Qt::LeftButton); // up
    // The position is in the low word; the high word of the answer is an error flag.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(ud, UDM_GETPOS, 0, 0))), 11);
    // Reversed: the up arrow counts down.
    SendMessage(ud, UDM_SETRANGE32, 100, 0);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(ud, UDM_GETPOS, 0, 0))), 10);
    d.dlg.vetoDelta = 1;
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(ud, UDM_GETPOS, 0, 0))), 10);
    int deltas = 0;
    for (UINT c : d.dlg.notifyCodes)
        deltas += c == UDN_DELTAPOS;
    // The parent is asked before the position moves, so the vetoed click counts too: three clicks,
    // three questions. The UDM_SETPOS above adds none.
    EXPECT_EQ(deltas, 3);
}

TEST(Keyboard, PreTranslationRunsOncePerKeyAndEnterPressesTheDefault) {
    OpenDialog d;
    int seen = 0;
    // Returning FALSE lets the key go on to the edit, which is why its text becomes "q" below.
    SetPreTranslateHook([&](MSG* m) {
        if (m->message == WM_KEYDOWN && m->wParam == 'Q') ++seen;
        return FALSE;
    });
    SetFocus(d.Item(1001));
    QTest::keyClick(WidgetOfWindow(d.Item(1001)), Qt::Key_Q);
    EXPECT_EQ(seen, 1);
    // The hook refers to the local counter, so it has to be taken off before the test returns.
    SetPreTranslateHook(nullptr);
    EXPECT_EQ(GetWindowTextUtf8(d.Item(1001)), "q");
    // Tab moves to the next stop; Enter presses OK.
    QTest::keyClick(WidgetOfWindow(d.Item(1001)), Qt::Key_Tab);
    EXPECT_EQ(GetFocus(), d.Item(IDOK));
    d.dlg.notes.clear();
    QTest::keyClick(WidgetOfWindow(d.Item(1001)), Qt::Key_Return);
    EXPECT_EQ(d.dlg.text, "q"); // OnOK read the edit
}

TEST(Keyboard, F1AsksHelpForTheFocusShiftF1ForTheClickedControl) {
    OpenDialog d;
    SetFocus(d.Item(1001));
    QTest::keyClick(WidgetOfWindow(d.Item(1001)), Qt::Key_F1);
    EXPECT_EQ(d.dlg.helpIds, (std::vector<int>{1001}));
    // Shift+F1 only enters help mode. The next click makes the request, ends the mode and is kept
    // from the check box.
    QTest::keyClick(WidgetOfWindow(d.Item(1001)), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(IsInHelpMode());
    QTest::mouseClick(WidgetOfWindow(d.Item(1002)), Qt::LeftButton);
    EXPECT_FALSE(IsInHelpMode());
    EXPECT_EQ(d.dlg.helpIds, (std::vector<int>{1001, 1002}));
    EXPECT_EQ(IsDlgButtonChecked(d.dlg.m_hWnd, 1002),
              BST_UNCHECKED); // the click asked, not pressed
}

TEST(DoModal, AScriptFillsTheDialogAndDataExchangeReadsIt) {
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    script.AnswerDialog(4242, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        SetDlgItemText(h, 1001, "こんにちは");
        CheckDlgButton(h, 1002, BST_CHECKED);
        // The OK command ends the dialog with IDOK and has the controls copied into text and
        // check. The 0 returned after it does not replace that result.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return 0;
    });
    RecordingDialog dlg(&TestDialogTemplate());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.text, "こんにちは");
    EXPECT_EQ(dlg.check, 1);
    // The window is gone but the object is not, so the copied values stay readable and the same
    // object can run again below.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(script.Problems().empty());
    // An answer alone presses that button; any code ends it.
    script.AnswerDialog(4242, IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    script.AnswerDialog(4242, [](const ModalRequest& r) {
        EndDialog(WindowOfWidget(r.widget), 16191);
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), 16191);
}

// The controls of the window behind a modal dialog go grey one by one; the
// toolkit moved the focus along them to the last control, and the window came
// back with the keys going there.
TEST(DoModal, TheOwnerGetsTheFocusBackWhereItWas) {
    HWND owner = MakeRecorder();
    HWND first = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 120, 20,
                                owner, reinterpret_cast<HMENU>(10), nullptr, nullptr);
    HWND last = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 30, 120, 20,
                               owner, reinterpret_cast<HMENU>(11), nullptr, nullptr);
    SetWindowPos(owner, nullptr, 0, 0, 300, 200, SWP_NOZORDER);
    ShowWindow(owner, SW_SHOW);
    WidgetOfWindow(owner)->activateWindow();
    QApplication::setActiveWindow(WidgetOfWindow(owner));
    SetFocus(first);
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    // In the first round the focus must return to the control that had it; in the second the
    // SetFocus made during the dialog wins.
    for (const char* how : {"answered", "programmed"}) {
        SCOPED_TRACE(how);
        // Where the program moves the focus while its window waits, it stays.
        const bool programmed = std::string(how) == "programmed";
        script.AnswerDialog(4242, [&](const ModalRequest&) {
            if (programmed) SetFocus(last);
            return IDCANCEL;
        });
        EXPECT_EQ(DialogBoxIndirectParam(nullptr, &TestDialogTemplate(), owner, nullptr, 0),
                  IDCANCEL);
        HWND want = programmed ? last : first;
        EXPECT_EQ(GetFocus(), want);
        // The layer's focus and the toolkit's own record are compared separately, since one could
        // be restored without the other.
        EXPECT_EQ(WidgetOfWindow(owner)->focusWidget(), WidgetOfWindow(want));
        EXPECT_TRUE(IsWindowEnabled(owner));
        // The next round has to start from the first edit again.
        SetFocus(first);
    }
    DestroyWindow(owner);
}

TEST(Grab, TwoGrabsOfOneStateAgree) {
    OpenDialog d;
    SetWindowText(d.Item(1001), "grab");
    SetFocus(d.Item(1001));
    const QImage a = GrabWindowImage(d.dlg.m_hWnd);
    const QImage b = GrabWindowImage(d.dlg.m_hWnd);
    // Two null images compare equal, so a failed grab is ruled out before the comparison.
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a, b);
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/dialog.png";
    EXPECT_TRUE(GrabWindowToPng(d.dlg.m_hWnd, path));
}

} // namespace
