#pragma once
// The mouse tools of the label view. The view keeps no drag logic of its
// own: it hands its mouse and cursor messages to the tool GetMouseTool
// answers, and the tool captures the mouse, keeps the cursor inside the
// label's placeable area, draws its feedback in XOR and turns pointer
// positions into 0.1 mm. This base is the rubber band: a dotted focus
// rectangle from the press point to the pointer, Shift keeping its aspect.
// One tool serves every view in turn and holds no view between messages.
#include "APP/views/MouseTool.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CWnd;

class COMUIObjCreat : public IMouseTool {
public:
    ~COMUIObjCreat() override;

    bool IsDragging() const override { return false; }
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnRButtonUp(CWnd* view, UINT flags, POINT& pt) override;
    void OnRButtonDown(CWnd* view, UINT flags, POINT& pt) override;
    void OnMouseMove(CWnd* view, UINT flags, POINT& pt) override;
    void OnLButtonUp(CWnd* view, UINT flags, POINT& pt) override;
    void OnLButtonDown(CWnd* view, UINT flags, POINT& pt) override;
    void OnMouseMoveBefore(CWnd* view, UINT flags, POINT& pt) override;
    void OnMouseMoveAfter(CWnd* view, UINT flags, POINT& pt) override;
    BOOL OnMouseWheel(CWnd* view, UINT flags, short delta, int screenX, int screenY) override;
    virtual void DrawBand(CWnd* view);
    virtual bool IsShiftDown();
    virtual void KeepAspect(POINT& pt);
    virtual void Snap45(int x0, int y0, POINT& pt);
    virtual void ConstrainOffset(POINT&) {}
    virtual void ConstrainPoint(POINT, POINT&) {}

    // The cursor confined to the placeable area in client pixels; with a
    // point, that point (inside the area grown by the margin) must lie in
    // it, else message 917 and false.
    bool ClipToPlaceableArea(CWnd* view, const POINT* clientPoint, const SIZE* margin = nullptr);
    void ReleaseClip();

    // The band's result: anchor and current point in 0.1 mm.
    POINT GetAnchor() const { return m_anchor; }
    POINT GetCurrent() const { return m_current; }
    double GetAspectRatio() const { return m_aspect; }
    void SetAnchor(POINT p) { m_anchor = p; }
    void SetAspectRatio(double r) { m_aspect = r; }

protected:
    static bool HoldsCapture(CWnd* view);
    static POINT ToLogical(CWnd* view, POINT client);
    static POINT ToClient(CWnd* view, POINT logical);

    POINT m_current{0, 0};
    POINT m_anchor{0, 0};
    double m_aspect = 1.0;
};

// The tool of the label view: until the selecting tools exist, the rubber
// band whose result the view turns into a band selection. reset re-creates
// its state for a new view.
COMUIObjCreat* GetMouseTool(int kind, BOOL reset);
