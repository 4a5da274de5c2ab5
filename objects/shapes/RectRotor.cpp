/*
 * Keeps a turned rectangle as four corner points and turns, mirrors, scales, shifts or stores them
 * with integer results. CRectRotor changes its corners in place, so each turn adds to the last
 * one, and Rotate, the mirrors and the scalings end in CalcBounds because the stored box must
 * follow the corners. The centre is stored separately: only recentring, copying, loading,
 * resetting and Offset change it here. CRectRotate instead works its corners out once, in the
 * constructor, and only answers questions afterwards.
 */
#include "objects/shapes/RectRotor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects/shapes/GeometryArith.h"
#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"

namespace {

RECT NormalizedSpan(POINT a, POINT b) {
    RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return r;
}

// Bytes are placed by shifts, so the stored record is little-endian whatever the byte order of the
// machine.
void PutLE32(unsigned char* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}

int32_t GetLE32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

// The record's fields in stored order.
void ToFields(const RotorRecord& r, int32_t f[14]) {
    f[0] = r.centre.x;
    f[1] = r.centre.y;
    for (int i = 0; i < 4; ++i) {
        f[2 + 2 * i] = r.corner[i].x;
        f[3 + 2 * i] = r.corner[i].y;
    }
    f[10] = r.bounds.left;
    f[11] = r.bounds.top;
    f[12] = r.bounds.right;
    f[13] = r.bounds.bottom;
}

void FromFields(RotorRecord& r, const int32_t f[14]) {
    r.centre = {f[0], f[1]};
    for (int i = 0; i < 4; ++i)
        r.corner[i] = {f[2 + 2 * i], f[3 + 2 * i]};
    r.bounds = {f[10], f[11], f[12], f[13]};
}

} // namespace

CRectRotor::CRectRotor() {
    Reset();
}

CRectRotor::CRectRotor(const RECT& r) {
    Reset();
    SetRect(r, TRUE);
}

void CRectRotor::Reset() {
    std::memset(&m_rec, 0, sizeof m_rec);
    m_sine = 0.0;
    m_cosine = 0.0;
}

void CRectRotor::SetRaw(const RotorRecord* rec) {
    std::memcpy(&m_rec, rec, sizeof m_rec);
    // Sine and cosine both zero mean that no angle is set, which differs from angle 0 with its
    // cosine of 1. TurnPoint would put every point on the centre in this state, so SetAngle has to
    // come first.
    m_sine = 0.0;
    m_cosine = 0.0;
}

void CRectRotor::Serialize(CArchive& ar) {
    unsigned char raw[kRecordSize] = {};
    int32_t f[14];
    if (ar.IsStoring()) {
        ToFields(m_rec, f);
        for (int i = 0; i < 14; ++i)
            PutLE32(raw + 4 * i, f[i]);
        ar.Write(raw, kRecordSize);
        return;
    }
    Reset();
    // A record that ends early leaves its unread fields zero.
    ar.Read(raw, kRecordSize);
    for (int i = 0; i < 14; ++i)
        f[i] = GetLE32(raw + 4 * i);
    FromFields(m_rec, f);
}

void CRectRotor::SetCorners(POINT topLeft, POINT topRight, POINT bottomLeft, POINT bottomRight,
                            BOOL recentre) {
    m_sine = 0.0;
    m_cosine = 0.0;
    m_rec.corner[0] = topLeft;
    m_rec.corner[1] = topRight;
    m_rec.corner[2] = bottomLeft;
    m_rec.corner[3] = bottomRight;
    m_rec.bounds = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    // Only the low byte of the flag was ever tested.
    if (static_cast<BYTE>(recentre))
        m_rec.centre = {Midpoint(topLeft.x, bottomRight.x), Midpoint(topLeft.y, bottomRight.y)};
}

void CRectRotor::SetRect(const RECT& r, BOOL recentre) {
    SetCorners({r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom},
               recentre);
}

void CRectRotor::Copy(const CRectRotor* other) {
    if (!other) return;
    m_sine = other->m_sine;
    m_cosine = other->m_cosine;
    m_rec = other->m_rec;
    // The source's own centre is dropped here, even one placed by SetCenter.
    m_rec.centre = {Midpoint(m_rec.bounds.left, m_rec.bounds.right),
                    Midpoint(m_rec.bounds.top, m_rec.bounds.bottom)};
}

