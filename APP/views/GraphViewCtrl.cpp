/*
 * Shows a picture in a scrolling dialog control and lets the user drag a selection band over it.
 * SetBitmap turns the pixel size into tenths of a millimetre, the unit for scroll sizes and
 * drawing, while the selection's anchor and end are kept in picture pixels. ClientToPicture and
 * PictureToClient convert between window and picture, using the centring margins from
 * UpdateCentre. Press, move and release handlers build the band and message the parent, and
 * GetSelRect gives the result.
 */
#include "APP/views/GraphViewCtrl.h"

#include "objects/drawing/DrawUtil.h"
#include "objects/pictures/VRNBitmap.h"
#include "platform/ui/PaintDC.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CGraphViewCtrl, CVRNScrollView)

int CGraphViewCtrl::ScreenDpi(int index) {
    HDC screen = ::GetDC(nullptr);
    int dpi = screen ? ::GetDeviceCaps(screen, index) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    // Callers divide by this, so it must never be zero.
    return dpi > 0 ? dpi : 96;
}

BOOL CGraphViewCtrl::CreateInPlaceOf(CWnd* dialog, int controlId) {
    if (!dialog || !dialog->m_hWnd) return FALSE;
    HWND placeholder = ::GetDlgItem(dialog->m_hWnd, controlId);
    if (!placeholder) return FALSE;
    RECT r;
    ::GetWindowRect(placeholder, &r);
    dialog->ScreenToClient(&r);
    ::DestroyWindow(placeholder);
    if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL, r,
                dialog, static_cast<UINT>(controlId)))
        return FALSE;
    // Called by hand so that a mapping mode and scroll sizes are set before the first paint.
    OnInitialUpdate();
    return TRUE;
}

void CGraphViewCtrl::SetScrollSizesLometric(SIZE total) {
    const SIZE page{std::max(1, static_cast<int>(total.cx / 16)),
                    std::max(1, static_cast<int>(total.cy / 16))};
    const SIZE line{std::max(1, static_cast<int>(total.cx / 64)),
                    std::max(1, static_cast<int>(total.cy / 64))};
    CVRNScrollView::SetScrollSizes(MM_LOMETRIC, total.cx, total.cy, page, line);
}

void CGraphViewCtrl::SetBitmap(const CVRNBitmap* picture) {
    if (!picture) {
        m_picture = nullptr;
        m_pictureWidth = m_pictureHeight = 0;
        return;
    }
    m_picture = picture;
    const CSize pixels = picture->GetSize();
    // An inch is 254 tenths of a millimetre, so 960 pixels at 96 dpi become 2540.
    m_pictureWidth = pixels.cx * 254 / ScreenDpi(LOGPIXELSX);
    m_pictureHeight = pixels.cy * 254 / ScreenDpi(LOGPIXELSY);
    SetScrollSizesLometric(SIZE{m_pictureWidth, m_pictureHeight});
    if (m_hWnd) Invalidate(TRUE);
}

void CGraphViewCtrl::SetZoom(int percent) {
    // Only the low 16 bits count, so -1 becomes 65535 and ends up as 500, not 10.
    int p = LOWORD(static_cast<DWORD>(percent));
    if (p < 10) p = 10;
    if (p >= 500) p = 500;
    m_nZoom = p;
    ClampZoom(p);
    CVRNScrollView::SetZoom(p, p);
    if (m_hWnd) Invalidate(TRUE);
}

void CGraphViewCtrl::RecalcScrollSizes(BOOL redraw) {
    SetScrollSizesLometric(m_totalLog);
    if (redraw && m_hWnd) Invalidate(TRUE);
}

