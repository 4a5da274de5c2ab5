#include "objects/effects/TextTransPathDrawerSdwStack.h"

#include <cmath>

#include "objects/text/ObjText.h"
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
            std::vector<POINT> points;
            std::vector<INT> counts;
            JoinQuads(m_quads, points, counts);
            CRgn region;
            region.CreatePolyPolygonRgn(points.data(), counts.data(),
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

void CTextTransPathDrawerSdwStack::JoinQuads(const std::vector<POINT>& quads,
                                             std::vector<POINT>& points, std::vector<INT>& counts) {
    points.clear();
    counts.clear();
    auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
    const size_t n = quads.size() / 4;
    // A quad is a, a', b', b (a' the moved a) or, wound the other way,
    // a, b, b', a'. In a run of quads wound as the first, each starts on
    // the previous one's b and b'.
    std::vector<POINT> lower, upper;
    for (size_t s = 0; s < n;) {
        const POINT* q = &quads[4 * s];
        size_t e = s;
        auto joins = [&](const POINT* p, const POINT* r, bool forward) {
            return forward ? same(p[3], r[0]) && same(p[2], r[1])
                           : same(p[1], r[0]) && same(p[2], r[3]);
        };
        // Which way the run goes: the first quad with its successor.
        const bool forward = s + 1 == n || joins(q, &quads[4 * (s + 1)], true) ||
                             !joins(q, &quads[4 * (s + 1)], false);
        while (e + 1 < n && joins(&quads[4 * e], &quads[4 * (e + 1)], forward))
            ++e;
        if (e == s) {
            points.insert(points.end(), q, q + 4);
            counts.push_back(4);
            s = e + 1;
            continue;
        }
        // Forward: a_s, a'_s, then every b', then every b back to b_s (the
        // closing edge b_s -> a_s is the first quad's own). The other way:
        // a_s, every b, then every b' back, then a'_s.
        lower.clear();
        upper.clear();
        for (size_t i = s; i <= e; ++i) {
            const POINT* p = &quads[4 * i];
            lower.push_back(forward ? p[3] : p[1]);
            upper.push_back(p[2]);
        }
        const size_t before = points.size();
        points.push_back(q[0]);
        if (forward) {
            points.push_back(q[1]);
            points.insert(points.end(), upper.begin(), upper.end());
            points.insert(points.end(), lower.rbegin(), lower.rend());
        } else {
            points.insert(points.end(), lower.begin(), lower.end());
            points.insert(points.end(), upper.rbegin(), upper.rend());
            points.push_back(q[3]);
        }
        counts.push_back(static_cast<INT>(points.size() - before));
        s = e + 1;
    }
}
