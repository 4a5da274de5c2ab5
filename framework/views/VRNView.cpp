/*
 * Maps a page of m_extent logical units onto the screen or a printer, and converts points and
 * sizes between the two systems. OnPrepareDC goes through PrepareMapping, which picks the printer
 * mapping or fits the page into the client, or into a band of it beside the area set by
 * SetKeepClear. The conversions prepare a client DC through the same OnPrepareDC, so their results
 * agree with what painting shows.
 */
#include "framework/views/VRNView.h"

#include <algorithm>

#include "platform/gdi/DC.h"
#include "platform/ui/docview/FrameWnd.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CVRNView, CView)

BOOL CVRNView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_MOUSEACTIVATE) return CView::OnWndMsg(message, wParam, lParam, result);
    *result = MA_ACTIVATE;
    if (CFrameWnd* frame = GetParentFrame(this)) {
        HWND focus = ::GetFocus();
        const bool focusInside = focus == m_hWnd || (focus && ::IsChild(m_hWnd, focus));
        // The frame already counts this view as active, so setting it again would change nothing;
        // the view is activated directly to bring the focus back.
        if (frame->GetActiveView() == this && !focusInside)
            OnActivateView(TRUE, this, this);
        else if (frame->GetActiveView() != this)
            frame->SetActiveView(this);
    }
    return TRUE;
}

void CVRNView::OnPrepareDC(CDC* dc, void* info) {
    PrepareMapping(dc);
    CView::OnPrepareDC(dc, info);
}

void CVRNView::PrepareMapping(CDC* dc) {
    if (!dc) return;
    if (dc->IsPrinting()) {
        SetPrinterMapping(dc);
        return;
    }
    RECT client{0, 0, 0, 0};
    if (m_hWnd) GetClientRect(&client);
    RECT area = client;
    if (const RECT& clear = m_keepClear;
        !IsRectEmpty(&clear) && m_extent.cx > 0 && m_extent.cy > 0) {
        // The scale a band gives the page inside the 8-pixel margins.
        auto scale = [this](const RECT& r) {
            // A band with no room inside the margins scores 0, so it loses to any band that can
            // show the page.
            const double w = double(r.right - r.left - 16), h = double(r.bottom - r.top - 16);
            return w <= 0 || h <= 0 ? 0.0 : std::min(w / m_extent.cx, h / m_extent.cy);
        };
        // The bands above, below, right and left of the covered part, each running the full length
        // of the client; on a tie the earlier one wins.
        const RECT bands[] = {{client.left, client.top, client.right, clear.top},
                              {client.left, clear.bottom, client.right, client.bottom},
                              {clear.right, client.top, client.right, client.bottom},
                              {client.left, client.top, clear.left, client.bottom}};
        const RECT* best = nullptr;
        for (const RECT& band : bands)
            if (!best || scale(band) > scale(*best)) best = &band;
        // For an extent of 2100 x 2970 in a 1016 x 1016 client, a 300-pixel square covered at the
        // top right leaves a left band with scale 700 / 2100 = 0.333. The whole client gives 1000
        // / 2970 = 0.337, so the band is taken.
        if (best && scale(*best) * 3 >= scale(client) * 2) area = *best;
    }
    SetIsotropicMapping(dc, m_extent.cx, m_extent.cy, area);
}

void CVRNView::SetKeepClear(const RECT& client) {
    if (EqualRect(&client, &m_keepClear)) return;
    m_keepClear = client;
    if (m_hWnd) Invalidate(TRUE);
}

RECT CVRNView::GetPageRect() {
    POINT corners[2] = {{0, 0}, {m_extent.cx, m_extent.cy}};
    LogicalToDevice(corners);
    RECT r{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // SetIsotropicMapping can be overridden, and a mapping may run an axis the other way; sorting
    // keeps the rectangle normalized.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

void CVRNView::SetPrinterMapping(CDC* dc) {
    const int horzSize = dc->GetDeviceCaps(HORZSIZE), vertSize = dc->GetDeviceCaps(VERTSIZE);
    const int horzRes = dc->GetDeviceCaps(HORZRES), vertRes = dc->GetDeviceCaps(VERTRES);
    const int offX = dc->GetDeviceCaps(PHYSICALOFFSETX), offY = dc->GetDeviceCaps(PHYSICALOFFSETY);
    dc->SetMapMode(MM_ISOTROPIC);
    // Pixels to 0.1 mm: an offset of 100 pixels on a width of 2000 pixels and 200 mm gives 100 *
    // 200 * 10 / 2000 = 100, that is 10 mm.
    auto scaled = [](int offset, int size, int res) {
        return res ? static_cast<int>(std::lround(double(offset) * size * 10 / res)) : 0;
    };
    dc->SetWindowOrg(scaled(offX, horzSize, horzRes), scaled(offY, vertSize, vertRes));
    dc->SetWindowExt(horzSize * 10, vertSize * 10);
    dc->SetViewportExt(horzRes, vertRes);
    dc->SetViewportOrg(0, 0);
}

void CVRNView::SetIsotropicMapping(CDC* dc, int width, int height, const RECT& client) {
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowOrg(0, 0);
    // In MM_ISOTROPIC the window extent has to be set before the viewport extent, because GDI
    // shrinks the latter to fit the former.
    dc->SetWindowExt(width, height);
    dc->SetViewportOrg(client.left + 8, client.top + 8);
    dc->SetViewportExt(client.right - client.left - 16, client.bottom - client.top - 16);
    // The isotropic extent is the smaller fit: centred in what is left over.
    const CSize e = dc->GetViewportExt();
    // With 2100 x 2970 in a 1016 x 1016 client the extent shrinks to about 707 x 1000, so the left
    // edge lands at 8 + 293 / 2 = 154 and the top at 8.
    dc->SetViewportOrg(client.left + 8 + (client.right - client.left - 16 - e.cx) / 2,
                       client.top + 8 + (client.bottom - client.top - 16 - e.cy) / 2);
}

namespace {
// A client DC of the view prepared as for painting, released at scope end.
class PreparedClientDC {
public:
    // A DC handed in is used with the mapping it already has; only one obtained here is prepared,
    // and only that one is released.
    PreparedClientDC(CVRNView* view, CDC* given) : m_view(view), m_dc(given) {
        if (!m_dc) {
            m_dc = m_own = view->GetDC();
            if (m_dc) view->OnPrepareDC(m_dc);
        }
    }
    ~PreparedClientDC() {
        if (m_own) m_view->ReleaseDC(m_own);
    }
    CDC* get() const { return m_dc; }

private:
    CVRNView* m_view;
    CDC* m_dc;
    CDC* m_own = nullptr;
};
} // namespace

CPoint CVRNView::DeviceToLogical(POINT pt, CDC* dc) {
    PreparedClientDC d(this, dc);
    if (d.get()) d.get()->DPtoLP(&pt);
    return CPoint(pt.x, pt.y);
}

void CVRNView::LogicalToDevice(POINT* pts, CDC* dc) {
    PreparedClientDC d(this, dc);
    if (d.get()) d.get()->LPtoDP(pts, 2);
}

CSize CVRNView::DeviceToLogicalSize(SIZE size, CDC* dc) {
    PreparedClientDC d(this, dc);
    if (d.get()) d.get()->DPtoLP(&size);
    return CSize(size.cx, size.cy);
}