// Gives the band in picture pixels, clipped to the picture; it is empty without a band or a
// picture. A drag from (50,40) to (10,-5) yields left 10, top 0, right 50, bottom 40.
void CGraphViewCtrl::GetSelRect(RECT* out) const {
    *out = RECT{0, 0, 0, 0};
    if (m_endX == kNoBand && m_endY == kNoBand) return;
    CRect band(m_anchorX, m_anchorY, m_endX, m_endY);
    band.NormalizeRect();
    const CSize pixels = m_picture ? m_picture->GetSize() : CSize(0, 0);
    const CRect whole(0, 0, pixels.cx, pixels.cy);
    CRect clipped;
    clipped.IntersectRect(&band, &whole);
    *out = clipped;
}

// Margins are refreshed first, as window size or zoom may have changed, then taken off before the
// scroll and zoom conversion. Adding 0.5 rounds to the nearest pixel: at 96 dpi, logical 100 is
// 37.8 and gives 38.
CPoint CGraphViewCtrl::ClientToPicture(int x, int y) {
    UpdateCentre();
    const CPoint logical = DeviceToLogical(POINT{x - m_centreX, y - m_centreY});
    const double perX = 254.0 / ScreenDpi(LOGPIXELSX);
    const double perY = 254.0 / ScreenDpi(LOGPIXELSY);
    return CPoint(static_cast<int>(std::trunc(logical.x / perX + 0.5)),
                  static_cast<int>(std::trunc(logical.y / perY + 0.5)));
}

// Reverses ClientToPicture, so the margins are added last, in device units.
CPoint CGraphViewCtrl::PictureToClient(int x, int y) {
    UpdateCentre();
    const double perX = 254.0 / ScreenDpi(LOGPIXELSX);
    const double perY = 254.0 / ScreenDpi(LOGPIXELSY);
    const POINT logical{static_cast<int>(std::trunc(perX * x + 0.5)),
                        static_cast<int>(std::trunc(perY * y + 0.5))};
    const CPoint device = LogicalToDevice(logical);
    return CPoint(device.x + m_centreX, device.y + m_centreY);
}

// Each margin is half the spare room, or 0 where the picture fills the window: 200 shown in a
// client width of 300 leaves 50.
void CGraphViewCtrl::UpdateCentre(CDC* dc) {
    m_centreX = m_centreY = 0;
    if (!m_hWnd || !m_picture) return;
    RECT client;
    GetClientRect(&client);
    // A size, not a point: the scroll origin must not shift the margins.
    CSize shown = LogicalToDeviceSize(SIZE{m_pictureWidth, m_pictureHeight}, dc);
    shown.cx = std::abs(shown.cx);
    shown.cy = std::abs(shown.cy);
    if (shown.cx < client.right) m_centreX = (client.right - shown.cx) / 2;
    if (shown.cy < client.bottom) m_centreY = (client.bottom - shown.cy) / 2;
}

void CGraphViewCtrl::OnInitialUpdate() {
    CVRNScrollView::OnInitialUpdate();
    CVRNScrollView::SetScrollSizes(MM_LOMETRIC, 100, 100, CScrollView::sizeDefault,
                                   CScrollView::sizeDefault);
}

