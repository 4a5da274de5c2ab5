/*
 * Slants text outlines sideways, with one anchor point as the only archived setting. BeginConvert
 * fits the anchor to the box and derives the slope through SetAnchor, so it has to run before
 * ConvertPoint maps the outline points. Dragging either moves the anchor or changes the height,
 * depending on what BeginTrack found under the pointer.
 */
#include "objects/effects/transforms/TextTransShear.h"

#include <algorithm>
#include <cmath>

#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"

CTextTransShear::CTextTransShear(CObjTextTrf* object, DWORD kind, int sign)
    : CTextTransBase(object, kind), m_sign(sign) {}

void CTextTransShear::SetAnchor(int x, int y) {
    m_anchor = {x, y};
    // A zero slope stands for no slant, so an x of 0 needs no division and ConvertPoint leaves the
    // points alone.
    m_slope = x != 0 ? static_cast<float>(y) / static_cast<float>(x) : 0.0f;
}

bool CTextTransShear::BeginConvert(CTextOutline&) {
    if (m_anchor.x == kUnset && m_anchor.y == kUnset)
        SetAnchor(m_sign * 20, mptTextCenter.y);
    else
        SetAnchor(m_anchor.x, mptTextCenter.y);
    return true;
}

bool CTextTransShear::ConvertPoint(POINT* p) {
    const double w = m_scaledWidth;
    if (m_slope == 0.0f || !std::isfinite(m_slope) || w == 0) return true;
    POINT r = ToCentred(*p);
    // t is how far the top and bottom rows shift. With w 200, half height 50 and slope 2.5, t is
    // 20 and rows shrink to 0.8: the point (100, 50) stays at x 100, while (100, -50) goes to x
    // 60.
    const double t = std::fabs(mptTextCenter.y / static_cast<double>(m_slope));
    r.x = TruncToInt((w - 2 * t) / w * r.x + r.y / static_cast<double>(m_slope));
    *p = FromCentred(r);
    return true;
}

void CTextTransShear::DrawRubberSelf(CDC* dc) {
    DrawClosed(dc, MappedBoxCorners());
    const POINT h = CentredToDevice(m_anchor.x, m_anchor.y);
    SetHandles(&h, 1, dc);
}

int CTextTransShear::HitTest(int x, int y) {
    return HitTestHandle(x, y) == 0 ? 0 : -1;
}

int CTextTransShear::FindTrackPart(int x, int y) {
    if (HitTestHandle(x, y) != -1) return -1;
    const POINT m = MouseToCentred(x, y);
    if (NearCentred(m, {m.x, mptTextCenter.y}) || NearCentred(m, {m.x, -mptTextCenter.y})) return 0;
    return -1;
}

void CTextTransShear::BeginTrack(int, POINT* p) {
    m_sizeDrag = HitTest(p->x, p->y) == -1;
}

void CTextTransShear::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    if (m_sizeDrag) {
        DragHeightA(m);
    } else {
        const int half = mszExtent.cx / 2;
        SetAnchor(std::clamp<int32_t>(m.x, -half, half), m_anchor.y);
    }
    DrawRubber(dc);
}

void CTextTransShear::EndTrack(int, POINT*) {
    m_sizeDrag = false;
    m_force = true;
}

void CTextTransShear::ScaleParams(int xPercent, int yPercent) {
    m_anchor.x = MulDiv(m_anchor.x, xPercent, 100);
    m_anchor.y = MulDiv(m_anchor.y, yPercent, 100);
}

void CTextTransShear::SerializeParams(CArchive& ar) {
    // The slope is not stored; BeginConvert works it out again.
    if (ar.IsStoring())
        ar << m_anchor.x << m_anchor.y;
    else
        ar >> m_anchor.x >> m_anchor.y;
}
