/*
 * Connects a window to a document and draws it, with a scrolling variant on top. CView joins the
 * document of its creation context, passes on commands it does not handle, and paints by calling
 * OnPrepareDC and then OnDraw. CScrollView keeps its position in the window's scroll bars, and its
 * OnPrepareDC shifts the origin by that position, so OnDraw can use document coordinates.
 * SetScrollSizes has to supply a map mode and sizes before the bars are of use.
 */
#include "platform/ui/docview/View.h"

#include "platform/gdi/DC.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/docview/FrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault{0, 0};

CView::CView() = default;

CView::~CView() {
    // Leaves the document's list of views, so that the document does not keep a pointer to a
    // deleted view.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::SetDocument(CDocument* doc) {
    if (m_pDocument == doc) return;
    // The old document is left before the new one is joined, so the view is never registered with
    // two at once.
    if (m_pDocument) m_pDocument->RemoveView(this);
    m_pDocument = doc;
    if (doc) doc->AddView(this);
}

void CView::OnDraw(CDC*) {}

// lpCreateParams is cast without a check, so whoever creates a view must pass a CCreateContext or
// null there.
int CView::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // A view made by a frame joins the document of the frame's context.
    if (auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
        context && context->m_pCurrentDoc)
        SetDocument(context->m_pCurrentDoc);
    return 0;
}

void CView::PostNcDestroy() {
    if (m_bAutoDelete) delete this;
}

void CView::OnActivateView(BOOL activate, CView* activated, CView*) {
    // The active view takes the focus while its frame is the active window.
    if (activate && activated == this && IsWindow(m_hWnd) &&
        ::GetActiveWindow() == ::GetAncestorTopLevel(m_hWnd))
        SetFocus();
}

void CView::OnDocumentTitleChanged() {
    if (!m_hWnd) return;
    if (CFrameWnd* frame = GetParentFrame(this)) frame->OnUpdateFrameTitle(TRUE);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    // The view's own handlers come first; the document sees the command only when they leave it
    // unhandled.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, info);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

void CView::OnPrepareDC(CDC*, void*) {}

void CView::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC* dc = CDC::FromHandle(hdc);
    // OnPrepareDC has to run before OnDraw, since it sets the mapping and origin the drawing
    // relies on.
    OnPrepareDC(dc);
    OnDraw(dc);
    ::EndPaint(m_hWnd, &ps);
}

