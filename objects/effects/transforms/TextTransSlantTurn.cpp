/*
 * Scales the letter height by two straight lines that meet in the middle of the text, so both
 * halves mirror each other. m_a is the end with full height and m_b the reduced one; the sign
 * tells which of them sits in the middle. BeginConvert fills them in when all are zero,
 * ConvertPoint uses them for each point, and DoTrack changes only the height of m_b.
 */
#include "objects/effects/transforms/TextTransSlantTurn.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"

CTextTransSlantTurn::CTextTransSlantTurn(CObjTextTrf* object, DWORD kind, int sign)
    : CTextTransBase(object, kind), m_signValue(sign) {
    m_fitToFont = false;
}

bool CTextTransSlantTurn::BeginConvert(CTextOutline&) {
    const int cx = mptTextCenter.x;
    const int cy = mptTextCenter.y;
    if (m_a.x == 0 && m_a.y == 0 && m_b.x == 0 && m_b.y == 0) {
        if (Sign() > 0) {
            m_a = {0, cy};
            m_b = {-cx, cy / 2};
        } else {
            m_a = {-cx, cy};
            m_b = {0, cy / 2};
        }
    }
    return true;
}

bool CTextTransSlantTurn::ConvertPoint(POINT* p) {
    POINT r = ToCentred(*p);
    POINT a = m_a;
    POINT b = m_b;
    // The points describe the left half, so for the right half the outer one is mirrored. With
    // sign 1, m_a (0, 40) and m_b (-100, 20), x of -50 and of 50 both give height 30 and factor
    // 0.75.
    if (r.x > 0) {
        if (Sign() < 0)
            a.x = ClampToInt(-static_cast<int64_t>(m_a.x));
        else
            b.x = ClampToInt(-static_cast<int64_t>(m_b.x));
    }
    if (a.x == b.x) return false;
    // A zero full height has no ratio to keep: the point stays.
    if (m_a.y == 0) return true;
    const double slope = (static_cast<double>(m_a.y) - m_b.y) / (static_cast<double>(a.x) - b.x);
    const double v = slope * r.x + (Sign() > 0 ? m_a.y : m_b.y);
    r.y = TruncToInt(r.y * std::fabs(v / m_a.y));
    *p = FromCentred(r);
    return true;
}

void CTextTransSlantTurn::DrawRubberSelf(CDC* dc) {
    const int w = OutlineWidth();
    const int h = OutlineHeight();
    const std::vector<POINT> pts = {MapRubberPoint(0, 0),     MapRubberPoint(w / 2, 0),
                                    MapRubberPoint(w, 0),     MapRubberPoint(w, h),
                                    MapRubberPoint(w / 2, h), MapRubberPoint(0, h)};
    DrawClosed(dc, pts);
    const POINT handles[2] = {Sign() > 0 ? pts[0] : pts[1], Sign() > 0 ? pts[1] : pts[0]};
    SetHandles(handles, 2, dc);
}

void CTextTransSlantTurn::BeginTrack(int, POINT* p) {
    if (HitTestHandle(p->x, p->y) != 1) return;
    // The other shape; flat until handle 0 is dragged.
    m_signValue = -Sign();
    // With m_a (0, 40) and m_b (-100, 20) the result is (-100, 40) and (0, 40).
    std::swap(m_a.x, m_b.x);
    m_b.y = m_a.y;
}

void CTextTransSlantTurn::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    // The upper bound is applied last, so it wins when the half height is below 2, a case in which
    // std::clamp would be undefined.
    m_b.y = std::min<int32_t>(std::max<int32_t>(m.y, 1), mptTextCenter.y - 1);
    DrawRubber(dc);
}

void CTextTransSlantTurn::EndTrack(int, POINT*) {
    m_force = true;
}

void CTextTransSlantTurn::ScaleParams(int xPercent, int yPercent) {
    m_a = {ScalePercent(m_a.x, xPercent), ScalePercent(m_a.y, yPercent)};
    m_b = {ScalePercent(m_b.x, xPercent), ScalePercent(m_b.y, yPercent)};
}

void CTextTransSlantTurn::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_signValue << m_b.x << m_b.y << m_a.x << m_a.y;
    else
        ar >> m_signValue >> m_b.x >> m_b.y >> m_a.x >> m_a.y;
}
