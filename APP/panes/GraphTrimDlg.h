#pragma once
// Picture trimming: the picture shown at a chosen zoom, a band dragged over
// it, and the picture cut to the band; cuts may follow one another and are
// taken back together to the picture as it was handed in.
#include "framework/dialogs/VRNDialog.h"
#include "objects/pictures/VRNBitmap.h"

constexpr UINT IDD_GRAPH_TRIM = 310;
constexpr int IDC_TRIM_VIEW = 1595;
constexpr int IDC_TRIM_ZOOM = 1610;
constexpr int IDC_TRIM_UNDO = 1525;

// The picture at a zoom with a rubber band over it. Each left-button
// release goes on to the parent as WM_LBUTTONUP with both parameters 0.
class CGraphViewCtrl : public CWnd {
public:
    void SetZoom(int percent) { m_zoom = percent < 10 ? 10 : percent > 500 ? 500 : percent; }
    int GetZoom() const { return m_zoom; }
    // The picture is borrowed; showing it again drops any band.
    void SetBitmap(const CVRNBitmap* picture);
    // The band in picture pixels, normalised and clipped to the picture;
    // empty when there is none.
    CRect GetSelRect() const;
    BOOL IsBandFinished() const { return m_finished; }
    void ConsumeBand() { m_finished = FALSE; }
    BOOL m_bRubberBand = FALSE;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    CPoint ToPicture(POINT client) const;

    const CVRNBitmap* m_picture = nullptr;
    int m_zoom = 100;
    CPoint m_from, m_to;
    BOOL m_dragging = FALSE;
    BOOL m_finished = FALSE;
    BOOL m_hasBand = FALSE;
};

class COMGraphTrimDlg : public CVRNDialog {
public:
    explicit COMGraphTrimDlg(CWnd* parent = nullptr);

    void SetPicture(const CVRNBitmap& picture);
    const CVRNBitmap& GetPicture() const { return m_picture; }
    // Cuts the shown picture to a rectangle in its pixels; FALSE (and no
    // change) for an empty one.
    BOOL CutTo(const CRect& pixels);
    void ApplyZoom(int index);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CVRNBitmap m_picture;
    CVRNBitmap m_original;
    int m_zoomIndex = 3;
    int m_shownZoomIndex = -1000;
    BOOL m_bCut = FALSE;
    CGraphViewCtrl m_view;

    static constexpr int kZoomPercents[] = {500, 200, 150, 100, 75, 50, 25};

protected:
    void OnViewButtonUp();
    void OnTakeBack();
};