void CGraphViewCtrl::OnDraw(CDC* dc) {
    if (!dc || !m_picture || !m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    UpdateCentre(dc);

    RECT all = client;
    dc->DPtoLP(&all);
    dc->FillSolidRect(&all, RGB(0, 0, 0));

    SIZE offset{m_centreX, m_centreY};
    if (offset.cx || offset.cy) dc->DPtoLP(&offset);
    // An axis without a margin must start at exactly 0, whatever the conversion gave.
    if (!m_centreX) offset.cx = 0;
    if (!m_centreY) offset.cy = 0;
    const CPoint origin = dc->SetBrushOrg(0, 0);
    // Width and height are unzoomed logical units; scaling comes from the dc's mapping, so 100 is
    // passed and the single-call branch runs.
    DrawDibScaled(dc, m_picture->GetDib(), offset.cx, offset.cy, m_pictureWidth, m_pictureHeight,
                  100);
    dc->SetBrushOrg(origin);
    // The band drawn before this paint is gone from the screen.
    m_drawnBand.SetRectEmpty();
}

// Draws nothing without a dc, dib or header. The dc settings changed here are put back before
// returning, so the caller's later drawing is unaffected.
void DrawDibScaled(CDC* dc, const CDib* dib, int x, int y, int width, int height,
                   int viewZoomPercent) {
    if (!dc || !dib || !dib->GetHeader()) return;
    const COLORREF text = dc->SetTextColor(RGB(0, 0, 0));
    const COLORREF back = dc->SetBkColor(RGB(255, 255, 255));
    const int stretch = dc->SetStretchBltMode(COLORONCOLOR);
    const CPoint brush = dc->SetBrushOrg(0, 0);
    const CSize size = dib->GetSize();
    if (viewZoomPercent == 100)
        dc->StretchDIBits(x, y, width, height, 0, 0, size.cx, size.cy, dib->GetBits(),
                          dib->GetInfo(), DIB_RGB_COLORS, SRCCOPY);
    else
        TiledStretchDIBits(dc, x, y, width, height, 0, 0, size.cx, size.cy, dib->GetBits(),
                           dib->GetInfo(), DIB_RGB_COLORS, SRCCOPY);
    dc->SetBrushOrg(brush);
    dc->SetStretchBltMode(stretch);
    dc->SetBkColor(back);
    dc->SetTextColor(text);
}

BOOL CGraphViewCtrl::OnEraseBkgnd(CDC* dc) {
    if (!dc || !m_hWnd) return TRUE;
    RECT client;
    GetClientRect(&client);
    dc->DPtoLP(&client);
    dc->FillSolidRect(&client, RGB(0, 0, 0));
    // TRUE even when nothing was filled, which keeps the default erase from running.
    return TRUE;
}

// Sent synchronously with zero parameters, so the parent must query the view, and sees its fields
// as they stand at the call.
void CGraphViewCtrl::NotifyParent(UINT message) {
    if (HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr) ::SendMessage(parent, message, 0, 0);
}

// DrawFocusRect XORs, so drawing the same rectangle again removes it. m_drawnBand must therefore
// match what is on the screen.
void CGraphViewCtrl::XorBand(const CRect& clientRect) {
    if (clientRect.IsRectEmpty() || !m_hWnd) return;
    CClientDC dc(this);
    dc.DrawFocusRect(&clientRect);
}

void CGraphViewCtrl::EraseBand() {
    XorBand(m_drawnBand);
    m_drawnBand.SetRectEmpty();
}

void CGraphViewCtrl::OnLButtonDown(UINT, CPoint pt) {
    m_bFinished = FALSE;
    m_bTracking = TRUE;
    const CPoint p = ClientToPicture(pt.x, pt.y);
    // Set before the parent is told, so its handler already finds the new anchor.
    m_anchorX = m_endX = p.x;
    m_anchorY = m_endY = p.y;
    NotifyParent(WM_LBUTTONDOWN);
    if (::GetCapture() != m_hWnd) SetCapture();
    if (m_bRubberBand) {
        m_drawStart = m_drawEnd = p;
        m_drawnBand.SetRectEmpty();
    }
}

void CGraphViewCtrl::OnMouseMove(UINT flags, CPoint pt) {
    NotifyParent(WM_MOUSEMOVE);
    // Scrolling comes before the conversions below, since it changes which picture point lies
    // under the pointer.
    const BOOL erased = AutoScrollBand(flags, pt);
    if (!m_bRubberBand || !m_bTracking) return;
    RECT client;
    GetClientRect(&client);
    CPoint end = ClientToPicture(pt.x, pt.y);
    // The end stays where the user can see it.
    CPoint shown = PictureToClient(end.x, end.y);
    // Limits the end to the last visible pixel: with a client width of 200, x 230 becomes 199. The
    // inner max keeps the bounds in order for an empty client area.
    const CPoint kept(
        std::clamp<int>(shown.x, client.left, std::max(client.left, client.right - 1)),
        std::clamp<int>(shown.y, client.top, std::max(client.top, client.bottom - 1)));
    if (kept != shown) end = ClientToPicture(kept.x, kept.y);
    if (erased) m_drawnBand.SetRectEmpty();
    // The start is kept in picture pixels and converted anew, so it stays on its picture point
    // after a scroll.
    CRect band(PictureToClient(m_drawStart.x, m_drawStart.y), PictureToClient(end.x, end.y));
    band.NormalizeRect();
    band.IntersectRect(&band, &client);
    XorBand(m_drawnBand);
    XorBand(band);
    m_drawnBand = band;
    m_drawEnd = end;
}

void CGraphViewCtrl::OnLButtonUp(UINT, CPoint pt) {
    // The press cleared this flag, so finding it set means OnRButtonDown ended the drag; the end
    // then stays at the anchor.
    if (m_bFinished) {
        // A right click cancelled this drag.
        m_bFinished = FALSE;
    } else {
        m_bFinished = TRUE;
        const CPoint end = ClientToPicture(pt.x, pt.y);
        m_endX = end.x;
        m_endY = end.y;
    }
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Sent after the capture is released and while the end is still valid; without a rubber band,
    // or after a cancel, the end is reset just below.
    NotifyParent(WM_LBUTTONUP);
    if (m_bRubberBand && m_bTracking)
        EraseBand();
    else
        m_endX = m_endY = kNoBand;
    m_bTracking = FALSE;
}

void CGraphViewCtrl::OnRButtonDown(UINT, CPoint) {
    if (!m_bTracking || !m_bRubberBand) return;
    EraseBand();
    m_bTracking = FALSE;
    // Tells the coming OnLButtonUp to drop the band; the capture stays until then.
    m_bFinished = TRUE;
}

// Scrolls at most one line per axis when the pointer is outside the client area, and returns
// whether the band was erased.
BOOL CGraphViewCtrl::AutoScrollBand(UINT flags, POINT clientPoint) {
    if (!m_hWnd || !m_bTracking) return FALSE;
    RECT client;
    GetClientRect(&client);
    if (PtInRect(&client, clientPoint)) return FALSE;
    const CPoint pos = GetDeviceScrollPosition();
    BOOL erased = FALSE;
    bool scrolled = false;
    auto scroll = [&](int bar, UINT code, bool possible) {
        if (!possible) return;
        // The band must go before the first scroll moves its pixels, or a later XOR would miss
        // them.
        if (!erased) {
            EraseBand();
            erased = TRUE;
        }
        // The call stands left of the || so that the second axis still scrolls after the first
        // has.
        scrolled = ScrollLine(bar, code) || scrolled;
    };
    if (clientPoint.x < client.left)
        scroll(SB_HORZ, SB_LINEUP, pos.x > 0);
    else if (clientPoint.x >= client.right)
        scroll(SB_HORZ, SB_LINEDOWN, pos.x + client.right < m_totalDev.cx);
    if (clientPoint.y < client.top)
        scroll(SB_VERT, SB_LINEUP, pos.y > 0);
    else if (clientPoint.y >= client.bottom)
        scroll(SB_VERT, SB_LINEDOWN, pos.y + client.bottom < m_totalDev.cy);
    if (!scrolled) return erased;
    // Repaints now, so the caller draws the new band over finished pixels.
    UpdateWindow();
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const int button = (flags & MK_RBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    // Posting another move keeps the scroll going while the button is held and the mouse rests
    // outside; it ends once nothing scrolls.
    if (!PtInRect(&client, cursor) && ::GetKeyState(button) < 0)
        PostMessage(WM_MOUSEMOVE, flags,
                    MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
    return erased;
}

BOOL CGraphViewCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Inside a dialog the view does not activate itself, and its own drag
    // scrolling must not run under the band.
    if (message == WM_MOUSEACTIVATE) {
        *result = Default();
        return TRUE;
    }
    if (message == 0x0084 /* WM_NCHITTEST */)
        return CScrollView::OnWndMsg(message, wParam, lParam, result);
    return CVRNScrollView::OnWndMsg(message, wParam, lParam, result);
}
