/*
 * Maps a page in 0.1 mm units to the window and keeps zoom, scroll sizes and page position in
 * step. The zoom commands, the Ctrl wheel and the fits end in SetZoom, which stores the factors
 * and calls RecalcScrollSizes; that leads through SetScrollSizes to ComputeDeviceSizes, which
 * leaves the page's pixel size in m_totalDev. Painting takes its scale from MapDC and its origin
 * from PageOrigin, which reads m_totalDev, so the sizes must be recalculated after a change of
 * zoom or page size. Mouse messages outside the client feed AutoScroll while the view holds the
 * capture.
 */
#include "APP/views/VRNScrollView.h"

#include <algorithm>
#include <cstdlib>

#include "APP/views/DlgWinZoomNum.h"
#include "framework/AppHelp.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WinApi.h"

IMPLEMENT_DYNAMIC(CVRNScrollView, CScrollView)

namespace {
constexpr UINT WM_NCHITTEST = 0x0084;
}

// ---- prepared DCs --------------------------------------------------------------------

CPreparedDC::CPreparedDC(CView* view, CDC* given) : m_view(view), m_dc(given) {
    // A DC from the caller is neither prepared nor saved; m_own stays null, and the destructor
    // then leaves it alone.
    if (m_dc) return;
    m_dc = m_own = view->m_hWnd ? view->GetDC() : CDC::FromHandle(::GetDC(nullptr));
    if (!m_dc) return;
    // Saved before OnPrepareDC changes the mapping, so that the destructor can hand the DC back as
    // it was.
    m_saved = m_dc->SaveDC();
    view->OnPrepareDC(m_dc);
}

CPreparedDC::~CPreparedDC() {
    if (!m_own) return;
    m_own->RestoreDC(m_saved);
    // The way of release is chosen by m_hWnd again, so the view must not gain or lose its window
    // while this object lives.
    if (m_view->m_hWnd)
        m_view->ReleaseDC(m_own);
    else
        ::ReleaseDC(nullptr, m_own->m_hDC);
}

namespace {

// The default DC when the view has no window yet: a screen DC.
class ScratchDC {
public:
    // Unlike CPreparedDC this applies no mapping, and its users save and restore the DC's state
    // themselves.
    explicit ScratchDC(CWnd* wnd) : m_wnd(wnd) {
        m_dc = wnd->m_hWnd ? wnd->GetDC() : CDC::FromHandle(::GetDC(nullptr));
    }
    ~ScratchDC() {
        if (!m_dc) return;
        if (m_wnd->m_hWnd)
            m_wnd->ReleaseDC(m_dc);
        else
            ::ReleaseDC(nullptr, m_dc->m_hDC);
    }
    CDC* get() const { return m_dc; }

private:
    CWnd* m_wnd;
    CDC* m_dc = nullptr;
};

} // namespace

// ---- construction ----------------------------------------------------------------------

CVRNScrollView::CVRNScrollView() {
    // The ids from ID_ZOOM_500 to ID_ZOOM_25 must be consecutive and in the order of the table in
    // OnZoomCommand. Each handler captures its own copy of id.
    for (UINT id = ID_ZOOM_500; id <= ID_ZOOM_25; ++id) {
        MapCommand(id, [this, id] { OnZoomCommand(id); });
        MapUpdateUI(id, [this, id](CCmdUI* ui) { ui->SetCheck(m_zoomCommand == id ? 1 : 0); });
    }
    MapCommand(ID_ZOOM_IN, [this] {
        ZoomIn();
        Invalidate(TRUE);
    });
    MapCommand(ID_ZOOM_OUT, [this] {
        ZoomOut();
        Invalidate(TRUE);
    });
    // The limits 500 and 25 repeat those of ClampZoom, so a change there belongs here and in the
    // next line too.
    MapUpdateUI(ID_ZOOM_IN, [this](CCmdUI* ui) { ui->Enable(m_zoomPercent < 500); });
    MapUpdateUI(ID_ZOOM_OUT, [this](CCmdUI* ui) { ui->Enable(m_zoomPercent > 25); });
    MapCommand(ID_ZOOM_ANY, [this] { OnZoomAny(); });
    MapUpdateUI(ID_ZOOM_ANY,
                [this](CCmdUI* ui) { ui->SetCheck(m_zoomCommand == ID_ZOOM_ANY ? 1 : 0); });
    MapCommand(ID_ZOOM_WHOLE, [this] { OnZoomWholePage(); });
    MapUpdateUI(ID_ZOOM_WHOLE,
                [this](CCmdUI* ui) { ui->SetCheck(m_zoomCommand == ID_ZOOM_WHOLE ? 1 : 0); });
}

