/*
 * Turns mouse and keyboard input into a direction and paints it as a knob on a bitmap dial.
 * m_angle holds the direction for drawing; m_pos is its counterpart in the m_min to m_max range
 * and is what the parent receives through WM_HSCROLL. Refresh drops the face bitmap, and the next
 * OnPaint loads it again, which also sets the window size, centre and radius. KnobPoint and
 * AngleFromPoint use that geometry, so it must be loaded before their results mean anything.
 */
#include "framework/controls/AngleCtrl.h"

#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Images.h"
#include "platform/ui/PaintDC.h"

#include <cmath>

int AngleOfVector(int dx, int dy) {
    // A zero dy is answered first because dy is the divisor below; a zero vector counts as
    // pointing right.
    if (dy == 0) return dx >= 0 ? 0 : 180;
    if (dx == 0) return dy > 0 ? 270 : 90;
    // For (10, -10), up and right, the arctangent is -45, and -45 + 450 = 405 gives 45. For (10,
    // 10) it is 45, the half turn makes 225, and 675 gives 315. Adding 450 also keeps the
    // remainder from going negative.
    double e = std::atan(static_cast<double>(dx) / dy) * 180.0 / kPi;
    if (dy > 0) e += 180.0;
    return static_cast<int>(std::trunc(e + 450.0)) % 360;
}

CAngleCtrl::CAngleCtrl() {
    m_textColor = GetSysColor(COLOR_BTNTEXT);
    MapMessage(WM_SYSCOLORCHANGE, [this](WPARAM, LPARAM) -> LRESULT {
        Default();
        Refresh();
        return 0;
    });
}

CAngleCtrl::~CAngleCtrl() {
    m_face.DeleteObject();
}

// This conversion is its own inverse, so SetAngle uses the same formula: a shown 180 is stored as
// 270, and 450 - 270 gives 180 again.
int CAngleCtrl::GetAngle() const {
    return static_cast<int>(std::fmod(450.0 - m_angle, 360.0));
}

void CAngleCtrl::SetAngle(int shown) {
    m_angle = std::fmod(450.0 - shown, 360.0);
}

void CAngleCtrl::SyncFromBuddy() {
    if (!m_buddy || !m_buddy->m_hWnd) return;
    // The position is the low word of the answer and is signed, hence the 16-bit cast before
    // widening.
    SetAngle(static_cast<int16_t>(LOWORD(static_cast<DWORD>(m_buddy->SendMessage(UDM_GETPOS)))));
    Refresh();
}

void CAngleCtrl::Refresh() {
    m_face.DeleteObject();
    // Loading is left to the next paint, so this may be called before the window exists.
    m_reload = true;
    if (m_hWnd) Invalidate(TRUE);
}

void CAngleCtrl::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    // Without SS_NOTIFY a static control lets mouse clicks fall through to its parent; WS_TABSTOP
    // lets the keyboard reach the dial.
    ModifyStyle(0x0E, SS_OWNERDRAW | SS_NOTIFY | WS_TABSTOP);
}

UINT CAngleCtrl::OnGetDlgCode() {
    // Otherwise a dialog would use the arrow keys to move the focus.
    return DLGC_WANTARROWS;
}

