/*
 * Shows the sheet with its labels and lets a click choose the current one. The base view reaches
 * the layout through the document, and each getter answers null when a link of that chain is
 * absent. In the form view a click goes from hit test to link mode check, layout selection,
 * repaint and finally the document's label number. A layout is either a grid or free, and each
 * kind has its own manager. The dialog bar creates the form view as its child and ties it to the
 * active document.
 */
#include "APP/views/VRNBaseView.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "document/DocApp.h"
#include "document/LabelObj.h"
#include "document/VRNDoc.h"
#include "document/papers/LabelFormManager.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"

IMPLEMENT_DYNCREATE(CVRNBaseView, CVRNScrollView)
IMPLEMENT_DYNCREATE(CVRNSimpleFormView, CVRNBaseView)
IMPLEMENT_DYNAMIC(CDlgBarFormView, CDlgBarView)

namespace {
constexpr UINT kSimpleFormViewId = 131;
}

// ---- CVRNBaseView -----------------------------------------------------------------------

CVRNBaseView::CVRNBaseView() {
    m_bCenter = TRUE;
}

CVRNDoc* CVRNBaseView::GetDoc() const {
    return dynamic_cast<CVRNDoc*>(GetDocument());
}

CLabelFormManager* CVRNBaseView::GetLayout() const {
    CVRNDoc* doc = GetDoc();
    return doc ? doc->GetFormManager() : nullptr;
}

CTackObjManager* CVRNBaseView::GetGridLayout() const {
    CLabelFormManager* layout = GetLayout();
    return layout ? &layout->m_gridManager : nullptr;
}

CLabelObjManager* CVRNBaseView::GetFreeLayout() const {
    CLabelFormManager* layout = GetLayout();
    return layout ? &layout->m_freeManager : nullptr;
}

// Measures how much the window shows at 100 % and takes the smaller ratio, so that the whole paper
// fits. If the window covers 3000 by 2000 units and the paper is 2100 by 2970, the ratios are 142
// and 67 and the zoom becomes 67.
void CVRNBaseView::FitPaperZoom() {
    CVRNDoc* doc = GetDoc();
    if (!doc) return;
    m_zoomCommand = ID_ZOOM_WHOLE;
    // The size conversion below depends on the current zoom, so it has to be 100 before the client
    // area is measured.
    SetZoom(100, 100);
    const CSize paper = doc->GetPaperSize();
    // Guards the divisions below; paper without a size leaves the zoom at 100.
    if (paper.cx <= 0 || paper.cy <= 0) return;
    SetPageSize(paper.cx, paper.cy);
    RECT client{0, 0, 0, 0};
    if (m_hWnd) GetClientRect(&client);
    CSize logical = DeviceToLogicalSize(SIZE{client.right, client.bottom});
    const int px = std::abs(logical.cx) * 100 / paper.cx;
    const int py = std::abs(logical.cy) * 100 / paper.cy;
    const int percent = std::min(px, py);
    SetZoom(percent, percent);
}

// ---- CVRNSimpleFormView ------------------------------------------------------------------

void CVRNSimpleFormView::ClampZoom(int& percent) {
    // Only a floor: the integer division in FitPaperZoom can give 0 for a tiny window.
    if (percent < 1) percent = 1;
}

void CVRNSimpleFormView::ZoomToFit(BOOL) {
    CVRNBaseView::ZoomToFit(FALSE);
}

void CVRNSimpleFormView::OnInitialUpdate() {
    // The document counts labels from 1, the layout from 0.
    if (CVRNDoc* doc = GetDoc()) SelectLabel(doc->GetCurrentLabelNo() - 1);
    FitPaperZoom();
    CVRNBaseView::OnInitialUpdate();
}

BOOL CVRNSimpleFormView::SelectLabel(int index) {
    CLabelFormManager* layout = GetLayout();
    if (!GetDoc() || !layout) return FALSE;
    if (layout->IsGrid())
        layout->m_gridManager.SetSelected(index);
    else
        layout->m_freeManager.SetSelection(index);
    if (m_hWnd) UpdateWindow();
    return TRUE;
}

void CVRNSimpleFormView::OnDraw(CDC* dc) {
    CLabelFormManager* layout = GetLayout();
    if (!dc || !layout) return;
    CBrush cyan(RGB(0, 255, 255));
    layout->Draw(dc, GetEditedSide(), &cyan);
}

