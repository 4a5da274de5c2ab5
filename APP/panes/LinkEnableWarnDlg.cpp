/*
 * Runs a modal question whose two buttons close it with IDOK or IDCANCEL, turns its help button
 * into a WM_HELP message to itself, and paints the system's stop icon over a placeholder control.
 */
#include "APP/panes/LinkEnableWarnDlg.h"

#include "platform/ui/Cursors.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApi.h"

CLinkEnableWarnDlg::CLinkEnableWarnDlg(CWnd* parent) : CVRNDialog(IDD, parent) {
    m_nIDHelp = IDD;
}

BOOL CLinkEnableWarnDlg::OnInitDialog() {
    CVRNDialog::OnInitDialog();
    m_icon = ::LoadIcon(nullptr, IDI_HAND);
    // The safe answer has the focus, so that Enter keeps the designs.
    if (HWND stop = ::GetDlgItem(m_hWnd, IDC_STOP)) ::SetFocus(stop);
    // FALSE tells Windows that the focus has been set here; TRUE would move it to the dialog's
    // first tab stop.
    return FALSE;
}

BOOL CLinkEnableWarnDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_CONTINUE:
            EndDialog(IDOK);
            return TRUE;
        case IDC_STOP:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_HELP_BUTTON: {
            HELPINFO info{sizeof(HELPINFO),
                          static_cast<int>(HELPINFO_WINDOW),
                          IDD,
                          ::GetDlgItem(m_hWnd, IDC_HELP_BUTTON),
                          0,
                          {0, 0}};
            ::SendMessage(m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            return TRUE;
        }
        default:
            break;
        }
    }
    // Escape arrives as IDCANCEL, which is not among the cases above and so is left to the base
    // class.
    return CVRNDialog::OnCommand(wParam, lParam);
}

void CLinkEnableWarnDlg::OnPaint() {
    CPaintDC dc(this);
    HWND place = ::GetDlgItem(m_hWnd, IDC_ICON_PLACE);
    if (!m_icon || !place) return;
    RECT r;
    ::GetWindowRect(place, &r);
    ScreenToClient(&r);
    ::DrawIcon(dc.GetSafeHdc(), r.left, r.top, m_icon);
}
