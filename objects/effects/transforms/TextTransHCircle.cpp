/*
 * Scales each point's y by a factor read from an ellipse whose centre lies at one end of the text,
 * so the letter height changes in one direction along the line. BeginConvert places the centre and
 * settles the semi-axes before ConvertPoint uses them. The rubber outline records the two ends and
 * the vertical range of the drag, and BeginTrack and DoTrack work from those records, so it has to
 * be drawn before a drag.
 */
#include "objects/effects/transforms/TextTransHCircle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"

CTextTransHCircle::CTextTransHCircle(CObjTextTrf* object, DWORD kind, int horizontalSign,
                                     int verticalSign)
    : CTextTransBase(object, kind), m_hsValue(horizontalSign), m_vValue(verticalSign) {
    m_fitToFont = false;
}

void CTextTransHCircle::ComputeCentre() {
    const int cx = mptTextCenter.x;
    if (V() > 0)
        m_centre = {-Hs() * cx, 0};
    else
        m_centre = {Hs() * cx, mptTextCenter.y};
}

bool CTextTransHCircle::BeginConvert(CTextOutline&) {
    ComputeCentre();
    if (m_A == 0 && m_Bh == 0) {
        m_A = m_scaledWidth;
        m_Bh = V() < 0 ? TruncToInt(m_scaledHeight * 0.5) : m_scaledHeight / 4;
    } else {
        // The shrinking form ties its vertical semi-axis to the half height, so the factor is 1 at
        // the ellipse's centre, where g equals cy.
        if (V() < 0) m_Bh = mptTextCenter.y;
        m_A =
            ClampToInt(static_cast<int64_t>(m_A) + (static_cast<int64_t>(m_scaledWidth) - m_A) / 2);
    }
    return true;
}

bool CTextTransHCircle::ConvertPoint(POINT* p) {
    const double cy = mptTextCenter.y;
    if (m_Bh == 0 || m_A == 0 || cy == 0) return true;
    const POINT r = ToCentred(*p);
    const double A = m_A;
    const double B = m_Bh;
    double dx = static_cast<double>(r.x) - m_centre.x;
    // Points beyond the semi-axis take the height at its end; without the clamp e would be
    // negative and the conversion would fail.
    dx = std::clamp(dx, -std::fabs(A), std::fabs(A));
    const double e = B * B - dx * dx * B * B / (A * A);
    if (e < 0) return false;
    double g = std::sqrt(e);
    // Take centre (200, 100), m_A 400 and r.x 0, so dx is 200 in size. V() -1 with m_Bh 100 gives
    // g 86.6 and factor 0.866; V() 1 with m_Bh 50 gives 100 - 43.3 and factor 0.567.
    if (V() > 0) g = cy - g;
    p->y = FromCentred({r.x, TruncToInt(std::fabs(g) / cy * r.y)}).y;
    return true;
}

void CTextTransHCircle::DrawRubberSelf(CDC* dc) {
    const int w = OutlineWidth();
    const int h = OutlineHeight();
    std::vector<POINT> top, bottom;
    for (const int32_t x : RubberColumns(w)) {
        top.push_back(MapRubberPoint(x, 0));
        bottom.push_back(MapRubberPoint(x, h));
    }
    if (dc && !top.empty()) {
        dc->Polyline(top.data(), static_cast<int>(top.size()));
        dc->Polyline(bottom.data(), static_cast<int>(bottom.size()));
        dc->MoveTo(top.front());
        dc->LineTo(bottom.front());
        dc->MoveTo(top.back());
        dc->LineTo(bottom.back());
    }
    if (top.empty()) return;
    m_ends[0] = top.front();
    m_ends[1] = top.back();
    // The drag runs at the centre's end, from its top to its mid height.
    const POINT end = Hs() > 0 ? m_ends[1] : m_ends[0];
    const POINT mid = MapRubberPoint(Hs() > 0 ? w : 0, h / 2);
    // Sorted, because DoTrack uses the pair as clamp bounds, whichever way the mapping orders
    // them.
    m_dragTop = std::min(end.y, mid.y);
    m_dragBottom = std::max(end.y, mid.y);
    SetHandles(m_ends, 2, dc);
}

int CTextTransHCircle::HitTest(int x, int y) {
    return HitTestHandle(x, y);
}

void CTextTransHCircle::BeginTrack(int, POINT* p) {
    if (Hs() < 0 && p->x == m_ends[0].x)
        m_hsValue = 1;
    else if (Hs() > 0 && p->x != m_ends[0].x)
        m_hsValue = -1;
    // The centre depends on the sign that may just have flipped.
    ComputeCentre();
}

void CTextTransHCircle::DoTrack(CDC* dc, POINT* p) {
    const int y = std::clamp<int32_t>(p->y, m_dragTop, std::max(m_dragTop, m_dragBottom));
    const POINT m = MouseToCentred(p->x, y);
    if (V() < 0) {
        const int cy = std::max(0, mptTextCenter.y);
        int a = std::clamp<int32_t>(m.y, 0, cy);
        // An a equal to the semi-axis would make den 0 and leave no finite m_A. With m_Bh 100,
        // scaled width 400 and a 60, m_A becomes 500.
        if (a == m_Bh) a = cy - 1;
        const double b = m_Bh;
        const double den = b * b - static_cast<double>(a) * a;
        if (den > 0) {
            const double sw = m_scaledWidth;
            m_A = TruncToInt(std::sqrt(b * b * sw * sw / den));
        }
        ComputeCentre();
    } else {
        const int half = std::max(0, m_scaledHeight / 2);
        // The low end then gets the mouse's height: with half 100 and m.y 40, m_Bh is 60 and the
        // factor there is (100 - 60) / 100.
        m_Bh = std::clamp<int32_t>(ClampToInt(static_cast<int64_t>(half) - m.y), 0, half);
    }
    DrawRubber(dc);
}

void CTextTransHCircle::EndTrack(int, POINT*) {
    m_force = true;
}

void CTextTransHCircle::ScaleParams(int xPercent, int yPercent) {
    m_A = MulDiv(m_A, xPercent, 100);
    m_Bh = MulDiv(m_Bh, yPercent, 100);
}

// The centre is not stored, since BeginConvert derives it again from the signs.
void CTextTransHCircle::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_hsValue << m_vValue << m_A << m_Bh;
    else
        ar >> m_hsValue >> m_vValue >> m_A >> m_Bh;
}
