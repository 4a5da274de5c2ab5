#pragma once
// The sheet view's dialog bar (template 7578): the paper's product number,
// the buttons of the edited side and the page buttons, which ask the
// document's views. The print preview's bar derives the same four actions.
#include "framework/WndPosMan.h"
#include "framework/bars/VRNDlgBar.h"

class CFormDlgBar : public CVRNDlgBar {
    DECLARE_DYNCREATE(CFormDlgBar)
public:
    enum : UINT {
        IDD_FORM_BAR = 7578,
        IDC_PREV_PAGE = 2053,
        IDC_NEXT_PAGE = 2054,
        IDC_FRONT_SIDE = 2055,
        IDC_BACK_SIDE = 2056,
        IDC_PRODUCT_NUMBER = 2058,
        IDC_SIDE_LABEL = 2059,
    };
    // Asks the views to turn a page: lParam points at an int32 of -1 or +1.
    static constexpr UINT WM_VRN_TURN_PAGE = 0x8064;
    // Asks whether a page lies that way: wParam -1 or +1, lParam points at
    // an int32 for the answer (negative: no page there).
    static constexpr UINT WM_VRN_CAN_TURN_PAGE = 0x8065;
    static constexpr LPARAM HINT_SIDE_CHANGED = 0xB0000;

    explicit CFormDlgBar(UINT templateId = IDD_FORM_BAR);

    BOOL OnInitDialogBar() override;
    virtual void OnPrevPage();
    virtual void OnNextPage();
    virtual void OnFrontSide();
    virtual void OnBackSide();

    virtual void OnUpdatePrevPage(CCmdUI* ui);
    virtual void OnUpdateNextPage(CCmdUI* ui);
    virtual void OnUpdateFrontSide(CCmdUI* ui);
    virtual void OnUpdateBackSide(CCmdUI* ui);
    void OnUpdateProductNumber(CCmdUI* ui);

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnMove(int x, int y) override;
    void OnSize(UINT type, int cx, int cy) override;
    void TurnPage(int32_t direction);
    void UpdatePage(CCmdUI* ui, int32_t direction);
    void SelectSide(int side);

    CWndPosMan m_posMan;
};
