/*
 * Bends a line of text along a circle through the two ends of the object's box and an anchor above
 * or below its middle. ComputeCircle derives the inner radius, the centre and the outer end
 * points, which conversion, the rubber band and hit testing all share, so it must run again after
 * the anchor or the height changes. BeginConvert runs it, BeginChar then finds each character's
 * angle and ConvertPoint turns the points by it. An inner radius of 0 means that there is no arc.
 */
#include "objects/effects/transforms/TextTransArc.h"

#include <algorithm>
#include <cmath>

#include "objects/shapes/GeometryArith.h"
#include "objects/shapes/GeometryFunctions.h"
#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"

namespace {}

// A negative sign is held as 255, the others as 1.
CTextTransArc::CTextTransArc(CObjTextTrf* object, DWORD kind, int sign)
    : CTextTransBase(object, kind), m_signByte(sign < 0 ? 255 : 1) {}

// The three points are in box units with y down. For a box of 200 by 100 and an anchor y of 50
// they are (0,50), (100,0) and (200,50), which gives radius 125 and centre (100,125). The anchor's
// x plays no part. An anchor y of 0 puts them on one line, which has no circle.
void CTextTransArc::ComputeCircle() {
    const int half = mszExtent.cx / 2;
    const int h2 = mszExtent.cy / 2;
    POINT centre{0, 0};
    int radius = 0;
    if (!CircleFromThreePoints(0, h2, half, WrapSub(h2, mptAnchor.y), ClampToInt(2LL * half), h2,
                               &centre, &radius)) {
        m_r0 = 0;
        return;
    }
    // The circle runs through the middle of the text, so half the text height comes off to get the
    // inner radius. The centre moves to centred units with y up: (100,125) becomes (0,-75).
    m_r0 = ClampToInt(static_cast<int64_t>(radius) - mptTextCenter.y);
    m_arcCentre = {ClampToInt(static_cast<int64_t>(centre.x) - half),
                   ClampToInt(static_cast<int64_t>(h2) - centre.y)};
    auto flipped = [this](int x) {
        const double a = GetAngleDeg(m_arcCentre.x, m_arcCentre.y, x, 0);
        return 360 - (a + 180);
    };
    // Ends no more than 3 degrees apart, seen from the centre, make an arc too flat to bend by, so
    // it is dropped.
    if (std::fabs(flipped(half) - flipped(-half)) <= 3) {
        m_r0 = 0;
        return;
    }
    const int outer = ClampToInt(static_cast<int64_t>(m_arcCentre.x) + m_r0 + m_scaledHeight);
    const POINT start = {outer, m_arcCentre.y};
    // The start point lies right of the centre at the outer radius; turning it to the direction of
    // each text end puts it on the outer circle there.
    RotatePoint(&m_leftOuter, start, GetVectorAngle(m_arcCentre, {-mptTextCenter.x, 0}),
                m_arcCentre);
    RotatePoint(&m_rightOuter, start, GetVectorAngle(m_arcCentre, {mptTextCenter.x, 0}),
                m_arcCentre);
    m_rightOuterTrack = m_rightOuter;
}

bool CTextTransArc::BeginConvert(CTextOutline& outline) {
    m_selfScaling = true;
    m_charCount = outline.GetCharCount();
    m_totalWidth = TruncToInt(outline.m_width * m_scaleX);
    // A new object has no anchor yet, so the middle of the text's upper or lower edge is taken.
    // This must come before ComputeCircle, which reads it.
    if (mptAnchor.x == kUnset && mptAnchor.y == kUnset) mptAnchor = {0, Sign() * mptTextCenter.y};
    ComputeCircle();
    return true;
}

