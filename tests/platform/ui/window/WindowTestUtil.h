#pragma once
// Shared pieces of the window-layer tests: one application object for the
// program, a recording window class and a small dialog table.
#include "platform/ui/ResourceTypes.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/Dialog.h"

#include <string>
#include <vector>

struct SeenMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the recording class's windows receive, in order.
std::vector<SeenMessage>& Seen();
// A window class whose procedure records and then runs the default.
const char* RecorderClass();
HWND MakeRecorder(HWND parent = nullptr, int id = 0);

// Notifications (WM_COMMAND id/code) a dialog received.
struct Notification {
    int id;
    UINT code;
    bool operator==(const Notification& o) const { return id == o.id && code == o.code; }
};

// A dialog on a template of the tests that records its notifications.
class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(const DialogTemplate* t) { m_lpDialogTemplate = t; }
    std::vector<Notification> notes;
    std::vector<UINT> notifyCodes;
    std::vector<int> helpIds;
    std::string text;
    int check = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    void DoDataExchange(CDataExchange* dx) override;

public:
    LRESULT vetoDelta = 0;
};

// Edit 1001, OK, Cancel, auto check box 1002, radios 1003-1004, combo 1005
// (items "A", "B", "C"), up-down 1006 over edit 1007, list 1008.
const DialogTemplate& TestDialogTemplate();
