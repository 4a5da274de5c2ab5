/*
 * Keeps the template id from construction until Create uses it, and calls the initialisation hook
 * when WM_INITDIALOG arrives.
 */
#include "framework/bars/VRNDlgBar.h"

IMPLEMENT_DYNCREATE(CVRNDlgBar, CDialogBar)

CVRNDlgBar::CVRNDlgBar(UINT templateId) : m_nTemplateId(templateId) {
    // The virtual hook is called at message time, so a derived override is reached.
    MapMessage(WM_INITDIALOG, [this](WPARAM, LPARAM) -> LRESULT {
        OnInitDialogBar();
        return 0;
    });
}

BOOL CVRNDlgBar::Create(CWnd* parent, UINT id) {
    return CDialogBar::Create(parent, m_nTemplateId, 0, id);
}

BOOL CVRNDlgBar::OnInitDialogBar() {
    return TRUE;
}
