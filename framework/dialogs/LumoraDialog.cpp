#include "framework/dialogs/LumoraDialog.h"

CLumoraDialog::CLumoraDialog(CWnd* parent) : CDialog(IDD_PRINTER_NOTICE, parent) {}

INT_PTR CLumoraDialog::DoModalWithText(const std::string& text) {
    m_text = text;
    return DoModal();
}

BOOL CLumoraDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PRINTER_NOTICE_TEXT, m_text);
    return TRUE;
}
