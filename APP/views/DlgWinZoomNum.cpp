#include "APP/views/DlgWinZoomNum.h"

#include <cstdlib>
#include <string>

#include "framework/AppHelp.h"
#include "platform/ui/WinApi.h"

CDlgWinZoomNum::CDlgWinZoomNum(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CDlgWinZoomNum::OnInitDialog() {
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_ZOOM_SPIN, UDM_SETRANGE32, 25, 500);
    SendDlgItemMessage(IDC_ZOOM_SPIN, UDM_SETPOS32, 0, m_percent);
    if (CWnd* edit = GetDlgItem(IDC_ZOOM_EDIT)) edit->SetFocus();
    return FALSE;
}

void CDlgWinZoomNum::OnOK() {
    std::string text = GetDlgItemText(IDC_ZOOM_EDIT);
    if (text.size() > 63) text.resize(63);
    // Read as the unsigned conversion does: a minus sign wraps to a huge
    // value, so it counts as above the range; no digits read as 0.
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    const auto unsignedValue = static_cast<unsigned>(value);
    if (unsignedValue >= 25 && unsignedValue <= 500) {
        m_percent = static_cast<int>(unsignedValue);
        CDialog::OnOK();
        return;
    }
    SendDlgItemMessage(IDC_ZOOM_SPIN, UDM_SETPOS32, 0, unsignedValue < 25 ? 25 : 500);
}

BOOL CDlgWinZoomNum::OnHelpInfo(HELPINFO* info) {
    return RunContextHelp(m_hWnd, info, [this] { AppWinHelp(0x20000 + IDD, HELP_CONTEXT); });
}
