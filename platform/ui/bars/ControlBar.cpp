/*
 * Lays out the bars along a window's edges and gives those bars their common behaviour.
 * RepositionBars starts from the client area and sends WM_SIZEPARENT to the children in an id
 * range; OnSizeParent answers by cutting the bar's strip off the free rectangle, so a bar gets
 * what earlier children left. One AFX_SIZEPARENTPARAMS carries the free rectangle, the total size
 * and the batch of moves through the pass. Moves are queued and applied at the end, after the
 * leftover child has its place. Outside layout, a bar hands its controls' messages to its owner
 * and updates its command state on the idle message.
 */
#include "platform/ui/bars/ControlBar.h"

#include "platform/ui/WindowInternal.h"
#include "platform/ui/docview/FrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

// ---- deferred moves -------------------------------------------------------------
struct HDWP__ {
    struct Move {
        HWND hwnd;
        HWND after;
        int x, y, cx, cy;
        UINT flags;
    };
    // Kept in the order queued, which is the order EndDeferWindowPos applies them.
    std::vector<Move> moves;
};

// The count only reserves room; a batch may grow past it, and a negative count reserves nothing.
HDWP BeginDeferWindowPos(int count) {
    auto* batch = new HDWP__;
    batch->moves.reserve(static_cast<size_t>(std::max(count, 0)));
    return batch;
}

// The caller must go on with the returned handle: null means the batch is already freed. A null
// batch passes straight through, so a chain of calls needs one check at its end.
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    if (!batch) return nullptr;
    if (!IsWindow(hwnd)) {
        // A failed entry spoils the batch, as the platform's does.
        delete batch;
        return nullptr;
    }
    batch->moves.push_back({hwnd, after, x, y, cx, cy, flags});
    return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
    if (!batch) return FALSE;
    // The list is taken out and the batch freed before any window moves, so nothing run by a move
    // can depend on the batch.
    const auto moves = std::move(batch->moves);
    delete batch;
    for (const auto& m : moves) {
        // Checked again here because a window may be destroyed after it was queued, even by an
        // earlier move in this loop.
        if (IsWindow(m.hwnd)) SetWindowPos(m.hwnd, m.after, m.x, m.y, m.cx, m.cy, m.flags);
    }
    return TRUE;
}

// The rectangle is in the parent's client coordinates, so the current screen position is converted
// before the two are compared. Without a batch the window moves at once.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* layout, HWND hwnd, const RECT* rect) {
    if (!IsWindow(hwnd) || !rect) return;
    HWND parent = ::GetParent(hwnd);
    RECT old{0, 0, 0, 0};
    GetWindowRect(hwnd, &old);
    POINT tl{old.left, old.top};
    if (parent) ScreenToClient(parent, &tl);
    const int cx = rect->right - rect->left;
    const int cy = rect->bottom - rect->top;
    // Windows already in place are left alone, so that nothing repaints for nothing.
    if (tl.x == rect->left && tl.y == rect->top && old.right - old.left == cx &&
        old.bottom - old.top == cy)
        return;
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    if (layout && layout->hDWP)
        layout->hDWP =
            DeferWindowPos(layout->hDWP, hwnd, nullptr, rect->left, rect->top, cx, cy, flags);
    else
        SetWindowPos(hwnd, nullptr, rect->left, rect->top, cx, cy, flags);
}

