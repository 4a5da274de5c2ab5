#pragma once
// A dialog base that keeps every child in place when the dialog is resized,
// with anchoring chosen by the child's window class.
#include "framework/WndPosMan.h"
#include "framework/dialogs/VRNDialog.h"

class CVRNDialog2 : public CVRNDialog {
    DECLARE_DYNAMIC(CVRNDialog2)
public:
    CVRNDialog2(UINT templateId, CWnd* parent);
    // Edit boxes, labels and list boxes grow with the dialog (0x13); buttons,
    // combo boxes and all others move with the bottom-right corner (0x1F).
    virtual BYTE GetAnchorFlags(HWND child);
    // Records every direct child; derived dialogs call it in OnInitDialog.
    void RegisterChildren();
    void OnSize(UINT type, int cx, int cy) override;

    CWndPosMan m_layout;
};
