/*
 * Displays a label sheet and lets the user pick and drag labels on it, while also holding print
 * and turn flags per cell. The sheet's data comes from the attached document through
 * GetFormManager, which gives null when the document is not a CFormEditDoc; the handlers then do
 * nothing or fall back. Mouse input is converted to logical coordinates and passed to the form
 * manager, and the parent is told of layout changes by message.
 */
#include "framework/printing/ViewIsotropicChild.h"

#include "document/VRNDoc.h"
#include "document/papers/FormEditDoc.h"
#include "document/papers/LabelFormManager.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Cursors.h"

IMPLEMENT_DYNCREATE(CViewIsotropicChild, CVRNView)

namespace {

bool InTable(int cell) {
    return cell >= 0 && cell < CViewIsotropicChild::kCells;
}

UINT CursorId(FrameCursor cursor) {
    switch (cursor) {
    case FrameCursor::SizeNWSE:
        return IDC_SIZENWSE;
    case FrameCursor::SizeNS:
        return IDC_SIZENS;
    case FrameCursor::SizeNESW:
        return IDC_SIZENESW;
    case FrameCursor::SizeWE:
        return IDC_SIZEWE;
    case FrameCursor::SizeAll:
        return IDC_SIZEALL;
    case FrameCursor::None:
        break;
    }
    return IDC_ARROW;
}

} // namespace

CViewIsotropicChild::CViewIsotropicChild() = default;
CViewIsotropicChild::~CViewIsotropicChild() = default;

// The cell accessors accept indexes outside the table: reads give FALSE and writes are ignored.
BOOL CViewIsotropicChild::IsCellPrinted(int cell) {
    return InTable(cell) ? m_printFlags[static_cast<size_t>(cell)] : FALSE;
}

void CViewIsotropicChild::SetCellPrinted(int cell, BYTE value) {
    if (InTable(cell)) m_printFlags[static_cast<size_t>(cell)] = value;
}

BOOL CViewIsotropicChild::IsCellTurned(int cell) {
    return InTable(cell) ? m_turnFlags[static_cast<size_t>(cell)] : FALSE;
}

void CViewIsotropicChild::SetCellTurned(int cell, BYTE value) {
    if (InTable(cell)) m_turnFlags[static_cast<size_t>(cell)] = value;
}

// Translates the stored index for the side being shown: even page indexes use the front mapping,
// odd ones the back. Without a form manager the stored index is returned as it is.
// SetSelectedDesign does no such translation.
int CViewIsotropicChild::GetSelectedDesign() {
    const CLabelFormManager* forms = GetFormManager();
    if (!forms) return m_selectedDesign;
    return m_pageIndex % 2 == 0 ? forms->ToFrontIndex(m_selectedDesign)
                                : forms->ToBackIndex(m_selectedDesign);
}

void CViewIsotropicChild::SetSelectedDesign(int design) {
    m_selectedDesign = design;
}

CDocument* CViewIsotropicChild::GetDocument() const {
    return m_pDocument;
}

CFormEditDoc* CViewIsotropicChild::GetFormDocument() const {
    return dynamic_cast<CFormEditDoc*>(GetDocument());
}

CLabelFormManager* CViewIsotropicChild::GetFormManager() const {
    CFormEditDoc* paper = GetFormDocument();
    return paper ? &paper->GetFormManager() : nullptr;
}

void CViewIsotropicChild::ResetCellChoices() {
    m_printFlags.fill(1);
    m_turnFlags.fill(0);
    m_selectedDesign = -1;
}

void CViewIsotropicChild::OnPrepareDC(CDC* dc, void* info) {
    const CLabelFormManager* forms = GetFormManager();
    if (!forms) return;
    // Set before the base call, so that the base prepares the DC with the current paper size.
    m_extent = forms->m_paperInfo.GetSize();
    CVRNView::OnPrepareDC(dc, info);
}

// Takes the page from the DC's viewport and returns it in logical units. On screen it also paints
// the page white and its surroundings in the button colour; when printing it paints nothing. A
// bitmap render takes the outer area from the DC's window extent, as the client area does not
// describe the bitmap.
CRect CViewIsotropicChild::PaintPageRect(CDC* dc, BOOL bitmapRender) {
    const CPoint origin = dc->GetViewportOrg();
    const CSize extent = dc->GetViewportExt();
    CRect page(origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy);
    dc->DPtoLP(&page);
    CRect window;
    if (bitmapRender) {
        const CPoint o = dc->GetWindowOrg();
        const CSize e = dc->GetWindowExt();
        window.SetRect(o.x, o.y, o.x + e.cx, o.y + e.cy);
    } else {
        GetClientRect(&window);
        dc->DPtoLP(&window);
    }
    if (!dc->IsPrinting()) {
        dc->FillSolidRect(&page, RGB(255, 255, 255));
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        // The top and bottom strips span the full width and the side strips only the page's
        // height, so they neither overlap nor cover the page.
        const CRect strips[] = {
            {window.left, window.top, window.right, page.top},
            {window.left, page.bottom, window.right, window.bottom},
            {window.left, page.top, page.left, page.bottom},
            {page.right, page.top, window.right, page.bottom},
        };
        for (const CRect& strip : strips)
            if (!strip.IsRectEmpty()) dc->FillSolidRect(&strip, face);
    }
    return page;
}

