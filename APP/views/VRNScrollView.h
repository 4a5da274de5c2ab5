#pragma once
// The scrolling view base of every view that shows a page of the label
// model: logical units are 0.1 mm with y growing downward, both axes scaled
// alike, and a zoom of 25-500 % scales the page. It owns the zoom commands
// and their check marks, the wheel zoom, the whole-page fit, scrolling while
// the mouse is captured, the surround of the page, and the key hooks its
// subclasses fill.
#include "platform/gdi/DC.h"
#include "platform/ui/docview/View.h"
#include "resources/lumora/LumoraIds.h"

class CBrush;

class CVRNScrollView : public CScrollView {
    DECLARE_DYNAMIC(CVRNScrollView)
public:
    CVRNScrollView();

    // ---- the operations the subclasses refine ----
    virtual void ClampZoom(int& percent);
    virtual void ZoomToFit(BOOL subtractBars);
    // Conversions; with a DC its attribute state is used as the caller
    // prepared it, without one a client DC prepared for painting.
    virtual CSize DeviceToLogicalSize(SIZE size, CDC* dc = nullptr);
    virtual void DeviceToLogicalRect(POINT* twoPoints, CDC* dc = nullptr);
    virtual CPoint DeviceToLogical(POINT pt, CDC* dc = nullptr);
    virtual CSize LogicalToDeviceSize(SIZE size, CDC* dc = nullptr);
    virtual void LogicalToDeviceRect(POINT* twoPoints, CDC* dc = nullptr);
    virtual CPoint LogicalToDevice(POINT pt, CDC* dc = nullptr);
    virtual void UpdateCaption() {}
    virtual void UpdateBars();
    virtual void ScrollToDevicePosition(int x, int y);
    virtual void SetScrollSizes(int mapMode, int width, int height, SIZE page, SIZE line);
    virtual void RecalcScrollSizes(BOOL redraw);
    virtual void FillOutsideRect(CDC* dc, CBrush* brush);
    virtual void OnBeforeZoomChange() {}
    virtual void OnKeyDownHook(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUpHook(UINT key, UINT repeat, UINT flags);

    // ---- zoom ----
    void SetZoom(int percentX, int percentY);
    void ZoomIn();
    void ZoomOut();
    int GetZoom() const { return m_zoomPercent; }
    UINT GetZoomCommand() const { return m_zoomCommand; }
    void SetZoomCommand(UINT command) { m_zoomCommand = command; }
    // The frame's remembered zoom of this kind of view, put back before the
    // initial update.
    void RestoreZoom(int percent, UINT command);
    SIZE GetPageSize() const { return SIZE{m_pageWidth, m_pageHeight}; }
    void SetPageSize(int width, int height) {
        m_pageWidth = width;
        m_pageHeight = height;
    }
    BOOL IsCentred() const { return m_bCenter; }
    // A part of the client that a window floating over the view covers (the
    // frame's sheet palette): a centred page that fits beside or above it is
    // centred there instead. Empty: the whole client.
    void SetKeepClear(const RECT& client);
    const RECT& GetKeepClear() const { return m_keepClear; }
    // Where the page shows in the client, at the scroll position.
    RECT GetPageRect() const;

    // The view's mapping on a DC: 0.1 mm isotropic, y down, zoomed unless
    // printing; origin by scroll position and centring.
    void MapDC(CDC* dc);

private:
    // Where a centred page's top-left corner goes in the client.
    POINT CentredOrigin(const RECT& client) const;
    // The client point the page's top-left corner is drawn at.
    POINT PageOrigin() const;

public:
    // ---- class-library overrides ----
    void OnPrepareDC(CDC* dc, void* info = nullptr) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Scrolling while captured: one line (and a second when the first
    // moved), then the move is posted again while the pointer stays out.
    void AutoScroll(UINT flags, POINT clientPoint);

protected:
    // A zoom command of the menu.
    void OnZoomCommand(UINT id);
    void OnZoomWholePage();
    void OnZoomAny();
    // The client size in logical units of plain MM_LOMETRIC.
    CSize MetricSize(SIZE device);
    // Device size of the total with the view's mapping at origin 0.
    void ComputeDeviceSizes(SIZE page, SIZE line);
    // Line scroll through the class library's handler; TRUE when the view moved.
    BOOL ScrollLine(int bar, UINT code);

    int m_pageWidth = 2100;
    int m_pageHeight = 2970;
    int m_zoomNumX = 100;
    int m_zoomNumY = 100;
    int m_zoomDenX = 100;
    int m_zoomDenY = 100;
    UINT m_zoomCommand = ID_ZOOM_100;
    int m_zoomPercent = 100;
    BOOL m_bCenter = FALSE;
    RECT m_keepClear{0, 0, 0, 0};
    int m_fittedPercent = 0; // the scale the last fit gave
    int m_previousMapMode = 0;
    bool m_inBarUpdate = false;
};

// A client DC of a view prepared as for painting, released at scope end; or
// the DC the caller gives, used as it is.
class CPreparedDC {
public:
    CPreparedDC(CView* view, CDC* given);
    ~CPreparedDC();
    CPreparedDC(const CPreparedDC&) = delete;
    CPreparedDC& operator=(const CPreparedDC&) = delete;
    CDC* get() const { return m_dc; }
    CDC* operator->() const { return m_dc; }

private:
    CView* m_view;
    CDC* m_dc;
    CDC* m_own = nullptr;
    int m_saved = 0;
};
