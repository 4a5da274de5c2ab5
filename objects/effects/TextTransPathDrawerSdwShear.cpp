/*
 * Maps each outline point to a flattened, slanted shadow point with factors worked out once per
 * outline, then paints through FinishShadow.
 */
#include "objects/effects/TextTransPathDrawerSdwShear.h"

#include <cmath>

#include "objects/text/ObjText.h"
#include "platform/core/MulDiv.h"

bool CTextTransPathDrawerSdwShear::BeginOutline(CTextOutline& outline) {
    m_active = false;
    m_stored = 0;
    if (outline.GetCharCount() == 0) return false;
    const CTextTransBase* transform = m_object->GetTransform();
    if (!transform) return false;
    const TextTrfData& d = m_object->TrfData();
    m_boxHeight = transform->GetScaledSize().cy;
    m_yc = ClampToInt(static_cast<int64_t>(m_boxHeight / 2) + transform->GetShiftY());
    m_scaleX = transform->GetScaleX();
    m_fx = d.dx * 0.05;
    m_fy = d.dy * 0.05;
    // With box height 100, no shift and dy 10, m is 50 and the correction -25: the box's top lands
    // at 50 and its bottom stays at 100. With dy -10 the correction is -75 and the top lands at
    // 150.
    const double m = std::fabs(m_fy) * m_boxHeight;
    m_correction = -((m_boxHeight - m) * 0.5);
    if (m_fy < 0) m_correction -= m;
    m_active = true;
    // Called after the checks, so a refused outline opens no path.
    CTextTransPathDrawer::BeginOutline(outline);
    return true;
}

bool CTextTransPathDrawerSdwShear::BeginChar(int, CCharOutline& ch) {
    m_halfWidth = TruncToInt(ch.m_width * m_scaleX * 0.5);
    return true;
}

POINT CTextTransPathDrawerSdwShear::ShadowPoint(POINT p, bool mirrored) const {
    // u: height above the box centre; c: scaled height above the box bottom.
    const double u = static_cast<double>(m_yc) - p.y;
    // Zero at the box bottom, so the foot of the shadow does not move sideways.
    const double c = std::fabs(m_fy) * (u + m_boxHeight / 2);
    const double slant = mirrored ? -c * m_fx : c * m_fx;
    return {TruncToInt(p.x + slant + m_origin.x),
            TruncToInt(static_cast<double>(m_originY) + m_yc - (m_fy * u + m_correction))};
}

bool CTextTransPathDrawerSdwShear::VisitPoint(int, int, int, POINT* point, BYTE type) {
    // ShadowPoint has already added the origin; the base's VisitPoint would add it again.
    const POINT q = ShadowPoint(*point, false);
    Store(Place(q.x, q.y), type);
    return true;
}

bool CTextTransPathDrawerSdwShear::EndOutline(CTextOutline&) {
    if (!m_active) {
        m_points = {};
        m_types = {};
        return false;
    }
    FinishShadow(1);
    return true;
}
