/*
 * Shows the status window of a running print job and turns its Cancel button into a process-wide
 * flag. Creating a window clears the flag, so a cancelled job does not stop the next one.
 */
#include "framework/printing/MyPrintingDialog.h"

#include <atomic>

#include "platform/ui/WinApp.h"

namespace {
std::atomic<bool> g_userAbort{false};
} // namespace

bool IsUserAbort() {
    return g_userAbort.load();
}

void SetUserAbort(bool abort) {
    g_userAbort.store(abort);
}

CMyPrintingDialog::CMyPrintingDialog(CWnd* parent) {
    Create(AFX_IDD_PRINTDLG, parent);
    SetUserAbort(false);
}

CMyPrintingDialog::~CMyPrintingDialog() {
    if (m_hWnd) DestroyWindow();
}

BOOL CMyPrintingDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWinApp* app = AfxGetApp()) SetWindowText(app->m_strAppName.c_str());
    CenterWindow();
    return TRUE;
}

void CMyPrintingDialog::OnCancel() {
    SetUserAbort(true);
    CDialog::OnCancel();
}