void CWnd::RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags, RECT* rectParam,
                          const RECT* rectClient, BOOL stretch) {
    if (!IsWindow(m_hWnd)) return;
    AFX_SIZEPARENTPARAMS layout;
    layout.bStretch = stretch;
    // The flag is stripped so that the mode compares equal even when combined: 0x8001 gives
    // reposQuery.
    const UINT mode = flags & ~reposNoPosLeftOver;
    layout.hDWP = mode == reposQuery ? nullptr : BeginDeferWindowPos(8);
    if (rectClient)
        layout.rect = *rectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    HWND rest = nullptr;
    // Works on a copy of the child list, since a handler may add or remove children during the
    // loop.
    for (HWND child : std::vector<HWND>(m_hWnd->children)) {
        if (!IsWindow(child)) continue;
        const UINT id = static_cast<UINT>(child->id);
        // The leftover child is set aside even if its id lies in the range; an id of 0 means there
        // is none.
        if (id == leftOver && leftOver != 0) {
            rest = child;
            continue;
        }
        if (id >= first && id <= last)
            ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (mode == reposQuery) {
        if (rectParam) {
            // Stretched, the answer is the free area that remains; otherwise it is a rectangle at
            // the origin with the size the bars need together.
            if (stretch)
                *rectParam = layout.rect;
            else
                *rectParam = RECT{0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
        }
        return;
    }
    if (mode == reposExtra && rectParam) {
        layout.rect.left += rectParam->left;
        layout.rect.top += rectParam->top;
        layout.rect.right -= rectParam->right;
        layout.rect.bottom -= rectParam->bottom;
    }
    if (rest && !(flags & reposNoPosLeftOver)) {
        RECT r = layout.rect;
        // Bars and extra borders can use up more than the client area; the size then stops at zero
        // instead of going negative.
        r.right = std::max(r.right, r.left);
        r.bottom = std::max(r.bottom, r.top);
        AfxRepositionWindow(&layout, rest, &r);
    }
    EndDeferWindowPos(layout.hDWP);
}

// ---- CControlBar ----------------------------------------------------------------
CControlBar::CControlBar() = default;
CControlBar::~CControlBar() {
    if (m_hWnd) DestroyWindow();
}

void CControlBar::PostNcDestroy() {
    // With m_bAutoDelete set the object must come from new, and nothing may touch it after this
    // call.
    if (m_bAutoDelete) delete this;
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    CSize size;
    // 32767 means as long as possible: OnSizeParent cuts it to the free area. The thickness is 0
    // here, so a bar that keeps this version takes no space.
    size.cx = stretch && horz ? 32767 : 0;
    size.cy = stretch && !horz ? 32767 : 0;
    return size;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// Only repaints. A changed alignment or border moves nothing until the next layout pass reads the
// style.
void CControlBar::SetBarStyle(DWORD style) {
    if (m_dwStyle == style) return;
    m_dwStyle = style;
    if (m_hWnd) Invalidate();
}

void CControlBar::EnableDocking(DWORD dockStyle) {
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
}

BOOL CControlBar::IsVisible() const {
    // Tests the bar's own style bit, so a shown bar inside a hidden parent still counts as visible
    // and keeps its space.
    return m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    if (m_pDockSite) return m_pDockSite;
    for (CWnd* w = GetParent(); w; w = w->GetParent()) {
        if (auto* f = dynamic_cast<CFrameWnd*>(w)) return f;
    }
    return nullptr;
}

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
    m_cxLeftBorder = left;
    m_cyTopBorder = top;
    m_cxRightBorder = right;
    m_cyBottomBorder = bottom;
}

CRect CControlBar::GetBorders() const {
    // The rectangle holds four border widths, not a position.
    return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL horz) const {
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += 1;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += 1;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= 1;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= 1;
    if (horz) {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
        if (m_dwStyle & CBRS_GRIPPER) rect.left += 8;
    } else {
        // A vertical bar turns its borders with it: the top border applies on the left, the left
        // one at the top, and so on. The one-unit edge lines above stay on their own sides.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
        if (m_dwStyle & CBRS_GRIPPER) rect.top += 8;
    }
}

LRESULT CControlBar::OnSizeParent(AFX_SIZEPARENTPARAMS* layout) {
    // A hidden or unaligned bar leaves the layout untouched and so takes no space.
    if (!layout || !IsVisible()) return 0;
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    if (!align) return 0;
    RECT rect = layout->rect;
    const int availX = std::max(0, rect.right - rect.left);
    const int availY = std::max(0, rect.bottom - rect.top);
    const BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CSize size = CalcFixedLayout(layout->bStretch, horz);
    size.cx = std::min(size.cx, availX);
    size.cy = std::min(size.cy, availY);
    if (horz) {
        // Thicknesses add up while lengths take the maximum: two horizontal bars of 200x20 and
        // 150x30 total 200x50.
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
        if (align & CBRS_ALIGN_TOP) {
            layout->rect.top += size.cy;
        } else {
            // With a free area of 0,0,200,100 and a height of 20, the bar gets 0,80,200,100 and
            // the free bottom becomes 80.
            rect.top = rect.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
    } else {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
        if (align & CBRS_ALIGN_LEFT) {
            layout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            layout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    // No batch means the pass only measures; the free area and total are updated but the bar stays
    // put.
    if (layout->hDWP) AfxRepositionWindow(layout, m_hWnd, &rect);
    return 0;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // What the bar's own controls report goes to the frame that owns the bar,
    // so that commands from bar buttons route like menu commands.
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX: {
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result)) return result;
        CWnd* owner = GetOwner();
        // An owner equal to the bar itself would send the message back here without end.
        if (owner && owner != this && IsWindow(owner->m_hWnd))
            return owner->SendMessage(message, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A derived bar's own entries come first.
    const bool mapped = std::any_of(m_msgMap.begin(), m_msgMap.end(),
                                    [message](const MsgEntry& e) { return e.message == message; });
    if (!mapped && message == WM_SIZEPARENT) {
        *result = OnSizeParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
        return TRUE;
    }
    if (!mapped && message == WM_IDLEUPDATECMDUI) {
        if (IsVisible()) {
            CFrameWnd* target = dynamic_cast<CFrameWnd*>(GetOwner());
            if (!target) target = GetDockingFrame();
            // The target is null when neither the owner nor a parent is a frame, so overrides must
            // allow for that.
            OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
        }
        *result = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}
