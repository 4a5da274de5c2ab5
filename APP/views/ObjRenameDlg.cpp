/*
 * Carries one name between m_name and an edit control by dialog data exchange, gives that control
 * the focus at the start and routes help requests to the context help.
 */
#include "APP/views/ObjRenameDlg.h"

#include "framework/AppHelp.h"
#include "platform/ui/dialogs/DataExchange.h"

CObjRenameDlg::CObjRenameDlg(CWnd* parent) : CDialog(IDD_OBJ_RENAME, parent) {}

void CObjRenameDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_OBJ_NAME, m_name);
}

BOOL CObjRenameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* edit = GetDlgItem(IDC_OBJ_NAME)) edit->SetFocus();
    return TRUE;
}

BOOL CObjRenameDlg::OnHelpInfo(HELPINFO* info) {
    return RunContextHelp(m_hWnd, info, [this, info] { CDialog::OnHelpInfo(info); });
}
