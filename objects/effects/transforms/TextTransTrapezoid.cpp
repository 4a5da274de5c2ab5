/*
 * Narrows the text toward one of its rows by a slanted left edge that runs from m_a to m_b; the
 * right side follows as its mirror image. BeginConvert provides default points if all are zero and
 * derives the slope, which ConvertPoint, the handle order and the size drag rely on. BeginTrack
 * sorts a press into handle drag or size drag, and DoTrack then changes the points and redraws.
 */
#include "objects/effects/transforms/TextTransTrapezoid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"

CTextTransTrapezoid::CTextTransTrapezoid(CObjTextTrf* object, DWORD kind, int sign)
    : CTextTransBase(object, kind), m_sign(sign) {}

void CTextTransTrapezoid::ComputeSlope() {
    // Slope 0 marks a vertical edge, for which ConvertPoint changes nothing.
    m_slope = m_a.x == m_b.x ? 0.0f
                             : static_cast<float>(static_cast<double>(m_a.y) - m_b.y) /
                                   static_cast<float>(static_cast<double>(m_a.x) - m_b.x);
}

bool CTextTransTrapezoid::BeginConvert(CTextOutline&) {
    const int cx = mptTextCenter.x;
    const int cy = mptTextCenter.y;
    if (m_a.x == 0 && m_a.y == 0 && m_b.x == 0 && m_b.y == 0) {
        if (m_sign < 0) {
            m_a = {-cx, cy};
            m_b = {cx / 16 - cx, -cy};
        } else {
            m_a = {-cx, -cy};
            m_b = {cx / 16 - cx, cy};
        }
    }
    ComputeSlope();
    return true;
}

bool CTextTransTrapezoid::ConvertPoint(POINT* p) {
    const double cx = mptTextCenter.x;
    if (m_slope == 0.0f || !std::isfinite(m_slope) || cx == 0) return true;
    POINT r = ToCentred(*p);
    const double slope = m_slope;
    // xl is the x of the left edge at the point's row. With cx 160, m_a (-160, 40) and m_b (-150,
    // -40) the slope is -8; at y = 0 xl is -155, and an x of 160 becomes 155.
    const double xl = (r.y - (m_a.y - m_a.x * slope)) / slope;
    r.x = TruncToInt(xl / -cx * r.x);
    *p = FromCentred(r);
    return true;
}

void CTextTransTrapezoid::DrawRubberSelf(CDC* dc) {
    const std::vector<POINT> box = MappedBoxCorners();
    DrawClosed(dc, box);
    // box: top-left, top-right, bottom-right, bottom-left
    const POINT h[2] = {m_slope >= 0 ? box[0] : box[3], m_slope >= 0 ? box[3] : box[0]};
    SetHandles(h, 2, dc);
}

int CTextTransTrapezoid::HitTest(int x, int y) {
    return HitTestHandle(x, y);
}

int CTextTransTrapezoid::FindTrackPart(int x, int y) {
    if (HitTestHandle(x, y) != -1) return -1;
    const POINT m = MouseToCentred(x, y);
    if (NearCentred(m, {m.x, mptTextCenter.y})) return 2;
    if (NearCentred(m, {m.x, -mptTextCenter.y})) return 1;
    return -1;
}

bool CTextTransTrapezoid::OnFarLeftOfHandle1(const POINT& p) const {
    return HitTestHandle(p.x, p.y) == 1 && MouseToCentred(p.x, p.y).x <= -mptTextCenter.x;
}

void CTextTransTrapezoid::BeginTrack(int, POINT* p) {
    m_swapPending = false;
    const int handle = HitTestHandle(p->x, p->y);
    if (handle != -1) {
        m_sizeDrag = false;
        // The swap waits for the first move, so a mere click on handle 1 keeps the shape.
        if (handle == 1) m_swapPending = true;
    } else {
        m_sizeDrag = FindTrackPart(p->x, p->y) != -1;
    }
}

void CTextTransTrapezoid::DoTrack(CDC* dc, POINT* p) {
    if (p->x <= 0 || p->y <= 0) return;
    const POINT m = MouseToCentred(p->x, p->y);
    if (m_sizeDrag) {
        DragHeightA(m);
        ComputeScaledBox();
        // Read after ComputeScaledBox, so the ends land on the box as it is after this step.
        const int cy = mptTextCenter.y;
        if (m_slope >= 0) {
            m_b.y = cy;
            m_a.y = -cy;
        } else {
            m_b.y = -cy;
            m_a.y = cy;
        }
        ComputeSlope();
    } else {
        if (m_swapPending) {
            std::swap(m_a.y, m_b.y);
            // The edge starts out vertical, and the drag then tilts it the other way.
            m_b.x = m_a.x;
            ComputeSlope();
            m_swapPending = false;
        }
        if (!OnFarLeftOfHandle1(*p)) {
            // Stopping at 0 keeps the left edge from crossing the centre, which would mirror the
            // letters.
            m_b.x = std::clamp<int32_t>(m.x, -std::abs(mptTextCenter.x), 0);
            ComputeSlope();
        }
    }
    DrawRubber(dc);
}

void CTextTransTrapezoid::EndTrack(int, POINT* p) {
    if (p->x < 1 || p->y < 1) return;
    if (OnFarLeftOfHandle1(*p)) return;
    m_sizeDrag = false;
    m_force = true;
}

void CTextTransTrapezoid::ScaleParams(int xPercent, int yPercent) {
    m_a = {ScalePercent(m_a.x, xPercent), ScalePercent(m_a.y, yPercent)};
    m_b = {ScalePercent(m_b.x, xPercent), ScalePercent(m_b.y, yPercent)};
}

void CTextTransTrapezoid::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_b.x << m_b.y << m_a.x << m_a.y;
    else
        ar >> m_b.x >> m_b.y >> m_a.x >> m_a.y;
}