// Spreads the angle between the two ends evenly over the text width and takes the angle at the
// character's middle. With ends at 143 and 37 degrees and width 200, a unit is 0.53 degrees; a
// character 20 wide at offset 90 gets 143 - 47.7 - 5.3 - 90 = 0 and stands upright at the top. For
// a negative sign the upright place is the bottom, hence 270.
bool CTextTransArc::BeginChar(int, CCharOutline& ch, int xOffset) {
    m_charOffset = TruncToInt(xOffset * m_scaleX);
    if (!Curved()) return true;
    m_charCentre = {ch.m_width / 2, ch.m_height / 2};
    m_charWidth = TruncToInt(ch.m_width * m_scaleX);
    const float a1 =
        static_cast<float>(GetAngleDeg(m_arcCentre.x, m_arcCentre.y, m_leftOuter.x, m_leftOuter.y));
    const float a2 = static_cast<float>(
        GetAngleDeg(m_arcCentre.x, m_arcCentre.y, m_rightOuter.x, m_rightOuter.y));
    float d = Sign() > 0 ? a1 - a2 : a2 - a1;
    // Brings a difference across the zero direction back into range: 10 - 350 = -340 becomes 20.
    if (d < 0) d += 360;
    const double perUnit = static_cast<double>(d) / m_totalWidth;
    if (Sign() > 0)
        m_charAngle =
            static_cast<float>(a1 - m_charOffset * perUnit - m_charWidth * perUnit * 0.5 - 90);
    else
        m_charAngle =
            static_cast<float>(a1 + m_charWidth * perUnit * 0.5 + m_charOffset * perUnit - 270);
    return true;
}

bool CTextTransArc::ConvertPoint(POINT* p) {
    POINT q;
    if (!Curved()) {
        q.x =
            ClampToInt(static_cast<int64_t>(TruncToInt(p->x * m_scaleX)) + m_shiftX + m_charOffset);
        q.y = ClampToInt(static_cast<int64_t>(TruncToInt(p->y * mScaleHeight)) + m_shiftY);
    } else {
        const int rx = TruncToInt((static_cast<double>(p->x) - m_charCentre.x) * m_scaleX);
        const int ry = TruncToInt((static_cast<double>(m_charCentre.y) - p->y) * mScaleHeight);
        // The character's middle goes to the middle radius, straight above or below the arc's
        // centre, before the turn. With half height 20, inner radius 105 and centre y -75 that is
        // 20 + 105 - 75 = 50, the anchor's y.
        const int64_t y = Sign() * (static_cast<int64_t>(mptTextCenter.y) + m_r0) + ry +
                          static_cast<int64_t>(m_arcCentre.y);
        POINT turned;
        const double angle = m_charAngle * kPi / 180.0;
        // The points of one character share its angle, so the turn is rebuilt only when the angle
        // changes.
        if (!(angle == m_charTurn.angle)) m_charTurn = PointTurn(angle);
        m_charTurn.Apply(&turned, {rx, ClampToInt(y)}, m_arcCentre);
        q = FromCentred(turned);
        q.x = ClampToInt(static_cast<int64_t>(q.x) + m_shiftX);
        q.y = ClampToInt(static_cast<int64_t>(q.y) + m_shiftY);
    }
    *p = q;
    // Drawn with the vertical offset like every other kind, so the extent
    // takes it too.
    GrowExtent(q.x, static_cast<int64_t>(q.y) + m_verticalOffset);
    return true;
}

void CTextTransArc::DrawRubberSelf(CDC* dc) {
    const int cx = mptTextCenter.x;
    const int cy = mptTextCenter.y;
    if (dc) {
        if (m_r0 == 0) {
            const POINT tl = CentredToDevice(-cx, cy);
            const POINT br = CentredToDevice(cx, -cy);
            const POINT box[5] = {tl, {br.x, tl.y}, br, {tl.x, br.y}, tl};
            dc->Polyline(box, 5);
        } else {
            const int64_t outer = static_cast<int64_t>(m_r0) + m_scaledHeight;
            auto square = [&](int64_t r) {
                const POINT a =
                    CentredToDevice(ClampToInt(m_arcCentre.x - r), ClampToInt(m_arcCentre.y + r));
                const POINT b =
                    CentredToDevice(ClampToInt(m_arcCentre.x + r), ClampToInt(m_arcCentre.y - r));
                return RECT{a.x, a.y, b.x, b.y};
            };
            const POINT left = CentredToDevice(m_leftOuter.x, m_leftOuter.y);
            const POINT right = CentredToDevice(m_rightOuter.x, m_rightOuter.y);
            // GDI draws arcs counterclockwise by default, so the upper arc must run from right to
            // left and the lower one from left to right.
            const POINT from = Sign() > 0 ? right : left;
            const POINT to = Sign() > 0 ? left : right;
            const RECT outerSquare = square(outer);
            const RECT innerSquare = square(m_r0);
            dc->Arc(&outerSquare, from, to);
            dc->Arc(&innerSquare, from, to);
            // The end lines run from the inner circle out along each end's direction.
            for (const POINT& o : {m_leftOuter, m_rightOuter}) {
                const double dx = static_cast<double>(o.x) - m_arcCentre.x;
                const double dy = static_cast<double>(o.y) - m_arcCentre.y;
                const double len = std::sqrt(dx * dx + dy * dy);
                // Scales the outer end back to the inner circle: radius 90 over length 120 gives
                // 0.75. A zero length would divide by zero.
                const double f = len > 0 ? m_r0 / len : 0.0;
                const POINT inner = CentredToDevice(TruncToInt(m_arcCentre.x + dx * f),
                                                    TruncToInt(m_arcCentre.y + dy * f));
                dc->MoveTo(inner);
                dc->LineTo(CentredToDevice(o.x, o.y));
            }
        }
    }
    // Reached without a DC too, so the handle follows the anchor even when nothing is drawn.
    const POINT h = CentredToDevice(mptAnchor.x, mptAnchor.y);
    SetHandles(&h, 1, dc);
}