// Expects whole degrees already reduced to 0..359: -90 would miss the exact case for 270 and go
// through sin and cos. Rotate does that reduction before it calls.
void CRectRotor::SetAngle(int degrees) {
    // Quarter turns are exact so that turned rectangles stay on whole units.
    switch (degrees) {
    case 0:
        m_sine = 0.0;
        m_cosine = 1.0;
        return;
    case 90:
        m_sine = 1.0;
        m_cosine = 0.0;
        return;
    case 180:
        m_sine = 0.0;
        m_cosine = -1.0;
        return;
    case 270:
        m_sine = -1.0;
        m_cosine = 0.0;
        return;
    default:
        break;
    }
    const double a = degrees * kPi * 0.005555555555555556;
    m_sine = std::sin(a);
    m_cosine = std::cos(a);
}

// With y running down the page a positive angle turns clockwise: at 90 degrees (10, 0) about (0,
// 0) becomes (0, 10). The input is passed by value, so out may point at the same corner, as it
// does in Rotate.
POINT* CRectRotor::TurnPoint(POINT* out, POINT in, double cx, double cy) const {
    const double dx = static_cast<double>(in.x) - cx;
    const double dy = static_cast<double>(in.y) - cy;
    const int y = TruncToInt(cy + (dy * m_cosine + dx * m_sine));
    const int x = TruncToInt(cx + (dx * m_cosine - dy * m_sine));
    out->x = x;
    out->y = y;
    return out;
}

void CRectRotor::Rotate(int16_t degrees) {
    int a = degrees;
    // Brings negative angles into 1..360: -90 gives 270, while -360 gives 360, which the next line
    // turns into 0.
    if (a < 0) a = a % 360 + 360;
    if (a >= 360) a %= 360;
    // A whole turn leaves the corners, the bounds and the working sine and cosine untouched.
    if (a == 0) return;
    const double cx = m_rec.centre.x;
    const double cy = m_rec.centre.y;
    SetAngle(a);
    for (POINT& c : m_rec.corner)
        TurnPoint(&c, c, cx, cy);
    RECT dummy;
    CalcBounds(&dummy);
}

RECT* CRectRotor::CalcBounds(RECT* out) {
    const POINT* c = m_rec.corner;
    // The platform union drops spans of zero width or height; four corners on
    // one line therefore give all-zero bounds, as they always have.
    RECT acc = NormalizedSpan(c[0], c[1]);
    // With the starting span these are all six corner pairs. The diagonals matter for an upright
    // rectangle: for corners (0,0), (10,0), (0,5), (10,5) the four sides are flat and drop out,
    // and pair {3, 0} supplies the box 0, 0, 10, 5.
    const int pairs[5][2] = {{3, 1}, {3, 2}, {0, 2}, {3, 0}, {1, 2}};
    for (const auto& p : pairs) {
        RECT span = NormalizedSpan(c[p[0]], c[p[1]]);
        RECT u;
        ::UnionRect(&u, &acc, &span);
        acc = u;
    }
    CRect n(acc);
    n.NormalizeRect();
    m_rec.bounds = n;
    *out = n;
    return out;
}

void CRectRotor::MirrorH(const RECT& r) {
    // Reflection about the middle of r is left + right - x: between 10 and 30, x = 12 becomes 28.
    // The centre stays put, so a later Rotate still turns about the old point.
    const int32_t sum = WrapAdd(r.left, r.right);
    for (POINT& c : m_rec.corner)
        c.x = WrapSub(sum, c.x);
    RECT dummy;
    CalcBounds(&dummy);
}

void CRectRotor::MirrorV(const RECT& r) {
    const int32_t sum = WrapAdd(r.top, r.bottom);
    for (POINT& c : m_rec.corner)
        c.y = WrapSub(sum, c.y);
    RECT dummy;
    CalcBounds(&dummy);
}

