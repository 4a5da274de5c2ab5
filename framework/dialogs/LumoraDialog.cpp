#include "framework/dialogs/LumoraDialog.h"

#include "platform/ui/dialogs/MessageLayout.h"

CLumoraDialog::CLumoraDialog(CWnd* parent) : CDialog(IDD_PRINTER_NOTICE, parent) {}

INT_PTR CLumoraDialog::DoModalWithText(const std::string& text) {
    m_text = text;
    return DoModal();
}

BOOL CLumoraDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PRINTER_NOTICE_TEXT, m_text);
    // The template's text is sized for its own words, not for every text
    // a caller gives it.
    FitDialogToMessageText(m_hWnd, IDC_PRINTER_NOTICE_TEXT);
    return TRUE;
}
