/*
 * Lets the user trim a picture by dragging a band over it at a chosen zoom. SetPicture fills both
 * a working copy and an original before the dialog runs, and OnInitDialog then puts the view in
 * place and shows the working copy. A released mouse button leads through OnViewButtonUp to CutTo,
 * which replaces the working copy. OnTakeBack restores it from the original, so one step takes
 * back all cuts.
 */
#include "APP/panes/GraphTrimDlg.h"

#include "platform/ui/dialogs/DataExchange.h"

#include <algorithm>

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
    if (!m_view.m_hWnd && m_view.CreateInPlaceOf(this, IDC_TRIM_VIEW)) {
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
    // No valid index equals -1000, so the ApplyZoom below gets past its same-index test and loads
    // the view. Index 3 of kZoomPercents is 100 %.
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
    // A band that reaches past the picture is clipped: 80 to 120 across a picture 100 pixels wide
    // becomes 80 to 100. One that lies wholly outside comes out empty and is refused.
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
    // The zoom index is the same as before, but the view must take the new bitmap; -1 makes
    // ApplyZoom run instead of returning early.
    m_shownZoomIndex = -1;
    ApplyZoom(m_zoomIndex);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TRIM_UNDO), TRUE);
    m_bCut = TRUE;
    return TRUE;
}

void COMGraphTrimDlg::OnViewButtonUp() {
    if (!m_view.m_hWnd || !m_view.m_bFinished) return;
    const CRect band = m_view.GetSelRect();
    // Cleared here so that a later button release without a new band does not cut again with the
    // old one.
    m_view.m_bFinished = FALSE;
    // A click without a drag leaves an empty band: nothing to cut.
    if (!band.IsRectEmpty()) CutTo(band);
}

void COMGraphTrimDlg::OnTakeBack() {
    m_picture.Copy(&m_original, FALSE);
    m_shownZoomIndex = -1;
    ApplyZoom(m_zoomIndex);
    m_bCut = FALSE;
}