void CRectRotor::Scale(int32_t px, int32_t py) {
    const int32_t l = m_rec.bounds.left;
    const int32_t t = m_rec.bounds.top;
    for (POINT& c : m_rec.corner) {
        // Multiplying before dividing keeps the fraction until the end: 150 percent of a distance
        // of 3 is 450 / 100 = 4. The left and top of the old bounds stay fixed, not the centre.
        c.x = WrapAdd(l, WrapMul(px, WrapSub(c.x, l)) / 100);
        c.y = WrapAdd(t, WrapMul(py, WrapSub(c.y, t)) / 100);
    }
    RECT dummy;
    CalcBounds(&dummy);
}

BOOL CRectRotor::Zoom(int16_t percent) {
    // Outside 1..1000 percent nothing changes and the caller gets FALSE.
    if (percent < 1 || percent > 1000) return FALSE;
    Scale(percent, percent);
    return TRUE;
}

BOOL CRectRotor::ScaleXY(int16_t percentX, int16_t percentY) {
    Scale(percentX, percentY);
    return TRUE;
}

void CRectRotor::Offset(POINT d) {
    auto move = [&](POINT& p) {
        p.x = WrapAdd(p.x, d.x);
        p.y = WrapAdd(p.y, d.y);
    };
    move(m_rec.centre);
    for (POINT& c : m_rec.corner)
        move(c);
    // A shift keeps the box's size, so the bounds move directly and need no CalcBounds.
    m_rec.bounds.left = WrapAdd(m_rec.bounds.left, d.x);
    m_rec.bounds.right = WrapAdd(m_rec.bounds.right, d.x);
    m_rec.bounds.top = WrapAdd(m_rec.bounds.top, d.y);
    m_rec.bounds.bottom = WrapAdd(m_rec.bounds.bottom, d.y);
}

// --- CRectRotate -------------------------------------------------------------

CRectRotate::CRectRotate(const RECT& r, int16_t angle) : m_rect(r), m_corner{}, m_angle(angle) {
    // Lets -90 take the exact branch for 270 in RotateCorners.
    if (m_angle < 0) m_angle = static_cast<int16_t>(m_angle + 360);
    RotateCorners();
}

void CRectRotate::RotateCorners() {
    const int32_t l = m_rect.left, t = m_rect.top, r = m_rect.right, b = m_rect.bottom;
    m_corner[0] = {l, t};
    m_corner[1] = {r, t};
    m_corner[2] = {r, b};
    m_corner[3] = {l, b};
    if (m_angle == 0) return;
    if (m_angle == 180) {
        m_corner[0] = {r, b};
        m_corner[1] = {l, b};
        m_corner[2] = {l, t};
        m_corner[3] = {r, t};
        return;
    }
    double s, c;
    if (m_angle == 90) {
        s = 1.0;
        c = 0.0;
    } else if (m_angle == 270) {
        s = -1.0;
        c = 0.0;
    } else {
        const double a = m_angle * kRadiansPerDegree;
        s = std::sin(a);
        c = std::cos(a);
    }
    // The centre stays fractional: a side from 0 to 5 turns about 2.5, where an integer midpoint
    // would shift the result.
    const double cx = std::min(l, r) + (static_cast<double>(r) - l) * 0.5;
    const double cy = std::min(t, b) + (static_cast<double>(b) - t) * 0.5;
    for (POINT& p : m_corner) {
        const double dx = p.x - cx;
        const double dy = p.y - cy;
        // For the rectangle 0, 0, 10, 4 at 90 degrees the centre is (5, 2), and the top-left
        // corner goes to (7, -3).
        p = {TruncToInt(cx + dx * c - dy * s), TruncToInt(cy + dx * s + dy * c)};
    }
}

// That same turn gives corners spanning x 3..7 and y -3..7, hence the bounds 3, -3, 8, 8.
RECT* CRectRotate::GetBounds(RECT* out) const {
    int32_t minX = m_corner[0].x, maxX = m_corner[0].x;
    int32_t minY = m_corner[0].y, maxY = m_corner[0].y;
    for (const POINT& p : m_corner) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    *out = {minX, minY, WrapAdd(maxX, 1), WrapAdd(maxY, 1)};
    return out;
}
