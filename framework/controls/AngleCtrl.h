#pragma once
// A circular dial on which the user sets a direction in whole degrees by
// dragging a knob or with the keyboard. It shows the angle clockwise from the
// top (0 up, 90 right) and works internally with the mathematical angle
// (counter-clockwise from the right).
#include "platform/gdi/GdiObject.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "resources/lumora/LumoraIds.h"

// The mathematical angle of a vector in whole degrees, y downwards.
int AngleOfVector(int dx, int dy);

class CAngleCtrl : public CStatic {
public:
    CAngleCtrl();
    ~CAngleCtrl() override;

    CBitmap m_face;
    bool m_reload = true;
    double m_angle = 0.0;
    int m_pos = 0;
    int m_min = 0;
    int m_max = 255;
    int m_line = 1;
    int m_page = 45;
    int m_radius = 0;
    int m_cx = 0;
    int m_cy = 0;
    RECT m_window{};
    RECT m_faceRect{};
    bool m_dragging = false;
    bool m_focus = false;
    CSpinButtonCtrl* m_buddy = nullptr;
    COLORREF m_textColor = 0;

    int GetAngle() const;
    void SetAngle(int shown);
    void SyncFromBuddy();
    void Refresh();
    int AngleFromPoint(POINT pt) const;
    // Where the knob stands (client pixels).
    POINT KnobPoint() const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
    void OnEnable(BOOL enable) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;
    UINT OnGetDlgCode() override;
    void LoadFace();
    void DrawHandle(CDC* dc);
    void NotifyScroll();
};
