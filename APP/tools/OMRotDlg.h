#pragma once
// The free rotation dialog ("回転・任意角度"): an angle of 0-359 degrees and
// a direction; the result is signed, negative for anticlockwise.
#include "platform/ui/dialogs/Dialog.h"

class COMRotDlg : public CDialog {
public:
    static constexpr UINT IDD = 137;
    enum : int {
        IDC_ROT_ANGLE = 1013,
        IDC_ROT_SPIN = 1014,
        IDC_ROT_CLOCKWISE = 1395,
        IDC_ROT_ANTICLOCKWISE = 1396,
    };

    explicit COMRotDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnHelpInfo(HELPINFO* info) override;

    int m_angle = 0;
};
