#include "APP/panes/PropViews.h"

#include "APP/views/VRNObjectView.h"
#include "document/VRNDoc.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNCREATE(CLayoutPropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CTemplatePropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CLayoutLabelPropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CPrintPropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CLinkTextPropView, CVRNPropertyView)

void CLayoutPropView::OnInitialUpdate() {
    CVRNPropertyView::OnInitialUpdate();
    if (m_objectView) return;
    // A plain window that paints itself stands for the dialog's control.
    HWND placeholder = ::CreateWindowEx(
        0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 1, 1, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_OBJECT_PREVIEW)), nullptr, nullptr);
    if (!placeholder) return;
    auto view = std::make_unique<CVRNObjectView>();
    view->SetDocument(dynamic_cast<CVRNDoc*>(GetDocument()));
    if (!view->SubclassWindow(placeholder)) return;
    m_objectView = view.release();
    PlacePreview();
}

void CLayoutPropView::PlacePreview() {
    if (!m_objectView || !m_objectView->m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    const int side = std::max<LONG>(std::min<LONG>(client.right - 16, 180), 1);
    m_objectView->MoveWindow(8, std::max<LONG>(client.bottom - side - 8, 0), side, side * 3 / 4);
}

void CLayoutPropView::OnSize(UINT type, int cx, int cy) {
    CVRNPropertyView::OnSize(type, cx, cy);
    PlacePreview();
}

void CLayoutPropView::OnDestroy() {
    // Out of the clipboard chain, the window detached, then the object deleted.
    if (m_objectView) {
        m_objectView->LeaveClipboardChain();
        HWND window = m_objectView->UnsubclassWindow();
        delete m_objectView;
        m_objectView = nullptr;
        if (window) ::DestroyWindow(window);
    }
    CVRNPropertyView::OnDestroy();
}
