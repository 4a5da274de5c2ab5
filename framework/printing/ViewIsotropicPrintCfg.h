#pragma once
// The clickable sheet of the design-setting dialog: one side of the label
// document's sheet as it would print, where a click marks a design as
// printed or not (mode 1), turned or not (mode 2), or as the one design
// printed on every label (mode 3). A click on a design marks the same
// design on both sides of the sheet.
#include "framework/printing/ViewIsotropicChild.h"

class CVRNDoc;

class CViewIsotropicPrintCfg : public CViewIsotropicChild {
    DECLARE_DYNCREATE(CViewIsotropicPrintCfg)
public:
    enum ClickMode { TogglePrinted = 1, ToggleTurned = 2, SelectDesign = 3 };

    CViewIsotropicPrintCfg();

    // The label document's paper document, or null.
    CFormEditDoc* GetFormDocument() const override;
    virtual CVRNDoc* GetLabelDocument() const;
    int GetViewMode() override { return m_clickMode; }

    void OnDraw(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonDblClk(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT, CPoint) override {}
    void OnLButtonUp(UINT, CPoint) override {}

    int m_clickMode = 0;

private:
    void OnClick(CPoint pt);
};