// ---- mapping -------------------------------------------------------------------------------

void CVRNScrollView::MapDC(CDC* dc) {
    if (!dc) return;
    // Metric first, then anisotropic, so that the metric extents stay.
    dc->SetMapMode(MM_LOMETRIC);
    dc->SetMapMode(MM_ANISOTROPIC);
    const CSize we = dc->GetWindowExt();
    const CSize ve = dc->GetViewportExt();
    // One positive extent for both axes makes units square and turns y downward, where plain
    // MM_LOMETRIC has y growing upward.
    const int m = std::min(we.cx, std::abs(we.cy));
    dc->SetWindowExt(m, m);
    int vx = ve.cx, vy = std::abs(ve.cy);
    if (!dc->IsPrinting()) {
        // The zoom scales the viewport side only. With window extents 5000 by 3000 and viewport
        // extents 1900 by -1140, m is 3000 and n is 1140 at 100 %, so a width of 2100 units
        // becomes 2100 * 1140 / 3000 = 798 pixels; at 50 % n is 570 and the width 399.
        vx = m_zoomDenX ? vx * m_zoomNumX / m_zoomDenX : vx;
        vy = m_zoomDenY ? vy * m_zoomNumY / m_zoomDenY : vy;
        // Integer division can give 0, and a zero extent is no usable scale.
        if (vx == 0) vx = 1;
        if (vy == 0) vy = 1;
    }
    // The smaller extent serves both axes, so different X and Y percentages still give an
    // undistorted page.
    const int n = std::min(vx, vy);
    dc->SetViewportExt(n, n);
}

void CVRNScrollView::OnPrepareDC(CDC* dc, void* info) {
    if (!dc) return;
    MapDC(dc);
    const POINT origin = dc->IsPrinting() ? POINT{0, 0} : PageOrigin();
    // The origin is in pixels, so it goes to the viewport and does not depend on the zoom set by
    // MapDC. A printed page starts at 0, 0 without scrolling or centring.
    dc->SetViewportOrg(origin.x, origin.y);
    CView::OnPrepareDC(dc, info);
}

// This and the five conversions below share one pattern: CPreparedDC supplies the mapping, and if
// no DC can be had the values come back unconverted.
CSize CVRNScrollView::DeviceToLogicalSize(SIZE size, CDC* dc) {
    CPreparedDC d(this, dc);
    if (d.get()) d->DPtoLP(&size);
    return CSize(size.cx, size.cy);
}

void CVRNScrollView::DeviceToLogicalRect(POINT* two, CDC* dc) {
    CPreparedDC d(this, dc);
    if (d.get()) d->DPtoLP(two, 2);
}

CPoint CVRNScrollView::DeviceToLogical(POINT pt, CDC* dc) {
    CPreparedDC d(this, dc);
    if (d.get()) d->DPtoLP(&pt);
    return CPoint(pt.x, pt.y);
}

CSize CVRNScrollView::LogicalToDeviceSize(SIZE size, CDC* dc) {
    CPreparedDC d(this, dc);
    if (d.get()) d->LPtoDP(&size);
    return CSize(size.cx, size.cy);
}

void CVRNScrollView::LogicalToDeviceRect(POINT* two, CDC* dc) {
    CPreparedDC d(this, dc);
    if (d.get()) d->LPtoDP(two, 2);
}

CPoint CVRNScrollView::LogicalToDevice(POINT pt, CDC* dc) {
    CPreparedDC d(this, dc);
    if (d.get()) d->LPtoDP(&pt);
    return CPoint(pt.x, pt.y);
}

CSize CVRNScrollView::MetricSize(SIZE device) {
    ScratchDC scratch(this);
    CDC* dc = scratch.get();
    if (!dc) return CSize(device.cx, device.cy);
    const int saved = dc->SaveDC();
    // The zoom is left out on purpose: the fits compare this size with the page size, and their
    // quotient is the percentage. MM_LOMETRIC gives negative heights, hence the absolute values.
    dc->SetMapMode(MM_LOMETRIC);
    dc->DPtoLP(&device);
    dc->RestoreDC(saved);
    return CSize(std::abs(device.cx), std::abs(device.cy));
}

