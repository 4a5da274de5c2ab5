#pragma once
// The first-run question: whether the program may fetch updates on its own.
#include "framework/dialogs/VRNDialog.h"
#include "resources/lumora/LumoraIds.h"

class CAutoUpdateCfgDlg : public CVRNDialog {
public:
    explicit CAutoUpdateCfgDlg(CWnd* parent = nullptr) : CVRNDialog(IDD_AUTOUPDATE_CFG, parent) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    BOOL m_bUse = TRUE;

private:
    void ReadCheck();
};
