/*
 * Holds the eye, lights, screen size and distance of a 3D text and archives them with its colours
 * and thickness. The setters draw nothing: they store values and raise m_dirty, and a new
 * thickness raises m_rebuild too. An unchanged thickness raises neither.
 */
#include "objects/Text3D.h"

#include <cmath>

#include "objects/GeometryArith.h"
#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"

C3DText::C3DText() = default;
C3DText::~C3DText() = default;

void C3DText::SetThickness(int t) {
    // Kept doubled, with 0 taken as 1: an argument of 0 gives 2, and 5 gives 10.
    const int32_t doubled = WrapMul(t == 0 ? 1 : t, 2);
    if (doubled == m_thickness) return;
    m_thickness = doubled;
    m_dirty = m_rebuild = true;
}

void C3DText::SetEye(double p, double q) {
    if (!(p >= -0.7)) p = -0.7; // NaN too
    if (p > 0.7) p = 0.7;
    m_eyeP = p;
    m_eyeQ = q;
    m_dirty = true;
}

void C3DText::SetLights(int x1, int y1, int x2, int y2) {
    m_light1 = {x1, y1};
    m_light2 = {x2, y2};
    m_dirty = true;
}

void C3DText::SetScreen(int w, int h) {
    // A centre that does not fit the size voids the stored size, so the early return below cannot
    // skip the update. Serialize relies on this: loading 200 by 100 over a centre of 2, 2 moves
    // the centre to 100, 50.
    if (w / 2 != m_centre.x || h / 2 != m_centre.y) m_screen = {-1, -1};
    if (w == m_screen.cx && h == m_screen.cy) return;
    if (w == 0 && h == 0) w = h = 5;
    m_screen = {w, h};
    m_centre = {w / 2, h / 2};
    m_dirty = true;
}

void C3DText::SetDistance(double d) {
    m_distance = d;
    m_dirty = true;
}

void C3DText::GetEyePosition(int32_t out[3]) const {
    const double cq = std::cos(m_eyeQ);
    // m_eyeQ is the elevation and m_eyeP the turn about the third axis; both at 0 give m_eyeR, 0,
    // 0.
    out[0] = TruncToInt(cq * m_eyeR * std::cos(m_eyeP));
    out[1] = TruncToInt(cq * m_eyeR * std::sin(m_eyeP));
    out[2] = TruncToInt(m_eyeR * std::sin(m_eyeQ));
}

void C3DText::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_eyeR << m_eyeP << m_eyeQ << static_cast<DWORD>(m_faceColor)
           << static_cast<DWORD>(m_sideColor) << static_cast<int32_t>(m_light1.x)
           << static_cast<int32_t>(m_light1.y) << static_cast<int32_t>(m_light2.x)
           << static_cast<int32_t>(m_light2.y) << m_thickness << static_cast<int32_t>(m_screen.cx)
           << static_cast<int32_t>(m_screen.cy) << m_distance;
        return;
    }
    DWORD face, side;
    int32_t x1, y1, x2, y2, w, h;
    double distance;
    // Thickness was stored doubled, so it goes straight into the member; SetThickness would double
    // it again.
    ar >> m_eyeR >> m_eyeP >> m_eyeQ >> face >> side >> x1 >> y1 >> x2 >> y2 >> m_thickness >> w >>
        h >> distance;
    m_faceColor = face;
    m_sideColor = side;
    m_light1 = {x1, y1};
    m_light2 = {x2, y2};
    m_screen = {w, h};
    SetScreen(w, h);
    SetDistance(distance);
    m_dirty = true;
}
