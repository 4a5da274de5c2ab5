/*
 * Asks the user for a rotation angle and direction. OnOK accepts only a whole number within the
 * spin control's range, and m_angle changes just then. A number out of range is replaced by the
 * nearer bound, and the dialog stays open.
 */
#include "APP/tools/OMRotDlg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/AppHelp.h"
#include "platform/ui/WinApi.h"

COMRotDlg::COMRotDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL COMRotDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_angle);
    SetDlgItemText(IDC_ROT_ANGLE, text);
    SendDlgItemMessage(IDC_ROT_SPIN, UDM_SETRANGE32, 0, 359);
    CheckRadioButton(IDC_ROT_CLOCKWISE, IDC_ROT_ANTICLOCKWISE, IDC_ROT_CLOCKWISE);
    return TRUE;
}

void COMRotDlg::OnOK() {
    const std::string text = GetDlgItemText(IDC_ROT_ANGLE);
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but doesn't clear it, so an old ERANGE would pass for a new
    // one.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // Text without digits, or with a tail as in "45x", keeps the dialog open; trailing blanks are
    // accepted.
    if (end == begin || (end && *end != '\0')) return;
    int low = 0, high = 359;
    SendDlgItemMessage(IDC_ROT_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                       reinterpret_cast<LPARAM>(&high));
    // A number too long for the field counts as past the nearer bound.
    if (value < low || (errno == ERANGE && value < 0)) {
        SetDlgItemText(IDC_ROT_ANGLE, std::to_string(low).c_str());
        return;
    }
    if (value > high || errno == ERANGE) {
        SetDlgItemText(IDC_ROT_ANGLE, std::to_string(high).c_str());
        return;
    }
    m_angle = static_cast<int>(value);
    // 45 with anticlockwise chosen gives -45.
    if (IsDlgButtonChecked(IDC_ROT_ANTICLOCKWISE)) m_angle = -m_angle;
    CDialog::OnOK();
}

BOOL COMRotDlg::OnHelpInfo(HELPINFO* info) {
    return RunContextHelp(m_hWnd, info, [this] { AppWinHelp(0x20000 + IDD, HELP_CONTEXT); });
}
