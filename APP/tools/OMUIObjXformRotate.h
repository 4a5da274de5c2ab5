#pragma once
// Transform mode 1: the selected object turns about the centre of its frame
// as the pointer's bearing around that centre changes. Started from the
// menu, corners may be dragged (or the wheel turned) as often as wanted and
// a click inside the frame applies the last rotation; started from a rotate
// handle, one drag is one rotation, applied at the release.
#include "APP/tools/OMUIObjXform.h"
#include "objects/shapes/RectRotor.h"

class COMUIObjXformRotate : public COMUIObjXform {
public:
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnRButtonDown(CWnd* view, UINT flags, POINT& pt) override;
    void OnMouseMove(CWnd* view, UINT flags, POINT& pt) override;
    void OnLButtonUp(CWnd* view, UINT flags, POINT& pt) override;
    void OnLButtonDown(CWnd* view, UINT flags, POINT& pt) override;
    BOOL OnMouseWheel(CWnd* view, UINT flags, short delta, int screenX, int screenY) override;
    void BeginTransform(CVRNLabelView* view, CObjBase* obj) override;
    int HitPart(CVRNLabelView* view, POINT client, const POINT corners[4]) override;
    void DrawFrame(CVRNLabelView* view, const POINT corners[4], bool closed) override;
    void EraseFrame(CVRNLabelView* view, const POINT corners[4], bool closed) override;
    void EndTransform(CVRNLabelView* view) override;
    void ApplyRotation(CVRNLabelView* view);

    void SetFromHandle(bool on) { m_fromHandle = on; }
    int GetRotation() const { return m_rotation; }

private:
    // The angle the pointer asks for; false when the object refuses it.
    bool AngleAt(CVRNLabelView* view, POINT logical, int& step, int& angle);
    void ShowTurned(CVRNLabelView* view, int step);

    CRectRotor m_rotor;
    POINT m_corners[4]{};
    POINT m_centre{0, 0};
    int16_t m_rotation = 0;
    int16_t m_startBearing = 0;
    int16_t m_wheelTotal = 0;
    bool m_fromHandle = false;
    bool m_shown = false;
    int m_cornerIndex = -1;
};
