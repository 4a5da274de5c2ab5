#include "APP/panes/GraphTrimDlg.h"

#include "platform/gdi/GdiObject.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/dialogs/DataExchange.h"

#include <algorithm>

// ---- CGraphViewCtrl -----------------------------------------------------------------------

void CGraphViewCtrl::SetBitmap(const CVRNBitmap* picture) {
    m_picture = picture;
    m_hasBand = m_finished = m_dragging = FALSE;
    if (m_hWnd) Invalidate();
}

CPoint CGraphViewCtrl::ToPicture(POINT client) const {
    return CPoint(static_cast<int>(int64_t{client.x} * 100 / m_zoom),
                  static_cast<int>(int64_t{client.y} * 100 / m_zoom));
}

CRect CGraphViewCtrl::GetSelRect() const {
    if (!m_hasBand || !m_picture) return CRect();
    CRect band(ToPicture(m_from), ToPicture(m_to));
    band.NormalizeRect();
    const CSize size = m_picture->GetSize();
    CRect clipped;
    const CRect whole(0, 0, size.cx, size.cy);
    clipped.IntersectRect(&band, &whole);
    return clipped.IsRectEmpty() ? CRect() : clipped;
}

void CGraphViewCtrl::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNSHADOW));
    const CDib* dib = m_picture ? m_picture->GetDib() : nullptr;
    if (!dib) return;
    const CSize size = m_picture->GetSize();
    const_cast<CDib*>(dib)->Draw(&dc, 0, 0, static_cast<int>(int64_t{size.cx} * m_zoom / 100),
                                 static_cast<int>(int64_t{size.cy} * m_zoom / 100));
    if (m_hasBand) {
        CRect band(m_from, m_to);
        band.NormalizeRect();
        CPen pen(PS_DOT, 1, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&pen);
        CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&band);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
}

void CGraphViewCtrl::OnLButtonDown(UINT, CPoint pt) {
    if (!m_bRubberBand) return;
    SetCapture();
    m_from = m_to = pt;
    m_dragging = m_hasBand = TRUE;
    m_finished = FALSE;
    Invalidate();
}

void CGraphViewCtrl::OnMouseMove(UINT, CPoint pt) {
    if (!m_dragging) return;
    m_to = pt;
    Invalidate();
}

void CGraphViewCtrl::OnLButtonUp(UINT, CPoint pt) {
    if (m_dragging) {
        m_to = pt;
        m_dragging = FALSE;
        m_finished = TRUE;
        if (::GetCapture() == m_hWnd) ReleaseCapture();
        Invalidate();
    }
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, WM_LBUTTONUP, 0, 0);
}

// ---- COMGraphTrimDlg ---------------------------------------------------------------------------

COMGraphTrimDlg::COMGraphTrimDlg(CWnd* parent) : CVRNDialog(IDD_GRAPH_TRIM, parent) {
    MapControl(CBN_SELCHANGE, IDC_TRIM_ZOOM, [this] {
        UpdateData(TRUE);
        ApplyZoom(m_zoomIndex);
    });
    MapCommand(IDC_TRIM_UNDO, [this] { OnTakeBack(); });
    MapMessage(WM_LBUTTONUP, [this](WPARAM, LPARAM) {
        OnViewButtonUp();
        return LRESULT{0};
    });
}

void COMGraphTrimDlg::SetPicture(const CVRNBitmap& picture) {
    m_picture.Copy(&picture, FALSE);
    m_original.Copy(&picture, FALSE);
    m_bCut = FALSE;
}

BOOL COMGraphTrimDlg::OnInitDialog() {
    CVRNDialog::OnInitDialog();
    if (!m_view.m_hWnd && ::GetDlgItem(m_hWnd, IDC_TRIM_VIEW)) {
        m_view.SubclassDlgItem(IDC_TRIM_VIEW, this);
        m_view.SetBitmap(&m_picture);
        m_view.m_bRubberBand = TRUE;
    }
    if (HWND combo = ::GetDlgItem(m_hWnd, IDC_TRIM_ZOOM)) {
        ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
        for (int percent : kZoomPercents) {
            const std::string text = std::to_string(percent) + "%";
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
    m_bCut = FALSE;
    m_shownZoomIndex = -1000;
    m_zoomIndex = 3;
    UpdateData(FALSE);
    ApplyZoom(m_zoomIndex);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TRIM_UNDO), FALSE);
    return TRUE;
}

void COMGraphTrimDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, IDC_TRIM_ZOOM, m_zoomIndex);
}

void COMGraphTrimDlg::ApplyZoom(int index) {
    if (!m_view.m_hWnd || index == m_shownZoomIndex) return;
    if (index < 0 || index >= static_cast<int>(std::size(kZoomPercents))) return;
    m_view.SetZoom(kZoomPercents[index]);
    m_view.SetBitmap(&m_picture);
    m_zoomIndex = m_shownZoomIndex = index;
}

BOOL COMGraphTrimDlg::CutTo(const CRect& pixels) {
    CRect part = pixels;
    part.NormalizeRect();
    const CSize size = m_picture.GetSize();
    const CRect whole(0, 0, size.cx, size.cy);
    part.IntersectRect(&part, &whole);
    if (part.IsRectEmpty()) return FALSE;
    CVRNBitmap cut;
    if (!cut.Create(part.Size())) return FALSE;
    BYTE rgb[4];
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            if (m_picture.GetPixel(rgb, part.left + x, part.top + y, FALSE))
                cut.SetPixel(rgb, x, y);
    m_picture.Copy(&cut, FALSE);
    m_shownZoomIndex = -1;
    ApplyZoom(m_zoomIndex);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TRIM_UNDO), TRUE);
    m_bCut = TRUE;
    return TRUE;
}

void COMGraphTrimDlg::OnViewButtonUp() {
    if (!m_view.m_hWnd || !m_view.IsBandFinished()) return;
    const CRect band = m_view.GetSelRect();
    m_view.ConsumeBand();
    // A click without a drag leaves an empty band: nothing to cut.
    if (!band.IsRectEmpty()) CutTo(band);
}

void COMGraphTrimDlg::OnTakeBack() {
    m_picture.Copy(&m_original, FALSE);
    m_shownZoomIndex = -1;
    ApplyZoom(m_zoomIndex);
    m_bCut = FALSE;
}
