#pragma once
// One picture at a zoom on a black ground, centred while it is smaller than
// the window, with a rubber band whose corners are kept in picture pixels.
// It lives inside a dialog: its owner makes it in place of a placeholder
// control and reads the band when the left button comes up.
#include "APP/views/VRNScrollView.h"

class CDib;
class CVRNBitmap;

class CGraphViewCtrl : public CVRNScrollView {
    DECLARE_DYNCREATE(CGraphViewCtrl)
public:
    // No rectangle: the band's end holds this in both coordinates.
    static constexpr int kNoBand = -10000;

    CGraphViewCtrl() = default;

    // Makes the view as a child with the placeholder's id and rectangle and
    // destroys the placeholder; FALSE when the dialog has no such control.
    BOOL CreateInPlaceOf(CWnd* dialog, int controlId);

    // The picture is borrowed; null forgets it and its size.
    void SetBitmap(const CVRNBitmap* picture);
    void SetZoom(int percent);
    int GetZoomSetting() const { return m_nZoom; }
    // The band in picture pixels, normalised and clipped to the picture;
    // empty when there is none.
    void GetSelRect(RECT* out) const;
    CRect GetSelRect() const {
        CRect r;
        GetSelRect(&r);
        return r;
    }

    CPoint ClientToPicture(int x, int y);
    CPoint PictureToClient(int x, int y);
    CPoint GetCentreOffset() const { return CPoint(m_centreX, m_centreY); }
    SIZE GetPictureSizeLometric() const { return SIZE{m_pictureWidth, m_pictureHeight}; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    // The view has no document to size it: every zoom change, the wheel's
    // included, rescales the picture's own total.
    void RecalcScrollSizes(BOOL redraw) override;

    // Read and cleared by the owner.
    BOOL m_bFinished = FALSE;
    BOOL m_bRubberBand = FALSE;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnRButtonDown(UINT flags, CPoint pt) override;
    void OnRButtonUp(UINT, CPoint) override {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Scrolls one line towards a point outside the client area; TRUE when
    // the drawn band was erased for it.
    BOOL AutoScrollBand(UINT flags, POINT client);
    void EraseBand();
    void XorBand(const CRect& clientRect);
    void NotifyParent(UINT message);
    // The margins that centre a picture smaller than the client area, for
    // the current zoom and size (not only at the last paint).
    void UpdateCentre(CDC* dc = nullptr);
    void SetScrollSizesLometric(SIZE total);
    static int ScreenDpi(int index);

    int m_centreX = 0;
    int m_centreY = 0;
    const CVRNBitmap* m_picture = nullptr;
    int m_anchorX = 0;
    int m_anchorY = 0;
    int m_endX = kNoBand;
    int m_endY = kNoBand;
    BOOL m_bTracking = FALSE;
    int m_nZoom = 100;
    CPoint m_drawStart;
    CPoint m_drawEnd;
    // The band as it is on the screen, in client pixels.
    CRect m_drawnBand;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};

// Draws a DIB into a rectangle of a prepared DC; tiles it unless the view
// shows it at 100 %.
void DrawDibScaled(CDC* dc, const CDib* dib, int x, int y, int width, int height,
                   int viewZoomPercent);
