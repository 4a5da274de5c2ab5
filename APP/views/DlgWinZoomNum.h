#pragma once
// The zoom percentage dialog of the views ("任意倍率"): a number with a spin
// control, 25-500; a value outside that range moves the spin to the nearer
// bound and the dialog stays open.
#include "platform/ui/dialogs/Dialog.h"

class CDlgWinZoomNum : public CDialog {
public:
    static constexpr UINT IDD = 305;
    enum : int { IDC_ZOOM_EDIT = 1015, IDC_ZOOM_SPIN = 1016 };

    explicit CDlgWinZoomNum(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnHelpInfo(HELPINFO* info) override;

    int m_percent = 100;
};
