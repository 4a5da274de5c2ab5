#pragma once
// The 3-D model of an effect text as its record keeps it: the eye, the
// colours, the light points, the thickness, the screen and the camera's
// screen distance. The extruded model itself builds on this class.
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CArchive;

class C3DText {
public:
    C3DText();
    virtual ~C3DText();
    C3DText(const C3DText&) = default;
    C3DText& operator=(const C3DText&) = default;

    void Serialize(CArchive& ar);

    void SetFaceColor(COLORREF c) { m_faceColor = c; }
    void SetSideColor(COLORREF c) { m_sideColor = c; }
    // Twice the value, a value of 0 counting as 1.
    void SetThickness(int t);
    // p is clamped to -0.7..0.7.
    void SetEye(double p, double q);
    void SetLights(int x1, int y1, int x2, int y2);
    void SetScreen(int w, int h);
    void SetDistance(double d);

    int GetEyeR() const { return m_eyeR; }
    double GetEyeP() const { return m_eyeP; }
    double GetEyeQ() const { return m_eyeQ; }
    COLORREF GetFaceColor() const { return m_faceColor; }
    COLORREF GetSideColor() const { return m_sideColor; }
    int GetThickness() const { return m_thickness; }
    SIZE GetScreen() const { return m_screen; }
    POINT GetProjectionCentre() const { return m_centre; }
    double GetDistance() const { return m_distance; }
    POINT GetLight(int i) const { return i == 0 ? m_light1 : m_light2; }
    // The eye position from (r, p, q).
    void GetEyePosition(int32_t out[3]) const;
    bool IsDirty() const { return m_dirty; }
    void ClearDirty() { m_dirty = false; }

protected:
    int32_t m_eyeR = 900;
    double m_eyeP = 0.0;
    double m_eyeQ = 0.0;
    COLORREF m_faceColor = 0xFF0000;
    COLORREF m_sideColor = 0xFF0000;
    POINT m_light1{0, 0};
    POINT m_light2{1, 1};
    int32_t m_thickness = 10;
    SIZE m_screen{0, 0};
    POINT m_centre{-1, -1};
    double m_distance = 1000.0;
    bool m_dirty = true;
    bool m_rebuild = false;
};
