/*
 * Tilts text by adding to each point's y the slope of a centred line times the point's x, so x is
 * untouched and upright strokes stay upright. BeginConvert fits the line's ends to the current
 * text width before ConvertPoint reads the slope. A drag on the single handle tilts the line, and
 * a drag elsewhere changes the letter height; BeginTrack decides which, and DoTrack follows that
 * choice until EndTrack.
 */
#include "objects/effects/transforms/TextTransIncline.h"

#include <algorithm>

#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"

CTextTransIncline::CTextTransIncline(CObjTextTrf* object, DWORD kind, int sign)
    : CTextTransBase(object, kind), m_sign(sign) {}

double CTextTransIncline::Slope() const {
    if (m_right.y == m_left.y || m_right.x == m_left.x) return 0.0;
    return (static_cast<double>(m_right.y) - m_left.y) /
           (static_cast<double>(m_right.x) - m_left.x);
}

bool CTextTransIncline::BeginConvert(CTextOutline&) {
    // Testing x as well keeps a line dragged level from being taken as unset. With m_sign 1 and
    // centre (200, 100) the ends become (200, 100) and (-200, -100), a slope of 0.5.
    if (m_right.x == 0 && m_right.y == 0) {
        m_right.y = m_sign * mptTextCenter.y;
        m_left.y = -m_right.y;
    }
    m_right.x = mptTextCenter.x;
    m_left.x = -mptTextCenter.x;
    return true;
}

bool CTextTransIncline::ConvertPoint(POINT* p) {
    // A level line, or one without length, leaves the point.
    const double slope = Slope();
    if (slope == 0.0) return true;
    POINT r = ToCentred(*p);
    r.y = TruncToInt(slope * r.x + r.y);
    *p = FromCentred(r);
    return true;
}

void CTextTransIncline::DrawRubberSelf(CDC* dc) {
    DrawClosed(dc, MappedBoxCorners());
    const POINT h = CentredToDevice(m_left.x, m_left.y);
    SetHandles(&h, 1, dc);
}

int CTextTransIncline::HitTest(int x, int y) {
    return HitTestHandle(x, y) == 0 ? 0 : -1;
}

int CTextTransIncline::FindTrackPart(int x, int y) {
    if (HitTestHandle(x, y) != -1) return -1;
    const POINT m = MouseToCentred(x, y);
    // The tilted middle line's y at the mouse's x; the text's two long edges lie half the height
    // to either side.
    const int c = TruncToInt(Slope() * m.x);
    if (NearCentred(m, {m.x, ClampToInt(static_cast<int64_t>(c) - mptTextCenter.y)})) return 2;
    if (NearCentred(m, {m.x, ClampToInt(static_cast<int64_t>(c) + mptTextCenter.y)})) return 1;
    return 0;
}

void CTextTransIncline::BeginTrack(int, POINT* p) {
    const int part = FindTrackPart(p->x, p->y);
    // Part 0, a grab near neither edge, also starts a height drag and moves like part 1.
    m_sizeDrag = part != -1;
    if (m_sizeDrag) {
        m_part = part;
        StartHeightDrag(MouseToCentred(p->x, p->y));
    }
}

void CTextTransIncline::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    if (m_sizeDrag) {
        int64_t d = static_cast<int64_t>(m.y) - mptChangeSizeStart.y;
        // At the opposite edge outward is the other way, so the sign turns. A start half height of
        // 50 and an outward move of 10 give a height of 120.
        if (m_part == 2) d = -d;
        const int64_t height = std::llabs(2 * (d + m_startHalfHeight));
        // The new height shows at the next conversion.
        mScaleHeight = 0;
        if (m_object && m_object->GetOutline(false)) UpdateFrame();
        m_letterHeight = ClampToInt(std::min<int64_t>(std::max<int64_t>(height, 10), mszExtent.cy));
    } else {
        const int half = mszExtent.cy / 2;
        const int32_t y = std::clamp<int32_t>(m.y, -half, half);
        // Must come before m_left.y is overwritten. The sum of both ends stays the same, so the
        // middle holds still: with ends -100 and 100, moving the left to -40 puts the right at 40.
        m_right.y = ClampToInt(static_cast<int64_t>(m_right.y) + m_left.y - y);
        m_left.y = y;
    }
    DrawRubber(dc);
}

void CTextTransIncline::EndTrack(int, POINT*) {
    m_sizeDrag = false;
    m_force = true;
}

void CTextTransIncline::ScaleParams(int xPercent, int yPercent) {
    m_right.x = MulDiv(m_right.x, xPercent, 100);
    m_right.y = MulDiv(m_right.y, yPercent, 100);
    m_left.x = MulDiv(m_left.x, xPercent, 100);
    m_left.y = MulDiv(m_left.y, yPercent, 100);
}

// m_sign is not stored, as it only shapes the default tilt; the x values are, and they mark a
// level line as set.
void CTextTransIncline::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_right.x << m_right.y << m_left.x << m_left.y;
    else
        ar >> m_right.x >> m_right.y >> m_left.x >> m_left.y;
}