// ---- scroll sizes --------------------------------------------------------------------------

void CVRNScrollView::ComputeDeviceSizes(SIZE page, SIZE line) {
    // A plain DC is used because CPreparedDC would go through OnPrepareDC and PageOrigin, which
    // read m_totalDev, the very value worked out here.
    ScratchDC scratch(this);
    CDC* dc = scratch.get();
    SIZE total{m_totalLog.cx, m_totalLog.cy};
    if (dc) {
        const int saved = dc->SaveDC();
        MapDC(dc);
        // With the origin at 0, converting the point (width, height) gives the size in pixels.
        dc->SetViewportOrg(0, 0);
        POINT pts[3] = {{total.cx, total.cy}, {page.cx, page.cy}, {line.cx, line.cy}};
        dc->LPtoDP(pts, 3);
        dc->RestoreDC(saved);
        total = SIZE{pts[0].x, std::abs(pts[0].y)};
        page = SIZE{pts[1].x, std::abs(pts[1].y)};
        line = SIZE{pts[2].x, std::abs(pts[2].y)};
    }
    m_totalDev = total;
    m_pageDev = page;
    m_lineDev = line;
    // A zero page step becomes a tenth of the total, and a zero line step then takes the page
    // step, so this order matters. A total of 800 with both at 0 gives 80 and 80.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy;
}

void CVRNScrollView::SetScrollSizes(int, int width, int height, SIZE page, SIZE line) {
    // The view always maps in 0.1 mm whatever the caller names.
    m_previousMapMode = m_nMapMode;
    m_nMapMode = MM_LOMETRIC;
    m_totalLog = SIZE{width, height};
    ComputeDeviceSizes(page, line);
    // Before the window exists only the sizes are stored. OnInitialUpdate recalculates them later
    // and sets the bars.
    if (m_hWnd) {
        UpdateBars();
        if (m_previousMapMode != m_nMapMode) Invalidate(TRUE);
    }
}

