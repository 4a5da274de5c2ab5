#pragma once
// The warning before link mode is switched on: the designs of every label but
// the first of each side go, and that cannot be undone. "継続" ends with OK,
// "キャンセル" (the default) and Escape with Cancel.
#include "framework/dialogs/VRNDialog.h"

class CLinkEnableWarnDlg : public CVRNDialog {
public:
    enum : UINT {
        IDD = 459,
        IDC_ICON_PLACE = 1954,
        IDC_CONTINUE = 1955,
        IDC_STOP = 1956,
        IDC_HELP_BUTTON = 1608,
    };
    explicit CLinkEnableWarnDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    HICON m_icon = nullptr; // shared system icon
};
