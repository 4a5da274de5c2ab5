/*
 * Runs a tip window through a small cycle of states. Show sets m_shown and starts the first timer;
 * when that fires, the tip hides and a second timer holds m_suppressed, which blocks unforced tips
 * until it fires too. DrawAndPlace sizes the window from the text, and OnPaint measures the same
 * text again to draw the matching box.
 */
#include "framework/controls/ToolTip2.h"

#include "platform/gdi/DC.h"
#include "platform/ui/PaintDC.h"

namespace {
constexpr UINT_PTR kShownTimer = 1;
constexpr UINT_PTR kQuietTimer = 2;
constexpr UINT kTipMs = 5000;
} // namespace

CToolTip2::~CToolTip2() {
    if (m_hWnd) DestroyWindow();
}

BOOL CToolTip2::Create(CWnd* owner) {
    m_owner = owner;
    // Dropping the old font lets Create be called again; the size 90 is in tenths of a point, so 9
    // points.
    m_font.DeleteObject();
    m_font.CreatePointFont(90, "ＭＳ ゴシック");
    // A popup owned by the window whose client coordinates place it.
    return CWnd::CreateEx(0, nullptr, "", WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, 0, 0,
                          owner ? owner->m_hWnd : nullptr, nullptr);
}

int CToolTip2::Show(POINT pt, BOOL force) {
    // A tip already showing is not moved or renewed, even when forced; it must be hidden first.
    if (m_text.empty() || m_shown || (m_suppressed && !force)) return 0;
    m_anchor = pt;
    m_shown = 1;
    DrawAndPlace();
    SetTimer(kShownTimer, kTipMs, nullptr);
    return 1;
}

void CToolTip2::Hide(BOOL reset) {
    if (m_hWnd) ShowWindow(SW_HIDE);
    m_shown = 0;
    // Without reset, the timers and the quiet period carry on untouched.
    if (reset) {
        m_suppressed = false;
        KillTimer(kShownTimer);
        KillTimer(kQuietTimer);
    }
}

// The font must already be selected, or the size will not fit the text drawn.
SIZE CToolTip2::MeasureText(CDC* dc) {
    CSize size = dc->GetTextExtent(m_text);
    dc->LPtoDP(&size);
    return size;
}

void CToolTip2::DrawAndPlace() {
    if (!m_hWnd) return;
    SIZE size{0, 0};
    {
        CClientDC dc(this);
        CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
        size = MeasureText(&dc);
        if (old) dc.SelectObject(old);
    }
    // A text of 100 by 12 at anchor (10,20) gives (10,20)-(117,34). The extra 7 and 2 must match
    // the rectangle in OnPaint.
    RECT r{m_anchor.x, m_anchor.y, m_anchor.x + size.cx + 7, m_anchor.y + size.cy + 2};
    // The anchor is in the owner's client coordinates; without an owner window it is taken as a
    // screen position.
    if (m_owner && m_owner->m_hWnd) m_owner->ClientToScreen(&r);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, r.left + 1, r.top + 1, r.right - r.left, r.bottom - r.top,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    Invalidate(FALSE);
    UpdateWindow();
}

void CToolTip2::OnPaint() {
    CPaintDC dc(this);
    CFont* oldFont = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    const SIZE size = MeasureText(&dc);
    dc.SetBkMode(TRANSPARENT);
    CBrush back(GetSysColor(COLOR_INFOBK));
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* oldBrush = dc.SelectObject(&back);
    CPen* oldPen = dc.SelectObject(&frame);
    dc.Rectangle(0, 0, size.cx + 7, size.cy + 2);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.TextOut(3, 1, m_text);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    if (oldFont) dc.SelectObject(oldFont);
}

void CToolTip2::OnTimer(UINT_PTR id) {
    // Windows timers repeat, so each is stopped on its first tick.
    KillTimer(id);
    if (id == kShownTimer) {
        Hide(FALSE);
        SetTimer(kQuietTimer, kTipMs, nullptr);
        m_suppressed = true;
    } else if (id == kQuietTimer) {
        m_suppressed = false;
    }
}

// A click closes the tip without starting the quiet period, because the timer that would lead to
// it is stopped.
void CToolTip2::OnLButtonDown(UINT, CPoint) {
    KillTimer(kShownTimer);
    Hide(FALSE);
}
