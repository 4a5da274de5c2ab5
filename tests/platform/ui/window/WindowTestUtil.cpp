/*
 * Supplies what the window tests share: the application object, a window class that logs its
 * messages, a dialog that logs its notifications, and a fixed dialog table. Messages to recorder
 * windows go into one list for the whole process, reached through Seen(), and then on to the
 * default procedure. Nothing here empties that list, so a test that counts messages has to clear
 * it first. The dialog keeps its records in its own members and mostly passes the calls on to
 * CDialog.
 */
#include "WindowTestUtil.h"

#include "platform/ui/dialogs/DataExchange.h"

#include "QtTestApplication.h"

#include <gtest/gtest.h>

namespace {

// Registered during static initialization, before any test runs. GoogleTest takes ownership of the
// environment, so nobody deletes it here.
[[maybe_unused]] testing::Environment* const g_env =
    testing::AddGlobalTestEnvironment(new QtTestApplication);

LRESULT RecorderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Recording comes before the default handling, so messages that DefWindowProc sends in turn
    // are listed after the one that caused them.
    Seen().push_back(SeenMessage{h, m, w, l});
    return DefWindowProc(h, m, w, l);
}

constexpr const char* kComboItems[] = {"A", "B", "C"};
// The order matters. WS_GROUP on 1003 opens the radio group and on 1005 closes it, and edit 1007
// stands right before spin 1006 because UDS_AUTOBUDDY takes the preceding control.
constexpr DialogItemTemplate kItems[] = {
    {1001,
     "Edit",
     "",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
     0,
     7,
     7,
     50,
     14,
     {}},
    {IDOK,
     "Button",
     "OK",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
     0,
     150,
     7,
     50,
     14,
     {}},
    {IDCANCEL, "Button", "キャンセル", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 150, 24, 50, 14, {}},
    {1002,
     "Button",
     "check",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
     0,
     7,
     24,
     60,
     10,
     {}},
    {1003,
     "Button",
     "one",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
     0,
     7,
     36,
     40,
     10,
     {}},
    {1004, "Button", "two", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 50, 36, 40, 10, {}},
    {1005, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 0, 7,
     50, 60, 60, kComboItems},
    {1007, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 80, 50, 40, 14, {}},
    {1006,
     "msctls_updown32",
     "",
     WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT,
     0,
     0,
     0,
     10,
     14,
     {}},
    {1008,
     "ListBox",
     "",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY | WS_BORDER,
     0,
     7,
     70,
     60,
     40,
     {}},
};
constexpr DialogTemplate kDialog = {4242,
                                    "テスト",
                                    "ＭＳ Ｐゴシック",
                                    9,
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                    0,
                                    0,
                                    0,
                                    210,
                                    120,
                                    kItems};

} // namespace

std::vector<SeenMessage>& Seen() {
    static std::vector<SeenMessage> seen;
    return seen;
}

const char* RecorderClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = &RecorderProc;
        wc.lpszClassName = "TestRecorder";
        // Win32 takes a system colour index plus one as a brush, which keeps zero free for "no
        // brush".
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
        registered = RegisterClass(&wc);
    }
    return "TestRecorder";
}

// With a parent the window is a visible child, and the menu argument carries its id. Without one
// it is a popup that starts hidden.
HWND MakeRecorder(HWND parent, int id) {
    return CreateWindowEx(0, RecorderClass(), "rec", parent ? WS_CHILD | WS_VISIBLE : WS_POPUP, 0,
                          0, 100, 80, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                          nullptr, nullptr);
}

BOOL RecordingDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // lParam is the control's window; it is zero for menu and accelerator commands, which are not
    // recorded.
    if (lParam) notes.push_back(Notification{LOWORD_W(wParam), HIWORD_W(wParam)});
    return CDialog::OnCommand(wParam, lParam);
}

BOOL RecordingDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    notifyCodes.push_back(nm->code);
    // A nonzero result for UDN_DELTAPOS stops the spin from moving. With vetoDelta at 0 the base
    // class decides.
    if (nm->code == UDN_DELTAPOS && vetoDelta) {
        *result = vetoDelta;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL RecordingDialog::OnHelpInfo(HELPINFO* info) {
    helpIds.push_back(info->iCtrlId);
    return TRUE;
}

void RecordingDialog::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, 1001, text);
    DDX_Check(dx, 1002, check);
}

const DialogTemplate& TestDialogTemplate() {
    return kDialog;
}