void CView::OnDestroy() {
    // The frame must drop its pointer while the window still exists and its parent frame can be
    // found; later the pointer would refer to a view that is gone.
    if (CFrameWnd* frame = GetParentFrame(this); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

BOOL CView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
        // A click in a pane makes it the frame's active view (the platform's
        // mouse activation, which comes just before the click).
        if (CFrameWnd* frame = GetParentFrame(this); frame && frame->GetActiveView() != this)
            frame->SetActiveView(this);
    }
    if (message == WM_INITIALUPDATE) {
        // The search runs backwards, so the entry added last wins. A mapped handler replaces the
        // call of OnInitialUpdate below.
        for (auto it = m_msgMap.rbegin(); it != m_msgMap.rend(); ++it) {
            if (it->message == message) {
                *result = it->fn(wParam, lParam);
                return TRUE;
            }
        }
        OnInitialUpdate();
        *result = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CView::OnDocumentUpdate(IDocumentView* sender, LPARAM hint, CObject* hintObject) {
    // The cast gives null when the sender is null or not a CView, so an override of OnUpdate must
    // accept a null sender.
    OnUpdate(dynamic_cast<CView*>(sender), hint, hintObject);
}

// ---- CScrollView -----------------------------------------------------------------
void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
    // OnSize and OnPrepareDC do their scroll work only while this is not 0.
    m_nMapMode = mapMode;
    m_totalLog = total;
    // MM_TEXT: logical units are pixels.
    m_totalDev = total;
    m_pageDev = page;
    m_lineDev = line;
    // Missing steps are derived from the total, page before line because the line uses the page: a
    // width of 2000 gives a page of 200 and a line of 20.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const {
    return CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const {
    return GetDeviceScrollPosition();
}

void CScrollView::ScrollToPosition(POINT pt) {
    const CPoint old = GetDeviceScrollPosition();
    ::SetScrollPos(m_hWnd, SB_HORZ, pt.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, pt.y, TRUE);
    // The position is read back because the scroll bar may limit the request; the window content
    // moves by the real change only, so going from 100 to 150 shifts it by -50.
    const CPoint now = GetDeviceScrollPosition();
    if (now.x != old.x || now.y != old.y) ScrollWindow(old.x - now.x, old.y - now.y);
}

void CScrollView::UpdateBars() {
    if (!m_hWnd) return;
    // The client without bars decides whether bars are needed.
    RECT full{0, 0, 0, 0};
    if (IsWindow(m_hWnd) && m_hWnd->widget)
        full = RECT{0, 0, m_hWnd->widget->width(), m_hWnd->widget->height()};
    const int barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    bool needH = m_totalDev.cx > full.right, needV = m_totalDev.cy > full.bottom;
    // One bar takes room from the other direction and may make the second bar necessary. In a 200
    // by 200 window with bars of 17, a total of 195 by 300 needs the vertical bar, which leaves a
    // width of 183, so the horizontal one is needed too.
    if (needH && !needV) needV = m_totalDev.cy > full.bottom - barH;
    if (needV && !needH) needH = m_totalDev.cx > full.right - barW;
    const int clientW = full.right - (needV ? barW : 0), clientH = full.bottom - (needH ? barH : 0);
    // The maximum is total - 1 and the page is the visible size, so the last position is total -
    // page: 300 - 183 = 117. A bar that is not needed gets an empty range and position 0.
    SCROLLINFO h{sizeof(SCROLLINFO),
                 SIF_ALL,
                 0,
                 needH ? m_totalDev.cx - 1 : 0,
                 static_cast<UINT>(needH ? clientW : 0),
                 needH ? ::GetScrollPos(m_hWnd, SB_HORZ) : 0,
                 0};
    SCROLLINFO v{sizeof(SCROLLINFO),
                 SIF_ALL,
                 0,
                 needV ? m_totalDev.cy - 1 : 0,
                 static_cast<UINT>(needV ? clientH : 0),
                 needV ? ::GetScrollPos(m_hWnd, SB_VERT) : 0,
                 0};
    // Taken before the ranges change, since a smaller range can pull the position back and the
    // content must then follow.
    const CPoint old = GetDeviceScrollPosition();
    ::ShowScrollBar(m_hWnd, SB_HORZ, needH);
    ::ShowScrollBar(m_hWnd, SB_VERT, needV);
    ::SetScrollInfo(m_hWnd, SB_HORZ, &h, TRUE);
    ::SetScrollInfo(m_hWnd, SB_VERT, &v, TRUE);
    m_hWnd->scroll[SB_HORZ].visible = needH;
    m_hWnd->scroll[SB_VERT].visible = needV;
    const CPoint now = GetDeviceScrollPosition();
    if (now.x != old.x || now.y != old.y) ScrollWindow(old.x - now.x, old.y - now.y);
}

void CScrollView::OnPrepareDC(CDC* dc, void* info) {
    if (dc && m_nMapMode) {
        dc->SetMapMode(m_nMapMode);
        const CPoint pos = GetDeviceScrollPosition();
        // The negative origin moves the document against the scroll: at position 50, a point at y
        // 60 is drawn at y 10.
        dc->SetViewportOrg(-pos.x, -pos.y);
    }
    CView::OnPrepareDC(dc, info);
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    if (m_nMapMode) UpdateBars();
}

void CScrollView::ScrollBy(int bar, int delta) {
    const int old = ::GetScrollPos(m_hWnd, bar);
    ::SetScrollPos(m_hWnd, bar, old + delta, TRUE);
    const int now = ::GetScrollPos(m_hWnd, bar);
    if (now != old) ScrollWindow(bar == SB_HORZ ? old - now : 0, bar == SB_VERT ? old - now : 0);
}

namespace {
// Turns a scroll code into a relative move. Codes not listed, such as SB_ENDSCROLL, give 0 and so
// no movement.
int ScrollDelta(UINT code, UINT pos, int current, int line, int page, int total) {
    switch (code) {
    case SB_LINEUP:
        return -line;
    case SB_LINEDOWN:
        return line;
    case SB_PAGEUP:
        return -page;
    case SB_PAGEDOWN:
        return page;
    case SB_TOP:
        return -current;
    case SB_BOTTOM:
        // This aims at the total, past the last position; ScrollBy moves the content only by what
        // the bar accepted.
        return total - current;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The thumb position is absolute, so the current one is subtracted: 120 against 100 is a
        // move of 20.
        return static_cast<int>(pos) - current;
    default:
        return 0;
    }
}
} // namespace

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    ScrollBy(SB_HORZ, ScrollDelta(code, pos, ::GetScrollPos(m_hWnd, SB_HORZ), m_lineDev.cx,
                                  m_pageDev.cx, m_totalDev.cx));
}

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    ScrollBy(SB_VERT, ScrollDelta(code, pos, ::GetScrollPos(m_hWnd, SB_VERT), m_lineDev.cy,
                                  m_pageDev.cy, m_totalDev.cy));
}
