/*
 * Carries the check box's state into the dialog and back through m_bUse, read before closing on
 * Cancel as well as on OK.
 */
#include "APP/frame/AutoUpdateCfgDlg.h"

BOOL CAutoUpdateCfgDlg::OnInitDialog() {
    CVRNDialog::OnInitDialog();
    CheckDlgButton(IDC_AUTOUPDATE_USE, m_bUse ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CAutoUpdateCfgDlg::ReadCheck() {
    m_bUse = IsDlgButtonChecked(IDC_AUTOUPDATE_USE) == BST_CHECKED;
}

void CAutoUpdateCfgDlg::OnOK() {
    ReadCheck();
    CVRNDialog::OnOK();
}

void CAutoUpdateCfgDlg::OnCancel() {
    ReadCheck();
    CVRNDialog::OnCancel();
}