int CTextTransArc::HitTest(int x, int y) {
    return HitTestHandle(x, y) == 0 ? 0 : -1;
}

// Returns 1 for the upper edge of the text, 2 for the lower one and -1 for neither. On a downward
// arc the letters' tops face the centre, so there the inner circle is 1.
int CTextTransArc::FindTrackPart(int x, int y) {
    const POINT m = MouseToCentred(x, y);
    if (m_r0 != 0) {
        const float start = static_cast<float>(
            GetAngleDeg(m_arcCentre.x, m_arcCentre.y, m_leftOuter.x, m_leftOuter.y));
        const float end = static_cast<float>(
            GetAngleDeg(m_arcCentre.x, m_arcCentre.y, m_rightOuter.x, m_rightOuter.y));
        // The arc that passes the anchor's direction.
        const float anchor =
            static_cast<float>(GetAngleDeg(m_arcCentre.x, m_arcCentre.y, mptAnchor.x, mptAnchor.y));
        // With start 143, end 37 and anchor 90 the sweep is 254 and the offset 307, so inside is
        // false: the text lies on the other part of the circle.
        float sweep = end - start;
        if (sweep < 0) sweep += 360;
        float offset = anchor - start;
        if (offset < 0) offset += 360;
        const BOOL inside = offset <= sweep;
        const int tolerance = std::max(1, static_cast<int>(m_handleHalf.cx));
        const int outer = ClampToInt(static_cast<int64_t>(m_r0) + m_scaledHeight);
        if (IsPointOnArc(m_arcCentre.x, m_arcCentre.y, m_r0, start, end, inside, m.x, m.y,
                         tolerance))
            return Sign() > 0 ? 2 : 1;
        if (IsPointOnArc(m_arcCentre.x, m_arcCentre.y, outer, start, end, inside, m.x, m.y,
                         tolerance))
            return Sign() > 0 ? 1 : 2;
        return -1;
    }
    // The mouse's own x is passed, so only the height is compared.
    if (NearCentred(m, {m.x, mptTextCenter.y})) return 1;
    if (NearCentred(m, {m.x, -mptTextCenter.y})) return 2;
    return -1;
}

// A press on neither edge leaves m_part at -1, and DoTrack then moves the anchor instead of
// changing the height.
void CTextTransArc::BeginTrack(int, POINT* p) {
    m_part = FindTrackPart(p->x, p->y);
    m_sizeDrag = m_part != -1;
    if (m_sizeDrag) StartHeightDrag(MouseToCentred(p->x, p->y));
}

void CTextTransArc::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    if (m_sizeDrag) {
        DragHeightB(m, m_part);
    } else {
        const int half = mszExtent.cy / 2;
        // Keeps the anchor within the box: with a height of 100 a mouse y of 80 gives 50. At 0 or
        // below, the sign turns negative.
        mptAnchor.y = std::clamp<int32_t>(m.y, -half, half);
        m_signByte = mptAnchor.y <= 0 ? 255 : 1;
    }
    // The band is drawn from the circle's values, so they are renewed first.
    ComputeCircle();
    DrawRubber(dc);
}

void CTextTransArc::EndTrack(int, POINT*) {
    m_sizeDrag = false;
    m_force = true;
}

// Both branches must keep the same order, or stored objects read back wrongly. An anchor still
// unset is written as it is and gets its default in BeginConvert.
void CTextTransArc::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_signByte << mptAnchor.x << mptAnchor.y;
    else
        ar >> m_signByte >> mptAnchor.x >> mptAnchor.y;
}
