/*
 * Routes the bar's buttons to the active document and shows that document's state in them. Page
 * commands go to the document's views as messages, and a page query gets its answer through an
 * int32 the message points at; side commands change the document and then refresh its views. The
 * update handlers ask the document afresh on each call, so the bar stores no page or side of its
 * own. Child anchors are recorded at initialisation and applied again on each resize.
 */
#include "framework/bars/FormDlgBar.h"

#include "framework/LabelEditAccess.h"
#include "platform/gdi/DC.h"
#include "platform/ui/controls/CtrlWrappers.h"

IMPLEMENT_DYNCREATE(CFormDlgBar, CVRNDlgBar)

CFormDlgBar::CFormDlgBar(UINT templateId) : CVRNDlgBar(templateId) {
    // The product number is read-only: its focus means nothing here.
    MapControl(EN_SETFOCUS, IDC_PRODUCT_NUMBER, [] {});
    // The handlers are virtual and called through this, so a derived bar changes an action by
    // overriding it, without mapping the command again.
    MapCommand(IDC_PREV_PAGE, [this] { OnPrevPage(); });
    MapCommand(IDC_NEXT_PAGE, [this] { OnNextPage(); });
    MapCommand(IDC_FRONT_SIDE, [this] { OnFrontSide(); });
    MapCommand(IDC_BACK_SIDE, [this] { OnBackSide(); });
    MapUpdateUI(IDC_PREV_PAGE, [this](CCmdUI* ui) { OnUpdatePrevPage(ui); });
    MapUpdateUI(IDC_NEXT_PAGE, [this](CCmdUI* ui) { OnUpdateNextPage(ui); });
    MapUpdateUI(IDC_FRONT_SIDE, [this](CCmdUI* ui) { OnUpdateFrontSide(ui); });
    MapUpdateUI(IDC_BACK_SIDE, [this](CCmdUI* ui) { OnUpdateBackSide(ui); });
    MapUpdateUI(IDC_PRODUCT_NUMBER, [this](CCmdUI* ui) { OnUpdateProductNumber(ui); });
}

BOOL CFormDlgBar::OnInitDialogBar() {
    // The side buttons (and their label) keep their distance from the right
    // edge; the product number widens with the bar.
    for (UINT id : {IDC_FRONT_SIDE, IDC_BACK_SIDE, IDC_SIDE_LABEL}) {
        // With both edges tied to the right, these controls move but keep their width. A control
        // the template lacks is skipped.
        if (CWnd* c = GetDlgItem(static_cast<int>(id)))
            m_posMan.AddControl(m_hWnd, c->m_hWnd, WPM_RIGHT | WPM_LEFT);
    }
    if (CWnd* c = GetDlgItem(IDC_PRODUCT_NUMBER)) m_posMan.AddControl(m_hWnd, c->m_hWnd, WPM_RIGHT);
    return TRUE;
}

void CFormDlgBar::OnSize(UINT type, int cx, int cy) {
    CVRNDlgBar::OnSize(type, cx, cy);
    // Sizes that arrive before initialisation find no entries and move nothing.
    m_posMan.Relayout(m_hWnd);
}

void CFormDlgBar::OnMove(int x, int y) {
    CVRNDlgBar::OnMove(x, y);
    // The bar shows its parent's background, which differs at every place.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

BOOL CFormDlgBar::OnEraseBkgnd(CDC* dc) {
    CWnd* parent = GetParent();
    if (!parent || !dc) return CVRNDlgBar::OnEraseBkgnd(dc);
    // The bar's client origin in the parent's coordinates. With the bar at (0, 40), the window
    // origin moves by 40, so what the parent draws at its own (0, 40) lands on the bar's (0, 0).
    POINT pt{0, 0};
    MapWindowPoints(parent, &pt, 1);
    const CPoint old = dc->OffsetWindowOrg(pt.x, pt.y);
    const LRESULT answer =
        parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), 0);
    // The caller goes on using this DC, so its origin must be put back.
    dc->SetWindowOrg(old);
    return static_cast<BOOL>(answer);
}

// ---- pages ----------------------------------------------------------------------
void CFormDlgBar::TurnPage(int32_t direction) {
    // The message carries the address of a parameter, so the views have to be done with it before
    // this call returns.
    if (CLabelEditAccess* doc = GetMainActiveDocument())
        doc->SendToViews(WM_VRN_TURN_PAGE, 0, reinterpret_cast<LPARAM>(&direction));
}

void CFormDlgBar::UpdatePage(CCmdUI* ui, int32_t direction) {
    // Only a view that answers, and answers "no page", disables the button.
    int32_t answer = 0;
    LRESULT answered = 0;
    if (CLabelEditAccess* doc = GetMainActiveDocument())
        answered = doc->SendToViews(WM_VRN_CAN_TURN_PAGE, static_cast<WPARAM>(direction),
                                    reinterpret_cast<LPARAM>(&answer));
    // Without a document, or with no view answering, the button stays enabled; an answer of 0 also
    // counts as a page.
    ui->Enable(!(answered && answer < 0));
}

void CFormDlgBar::OnPrevPage() {
    TurnPage(-1);
}
void CFormDlgBar::OnNextPage() {
    TurnPage(+1);
}
void CFormDlgBar::OnUpdatePrevPage(CCmdUI* ui) {
    UpdatePage(ui, -1);
}
void CFormDlgBar::OnUpdateNextPage(CCmdUI* ui) {
    UpdatePage(ui, +1);
}

// ---- sides ------------------------------------------------------------------------
void CFormDlgBar::SelectSide(int side) {
    CLabelEditAccess* doc = GetMainActiveDocument();
    if (!doc) return;
    // The side is set first, since the mapping and the views' refresh that follow depend on it.
    doc->SetEditedSide(side);
    doc->MapCurrentLabelToSide();
    doc->UpdateAllViews(HINT_SIDE_CHANGED);
}

void CFormDlgBar::OnFrontSide() {
    SelectSide(0);
}
void CFormDlgBar::OnBackSide() {
    SelectSide(1);
}

void CFormDlgBar::OnUpdateFrontSide(CCmdUI* ui) {
    CLabelEditAccess* doc = GetMainActiveDocument();
    // Both side buttons are disabled without a document or when it has no back side, yet the radio
    // mark still follows the edited side.
    ui->Enable(doc && doc->HasBackSide());
    ui->SetRadio(doc && doc->GetEditedSide() == 0);
}

void CFormDlgBar::OnUpdateBackSide(CCmdUI* ui) {
    CLabelEditAccess* doc = GetMainActiveDocument();
    ui->Enable(doc && doc->HasBackSide());
    ui->SetRadio(doc && doc->GetEditedSide() == 1);
}

void CFormDlgBar::OnUpdateProductNumber(CCmdUI* ui) {
    CLabelEditAccess* doc = GetMainActiveDocument();
    ui->SetText(doc ? doc->GetProductNumber().c_str() : "");
}
