/*
 * Paints one side of the label document's sheet and turns clicks into per-label choices. OnDraw
 * hands the view itself to the drawers, so what OnClick stores in the base's flags shows at the
 * next repaint. Both take the side from m_pageIndex, and what a click changes depends on
 * m_clickMode.
 */
#include "framework/printing/ViewIsotropicPrintCfg.h"

#include "document/LabelObjDrawer.h"
#include "document/VRNDoc.h"
#include "platform/gdi/DC.h"

IMPLEMENT_DYNCREATE(CViewIsotropicPrintCfg, CViewIsotropicChild)

CViewIsotropicPrintCfg::CViewIsotropicPrintCfg() {
    ResetCellChoices();
}

CVRNDoc* CViewIsotropicPrintCfg::GetLabelDocument() const {
    return dynamic_cast<CVRNDoc*>(GetDocument());
}

CFormEditDoc* CViewIsotropicPrintCfg::GetFormDocument() const {
    CVRNDoc* doc = GetLabelDocument();
    return doc ? doc->GetFormDoc() : nullptr;
}

void CViewIsotropicPrintCfg::OnDraw(CDC* dc) {
    CVRNDoc* doc = GetLabelDocument();
    CFormEditDoc* paper = GetFormDocument();
    if (!doc || !paper) return;
    const int side = m_pageIndex % 2;
    POINT origin{0, 0};
    const CRect page = GetPrintPageRect(dc, doc, PaintPageRect(dc), origin);
    const CPrintConfig& config = doc->GetPrintConfig();
    const BOOL printer = dc->IsPrinting();

    CLabelObjPrintDrawer objects(nullptr, this, doc, dc, config.m_clipToFrame, m_pageIndex, &origin,
                                 GetScaleReference(dc));
    objects.Walk();

    if (config.m_printFrames || !printer) {
        CLabelPrintDrawer outlines(nullptr, this, doc, dc, m_pageIndex, &origin);
        if (config.m_printFrames)
            dc->SelectClipRgn(nullptr);
        else
            outlines.SetPen(RGB(0x80, 0x80, 0x80), PS_DOT);
        outlines.Walk();
    }

    // The second walk draws only the marks: the frame around the chosen
    // design and the crossed-out labels that are not printed.
    objects.m_drawContents = FALSE;
    objects.Walk();

    if (config.m_printFrames) {
        // The clip region is removed again, so that the background is not confined to one left by
        // the objects' walk.
        dc->SelectClipRgn(nullptr);
        paper->DrawBackground(dc, side, page, 0, 0, 0);
        CLabelPrintDrawer blanks(nullptr, this, doc, dc, m_pageIndex, &origin);
        blanks.m_whiteOut = TRUE;
        blanks.Walk();
    }
}

void CViewIsotropicPrintCfg::OnLButtonDown(UINT, CPoint pt) {
    OnClick(pt);
}

void CViewIsotropicPrintCfg::OnLButtonDblClk(UINT, CPoint pt) {
    // Windows reports the second press of a quick pair as a double click, so without this every
    // other fast click would be lost.
    OnClick(pt);
}

void CViewIsotropicPrintCfg::OnClick(CPoint pt) {
    CLabelFormManager* forms = GetFormManager();
    if (!forms) return;
    const int side = m_pageIndex % 2;
    const CPoint logical = DeviceToLogical(pt);
    int hit = forms->HitTest(side, logical.x, logical.y);
    // An index outside 0 to 255 has no flag and is dropped here.
    if (hit < 0 || hit >= kCells) return;
    int front = forms->ToFrontIndex(hit);
    const int back = forms->ToBackIndex(hit);
    switch (m_clickMode) {
    case TogglePrinted:
        SetCellPrinted(front, IsCellPrinted(front) ? 0 : 1);
        // Read back after the write, so the back takes the front's new value even if the two
        // differed: front 1 and back 0 both become 0.
        SetCellPrinted(back, static_cast<BYTE>(IsCellPrinted(front)));
        break;
    case ToggleTurned:
        SetCellTurned(front, IsCellTurned(front) ? 0 : 1);
        SetCellTurned(back, static_cast<BYTE>(IsCellTurned(front)));
        break;
    case SelectDesign: {
        const int selected = GetSelectedDesign();
        // The stored number is the front's, but GetSelectedDesign answers in the numbering of the
        // side shown, so either index may match.
        if (selected == front || selected == back) {
            // A second click on the chosen design takes the choice back.
            front = -1;
            hit = -1;
        }
        // The design chosen before is repainted too, as its mark has to go; a negative number
        // means there was none.
        if (selected >= 0) InvalidateLogicalRect(forms->GetLabelRect(selected, TRUE));
        SetSelectedDesign(front);
        break;
    }
    default:
        break;
    }
    if (hit >= 0) InvalidateLogicalRect(forms->GetLabelRect(hit, TRUE));
}
