/*
 * Scales the letter height along the text by a straight line from m_left to m_right. BeginConvert
 * sets up or refits that line for the current box, ConvertPoint then scales each point's height by
 * the line's value at its x, and dragging a handle moves m_left. The slope is archived beside the
 * points, because the refit rebuilds the line from it.
 */
#include "objects/effects/transforms/TextTransSlant.h"

#include <algorithm>
#include <cmath>

#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"

CTextTransSlant::CTextTransSlant(CObjTextTrf* object, DWORD kind, int sign)
    : CTextTransBase(object, kind), m_sign(sign) {
    m_fitToFont = false;
}

void CTextTransSlant::SetLine(POINT left, POINT right) {
    m_left = left;
    m_right = right;
    // Ends at the same x have no slope, so the former one is kept.
    if (right.x != left.x)
        m_slope = static_cast<float>(static_cast<double>(right.y) - left.y) /
                  static_cast<float>(static_cast<double>(right.x) - left.x);
}

bool CTextTransSlant::BeginConvert(CTextOutline&) {
    const int cx = mptTextCenter.x;
    const int cy = mptTextCenter.y;
    if (cy == 0) return false;
    if (m_right.x == 0 && m_right.y == 0 && m_left.x == 0 && m_left.y == 0) {
        SetLine({-m_sign * cx, cy / 2}, {m_sign * cx, cy});
    } else {
        // Refit to the box keeping the slope.
        m_right.x = m_slope >= 0 ? cx : -cx;
        m_right.y = cy;
        m_left.x = -m_right.x;
        // The slope alone sets the left height: with cx 128, cy 80 and slope 0.125 it is 80 - 2 *
        // 0.125 * 128 = 48.
        m_left.y = TruncToInt(cy - 2.0 * m_slope * m_right.x);
    }
    return true;
}

bool CTextTransSlant::ConvertPoint(POINT* p) {
    const double cy = mptTextCenter.y;
    if (cy == 0) return true;
    POINT r = ToCentred(*p);
    const double slope = m_slope;
    // Height of the line at r.x. From (-128, 32) to (128, 64) it is 48 at x = 0, so y there is
    // scaled by 48 / 64 = 0.75.
    const double line = m_right.y - m_right.x * slope + slope * r.x;
    r.y = TruncToInt(r.y * std::fabs(line / cy));
    *p = FromCentred(r);
    return true;
}

void CTextTransSlant::DrawRubberSelf(CDC* dc) {
    DrawClosed(dc, MappedBoxCorners());
    const POINT h[2] = {CentredToDevice(m_left.x, m_left.y), CentredToDevice(m_right.x, m_right.y)};
    SetHandles(h, 2, dc);
}

int CTextTransSlant::HitTest(int x, int y) {
    return HitTestHandle(x, y);
}

void CTextTransSlant::BeginTrack(int, POINT* p) {
    if (m_handleCount > 1 && NearPoint(*p, CentredToDevice(m_right.x, m_right.y))) {
        // Both ends at full height, swapped: the other handle sets the slant anew.
        const POINT oldRight = m_right;
        const POINT oldLeft = m_left;
        SetLine({oldRight.x, oldRight.y}, {oldLeft.x, oldRight.y});
    }
}

void CTextTransSlant::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    // std::min keeps the bounds in order when the half height is negative, as std::clamp demands.
    const int32_t y = std::clamp<int32_t>(m.y, std::min(0, mptTextCenter.y), mptTextCenter.y);
    SetLine({m_left.x, y}, m_right);
    DrawRubber(dc);
}

void CTextTransSlant::EndTrack(int, POINT*) {
    m_force = true;
}

void CTextTransSlant::ScaleParams(int xPercent, int yPercent) {
    const POINT left = {MulDiv(m_left.x, xPercent, 100), MulDiv(m_left.y, yPercent, 100)};
    const POINT right = {MulDiv(m_right.x, xPercent, 100), MulDiv(m_right.y, yPercent, 100)};
    SetLine(left, right);
}

void CTextTransSlant::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_left.x << m_left.y << m_right.x << m_right.y << m_slope;
    else
        ar >> m_left.x >> m_left.y >> m_right.x >> m_right.y >> m_slope;
}