// Serves grids only; for a free layout it answers kNoLabel, and OnLButtonDown asks that manager
// itself.
WORD CVRNSimpleFormView::HitTestLabel(POINT pt) {
    CLabelFormManager* layout = GetLayout();
    if (!layout || !layout->IsGrid()) return kNoLabel;
    const int i = layout->m_gridManager.HitTest(GetEditedSide() == 1, pt.x, pt.y);
    return i < 0 ? kNoLabel : static_cast<WORD>(i);
}

// Follows the layout's present selection, so its answer changes once another label is selected. It
// is 32 logical units larger on each side than the label, and empty when there is no layout or
// slot.
CRect CVRNSimpleFormView::GetCurrentLabelRect() {
    CLabelFormManager* layout = GetLayout();
    if (!layout) return CRect();
    CRect r;
    if (layout->IsGrid()) {
        r = layout->m_gridManager.GetLabelRect(layout->m_gridManager.GetSelected(), FALSE);
    } else {
        const CLabelObj* slot = layout->m_freeManager.GetSlot(-1);
        if (!slot) return CRect();
        r = slot->GetBleedRect();
    }
    r.InflateRect(32, 32);
    return r;
}

void CVRNSimpleFormView::OnLButtonDown(UINT flags, CPoint pt) {
    CLabelFormManager* layout = GetLayout();
    CVRNDoc* doc = GetDoc();
    if (!layout || !doc) return;
    const CPoint logical = DeviceToLogical(pt);
    // Has to be read before the hit test, which in a free layout already moves the selection.
    const CRect before = GetCurrentLabelRect();
    WORD index;
    if (layout->IsGrid()) {
        index = HitTestLabel(logical);
    } else {
        const int slot = layout->m_freeManager.HitTest(logical.x, logical.y);
        if (slot >= 0) layout->m_freeManager.SetSelection(slot);
        index = slot < 0 ? kNoLabel : static_cast<WORD>(layout->m_freeManager.GetSelection());
    }
    if (index == kNoLabel) return;
    if (doc->IsLinkMode() && index != 0) {
        // In link mode only the first label carries the design.
        ::MessageBeep(MB_ICONWARNING);
        return;
    }
    layout->SelectLabel(index);
    const CRect after = GetCurrentLabelRect();
    // Both places need painting: the old one is erased to remove its mark, the new one is only
    // drawn over.
    if (before != after && m_hWnd) {
        for (const auto& [rect, erase] : {std::pair{before, TRUE}, std::pair{after, FALSE}}) {
            POINT two[2] = {rect.TopLeft(), rect.BottomRight()};
            LogicalToDeviceRect(two);
            CRect device(two[0], two[1]);
            // The mapping may turn an axis round, which would leave the corners swapped; the two
            // extra pixels allow for rounding.
            device.NormalizeRect();
            device.InflateRect(2, 2);
            InvalidateRect(&device, erase);
        }
        UpdateWindow();
    }
    // Index 4 is stored as label number 5.
    doc->SetCurrentLabelNo(index + 1);
    CVRNBaseView::OnLButtonDown(flags, pt);
}

// ---- CDlgBarFormView ------------------------------------------------------------------------

CDlgBarFormView::CDlgBarFormView(CFrameWnd* owner) : CDlgBarView(owner) {}

CVRNSimpleFormView* CDlgBarFormView::GetFormView() const {
    return dynamic_cast<CVRNSimpleFormView*>(m_pView);
}

BOOL CDlgBarFormView::OnInitDialogBar() {
    // The bar's window exists with its template's size once its dialog is
    // initialised; the view fills it from then on.
    if (m_pView) return TRUE;
    // Reached once per view: while m_pView is set, a further call returns early and makes no
    // second child.
    auto* view = new CVRNSimpleFormView; // deletes itself with its window
    view->m_bAutoDelete = TRUE;
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    if (!view->Create(nullptr, "SimpleFormView", WS_CHILD | WS_VISIBLE, client, this,
                      kSimpleFormViewId, nullptr)) {
        delete view;
        return TRUE;
    }
    m_pView = view;
    if (CDocument* doc = GetDocumentApp().GetActiveDocument()) {
        view->SetDocument(doc);
        // Sent only after SetDocument, because OnInitialUpdate reads the current label and the
        // paper size from the document.
        view->SendMessage(WM_INITIALUPDATE);
    }
    return TRUE;
}

void CDlgBarFormView::OnDestroy() {
    CDlgBarView::OnDestroy();
    if (auto* view = dynamic_cast<CView*>(m_pView))
        if (GetDocumentApp().GetActiveDocument()) view->SetDocument(nullptr);
    // The view deletes itself with its window, so the bar must not keep the pointer.
    m_pView = nullptr;
}
