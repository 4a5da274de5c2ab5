/*
 * Turns model points into screen points by perspective. SetView fixes three view axes and the eye;
 * Project then takes a vertex relative to the eye, measures it along those axes and scales it by
 * distance over depth. The view, distance and centre must be set before vertices are projected.
 */
#include "objects/effects/3DCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/MulDiv.h"

C3DCamera::C3DCamera() = default;

void C3DCamera::SetView(double p, double q, const int32_t eye[3]) {
    m_sinP = std::sin(p);
    m_cosP = std::cos(p);
    m_sinQ = std::sin(q);
    m_cosQ = std::cos(q);
    // With both angles 0 the axes are (0,1,0), (0,0,1) and (-1,0,0), the same as the member
    // defaults.
    m_u[0] = -m_sinP;
    m_u[1] = m_cosP;
    m_u[2] = 0.0;
    m_v[0] = -m_cosP * m_sinQ;
    m_v[1] = -m_sinP * m_sinQ;
    m_v[2] = m_cosQ;
    m_w[0] = -m_cosQ * m_cosP;
    m_w[1] = -m_cosQ * m_sinP;
    m_w[2] = -m_sinQ;
    for (int i = 0; i < 3; ++i)
        m_eye[i] = eye[i];
}

void C3DCamera::ViewCoordinates(const Vertex& v, double out[3]) const {
    const double d[3] = {static_cast<double>(v.x) - m_eye[0], static_cast<double>(v.y) - m_eye[1],
                         static_cast<double>(v.z) - m_eye[2]};
    out[0] = d[0] * m_u[0] + d[1] * m_u[1] + d[2] * m_u[2];
    out[1] = d[0] * m_v[0] + d[1] * m_v[1] + d[2] * m_v[2];
    out[2] = d[0] * m_w[0] + d[1] * m_w[1] + d[2] * m_w[2];
}

bool C3DCamera::Project(Vertex& v) const {
    double e[3];
    ViewCoordinates(v, e);
    // A point at or behind the eye plane has no place on the screen; the
    // face or cap it belongs to is left out rather than divided by it.
    if (!(e[2] > 1.0) || !std::isfinite(e[0]) || !std::isfinite(e[1]) ||
        !std::isfinite(m_distance)) {
        v.visible = false;
        return false;
    }
    // At distance 600, an offset of 100 at depth 1200 lands 50 from the centre.
    const double sx = e[0] * m_distance / e[2];
    const double sy = e[1] * m_distance / e[2];
    v.sx = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(TruncToInt(sx)) + m_centre.x, INT32_MIN, INT32_MAX));
    // Subtracted because screen y grows downwards while the view's up axis grows upwards.
    v.sy = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(m_centre.y) - TruncToInt(sy), INT32_MIN, INT32_MAX));
    v.visible = true;
    return true;
}