void CAngleCtrl::LoadFace() {
    GetClientRect(&m_window);
    m_face.DeleteObject();
    // A DIB section keeps the bitmap's own colours instead of mapping them to the display, so the
    // exact comparisons below can match.
    HBITMAP bmp = static_cast<HBITMAP>(
        LoadImage(AfxGetResourceHandle(), IDB_ANGLE_DIAL, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bmp) return;
    m_face.Attach(bmp);
    BITMAP bm{};
    m_face.GetBitmap(&bm);
    const int w = bm.bmWidth, h = bm.bmHeight;
    m_faceRect = {m_window.left, m_window.top, m_window.left + w, m_window.top + h};
    m_window = m_faceRect;
    // The key colours follow the system colours.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&m_face);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), hilight = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = mem.GetPixel(x, y);
            if (c == RGB(0, 255, 255))
                mem.SetPixelV(x, y, face);
            else if (c == RGB(255, 255, 255))
                mem.SetPixelV(x, y, hilight);
            else if (c == RGB(128, 128, 128))
                mem.SetPixelV(x, y, m_textColor);
        }
    // A bitmap can be selected into one DC at a time, so it must leave this one before OnPaint
    // selects it into another.
    mem.SelectObject(old);
    SetWindowPos(nullptr, 0, 0, m_window.right, m_window.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The knob geometry follows from the bitmap width: 50 pixels give radius and centre 24, and
    // KnobPoint then circles at 24 - 8 = 16. The face is taken to be square, as m_cy comes from
    // the width too.
    m_radius = w / 2 - 1;
    m_cx = m_radius;
    m_cy = m_radius;
}

POINT CAngleCtrl::KnobPoint() const {
    const double a = m_angle * kPi / 180.0;
    return {m_cx + static_cast<int>(std::trunc(std::cos(a) * (m_radius - 8))),
            m_cy - static_cast<int>(std::trunc(std::sin(a) * (m_radius - 8)))};
}

void CAngleCtrl::DrawHandle(CDC* dc) {
    const POINT p = KnobPoint();
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CBrush whiteBrush(RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&white);
    CBrush* oldBrush = dc->SelectObject(&whiteBrush);
    dc->Ellipse(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush redBrush(RGB(255, 0, 0));
    dc->SelectObject(&red);
    dc->SelectObject(&redBrush);
    // The red disc is one pixel smaller to the right and below, which leaves a white rim on that
    // side.
    dc->Ellipse(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
    // The pens and brushes are locals, so the old objects go back before these are destroyed.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CAngleCtrl::OnPaint() {
    CPaintDC dc(this);
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc.SetTextColor(m_textColor);
    if (m_reload) LoadFace();
    // Cleared even if loading failed, so a missing bitmap is not tried again until Refresh.
    m_reload = false;
    if (m_face.GetSafeHandle()) {
        BITMAP bm{};
        m_face.GetBitmap(&bm);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* old = mem.SelectObject(&m_face);
        dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
    }
    DrawHandle(&dc);
    m_focus = ::GetFocus() == m_hWnd;
    if (m_focus) {
        RECT r = m_window;
        InflateRect(&r, -1, -1);
        dc.DrawFocusRect(&r);
    }
}

int CAngleCtrl::AngleFromPoint(POINT pt) const {
    return AngleOfVector(pt.x - m_cx, pt.y - m_cy);
}

void CAngleCtrl::NotifyScroll() {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_pos)),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CAngleCtrl::OnLButtonDown(UINT flags, CPoint pt) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_LBUTTONDOWN, 0, 0);
    // A press alone leaves the angle unchanged; OnMouseMove sets it. The capture keeps moves
    // coming when the pointer leaves the dial.
    m_dragging = true;
    if (::GetCapture() != m_hWnd) SetCapture();
    SetFocus();
    CStatic::OnLButtonDown(flags, pt);
}

void CAngleCtrl::OnMouseMove(UINT flags, CPoint pt) {
    // Both tests are needed: a button pressed elsewhere and dragged over the dial must not turn
    // it.
    if ((flags & MK_LBUTTON) && m_dragging) {
        m_angle = AngleFromPoint(pt);
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(pt.x, pt.y));
        // With the default range, a shown 90 gives 90 / 360 * 255 = 63.75, so m_pos becomes 63.
        m_pos = m_min + static_cast<int>(std::trunc(GetAngle() / 360.0 * (m_max - m_min)));
        NotifyScroll();
        Invalidate(TRUE);
    }
    CStatic::OnMouseMove(flags, pt);
}

void CAngleCtrl::OnLButtonUp(UINT flags, CPoint pt) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_LBUTTONUP, 0, 0);
    m_dragging = false;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    CStatic::OnLButtonUp(flags, pt);
}

void CAngleCtrl::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYUP, 0, 0);
    CStatic::OnKeyUp(ch, repeat, flags);
}

void CAngleCtrl::OnEnable(BOOL enable) {
    // The dial's marks are recoloured with m_textColor while loading, so the face has to be
    // reloaded to look disabled.
    m_textColor = GetSysColor(enable ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    Refresh();
}

void CAngleCtrl::OnSetFocus(CWnd* old) {
    CStatic::OnSetFocus(old);
    Invalidate(FALSE);
}

void CAngleCtrl::OnKillFocus(CWnd* next) {
    CStatic::OnKillFocus(next);
    Invalidate(FALSE);
}

BOOL CAngleCtrl::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN || msg->hwnd != m_hWnd) return CStatic::PreTranslateMessage(msg);
    int pos = m_pos;
    switch (msg->wParam) {
    case VK_PRIOR:
        pos += m_page;
        break;
    case VK_NEXT:
        pos -= m_page;
        break;
    case VK_END:
        pos = m_max;
        break;
    case VK_HOME:
        pos = m_min;
        break;
    case VK_LEFT:
    case VK_DOWN:
        pos -= m_line;
        break;
    case VK_UP:
    case VK_RIGHT:
        pos += m_line;
        break;
    default:
        return CStatic::PreTranslateMessage(msg);
    }
    // With the defaults, Page Up from 63 gives 108, and 108 / 255 * 360 truncates to 152 degrees.
    // The top position 255 gives 360, which GetAngle reports as 0.
    m_pos = std::clamp(pos, m_min, m_max);
    SetAngle(static_cast<int>(std::trunc(static_cast<double>(m_pos) / m_max * 360.0)));
    if (m_buddy && m_buddy->m_hWnd)
        m_buddy->SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(GetAngle()), 0));
    Invalidate(TRUE);
    // Sent last, so the parent finds the angle and the buddy already updated.
    NotifyScroll();
    return TRUE;
}
