// The circle text's geometry: the ring it occupies around its centre, its
// radius and start angle kept in step with its frame, and its handles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "objects/effects/DMDTextCirDrawer.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/text/ObjText.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"

namespace {

constexpr int kMaxRadius = 65535;

// Distance between two points, truncated; past the radius field's range it
// stays at the largest radius instead of wrapping.
int RadiusBetween(POINT from, POINT to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    return std::min(kMaxRadius, TruncToInt(std::sqrt(dx * dx + dy * dy)));
}

RECT SquareAround(POINT c, int r) {
    return {WrapSub(c.x, r), WrapSub(c.y, r), WrapAdd(c.x, r), WrapAdd(c.y, r)};
}

} // namespace

void CObjTextCir::CalcRadius() {
    m_cir.radius = static_cast<WORD>(
        RadiusBetween(m_cir.centre, POINT{m_header.rect.left, m_header.rect.top}));
}

void CObjTextCir::CalcArcAngle() {
    // A frame on the centre has no direction: the start angle is 0.
    if (m_cir.radius == 0) {
        m_cir.startAngle = 0;
        return;
    }
    const double dx = static_cast<double>(m_cir.centre.x) - m_header.rect.left;
    const double dy = static_cast<double>(m_cir.centre.y) - m_header.rect.top;
    const double sine = std::clamp(std::fabs(dx) / m_cir.radius, -1.0, 1.0);
    const int x = TruncToInt(std::asin(sine) * 180.0 / kPi);
    int angle;
    if (dx < 0 && dy >= 0)
        angle = x;
    else if (dx < 0)
        angle = 180 - x;
    else if (dy < 0)
        angle = 180 + x;
    else
        angle = 360 - x;
    m_cir.startAngle = static_cast<int16_t>(angle);
}

int CObjTextCir::GetRadiusFromWidth() const {
    const double width = static_cast<double>(m_header.rect.right) - m_header.rect.left;
    return TruncToInt((width + 1) / (2 * kPi));
}

RECT* CObjTextCir::PlaceFrameOnArc(RECT* out) {
    const double theta = m_cir.startAngle * kPi / 180.0;
    const RECT& r = m_header.rect;
    const int32_t width = WrapSub(r.right, r.left), height = WrapSub(r.bottom, r.top);
    const int32_t left = WrapAdd(m_cir.centre.x, TruncToInt(std::sin(theta) * m_cir.radius));
    const int32_t top = WrapSub(m_cir.centre.y, TruncToInt(std::cos(theta) * m_cir.radius));
    const RECT placed{left, top, WrapAdd(left, width), WrapAdd(top, height)};
    SetRect(placed);
    if (out) *out = placed;
    return out;
}

void CObjTextCir::CalcArcGeometry(const RECT& frame, SIZE size, POINT centre, SArcGeometry* out) {
    if (!out) return;
    SArcGeometry g;
    const POINT topLeft{frame.left, frame.top};
    g.radius = RadiusBetween(centre, topLeft);
    g.outer = g.inner = SquareAround(centre, 0);
    g.outerStart = g.outerEnd = g.innerStart = g.innerEnd = g.outerMiddle = centre;
    if (g.radius == 0) {
        // The frame sits on the centre: no arc and no direction.
        *out = g;
        return;
    }
    int16_t start = 0;
    GetLengthAndAngle(centre, topLeft, &start);
    g.startAngle = start;
    g.innerRadius = static_cast<int>(
        std::clamp<int64_t>(int64_t{g.radius} - size.cy, 0, std::numeric_limits<int>::max()));
    g.span = std::max(1, TruncToInt(static_cast<double>(size.cx) / g.radius * 180.0 / kPi));
    g.outer = SquareAround(centre, g.radius);
    g.inner = SquareAround(centre, g.innerRadius);
    g.outerStart = topLeft;
    // A text far longer than its circle spans more degrees than an int holds
    // past the start: such a sum goes round by whole turns.
    auto past = [&](int degrees) {
        const int64_t a = int64_t{g.startAngle} + degrees;
        return static_cast<int>(a > std::numeric_limits<int>::max() ? a % 360 : a);
    };
    PointFromLengthAndAngle(&g.outerEnd, centre, g.radius, past(g.span));
    PointFromLengthAndAngle(&g.innerStart, centre, g.innerRadius, g.startAngle);
    PointFromLengthAndAngle(&g.innerEnd, centre, g.innerRadius, past(g.span));
    PointFromLengthAndAngle(&g.outerMiddle, centre, g.radius, past(g.span / 2));
    *out = g;
}

RECT* CObjTextCir::GetBounds(RECT* out) {
    const RECT& r = m_header.rect;
    SArcGeometry g;
    CalcArcGeometry(r, SIZE{WrapSub(r.right, r.left), WrapSub(r.bottom, r.top)}, m_cir.centre, &g);
    *out = g.outer;
    return out;
}

void CObjTextCir::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    if (!dc) return;
    CDMDTextCirDrawer drawer(dc, this);
    drawer.Draw(clip, offset);
}

void CObjTextCir::DrawHandles(CDC* dc) {
    if (!dc) return;
    const RECT& r = m_header.rect;
    SArcGeometry g;
    CalcArcGeometry(r, SIZE{WrapSub(r.right, r.left), WrapSub(r.bottom, r.top)}, m_cir.centre, &g);
    // Drawn in device units, so that the marks keep their size in any mapping.
    POINT pts[4] = {g.outerStart, g.outerEnd, g.innerStart, g.innerEnd};
    RECT outer = g.outer, inner = g.inner;
    dc->LPtoDP(pts, 4);
    dc->LPtoDP(&outer);
    dc->LPtoDP(&inner);
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    if (g.radius > 0) {
        // Compass angles grow clockwise: each arc runs back from its end.
        dc->Arc(&outer, pts[1], pts[0]);
        if (g.innerRadius > 0) dc->Arc(&inner, pts[3], pts[2]);
    }
    dc->MoveTo(pts[0]);
    dc->LineTo(pts[2]);
    dc->MoveTo(pts[1]);
    dc->LineTo(pts[3]);
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    // A damaged record can put a mark at the very edge of the coordinate
    // range; there the square is cut short rather than wrapped round.
    auto edge = [](LONG v, int by) { return ClampToInt(int64_t{v} + by); };
    for (const POINT& p : pts)
        dc->Rectangle(edge(p.x, -4), edge(p.y, -4), edge(p.x, 4), edge(p.y, 4));
    if (oldPen) dc->SelectObject(oldPen);
    dc->RestoreDC(saved);
}

std::unique_ptr<CObjParaBase> CObjTextCir::CreatePara() {
    auto para = std::make_unique<CObjParaTextCir>();
    para->LoadFromObject(this);
    return para;
}

void CObjTextCir::OffsetBy(POINT delta) {
    CObjText::OffsetBy(delta);
    const POINT topLeft{m_header.rect.left, m_header.rect.top};
    int16_t angle = 0;
    GetLengthAndAngle(m_cir.centre, topLeft, &angle);
    m_cir.radius = static_cast<WORD>(RadiusBetween(m_cir.centre, topLeft));
    m_cir.startAngle = angle;
}

RECT CObjTextCir::ScaleBy(SIZE num, SIZE den) {
    const RECT r = CObjText::ScaleBy(num, den);
    m_cir.centre = {num.cx / 2, num.cy / 2};
    CalcRadius();
    CalcArcAngle();
    return r;
}
