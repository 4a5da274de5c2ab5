/*
 * Narrows text rows by a left edge that bends at the middle row, with one half mirroring the other
 * and the right side mirroring the left. m_a lies on the full-width row and m_b on the narrowed
 * one; the sign says which of them is the middle row. BeginConvert sets or refits both points
 * before ConvertPoint runs. DrawRubberSelf also records the row positions that FindTrackPart
 * compares with, so finding an edge depends on the last drawing.
 */
#include "objects/effects/transforms/TextTransTrapezoidTurn.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"

CTextTransTrapezoidTurn::CTextTransTrapezoidTurn(CObjTextTrf* object, DWORD kind, int sign)
    : CTextTransBase(object, kind), m_signValue(sign) {}

bool CTextTransTrapezoidTurn::BeginConvert(CTextOutline&) {
    const int cx = mptTextCenter.x;
    const int cy = mptTextCenter.y;
    if (m_a.x == 0 && m_a.y == 0 && m_b.x == 0 && m_b.y == 0) {
        if (Sign() > 0) {
            m_a = {-cx, 0};
            m_b = {cx / 10 - cx, cy};
        } else {
            m_a = {-cx, cy};
            m_b = {cx / 10 - cx, 0};
        }
        return true;
    }
    // Refit to the box keeping the slope; a line without one stays as it is.
    if (m_a.x == m_b.x) return true;
    const float k = static_cast<float>(static_cast<double>(m_a.y) - m_b.y) /
                    static_cast<float>(static_cast<double>(m_a.x) - m_b.x);
    if (k == 0.0f || !std::isfinite(k)) return true;
    if (Sign() > 0) {
        m_a = {-cx, 0};
        // This is where the kept slope meets the new height. From m_a (-100, 0) and m_b (-90, 40)
        // k is 4; at cy 60 m_b.x becomes (60 - 400) / 4 = -85.
        m_b = {TruncToInt((cy - cx * static_cast<double>(k)) / k), cy};
    } else {
        m_a = {-cx, cy};
        m_b = {TruncToInt(-(cy + cx * static_cast<double>(k)) / k), 0};
    }
    return true;
}

bool CTextTransTrapezoidTurn::ConvertPoint(POINT* p) {
    POINT r = ToCentred(*p);
    double ay = m_a.y;
    double by = m_b.y;
    // The points describe the half with positive y; for the other half the outer end is mirrored.
    // With m_a (-100, 0) and m_b (-90, 40), y of 40 and of -40 both give xl -90, so an x of 100
    // becomes 90.
    if (r.y < 0) {
        if (Sign() < 0)
            ay = -ay;
        else
            by = -by;
    }
    const double dx = static_cast<double>(m_a.x) - m_b.x;
    if (dx == 0 || m_a.x == 0) return true;
    const double k = (ay - by) / dx;
    if (k == 0) return true;
    const double xl = (r.y - (ay - m_a.x * k)) / k;
    r.x = TruncToInt(xl / m_a.x * r.x);
    *p = FromCentred(r);
    return true;
}

void CTextTransTrapezoidTurn::DrawRubberSelf(CDC* dc) {
    const int w = OutlineWidth();
    const int h = OutlineHeight();
    const std::vector<POINT> pts = {MapRubberPoint(0, 0),     MapRubberPoint(w, 0),
                                    MapRubberPoint(w, h / 2), MapRubberPoint(w, h),
                                    MapRubberPoint(0, h),     MapRubberPoint(0, h / 2)};
    DrawClosed(dc, pts);
    m_topLeftY = pts[0].y;
    m_bottomLeftY = pts[4].y;
    const POINT handles[2] = {Sign() > 0 ? pts[0] : pts[5], Sign() > 0 ? pts[5] : pts[0]};
    SetHandles(handles, 2, dc);
}

int CTextTransTrapezoidTurn::HitTest(int x, int y) {
    return HitTestHandle(x, y);
}

int CTextTransTrapezoidTurn::FindTrackPart(int x, int y) {
    if (HitTestHandle(x, y) != -1) return -1;
    if (NearPoint({x, y}, {x, m_bottomLeftY})) return 2;
    if (NearPoint({x, y}, {x, m_topLeftY})) return 1;
    return -1;
}

void CTextTransTrapezoidTurn::BeginTrack(int, POINT* p) {
    const int handle = HitTestHandle(p->x, p->y);
    if (handle != -1) {
        m_sizeDrag = false;
        if (handle == 1) {
            // The edge turns vertical and the other row becomes the one to narrow: (-100, 0) and
            // (-90, 40) end as (-100, 40) and (-100, 0).
            m_b.x = m_a.x;
            std::swap(m_a.y, m_b.y);
            m_signValue = -Sign();
        }
    } else {
        m_sizeDrag = FindTrackPart(p->x, p->y) != -1;
    }
}

void CTextTransTrapezoidTurn::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    if (m_sizeDrag) {
        DragHeightA(m);
        ComputeScaledBox();
        // Just the outer end follows the height; the middle row stays at 0.
        if (Sign() < 0)
            m_a.y = mptTextCenter.y;
        else
            m_b.y = mptTextCenter.y;
    } else {
        // One unit inside the left edge, so that m_b.x cannot meet an m_a.x of -cx and lose the
        // slope.
        const int32_t low = ClampToInt(1 - static_cast<int64_t>(mptTextCenter.x));
        m_b.x = std::clamp<int32_t>(m.x, std::min(low, 1), 1);
    }
    DrawRubber(dc);
}

void CTextTransTrapezoidTurn::EndTrack(int, POINT*) {
    m_sizeDrag = false;
    m_force = true;
}

void CTextTransTrapezoidTurn::ScaleParams(int xPercent, int yPercent) {
    m_a = {ScalePercent(m_a.x, xPercent), ScalePercent(m_a.y, yPercent)};
    m_b = {ScalePercent(m_b.x, xPercent), ScalePercent(m_b.y, yPercent)};
}

void CTextTransTrapezoidTurn::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_signValue << m_b.x << m_b.y << m_a.x << m_a.y;
    else
        ar >> m_signValue >> m_b.x >> m_b.y >> m_a.x >> m_a.y;
}
