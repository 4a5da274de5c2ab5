/*
 * Shifts outline points vertically by an amount that depends on x alone, derived from m_a and m_b.
 * BeginConvert settles both before ConvertPoint reads them for the points. DrawRubberSelf sends
 * the box edges through the same conversion and keeps the upper points and the handle, which
 * HitTest and FindTrackPart search, so it has to run before a drag can be found.
 */
#include "objects/effects/transforms/TextTransArcShear.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"

CTextTransArcShear::CTextTransArcShear(CObjTextTrf* object, DWORD kind, int sign)
    : CTextTransBase(object, kind), m_signValue(static_cast<int16_t>(sign)) {}

bool CTextTransArcShear::BeginConvert(CTextOutline&) {
    // Both zero means no bulge is set yet: a scaled box of 1000 by 200 starts with m_a 500 and m_b
    // 100.
    if (m_a == 0 && m_b == 0) {
        m_a = m_scaledWidth / 2;
        m_b = m_scaledHeight / 2;
    } else if (m_lastWidth != 0 && m_lastHeight != 0) {
        // The bulge follows the text: a width grown from 1000 to 1200 adds 100 to m_a. Last sizes
        // of zero, as ScaleParams leaves them, skip this so that one resize is not counted twice.
        m_a = ClampToInt(static_cast<int64_t>(m_a) +
                         (static_cast<int64_t>(m_scaledWidth) - m_lastWidth) / 2);
    }
    m_lastWidth = m_scaledWidth;
    m_lastHeight = m_scaledHeight;
    return true;
}

bool CTextTransArcShear::ConvertPoint(POINT* p) {
    if (m_a == 0 || m_b == 0) return false;
    POINT r = ToCentred(*p);
    const double cos45 = std::cos(kPi / 4);
    // Dividing by cos 45° brings the profile down to m_b where x reaches m_a, so the lift ends
    // there. With m_b 100 the middle column gets 141 - 100 = 41.
    const double a = m_a / cos45;
    const double b = m_b / cos45;
    const double rx = r.x;
    const double e = std::fabs(rx) < std::fabs(a) ? b * std::sqrt(1 - rx * rx / (a * a)) : 0.0;
    const int64_t lift = std::max<int64_t>(static_cast<int64_t>(TruncToInt(e)) - m_b, 0);
    r.y = ClampToInt(Sign() > 0 ? r.y + lift : r.y - lift);
    *p = FromCentred(r);
    return true;
}

void CTextTransArcShear::DrawRubberSelf(CDC* dc) {
    const int w = OutlineWidth();
    const int h = OutlineHeight();
    m_rubber.clear();
    std::vector<POINT> lower;
    // Every other column, the band's points being what a drag on it is
    // found by; past a few thousand points they spread out, so that a
    // damaged record's width of billions draws as quickly.
    const int64_t stride =
        std::max<int64_t>(2, (int64_t{w} + kMostRubberPoints - 1) / kMostRubberPoints);
    for (int64_t x = 0; x < w; x += stride) {
        m_rubber.push_back(MapRubberPoint(static_cast<int>(x), 0));
        lower.push_back(MapRubberPoint(static_cast<int>(x), h));
    }
    if (dc && !m_rubber.empty()) {
        dc->Polyline(m_rubber.data(), static_cast<int>(m_rubber.size()));
        dc->Polyline(lower.data(), static_cast<int>(lower.size()));
        dc->MoveTo(m_rubber.front());
        dc->LineTo(lower.front());
        dc->MoveTo(m_rubber.back());
        dc->LineTo(lower.back());
    }
    m_handle = MapRubberPoint(w / 2, h / 2);
    SetHandles(&m_handle, 1, dc);
}

int CTextTransArcShear::HitTest(int x, int y) {
    return NearPoint({x, y}, m_handle) ? 0 : -1;
}

int CTextTransArcShear::FindTrackPart(int x, int y) {
    // The handle is tested first, so a press on it drags the bulge and not the letter height.
    if (HitTest(x, y) == 0) return -1;
    for (const POINT& r : m_rubber) {
        const POINT down = {r.x, ClampToInt(static_cast<int64_t>(r.y) + m_scaledHeight)};
        if (NearPoint({x, y}, r) || NearPoint({x, y}, down)) return 0;
    }
    return -1;
}

void CTextTransArcShear::BeginTrack(int, POINT* p) {
    m_sizeDrag = FindTrackPart(p->x, p->y) != -1;
}

void CTextTransArcShear::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    if (m_sizeDrag) {
        DragHeightA(m);
    } else {
        int32_t y = m.y;
        if (Sign() < 0) {
            y = std::max<int32_t>(y, -mszExtent.cy);
            if (y > 0) m_signValue = 1;
        } else {
            if (y < 0) m_signValue = -1;
            y = std::min<int32_t>(y, mszExtent.cy);
        }
        // With a text centre y of 50, a mouse 30 away from the middle line gives m_b 80.
        m_b = ClampToInt(std::llabs(static_cast<int64_t>(y)) + mptTextCenter.y);
    }
    DrawRubber(dc);
}

void CTextTransArcShear::EndTrack(int, POINT*) {
    m_sizeDrag = false;
    // UpdateFrame does not compare m_b, so without this flag the next Transform would keep the old
    // shape after a bulge drag.
    m_force = true;
}

void CTextTransArcShear::ScaleParams(int xPercent, int yPercent) {
    m_a = MulDiv(m_a, xPercent, 100);
    m_b = MulDiv(m_b, yPercent, 100);
    m_lastWidth = m_lastHeight = 0;
}

void CTextTransArcShear::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_signValue << m_a << m_b;
    else
        ar >> m_signValue >> m_a >> m_b;
}
