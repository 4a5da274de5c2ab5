/*
 * Lets the user drag out a rectangle on a view. A press clips the cursor, captures the mouse and
 * sets the anchor; moves update m_current; the release undoes clip and capture and leaves the
 * result in m_anchor and m_current. The band is drawn by XOR, so a second draw at the same place
 * erases it: OnMouseMoveBefore removes the old band and OnMouseMove draws the new one. Both points
 * are kept in logical units.
 */
#include "APP/tools/OMUIObjCreat.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "APP/views/VRNLabelView.h"
#include "APP/views/VRNScrollView.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

COMUIObjCreat::~COMUIObjCreat() = default;

// Holding the capture is the sign that a drag is on; the move and release handlers do nothing
// without it.
bool COMUIObjCreat::HoldsCapture(CWnd* view) {
    return view && view->m_hWnd && ::GetCapture() == view->m_hWnd;
}

// A view that isn't a CVRNScrollView has no mapping to offer and yields (0, 0).
POINT COMUIObjCreat::ToLogical(CWnd* view, POINT client) {
    auto* scroll = dynamic_cast<CVRNScrollView*>(view);
    if (!scroll) return POINT{0, 0};
    return scroll->DeviceToLogical(client);
}

POINT COMUIObjCreat::ToClient(CWnd* view, POINT logical) {
    auto* scroll = dynamic_cast<CVRNScrollView*>(view);
    if (!scroll) return POINT{0, 0};
    return scroll->LogicalToDevice(logical);
}

BOOL COMUIObjCreat::OnSetCursor(CWnd*, UINT, UINT) {
    HCURSOR cross = ::LoadCursor(nullptr, IDC_CROSS);
    if (!cross) return FALSE;
    ::SetCursor(cross);
    return TRUE;
}

void COMUIObjCreat::OnRButtonUp(CWnd*, UINT, POINT&) {}
void COMUIObjCreat::OnRButtonDown(CWnd*, UINT, POINT&) {}
void COMUIObjCreat::OnMouseMoveAfter(CWnd*, UINT, POINT&) {}

BOOL COMUIObjCreat::OnMouseWheel(CWnd*, UINT, short, int, int) {
    return FALSE;
}

bool COMUIObjCreat::ClipToPlaceableArea(CWnd* view, const POINT* clientPoint, const SIZE* margin) {
    auto* label = dynamic_cast<CVRNLabelView*>(view);
    if (!label) return false;
    const CRect area = label->GetWorkArea();
    POINT corners[2] = {area.TopLeft(), area.BottomRight()};
    label->LogicalToDeviceRect(corners);
    CRect client(corners[0], corners[1]);
    // The mapping may swap the corners where an axis runs the other way, and the edge tests below
    // need them in order.
    client.NormalizeRect();
    if (clientPoint) {
        CRect test = client;
        // The margin widens just this test; the cursor is still clipped to the area itself.
        if (margin) test.InflateRect(margin->cx, margin->cy);
        // The right and bottom edges count: the area is a closed rectangle.
        if (clientPoint->x < test.left || clientPoint->x > test.right ||
            clientPoint->y < test.top || clientPoint->y > test.bottom) {
            AfxMessageBox(IDP_OUT_OF_PLACEABLE_AREA, MB_OK);
            return false;
        }
    }
    view->ClientToScreen(&client);
    ::ClipCursor(&client);
    return true;
}

void COMUIObjCreat::ReleaseClip() {
    ::ClipCursor(nullptr);
}

void COMUIObjCreat::OnLButtonDown(CWnd* view, UINT, POINT& pt) {
    if (!view) return;
    m_aspect = 1.0;
    // A press outside the area stops before the capture, so the moves and the release that follow
    // are ignored.
    if (!ClipToPlaceableArea(view, &pt)) return;
    view->SetCapture();
    // The caller's point is changed too, from client to logical units.
    pt = ToLogical(view, pt);
    m_anchor = m_current = pt;
    DrawBand(view);
}

void COMUIObjCreat::OnMouseMoveBefore(CWnd* view, UINT, POINT&) {
    if (HoldsCapture(view)) DrawBand(view);
}

