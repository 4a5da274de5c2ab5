/*
 * Draws and drives a small popup with its own caption strip, close box and one-pixel frame,
 * leaving the area below the caption to the bar. CreateFor sizes the window from the bar, and
 * BarRect gives back the area the bar should fill. A press on the caption takes the capture and
 * becomes either a drag or a close attempt; moves and the release act on that choice. Closing is
 * left to the frame, which gets a posted command.
 */
#include "APP/frame/PaperGuideWnd.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/FontTypes.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApi.h"

namespace {
const char* PaperGuideClass() {
    return AfxRegisterNamedClass(
        "LumoraPaperGuide", CS_HREDRAW | CS_VREDRAW,
        reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
}
} // namespace

// The counterpart of BarRect: a 200 x 30 bar needs 202 x 50 outside, and BarRect of that client
// gives 200 x 30 again at (1, 19). Change both together.
SIZE CPaperGuideWnd::OuterSize(SIZE barSize) {
    return SIZE{barSize.cx + 2 * kBorder, barSize.cy + kCaptionHeight + 2 * kBorder};
}

BOOL CPaperGuideWnd::CreateFor(CWnd* frame, SIZE barSize, POINT where) {
    m_pFrame = frame;
    const SIZE outer = OuterSize(barSize);
    if (!CreateEx(WS_EX_TOOLWINDOW, PaperGuideClass(), m_caption.c_str(),
                  WS_POPUP | WS_CLIPCHILDREN,
                  RECT{where.x, where.y, where.x + outer.cx, where.y + outer.cy}, frame, 0))
        return FALSE;
    MakeToolWindow();
    return TRUE;
}

RECT CPaperGuideWnd::BarRect() const {
    RECT client{};
    if (m_hWnd) GetClientRect(&client);
    return RECT{kBorder, kBorder + kCaptionHeight, client.right - kBorder, client.bottom - kBorder};
}

// Painting and hit testing both use this rectangle, so the cross and the clickable area agree. In
// a client 202 wide the side is 14 and the box runs from (185, 3) to (199, 17).
RECT CPaperGuideWnd::CloseBoxRect() const {
    RECT client{};
    if (m_hWnd) GetClientRect(&client);
    const int side = kCaptionHeight - 4;
    const int right = client.right - kBorder - 2;
    return RECT{right - side, kBorder + 2, right, kBorder + 2 + side};
}

// Before the window exists the text is only kept; CreateFor passes it on as the window title.
// Afterwards just the strip down to the caption's lower edge is repainted, not the bar.
void CPaperGuideWnd::SetCaption(const std::string& text) {
    m_caption = text;
    if (!m_hWnd) return;
    SetWindowText(text.c_str());
    RECT caption{0, 0, 0, kBorder + kCaptionHeight};
    RECT client;
    GetClientRect(&client);
    caption.right = client.right;
    InvalidateRect(&caption, FALSE);
}

void CPaperGuideWnd::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // The frame line and the caption strip; the bar paints the rest.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNSHADOW));
    RECT caption{kBorder, kBorder, client.right - kBorder, kBorder + kCaptionHeight};
    dc.FillSolidRect(&caption, GetSysColor(COLOR_HIGHLIGHT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    RECT text = caption;
    text.left += 4;
    text.right = CloseBoxRect().left - 2;
    dc.DrawText(m_caption, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // The close box: a cross on the button face.
    const RECT box = CloseBoxRect();
    dc.FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CPen* old = dc.SelectObject(&pen);
    const int inset = 3;
    // The second pass repeats both diagonals one pixel to the right, which makes the strokes two
    // pixels wide.
    for (int d = 0; d < 2; ++d) {
        dc.MoveTo(box.left + inset + d, box.top + inset);
        dc.LineTo(box.right - inset + d, box.bottom - inset);
        dc.MoveTo(box.right - inset - 1 + d, box.top + inset);
        dc.LineTo(box.left + inset - 1 + d, box.bottom - inset);
    }
    // The pen is a local object, so it must be out of the DC before it is destroyed.
    dc.SelectObject(old);
}

void CPaperGuideWnd::OnLButtonDown(UINT flags, CPoint pt) {
    if (pt.y >= kBorder + kCaptionHeight) {
        CMiniFrameWnd::OnLButtonDown(flags, pt);
        return;
    }
    const RECT box = CloseBoxRect();
    m_closing = PtInRect(&box, pt) != FALSE;
    // A caption press is one or the other, so a press on the close box never moves the window.
    m_dragging = !m_closing;
    m_grab = pt;
    SetCapture();
}

void CPaperGuideWnd::OnMouseMove(UINT flags, CPoint pt) {
    if (!m_dragging) {
        CMiniFrameWnd::OnMouseMove(flags, pt);
        return;
    }
    POINT screen = pt;
    ClientToScreen(&screen);
    if (pt.x != m_grab.x || pt.y != m_grab.y) m_moved = true;
    // The grab point stays under the pointer: grabbed at (10, 5) with the pointer now at screen
    // (300, 200), the corner goes to (290, 195).
    SetWindowPos(nullptr, screen.x - m_grab.x, screen.y - m_grab.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPaperGuideWnd::OnLButtonUp(UINT flags, CPoint pt) {
    // Both values are read before the flags are cleared, and the flags are cleared before
    // ReleaseCapture, which itself leads to OnCaptureChanged.
    const bool closing = m_closing;
    const bool captured = m_dragging || m_closing;
    m_dragging = m_closing = false;
    if (captured && ::GetCapture() == m_hWnd) ReleaseCapture();
    if (!captured) {
        CMiniFrameWnd::OnLButtonUp(flags, pt);
        return;
    }
    const RECT box = CloseBoxRect();
    // The frame's own command puts the guide away: the window must not go
    // while its own message is still being handled.
    if (closing && PtInRect(&box, pt) && m_pFrame && m_pFrame->m_hWnd)
        m_pFrame->PostMessage(WM_COMMAND, 33021, 0);
}

// Losing the capture to another window ends the drag or close attempt, so later moves no longer
// pull the window along.
void CPaperGuideWnd::OnCaptureChanged(CWnd* wnd) {
    m_dragging = m_closing = false;
    CMiniFrameWnd::OnCaptureChanged(wnd);
}
