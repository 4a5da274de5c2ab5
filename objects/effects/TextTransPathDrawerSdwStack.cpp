#include "objects/effects/TextTransPathDrawerSdwStack.h"

#include <cmath>

#include "objects/ObjText.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

bool CTextTransPathDrawerSdwStack::BeginOutline(CTextOutline& outline) {
    const TextTrfData& d = m_object->TrfData();
    m_dx = d.dx;
    m_dy = d.dy;
    m_quads.clear();
    m_stored = 0;
    m_active = !(m_dx == 0 && m_dy == 0);
    if (!m_active) return false;
    CTextTransPathDrawer::BeginOutline(outline);
    // The offset is applied to turned points; in the unturned frame it is
    // the offset turned back.
    const double angle = m_rotate ? -m_angle : 0.0;
    m_backX = m_dx * std::cos(angle) + m_dy * std::sin(angle);
    m_backY = m_dx * std::sin(angle) - m_dy * std::cos(angle);
    return true;
}

bool CTextTransPathDrawerSdwStack::VisitPoint(int i, int j, int k, POINT* point, BYTE type) {
    CTextTransPathDrawer::VisitPoint(i, j, k, point, type);
    const double x = static_cast<double>(m_origin.x) + point->x + m_backX;
    const double y = static_cast<double>(point->y) + m_originY + m_backY;
    GrowExtent(TruncToInt(std::floor(x)), TruncToInt(std::floor(y)));
    GrowExtent(TruncToInt(std::ceil(x)), TruncToInt(std::ceil(y)));
    return true;
}

bool CTextTransPathDrawerSdwStack::EndPolygon(int, CCharOutline&, int, std::vector<POINT>&,
                                              std::vector<BYTE>&) {
    if (!m_active) return false;
    const size_t n = m_points.size();
    for (size_t i = 0; i < n; ++i) {
        const POINT a = m_points[i];
        const POINT b = m_points[(i + 1) % n];
        POINT q[4] = {a,
                      {ClampToInt(static_cast<int64_t>(a.x) + m_dx),
                       ClampToInt(static_cast<int64_t>(a.y) - m_dy)},
                      {ClampToInt(static_cast<int64_t>(b.x) + m_dx),
                       ClampToInt(static_cast<int64_t>(b.y) - m_dy)},
                      b};
        // Twice the signed area: every quadrilateral is wound one way, so
        // that one winding fill of all of them is their union.
        int64_t area = 0;
        for (int c = 0; c < 4; ++c) {
            const POINT& p = q[c];
            const POINT& r = q[(c + 1) % 4];
            area += static_cast<int64_t>(p.x) * r.y - static_cast<int64_t>(r.x) * p.y;
        }
        if (area == 0) continue;
        if (area < 0) std::swap(q[1], q[3]);
        m_quads.insert(m_quads.end(), q, q + 4);
    }
    Replay(m_points, m_types);
    for (POINT& p : m_points) {
        p.x = ClampToInt(static_cast<int64_t>(p.x) + m_dx + 1);
        p.y = ClampToInt(static_cast<int64_t>(p.y) + 1 - m_dy);
    }
    Replay(m_points, m_types);
    return true;
}

bool CTextTransPathDrawerSdwStack::EndOutline(CTextOutline&) {
    m_points = {};
    m_types = {};
    if (!m_active || m_stored == 0) {
        if (m_dc && m_pathOpen) {
            m_dc->AbortPath();
            m_pathOpen = false;
            if (m_oldPen) m_dc->SelectObject(m_oldPen);
        }
        return false;
    }
    if (m_dc && m_pathOpen) {
        FinishPath();
        CBrush brush(m_object->TrfData().shadowColor);
        CBrush* oldBrush = m_dc->SelectObject(&brush);
        if (!m_quads.empty()) {
            std::vector<INT> counts(m_quads.size() / 4, 4);
            CRgn region;
            region.CreatePolyPolygonRgn(m_quads.data(), counts.data(),
                                        static_cast<int>(counts.size()), WINDING);
            m_dc->FillRgn(&region, &brush);
        }
        const int oldMode = m_dc->SetPolyFillMode(WINDING);
        m_dc->StrokeAndFillPath();
        m_dc->SetPolyFillMode(oldMode);
        m_dc->SelectObject(oldBrush);
        if (m_oldPen) m_dc->SelectObject(m_oldPen);
    }
    m_quads.clear();
    UniteIntoTransform(1);
    return true;
}