void CVRNScrollView::RecalcScrollSizes(BOOL redraw) {
    // Without a document the scroll sizes stay as they are, even when SetZoom has just stored new
    // factors.
    if (!GetDocument()) return;
    RECT client{0, 0, 0, 0};
    if (m_hWnd) GetClientRect(&client);
    // The client is measured in logical units at the current zoom, so the steps cover less of the
    // page as the zoom grows: a client 1000 units wide pages by 1000 and moves by 250 a line, and
    // at twice the zoom by about 500 and 125.
    CSize page = DeviceToLogicalSize(SIZE{client.right, client.bottom});
    page.cx = std::abs(page.cx);
    page.cy = std::abs(page.cy);
    const SIZE line{page.cx / 4, page.cy / 4};
    SetScrollSizes(1, m_pageWidth, m_pageHeight, page, line);
    if (redraw && m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CVRNScrollView::UpdateBars() {
    // Showing or hiding a bar resizes the client, and OnSize calls this method again. The flag
    // ends that recursion.
    if (m_inBarUpdate || !m_hWnd) return;
    m_inBarUpdate = true;
    CScrollView::UpdateBars();
    m_inBarUpdate = false;
}

void CVRNScrollView::ScrollToDevicePosition(int x, int y) {
    ScrollToPosition(POINT{std::max(x, 0), std::max(y, 0)});
}

// ---- zoom -------------------------------------------------------------------------------

void CVRNScrollView::ClampZoom(int& percent) {
    percent = std::clamp(percent, 25, 500);
}

void CVRNScrollView::SetZoom(int percentX, int percentY) {
    // The hook runs while the old factors are still in place, so an override can still convert
    // with the old scale.
    OnBeforeZoomChange();
    ClampZoom(percentX);
    ClampZoom(percentY);
    m_zoomNumX = percentX;
    m_zoomNumY = percentY;
    m_zoomDenX = m_zoomDenY = 100;
    // Only the X percentage is kept as the zoom that GetZoom, the menu states and the next step
    // read. m_zoomCommand is left to the callers.
    m_zoomPercent = percentX;
    RecalcScrollSizes(FALSE);
    UpdateCaption();
}

void CVRNScrollView::RestoreZoom(int percent, UINT command) {
    m_zoomCommand = command;
    SetZoom(percent, percent);
}

void CVRNScrollView::ZoomIn() {
    // Set before SetZoom, because a bar that appears there resizes the view, and OnSize would fit
    // the page again if whole-page mode were still on.
    m_zoomCommand = ID_ZOOM_ANY;
    // Goes to the next multiple of 25 above: 100 gives 125, and 110 gives 135 / 25 = 5, so 125 as
    // well. 500 gives 525, which is clamped back.
    int percent = ((m_zoomPercent + 25) / 25) * 25;
    ClampZoom(percent);
    SetZoom(percent, percent);
}

void CVRNScrollView::ZoomOut() {
    m_zoomCommand = ID_ZOOM_ANY;
    // Goes to the next multiple of 25 below. The 1 taken off makes an exact multiple move too: 100
    // gives 99 / 25 = 3, so 75, while 110 gives 100. 25 gives 0, which is clamped back.
    int percent = ((m_zoomPercent - 1) / 25) * 25;
    ClampZoom(percent);
    SetZoom(percent, percent);
}

void CVRNScrollView::OnZoomCommand(UINT id) {
    static const int kPercents[] = {500, 200, 100, 75, 50, 25};
    // The id's distance from ID_ZOOM_500 is the index, with no range check, so only the six mapped
    // ids may come here.
    const int v = kPercents[id - ID_ZOOM_500];
    m_zoomCommand = id;
    SetZoom(v, v);
    Invalidate(TRUE);
}

void CVRNScrollView::OnZoomAny() {
    CDlgWinZoomNum dlg(this);
    dlg.m_percent = m_zoomPercent;
    // Cancelling, or a value of 0 or less, keeps the zoom. A value beyond the limits is clamped in
    // SetZoom.
    if (dlg.DoModal() == IDOK && dlg.m_percent > 0) {
        m_zoomCommand = ID_ZOOM_ANY;
        SetZoom(dlg.m_percent, dlg.m_percent);
    }
    Invalidate(TRUE);
}

void CVRNScrollView::OnZoomWholePage() {
    if (m_zoomCommand == ID_ZOOM_WHOLE) {
        // A second choice leaves whole-page mode and keeps the fitted scale.
        SetZoom(m_zoomPercent, m_zoomPercent);
        m_zoomCommand = ID_ZOOM_ANY;
        Invalidate(TRUE);
        return;
    }
    m_zoomCommand = ID_ZOOM_WHOLE;
    RECT client{0, 0, 0, 0};
    if (m_hWnd) GetClientRect(&client);
    const CSize c = MetricSize(SIZE{client.right, client.bottom});
    const CSize margin = MetricSize(SIZE{5, 5});
    int percent;
    // A page without a size would mean a division by zero, so the current zoom stays.
    if (m_pageWidth <= 0 || m_pageHeight <= 0) {
        percent = m_zoomPercent;
    } else if (c.cx * 100 / m_pageWidth < c.cy * 100 / m_pageHeight) {
        // The side with the smaller ratio limits the scale. For a page of 2100 by 2970 and a
        // client of 1050 by 2000 the ratios are 50 and 67, so the width decides; with a margin of
        // 13 units the result is 103700 / 2100 = 49.
        percent = (c.cx - margin.cx) * 100 / m_pageWidth;
    } else {
        percent = (c.cy - margin.cx) * 100 / m_pageHeight;
    }
    ClampZoom(percent);
    SetZoom(percent, percent);
    Invalidate(TRUE);
}

void CVRNScrollView::ZoomToFit(BOOL subtractBars) {
    const int bx = subtractBars ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int by = subtractBars ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    RECT client{0, 0, 0, 0};
    if (m_hWnd) GetClientRect(&client);
    const CSize bars = MetricSize(SIZE{bx, by});
    // Leaves the zoom unchanged when there is no page size to divide by.
    if (m_pageWidth <= 0 || m_pageHeight <= 0) return;
    auto fit = [&](const RECT& area) {
        const CSize c = MetricSize(SIZE{area.right - area.left, area.bottom - area.top});
        int extent, page;
        if (c.cx * 100 / m_pageWidth < c.cy * 100 / m_pageHeight) {
            extent = c.cx;
            page = m_pageWidth;
        } else {
            extent = c.cy;
            page = m_pageHeight;
        }
        // Half the page size taken off before the division lowers the scale by half a percent. An
        // extent of 1050, bars of 40 and a page of 2100 give 99950 / 2100 = 47, where the plain
        // quotient would be 48.
        return ((extent - bars.cx) * 100 - page / 2) / page;
    };
    int percent = fit(client);
    // Beside a floating palette the page shrinks to a band it leaves clear,
    // unless that costs it more than a third of its size.
    if (const RECT& clear = m_keepClear; !IsRectEmpty(&clear)) {
        const RECT bands[] = {{client.left, client.top, client.right, clear.top},
                              {client.left, clear.bottom, client.right, client.bottom},
                              {clear.right, client.top, client.right, client.bottom},
                              {client.left, client.top, clear.left, client.bottom}};
        // Bands without area are skipped, so 0 means that the covered part leaves no band free.
        int best = 0;
        for (const RECT& band : bands)
            if (band.right > band.left && band.bottom > band.top) best = std::max(best, fit(band));
        // With a full fit of 60, a best band of 45 is taken, since 135 >= 120, while one of 35 is
        // not, since 105 < 120, and the page stays at 60 behind the palette.
        if (best * 3 >= percent * 2) percent = std::min(percent, best);
    }
    ClampZoom(percent);
    SetZoom(percent, percent);
    // Taken after clamping, so that SetKeepClear can tell by comparison whether the user has
    // changed the zoom since.
    m_fittedPercent = m_zoomPercent;
}

// ---- messages ---------------------------------------------------------------------------

void CVRNScrollView::OnInitialUpdate() {
    // Any other command, such as one put back by RestoreZoom, keeps its percentage. The
    // recalculation below covers that case, where no fit has set the sizes.
    if (m_zoomCommand == 0 || m_zoomCommand == ID_ZOOM_WHOLE) ZoomToFit(TRUE);
    RecalcScrollSizes(FALSE);
    CScrollView::OnInitialUpdate();
}

void CVRNScrollView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    // The high word of the hint selects the action: 0x00020000 gives 2 and refreshes only the
    // caption, and 7 asks for nothing.
    switch (HIWORD(static_cast<DWORD>(hint))) {
    case 2:
        UpdateCaption();
        return;
    case 7:
        return;
    default:
        CScrollView::OnUpdate(sender, hint, hintObject);
    }
}

void CVRNScrollView::OnSize(UINT type, int cx, int cy) {
    if (m_zoomCommand == ID_ZOOM_WHOLE) ZoomToFit(TRUE);
    CView::OnSize(type, cx, cy);
    UpdateBars();
}

POINT CVRNScrollView::PageOrigin() const {
    const CPoint pos = m_hWnd ? GetDeviceScrollPosition() : CPoint(0, 0);
    // Scrolling moves the page the other way: a position of 120 pixels puts its left edge at -120.
    POINT origin{-pos.x, -pos.y};
    if (m_bCenter && m_hWnd) {
        RECT client;
        GetClientRect(&client);
        const POINT centred = CentredOrigin(client);
        // Each axis is decided on its own, so a page taller than the client but narrower is
        // centred across and still scrolls up and down.
        if (m_totalDev.cx < client.right) origin.x = centred.x;
        if (m_totalDev.cy < client.bottom) origin.y = centred.y;
    }
    return origin;
}

RECT CVRNScrollView::GetPageRect() const {
    const POINT origin = PageOrigin();
    return RECT{origin.x, origin.y, origin.x + m_totalDev.cx, origin.y + m_totalDev.cy};
}

void CVRNScrollView::SetKeepClear(const RECT& client) {
    // An unchanged area ends here, which spares the fit and the repaint below.
    if (EqualRect(&client, &m_keepClear)) return;
    m_keepClear = client;
    // A page still at the scale it was fitted to is fitted again.
    const bool fitted = m_zoomCommand == ID_ZOOM_WHOLE ||
                        (m_fittedPercent != 0 && m_zoomPercent == m_fittedPercent);
    if (fitted && m_hWnd) {
        ZoomToFit(TRUE);
        RecalcScrollSizes(FALSE);
    }
    if (m_hWnd && m_bCenter) Invalidate(TRUE);
}

POINT CVRNScrollView::CentredOrigin(const RECT& client) const {
    // The band of the client the page is centred in: above, below, right or
    // left of the covered part, the first the page fits; else the client.
    RECT band = client;
    const RECT& clear = m_keepClear;
    if (!IsRectEmpty(&clear)) {
        if (m_totalDev.cy <= clear.top - client.top)
            band.bottom = clear.top;
        else if (m_totalDev.cy <= client.bottom - clear.bottom)
            band.top = clear.bottom;
        else if (m_totalDev.cx <= client.right - clear.right)
            band.left = clear.right;
        else if (m_totalDev.cx <= clear.left - client.left)
            band.right = clear.left;
    }
    // For a client of 1000 by 800 covered from y = 600 down, a page of 400 by 500 fits above,
    // since 500 <= 600. The band is then 1000 by 600, and the origin is (300, 50).
    return POINT{band.left - client.left + (band.right - band.left - m_totalDev.cx) / 2,
                 band.top - client.top + (band.bottom - band.top - m_totalDev.cy) / 2};
}

BOOL CVRNScrollView::OnEraseBkgnd(CDC* dc) {
    if (!m_bCenter) CScrollView::OnEraseBkgnd(dc);
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    FillOutsideRect(dc, &face);
    return TRUE;
}

void CVRNScrollView::FillOutsideRect(CDC* dc, CBrush* brush) {
    if (!dc || !m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    if (!m_bCenter) {
        // Right of and below the page, at the scroll position.
        const CPoint pos = GetDeviceScrollPosition();
        // A page 800 pixels wide scrolled by 120 ends at 680, so a client of 1000 has a strip from
        // 680 to 1000. If the page reaches past the client, left exceeds right and the strip is
        // skipped.
        RECT right{m_totalDev.cx - pos.x, client.top, client.right, client.bottom};
        RECT below{client.left, m_totalDev.cy - pos.y, client.right, client.bottom};
        dc->DPtoLP(&right);
        dc->DPtoLP(&below);
        if (right.left < right.right) dc->FillRect(&right, brush);
        if (below.top < below.bottom) dc->FillRect(&below, brush);
        return;
    }
    CRect page;
    const POINT centred = CentredOrigin(client);
    page.left = client.left + centred.x;
    page.top = client.top + centred.y;
    page.right = page.left + m_totalDev.cx;
    page.bottom = page.top + m_totalDev.cy;
    CRect all(client);
    // The rectangles are worked out in pixels but filled in logical units, so they are converted
    // with whatever mapping the DC carries.
    dc->DPtoLP(&page);
    dc->DPtoLP(&all);
    if (dc->IsPrinting()) return;
    dc->FillSolidRect(&page, RGB(255, 255, 255));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The strips do not overlap: the upper and lower ones take the full width, the side ones only
    // the height of the page.
    const RECT strips[] = {
        {all.left, all.top, all.right, page.top},
        {all.left, page.bottom, all.right, all.bottom},
        {all.left, page.top, page.left, page.bottom},
        {page.right, page.top, all.right, page.bottom},
    };
    for (const RECT& r : strips)
        if (r.left < r.right && r.top < r.bottom) dc->FillSolidRect(&r, face);
}

void CVRNScrollView::OnLButtonDown(UINT flags, CPoint pt) {
    // The capture keeps mouse moves coming when the pointer leaves the client, and AutoScroll does
    // nothing without it.
    if (::GetCapture() != m_hWnd) SetCapture();
    CScrollView::OnLButtonDown(flags, pt);
}

void CVRNScrollView::OnLButtonUp(UINT flags, CPoint pt) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CScrollView::OnLButtonUp(flags, pt);
}

void CVRNScrollView::OnMouseMove(UINT flags, CPoint pt) {
    AutoScroll(flags, pt);
    CScrollView::OnMouseMove(flags, pt);
}

BOOL CVRNScrollView::ScrollLine(int bar, UINT code) {
    // The position is compared before and after because the scroll handlers report nothing back;
    // at the end of the range both are equal and the result is FALSE.
    const CPoint before = GetDeviceScrollPosition();
    if (bar == SB_HORZ)
        OnHScroll(code, 0, nullptr);
    else
        OnVScroll(code, 0, nullptr);
    const CPoint after = GetDeviceScrollPosition();
    return before != after;
}

void CVRNScrollView::AutoScroll(UINT flags, POINT clientPoint) {
    if (!m_hWnd || ::GetCapture() != m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    if (PtInRect(&client, clientPoint)) return;
    bool scrolled = false;
    auto twice = [&](int bar, UINT code) {
        if (ScrollLine(bar, code)) {
            ScrollLine(bar, code);
            return true;
        }
        return false;
    };
    if (clientPoint.x < client.left)
        scrolled = twice(SB_HORZ, SB_LINEUP);
    else if (clientPoint.x >= client.right)
        scrolled = twice(SB_HORZ, SB_LINEDOWN);
    if (clientPoint.y < client.top)
        scrolled = twice(SB_VERT, SB_LINEUP);
    else if (clientPoint.y >= client.bottom)
        scrolled = twice(SB_VERT, SB_LINEDOWN);
    if (!scrolled) return;
    // Paints at once, so that the scrolled page shows before the next posted move scrolls it
    // again.
    UpdateWindow();
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const int button = (flags & MK_RBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    // A still mouse sends no moves, so one is posted while the button is down and the pointer
    // outside. It comes back through OnMouseMove, and the loop ends when either condition fails.
    // The cursor is read afresh because it may have moved meanwhile.
    if (!PtInRect(&client, cursor) && ::GetKeyState(button) < 0)
        PostMessage(WM_MOUSEMOVE, flags,
                    MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
}

BOOL CVRNScrollView::OnMouseWheel(UINT flags, short delta, CPoint) {
    const bool ctrl = (flags & MK_CONTROL) || ::GetKeyState(VK_CONTROL) < 0;
    if (!ctrl) {
        // The class library's wheel scrolling: three lines per notch.
        const int notches = delta / 120;
        // A delta of 120 is one notch and scrolls three lines up; -240 scrolls six lines down.
        const UINT code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
        for (int i = 0; i < std::abs(notches) * 3; ++i)
            ScrollLine(SB_VERT, code);
        return TRUE;
    }
    // With Ctrl one message is one zoom step, however large the delta.
    if (delta > 0)
        ZoomIn();
    else if (delta < 0)
        ZoomOut();
    else
        return TRUE;
    Invalidate(TRUE);
    return TRUE;
}

void CVRNScrollView::OnKeyDown(UINT, UINT, UINT) {
    // The hooks had the key in the pre-translation already.
    Default();
}

void CVRNScrollView::OnKeyDownHook(UINT, UINT, UINT) {}
void CVRNScrollView::OnKeyUpHook(UINT, UINT, UINT) {}

BOOL CVRNScrollView::PreTranslateMessage(MSG* msg) {
    // Keys for child windows count too, so the hooks run even when a child has the focus. They
    // return nothing and cannot stop the message, which goes on to the base class.
    if (msg && m_hWnd && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        const UINT repeat = LOWORD(static_cast<DWORD>(msg->lParam));
        const UINT flags = HIWORD(static_cast<DWORD>(msg->lParam));
        if (msg->message == WM_KEYDOWN)
            OnKeyDownHook(static_cast<UINT>(msg->wParam), repeat, flags);
        else
            OnKeyUpHook(static_cast<UINT>(msg->wParam), repeat, flags);
    }
    return CScrollView::PreTranslateMessage(msg);
}

BOOL CVRNScrollView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Context help: the view's own topic, and the hit test's fixed answer.
    if (message == WM_HELPHITTEST) {
        *result = 0x20064;
        return TRUE;
    }
    if (message == WM_COMMANDHELP) {
        DWORD_PTR topic = static_cast<DWORD_PTR>(lParam);
        // Without a topic the control id makes one: an id of 0x64 gives 0x20064.
        if (topic == 0 && m_hWnd) topic = 0x20000 + static_cast<DWORD_PTR>(GetDlgCtrlID());
        AppWinHelp(topic, HELP_CONTEXT);
        *result = TRUE;
        return TRUE;
    }
    if (message == WM_NCHITTEST && m_hWnd && ::GetCapture() == m_hWnd) {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A hit test carries screen coordinates, while AutoScroll compares with the client. The
        // message then still goes to the base class for its answer.
        ScreenToClient(&pt);
        AutoScroll(0, pt);
    }
    return CScrollView::OnWndMsg(message, wParam, lParam, result);
}
