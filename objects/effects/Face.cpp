/*
 * Holds one side quadrilateral of the 3-D text, from its space coordinates to its painted polygon.
 * Project must run first, since the screen points come from the projected vertices; Shade then
 * decides whether the face is seen and in which colour, and Draw paints it with the pen and brush
 * the caller has selected. The turn angle is applied only to the screen points, after projection.
 */
#include "objects/effects/Face.h"

#include <cmath>

#include "objects/shapes/GeometryFunctions.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"

CFace::CFace(const C3DCamera* camera, const Vertex& v0, const Vertex& v1, const Vertex& v2,
             const Vertex& v3)
    : m_camera(camera), m_vertices{v0, v1, v2, v3} {
    for (int a = 0; a < 3; ++a) {
        // Four 32-bit coordinates can exceed 32 bits, hence the wide sum. The division drops the
        // fraction: 0, 0, 5 and 5 give 2.
        int64_t sum = 0;
        for (const Vertex& v : m_vertices)
            sum += a == 0 ? v.x : a == 1 ? v.y : v.z;
        m_centre[a] = static_cast<int32_t>(sum / 4);
    }
}

void CFace::SetLights(const double l1[3], const double l2[3]) {
    for (int a = 0; a < 3; ++a) {
        m_light1[a] = l1[a];
        m_light2[a] = l2[a];
    }
}

bool CFace::Project() {
    bool all = true;
    for (Vertex& v : m_vertices)
        all = m_camera->Project(v) && all;
    return all;
}

bool CFace::IsProjected() const {
    for (const Vertex& v : m_vertices)
        if (!v.visible) return false;
    return true;
}

namespace {

// |a| or 0 for a vector that is not finite.
double Length(const double a[3]) {
    const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return std::isfinite(l) ? l : 0.0;
}

double Dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

bool CFace::Shade(const int32_t eye[3], COLORREF side, COLORREF* color) const {
    // n = (V3 - V2) x (V0 - V3), exact in wide integers: the coordinates may
    // be anything a record holds.
    const Vertex& v0 = m_vertices[0];
    const Vertex& v2 = m_vertices[2];
    const Vertex& v3 = m_vertices[3];
    const __int128 a[3] = {static_cast<int64_t>(v3.x) - v2.x, static_cast<int64_t>(v3.y) - v2.y,
                           static_cast<int64_t>(v3.z) - v2.z};
    const __int128 b[3] = {static_cast<int64_t>(v0.x) - v3.x, static_cast<int64_t>(v0.y) - v3.y,
                           static_cast<int64_t>(v0.z) - v3.z};
    const __int128 n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                           a[0] * b[1] - a[1] * b[0]};
    // The vector from the face to the eye. A normal with a positive component along it means the
    // face is turned away: normal (1, 0, 0) with the eye at +x is rejected.
    const __int128 e[3] = {static_cast<int64_t>(eye[0]) - m_centre[0],
                           static_cast<int64_t>(eye[1]) - m_centre[1],
                           static_cast<int64_t>(eye[2]) - m_centre[2]};
    // Each product stays below 2^101, their sum below 2^103.
    if (n[0] * e[0] + n[1] * e[1] + n[2] * e[2] > 0) return false;

    double nd[3] = {static_cast<double>(n[0]), static_cast<double>(n[1]),
                    static_cast<double>(n[2])};
    // Negated, so that it runs from the eye to the face, on the same side as the normal of a face
    // that passed the test.
    double ed[3] = {-static_cast<double>(e[0]), -static_cast<double>(e[1]),
                    -static_cast<double>(e[2])};
    const double nl = Length(nd), el = Length(ed);
    if (nl == 0.0 || el == 0.0) return false;
    double light[3] = {m_light2[0] - m_light1[0], m_light2[1] - m_light1[1],
                       m_light2[2] - m_light1[2]};
    const double ll = Length(light);
    for (int i = 0; i < 3; ++i) {
        nd[i] /= nl;
        ed[i] /= el;
        light[i] = ll > 0.0 ? light[i] / ll : 0.0;
    }
    double diffuse = Dot(nd, light);
    // Written as a negated test so that a NaN also becomes 0.
    if (!(diffuse > 0.0)) diffuse = 0.0;
    const double h[3] = {ed[0] + light[0], ed[1] + light[1], ed[2] + light[2]};
    const double s = Dot(h, nd);
    const double hl = Length(h);
    double specular = 0.0;
    // s / hl is the cosine between the normal and the half vector. The power 64 keeps the
    // highlight narrow: a cosine of 0.99 already gives only about 0.53.
    if (s > 0.0 && hl > 0.0) specular = std::pow(s / hl, 64);
    if (!std::isfinite(specular)) specular = 0.0;

    const double channel[3] = {static_cast<double>(GetRValue(side)),
                               static_cast<double>(GetGValue(side)),
                               static_cast<double>(GetBValue(side))};
    double value[3];
    double largest = 0.0;
    for (int i = 0; i < 3; ++i) {
        value[i] = 255.0 * specular + diffuse * channel[i] + 0.7 * channel[i];
        largest = std::max(largest, value[i]);
    }
    // Scaling all channels by one factor keeps the hue where clamping would shift it. Side colour
    // (200, 100, 0) with diffuse 1 and no highlight gives 340, 170, 0, and after scaling 255, 127,
    // 0.
    if (largest > 255.0)
        for (double& v : value)
            v *= 255.0 / largest;
    *color = RGB(TruncToInt(value[0]), TruncToInt(value[1]), TruncToInt(value[2]));
    return true;
}

void CFace::ScreenPoints(POINT out[4]) const {
    const PointTurn turn(m_turnAngle);
    for (int i = 0; i < 4; ++i)
        turn.Apply(&out[i], POINT{m_vertices[i].sx, m_vertices[i].sy}, m_turnCentre);
}

void CFace::Draw(CDC* dc) const {
    if (!dc) return;
    POINT pts[4];
    ScreenPoints(pts);
    if (m_wire) {
        dc->MoveTo(pts[0]);
        dc->LineTo(pts[1]);
        dc->MoveTo(pts[0]);
        dc->LineTo(pts[3]);
        return;
    }
    dc->Polygon(pts, 4);
}
