/*
 * Scales each point's y by a factor that depends on its x alone, taken from an ellipse centred on
 * the text. BeginConvert has to run first: it fixes the text centre and both semi-axes, which
 * ConvertPoint passes through HeightScale. In a drag, the mouse height is turned into a new m_A
 * and the outline is redrawn. That redraw also places the handles that HitTest and BeginTrack look
 * up later.
 */
#include "objects/effects/transforms/TextTransCircle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"

CTextTransCircle::CTextTransCircle(CObjTextTrf* object, DWORD kind, int sign)
    : CTextTransBase(object, kind), m_signValue(sign) {
    m_fitToFont = false;
}

bool CTextTransCircle::BeginConvert(CTextOutline&) {
    // Half the change in width goes to the semi-axis. An unchanged odd width does not make m_A
    // drift: 101 is stored as 102, and (101 - 102) / 2 is 0.
    if (m_lastWidth != 0 && m_lastHeight != 0)
        m_A = ClampToInt(static_cast<int64_t>(m_A) +
                         (static_cast<int64_t>(m_scaledWidth) - m_lastWidth) / 2);
    // Even sizes, so that the centre lies on whole units.
    m_lastWidth = ClampToInt(static_cast<int64_t>(m_scaledWidth) + m_scaledWidth % 2);
    m_lastHeight = ClampToInt(static_cast<int64_t>(m_scaledHeight) + m_scaledHeight % 2);
    mptTextCenter = {m_lastWidth / 2, m_lastHeight / 2};
    // m_h is set after this test, so a shape dragged flat (m_A 0, m_h not 0) does not get the
    // default back. A text of 400 by 200 has w 200, h2 100, q 50 and den 7500, which gives m_A
    // 230.
    if (m_A == 0 && m_h == 0) {
        // The ellipse through (±W0 / 2, ±H0 / 4).
        const double w = m_lastWidth * 0.5;
        const double h2 = m_lastHeight / 2;
        const double q = m_lastHeight * 0.25;
        const double den = h2 * h2 - q * q;
        m_A = den > 0 ? TruncToInt(std::sqrt(w * w * h2 * h2 / den)) : 0;
    }
    m_h = m_lastHeight / 2;
    return true;
}

bool CTextTransCircle::ConvertPoint(POINT* p) {
    if (m_h == 0 || m_A == 0) return true;
    const POINT r = ToCentred(*p);
    const double A = m_A;
    double rx = r.x;
    if (std::fabs(rx) > std::fabs(A)) rx = std::copysign(std::fabs(A), rx);
    double scale;
    if (!HeightScale(rx, &scale)) return false;
    p->y = FromCentred({r.x, TruncToInt(scale * r.y)}).y;
    return true;
}

bool CTextTransCircle::HeightScale(double rx, double* scale) {
    const double A = m_A;
    const double h = m_h;
    auto work = [&](double* out) {
        double d = std::sqrt(h * h - rx * rx * h * h / (A * A));
        // Rounding can push the root's argument just below 0 at rx = ±A. The NaN fails this test,
        // whereas a test for d < 0 would let it through.
        if (!(d >= 0)) return false;
        // The dip is the ellipse turned over and moved so that the ends keep full height. With A
        // 230, h 100 and width 400, yc is 49.4, so d is 49 at rx 0 and 100 at rx 200.
        if (Sign() < 0) {
            const double c = std::min<double>(m_lastWidth / 2, A);
            const double m = std::min<double>(m_lastHeight / 2, h);
            const double yc = std::sqrt(h * h - h * h * c * c / (A * A));
            const double ye = std::sqrt(h * h - h * h * rx * rx / (A * A));
            d = TruncToInt(m + yc - ye);
        }
        d = std::min(d, h);
        *out = d / h;
        return true;
    };
    const int64_t reach = std::abs(static_cast<int64_t>(m_A));
    if (reach > (1 << 16)) return work(scale);
    HeightTable& t = m_table;
    // The key holds each member that work reads, so a drag that changes m_A or flips the sign
    // starts a new table.
    if (t.A != m_A || t.h != m_h || t.width != m_lastWidth || t.height != m_lastHeight ||
        t.sign != Sign() || t.state.empty()) {
        t = {m_A, m_h, m_lastWidth, m_lastHeight, Sign(), {}, {}};
        t.scale.assign(static_cast<size_t>(2 * reach + 1), 0.0);
        t.state.assign(static_cast<size_t>(2 * reach + 1), 0);
    }
    // rx is whole and within ±|A| here.
    const size_t i = static_cast<size_t>(static_cast<int64_t>(rx) + reach);
    if (t.state[i] == 0) t.state[i] = work(&t.scale[i]) ? 1 : 2;
    *scale = t.scale[i];
    return t.state[i] == 1;
}

void CTextTransCircle::DrawRubberSelf(CDC* dc) {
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
    const POINT corner = top.empty() ? POINT{0, 0} : top.front();
    const POINT middle =
        top.empty() ? POINT{0, 0} : MapRubberPoint(static_cast<int>((int64_t{w} + 1) / 2), 0);
    // Handle 0 marks the low place and handle 1 the tall one. BeginTrack relies on this order:
    // grabbing handle 1 flips the sign and so makes that place the low one.
    const POINT handles[2] = {Sign() > 0 ? corner : middle, Sign() > 0 ? middle : corner};
    SetHandles(handles, 2, dc);
}

int CTextTransCircle::HitTest(int x, int y) {
    return HitTestHandle(x, y);
}

void CTextTransCircle::SetAFromHeight(int a) {
    const double h = m_h;
    const double cx = mptTextCenter.x;
    // With h 100, centre x 200 and a 60, den is 6400 and m_A becomes 250.
    const double den = h * h - static_cast<double>(a) * a;
    m_A = den > 0 ? TruncToInt(std::sqrt(cx * cx * h * h / den)) : 0;
}

void CTextTransCircle::BeginTrack(int, POINT* p) {
    if (HitTestHandle(p->x, p->y) != 1) return;
    m_signValue = -Sign();
    const POINT m = MouseToCentred(p->x, p->y);
    SetAFromHeight(std::clamp<int32_t>(m.y, 0, std::max(0, mptTextCenter.y)));
}

void CTextTransCircle::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    SetAFromHeight(std::clamp<int32_t>(m.y, 0, std::max(0, mptTextCenter.y)));
    DrawRubber(dc);
}

void CTextTransCircle::EndTrack(int, POINT*) {
    m_force = true;
}

void CTextTransCircle::ScaleParams(int xPercent, int yPercent) {
    m_A = MulDiv(m_A, xPercent, 100);
    m_h = MulDiv(m_h, yPercent, 100);
    // Zero sizes stand for no earlier conversion, so the next BeginConvert does not add a width
    // change to the m_A already scaled here.
    m_lastWidth = m_lastHeight = 0;
}

void CTextTransCircle::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_signValue << m_A << m_h;
    else
        ar >> m_signValue >> m_A >> m_h;
}