void COMUIObjCreat::OnMouseMove(CWnd* view, UINT, POINT& pt) {
    if (!HoldsCapture(view)) return;
    m_current = ToLogical(view, pt);
    if (IsShiftDown()) {
        KeepAspect(m_current);
    } else {
        const int dx = m_current.x - m_anchor.x, dy = m_current.y - m_anchor.y;
        // The ratio is measured while Shift is up and stays fixed while it is down: a band 30 wide
        // and 20 high gives 1.5. A flat band counts as 1.
        m_aspect = dy == 0 ? 1.0 : std::fabs(double(dx) / dy);
    }
    DrawBand(view);
}

void COMUIObjCreat::OnLButtonUp(CWnd* view, UINT, POINT& pt) {
    if (!HoldsCapture(view)) return;
    ReleaseClip();
    ::ReleaseCapture();
    // This erases the last band, so it must come before m_current changes below.
    DrawBand(view);
    const POINT anchorClient = ToClient(view, m_anchor);
    // A release on the anchor's own pixel takes the anchor itself, so a plain click gives an
    // exactly empty rectangle with no rounding from the unit conversion.
    if (std::abs(pt.x - anchorClient.x) >= 1 || std::abs(pt.y - anchorClient.y) >= 1)
        m_current = ToLogical(view, pt);
    else
        m_current = m_anchor;
    if (IsShiftDown()) KeepAspect(m_current);
}

void COMUIObjCreat::DrawBand(CWnd* view) {
    if (!view || !view->m_hWnd) return;
    CRect r(ToClient(view, m_anchor), ToClient(view, m_current));
    // A drag up or to the left puts the corners in reverse order.
    r.NormalizeRect();
    CDC* dc = view->GetDC();
    if (!dc) return;
    dc->DrawFocusRect(&r);
    view->ReleaseDC(dc);
}

bool COMUIObjCreat::IsShiftDown() {
    return ::GetAsyncKeyState(VK_SHIFT) != 0;
}

void COMUIObjCreat::KeepAspect(POINT& pt) {
    // A band last measured vertical has no ratio to keep: keep it square.
    const double r = m_aspect > 0.0 ? m_aspect : 1.0;
    // With ratio 2 and an offset of 100 by 80, w is 160 and h is 50, and the band becomes 100 by
    // 50. The signs keep it on the mouse's side of the anchor.
    const int dx = pt.x - m_anchor.x, dy = pt.y - m_anchor.y;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int w = static_cast<int>(std::abs(dy) * r);
    const int h = static_cast<int>(std::abs(dx) / r);
    int width, height;
    if (w > h) {
        width = static_cast<int>(h * r);
        height = h;
    } else {
        width = w;
        height = static_cast<int>(w / r);
    }
    pt.x = m_anchor.x + width * sx;
    pt.y = m_anchor.y + height * sy;
}

// Moves pt to the nearest of the eight directions around (x0, y0), at a distance d that is the
// larger of the two offsets. An offset of (10, 1) becomes (10, 0), and (10, 9) becomes (10, 10).
void COMUIObjCreat::Snap45(int x0, int y0, POINT& pt) {
    const int d = std::max(std::abs(pt.x - x0), std::abs(pt.y - y0));
    const int left = x0 - d, right = x0 + d, top = y0 - d, bottom = y0 + d;
    // Taking off an eighth of pi centres each 45-degree sector on its direction. The offset (10,
    // 1) lies at about 6 degrees, becomes -17, wraps to 343 and falls in sector 7.
    double a = std::atan2(double(pt.y - y0), double(pt.x - x0)) - kPi / 8;
    if (a < 0) a += 2 * kPi;
    // The mask turns an 8, which rounding can give just below a full turn, into 0.
    const int k = static_cast<int>(a / (kPi / 4)) & 7;
    switch (k) {
    case 0:
        pt = {right, bottom};
        break;
    case 1:
        // The mean of left and right is x0 again, so the line is vertical.
        pt = {(left + right) / 2, bottom};
        break;
    case 2:
        pt = {left, bottom};
        break;
    case 3:
        pt = {left, (top + bottom) / 2};
        break;
    case 4:
        pt = {left, top};
        break;
    case 5:
        pt = {(left + right) / 2, top};
        break;
    case 6:
        pt = {right, top};
        break;
    default:
        pt = {right, (top + bottom) / 2};
        break;
    }
}