int CViewIsotropicChild::GetScaleReference(CDC* dc) {
    if (dc->IsPrinting()) return 100;
    POINT p{100, 100};
    dc->LPtoDP(&p);
    return p.y;
}

// Only printing with a document applies the configured offset; otherwise the page comes back
// unchanged with a zero origin. An offset of (20, 30) with paper of 2100 by 2970 gives a rectangle
// from (20, 30) to (2120, 3000).
CRect CViewIsotropicChild::GetPrintPageRect(CDC* dc, CVRNDoc* doc, const CRect& page,
                                            POINT& origin) {
    origin = POINT{0, 0};
    if (!dc->IsPrinting() || !doc) return page;
    const CPrintConfig& config = doc->GetPrintConfig();
    origin = POINT{config.m_offsetX, config.m_offsetY};
    return CRect(CPoint(origin), doc->GetPaperSize());
}

BOOL CViewIsotropicChild::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CViewIsotropicChild::OnDraw(CDC* dc) {
    CFormEditDoc* paper = GetFormDocument();
    if (!paper) return;
    // Must come first, since on screen it fills the page white and would cover anything drawn
    // earlier.
    const CRect page = PaintPageRect(dc);
    paper->GetFormManager().Draw(dc, 0, nullptr);
    paper->DrawBackground(dc, 0, page, 0, 0, 0);
}

// An empty rectangle means nothing to repaint. The corners are normalized after conversion because
// the mapping may flip an axis, and the inflation comes last, so it counts in device pixels.
void CViewIsotropicChild::InvalidateLogicalRect(const RECT& logical, int inflate) {
    CRect r(logical);
    if (r.IsRectEmpty()) return;
    LogicalToDevice(reinterpret_cast<POINT*>(&r));
    r.NormalizeRect();
    r.InflateRect(inflate, inflate);
    InvalidateRect(&r);
}

// Returns an empty rectangle for grid layouts and when no label is selected. Here the inflation is
// in logical units.
CRect CViewIsotropicChild::SelectedLabelRect(int inflate) const {
    const CLabelFormManager* forms = GetFormManager();
    if (!forms || forms->IsGrid()) return CRect();
    const int selected = forms->m_freeManager.GetSelection();
    if (selected < 0) return CRect();
    CRect r = forms->GetLabelRect(selected, TRUE);
    if (r.IsRectEmpty()) return r;
    r.InflateRect(inflate, inflate);
    return r;
}

void CViewIsotropicChild::SendToParent(UINT message) const {
    if (CWnd* parent = GetParent()) parent->SendMessage(message, 0, 0);
}

void CViewIsotropicChild::OnLButtonDown(UINT, CPoint pt) {
    CLabelFormManager* forms = GetFormManager();
    if (!forms) return;
    const CPoint logical = DeviceToLogical(pt);
    // Has to be read before PickAt, which can change the selection.
    const CRect before = SelectedLabelRect(0);
    forms->PickAt(logical);
    const CRect after = SelectedLabelRect(0);
    if (before != after) {
        // The old selection loses its hatch and handles, the new one gains them.
        InvalidateLogicalRect(before, 4);
        InvalidateLogicalRect(after, 4);
    }
    // Capture keeps the drag going outside the window and is also what OnMouseMove tests to
    // recognise a drag.
    SetCapture();
    SendToParent(WM_VRN_LAYOUT_CHANGED);
}

void CViewIsotropicChild::OnMouseMove(UINT, CPoint pt) {
    CLabelFormManager* forms = GetFormManager();
    if (!forms) return;
    const CPoint logical = DeviceToLogical(pt);
    const FrameCursor cursor = forms->UpdateCursor(logical);
    if (cursor != FrameCursor::None) ::SetCursor(::LoadCursor(nullptr, CursorId(cursor)));
    // Without capture the move only updates the cursor. During a drag the parent is notified only
    // when DragTo returns true.
    if (::GetCapture() == m_hWnd && forms->DragTo(logical)) SendToParent(WM_VRN_LAYOUT_CHANGED);
}

void CViewIsotropicChild::OnLButtonUp(UINT, CPoint) {
    ::ReleaseCapture();
    if (GetDocument()) SendToParent(WM_VRN_LAYOUT_CHANGED);
}
