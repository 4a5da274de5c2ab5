#pragma once
// The design-setting dialog of the print pane: one side of the active label
// document's sheet, on which the user marks per design whether it prints,
// whether it is turned, or which one design prints on every label. The
// caller fills the choices and the click mode before it runs the dialog
// and reads them back after OK.
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"

#include <array>
#include <memory>

class CViewIsotropicPrintCfg;

class CPRUILabelDlg : public CDialog {
public:
    static constexpr int kCells = 256;

    explicit CPRUILabelDlg(CWnd* parent = nullptr);
    ~CPRUILabelDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CViewIsotropicPrintCfg* GetView() const { return m_view.get(); }

    std::array<BYTE, kCells> m_printFlags;
    std::array<BYTE, kCells> m_turnFlags;
    int m_selectedDesign = -1;
    int m_clickMode = 0;
    int m_side = 0;

private:
    // Creates the sheet once and its window each time the dialog is shown.
    BOOL PlaceView();

    std::unique_ptr<CViewIsotropicPrintCfg> m_view;
    // The sheet shows the caller's choices; without that OK keeps them.
    BOOL m_viewReady = FALSE;
};
