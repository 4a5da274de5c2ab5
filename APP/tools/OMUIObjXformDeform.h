#pragma once
// Transform modes 2-4: a rectangle, an ellipse or a picture deformed into a
// free quadrilateral (each corner dragged anywhere), a parallelogram (one
// edge slid along itself) or a symmetric trapezoid (one edge widened or
// narrowed about the centre). The result is stored as a free-form corner
// polygon.
#include "APP/tools/OMUIObjXform.h"

class COMUIObjXformFreeform : public COMUIObjXform {
public:
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnRButtonDown(CWnd*, UINT, POINT&) override {}
    void OnMouseMove(CWnd* view, UINT flags, POINT& pt) override;
    void OnLButtonUp(CWnd* view, UINT flags, POINT& pt) override;
    void OnLButtonDown(CWnd* view, UINT flags, POINT& pt) override;
    void BeginTransform(CVRNLabelView* view, CObjBase* obj) override;
    void EndTransform(CVRNLabelView* view) override;

    const POINT* GetCorners() const { return m_corners; }
    // Moves every point of the copy's corner polygon from the frame
    // rectangle onto the dragged corners and makes the copy free-form.
    void MapCornersIntoCopy();

protected:
    virtual bool Straightens() const { return false; }
    // One drag step of the corner under the pointer (logical units).
    virtual void DragCorner(CVRNLabelView* view, POINT client, POINT logical);
    virtual void MapPoints(POINT* points, int count);
    virtual void ResetDirection() {}

    CRect m_frame;
    POINT m_corners[4]{};
    int m_cornerIndex = -1;
    POINT m_pressClient{0, 0};
    int m_direction = 0; // 0 undecided, 1 horizontal, 2 vertical
};

class COMUIObjXformSlider : public COMUIObjXformFreeform {
protected:
    bool Straightens() const override { return true; }
    void DragCorner(CVRNLabelView* view, POINT client, POINT logical) override;
    void MapPoints(POINT* points, int count) override;
    void ResetDirection() override { m_direction = 0; }
};

class COMUIObjXformPyramid : public COMUIObjXformFreeform {
protected:
    bool Straightens() const override { return true; }
    void DragCorner(CVRNLabelView* view, POINT client, POINT logical) override;
    void MapPoints(POINT* points, int count) override;
    void ResetDirection() override { m_direction = 0; }
};
