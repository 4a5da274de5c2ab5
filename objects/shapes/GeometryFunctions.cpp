/*
 * Integer plane geometry for drawing objects: turning, mirroring and mapping points, measuring
 * lengths and angles, intersecting lines and circles, and hit tests on lines, arcs and polygons.
 * No state is kept between calls. The two intersection functions share one method: GetVectorAngle
 * gives the line's direction, the points are turned by its negative so that the line lies level,
 * the simpler problem is solved there and the answer is turned back. MapPointsToQuad builds on
 * this through IntersectLineSegment, and IsPointOnArc on GetDistance and GetAngleDeg.
 */
#include "objects/shapes/GeometryFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "objects/shapes/GeometryArith.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"

namespace {
const POINT kOrigin = {0, 0};
} // namespace

// Works in place and keeps fractions, so turning by an angle and back again loses only
// floating-point error. IntersectLineSegment depends on that for its round trip.
void RotatePointD(double& x, double& y, double angle, double cx, double cy) {
    const double dx = x - cx;
    const double dy = y - cy;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    x = cx + dx * c - dy * s;
    y = cy + dx * s + dy * c;
}

PointTurn::PointTurn(double radians)
    : angle(radians), cosine(std::cos(radians)), sine(std::sin(radians)) {}

POINT* PointTurn::Apply(POINT* out, POINT in, POINT centre) const {
    // A NaN angle fails the comparison below in the original too and is
    // treated as no turn.
    if (angle == 0.0 || std::isnan(angle)) {
        *out = in;
        return out;
    }
    // The inputs are copies, so out may be the very point being turned. A quarter turn of (10, 0)
    // about the origin gives (0, 10), which is clockwise on the page.
    const double dx = static_cast<double>(in.x) - centre.x;
    const double dy = static_cast<double>(in.y) - centre.y;
    out->x = TruncToInt(centre.x + dx * cosine - dy * sine);
    out->y = TruncToInt(centre.y + dx * sine + dy * cosine);
    return out;
}

POINT* RotatePoint(POINT* out, POINT in, double angle, POINT centre) {
    return PointTurn(angle).Apply(out, in, centre);
}

// Sine drives x and the cosine is subtracted from y because compass 0 points up while y grows
// downward. From (100, 100) with length 50, angle 0 gives (100, 50) and angle 90 gives (150, 100).
POINT* PointFromLengthAndAngle(POINT* out, POINT start, int length, int compassDeg) {
    const double a = compassDeg * kPi / 180.0;
    const int dx = TruncToInt(length * std::sin(a));
    const int dy = TruncToInt(length * std::cos(a));
    out->x = WrapAdd(start.x, dx);
    out->y = WrapSub(start.y, dy);
    return out;
}

// The result lies from 0 up to a full turn, in radians. Equal points fall into the first quadrant
// and give 0; a vector straight up the page, (0, -5), gives three quarters of a turn.
double GetVectorAngle(POINT from, POINT to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    // Turn the vector into the first quadrant, remembering the quarter turns.
    double a, b, base;
    if (dx >= 0 && dy >= 0) {
        a = dx;
        b = dy;
        base = 0.0;
    } else if (dx < 0 && dy >= 0) {
        a = dy;
        b = -dx;
        base = kPi / 2;
    } else if (dx < 0) {
        a = -dx;
        b = -dy;
        base = kPi;
    } else {
        a = -dy;
        b = dx;
        base = 3 * kPi / 2;
    }
    if (a == 0.0 && b == 0.0) return base; // equal points: no direction
    // Dividing the smaller side by the larger keeps the ratio at 1 or below and the divisor above
    // zero, since both being zero has already returned.
    const double within = (a >= b) ? std::atan(b / a) : kPi / 2 - std::atan(a / b);
    return base + within;
}

// atan2 takes dx before dy here, so it measures from straight down; subtracting from 180 turns
// that into a compass angle. For dx 10 and dy -20 it gives about 153.4, hence 26 after truncation.
// Level and upright lines are answered exactly, and equal points give length 0 and angle 0.
// compassDeg may be null.
int16_t GetLengthAndAngle(POINT from, POINT to, int16_t* compassDeg) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const int16_t length = static_cast<int16_t>(TruncToInt(std::sqrt(dx * dx + dy * dy)));
    int angle;
    if (from.x == to.x)
        angle = (to.y > from.y) ? 180 : 0;
    else if (from.y == to.y)
        angle = (to.x < from.x) ? 270 : 90;
    else
        angle = TruncToInt(180.0 - std::atan2(dx, dy) * 180.0 / kPi);
    if (compassDeg) *compassDeg = static_cast<int16_t>(angle);
    return length;
}

int IntersectCircleLine(POINT centre, int radius, POINT p, POINT q, POINT out[2]) {
    const double theta = GetVectorAngle(p, q);
    POINT rel = {WrapSub(centre.x, p.x), WrapSub(centre.y, p.y)};
    POINT w;
    // After this turn about p the line runs along the x axis, so w.y is the centre's signed
    // distance from it.
    RotatePoint(&w, rel, -theta, kOrigin);
    if (std::abs(static_cast<double>(w.y)) > radius) return 0;
    const double r = radius;
    const double wy = w.y;
    const double d = std::sqrt(r * r - wy * wy);
    // The crossings are set up around the circle's own centre and turned back about it. With
    // centre (0, 0), radius 5 and a line from (-10, 3) to (10, 3), w.y is -3 and d is 4, giving
    // (4, 3) and then (-4, 3). The first point is the one further in the direction from p to q;
    // out[1] is not written for a tangent.
    const int32_t y = WrapSub(centre.y, w.y);
    POINT first = {TruncToInt(centre.x + d), y};
    RotatePoint(&out[0], first, theta, centre);
    if (d == 0.0) return 1;
    POINT second = {TruncToInt(centre.x - d), y};
    RotatePoint(&out[1], second, theta, centre);
    return 2;
}

BOOL IntersectLineSegment(POINT* out, POINT p, POINT q, POINT a, POINT b) {
    const double theta = GetVectorAngle(p, q);
    double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    RotatePointD(ax, ay, -theta, p.x, p.y);
    RotatePointD(bx, by, -theta, p.x, p.y);
    // Both ends at one height mean a line parallel to the levelled one; leaving here also keeps
    // the next division from having a zero divisor.
    if (ay == by) return FALSE;
    // Finds where the line through a and b reaches the height of p. With p (0, 0), q (10, 0), a
    // (4, -2) and b (8, 2) this is 4 + 4 / 4 * 2 = 6.
    double x = ax + (bx - ax) / (by - ay) * (p.y - ay);
    double y = p.y;
    RotatePointD(x, y, theta, p.x, p.y);
    out->x = TruncToInt(x);
    out->y = TruncToInt(y);
    return TRUE;
}

BOOL MapPointsToQuad(POINT* points, int count, const RECT& src, const POINT* quad) {
    if (!points || count <= 0 || !quad) return FALSE;
    const int32_t w = WrapSub(src.right, src.left);
    const int32_t h = WrapSub(src.bottom, src.top);
    // A source without width or height has no interior to map from; dividing
    // by it would only produce infinities.
    if (w == 0 || h == 0) return FALSE;
    auto along = [](int32_t start, int32_t end, double f) {
        return WrapAdd(start, TruncToInt((static_cast<double>(end) - start) * f));
    };
    for (int i = 0; i < count; ++i) {
        const int32_t u = WrapSub(points[i].x, src.left);
        const int32_t v = WrapSub(points[i].y, src.top);
        const double fx = (u == w) ? 1.0 : static_cast<double>(u) / w;
        const double fy = (v == h) ? 1.0 : static_cast<double>(v) / h;
        // m0 and m1 lie at the same fraction along the top and bottom edges, m2 and m3 along the
        // left and right ones; the image is where the two joining lines cross. For a 100 by 100
        // source and a 200 by 200 upright quad at the origin, (50, 25) gives lines x = 100 and y =
        // 50.
        const POINT m0 = {along(quad[0].x, quad[1].x, fx), along(quad[0].y, quad[1].y, fx)};
        const POINT m1 = {along(quad[3].x, quad[2].x, fx), along(quad[3].y, quad[2].y, fx)};
        const POINT m2 = {along(quad[0].x, quad[3].x, fy), along(quad[0].y, quad[3].y, fy)};
        const POINT m3 = {along(quad[1].x, quad[2].x, fy), along(quad[1].y, quad[2].y, fy)};
        IntersectLineSegment(&points[i], m0, m1, m2, m3);
    }
    return TRUE;
}

double GetAngleDeg(int x1, int y1, int x2, int y2) {
    double a = std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1) * 180.0 / kPi;
    // atan2 gives -180 to 180; the negative half is moved up, so straight up the page is 270
    // rather than -90.
    if (a < 0) a += 360.0;
    return a;
}

// The squares are summed in wrapping 32-bit arithmetic, so the result is a real distance only up
// to 46340, whose square still fits.
int GetDistance(int x1, int y1, int x2, int y2) {
    const int32_t dx = WrapSub(x1, x2);
    const int32_t dy = WrapSub(y1, y2);
    const int32_t sum = WrapAdd(WrapMul(dx, dx), WrapMul(dy, dy));
    return TruncToInt(std::sqrt(static_cast<double>(sum)));
}

BOOL IsBetween(int value, int bound1, int bound2) {
    return std::min(bound1, bound2) <= value && value <= std::max(bound1, bound2);
}

BOOL IsPointNearLine(int x1, int y1, int x2, int y2, int px, int py, int tolerance) {
    if (tolerance < 0) return FALSE;
    // Compared in 64 bits so that centre plus or minus tolerance cannot overflow near the ends of
    // the int range.
    auto within = [tolerance](int value, int centre) {
        return static_cast<int64_t>(value) >= static_cast<int64_t>(centre) - tolerance &&
               static_cast<int64_t>(value) <= static_cast<int64_t>(centre) + tolerance;
    };
    if (x1 == x2) {
        if (y1 == y2) return FALSE;
        return within(px, x1) && IsBetween(py, y1, y2);
    }
    if (y1 == y2) return IsBetween(px, x1, x2) && within(py, y1);
    const int32_t ddx = WrapSub(x1, x2);
    const float m = static_cast<float>(static_cast<double>(WrapSub(y1, y2)) / ddx);
    const double k =
        static_cast<double>(WrapSub(WrapMul(x1, y2), WrapMul(y1, x2))) / static_cast<double>(ddx);
    // A steep line is solved for x and a flat one for y, so a small step in the point never
    // becomes a large step in the result. On (0, 0) to (10, 20) the slope is 2, so a point (6, 10)
    // is compared with x = 5 and needs a tolerance of 1. The ends themselves get no tolerance.
    if (m >= 1.0f || m <= -1.0f) {
        const int xs = TruncToInt((py - k) / m);
        return within(px, xs) && IsBetween(py, y1, y2);
    }
    const int ys = TruncToInt(px * m + k);
    return IsBetween(px, x1, x2) && within(py, ys);
}

BOOL CircleFromThreePoints(int x1, int y1, int x2, int y2, int x3, int y3, POINT* centre,
                           int* radius) {
    const double ux = static_cast<double>(x2) - x1, uy = static_cast<double>(y2) - y1;
    const double vx = static_cast<double>(x3) - x1, vy = static_cast<double>(y3) - y1;
    // Twice the signed area of the triangle; it is zero when the points share a line or coincide,
    // and then no circle exists.
    const double l = ux * vy - vx * uy;
    if (std::fabs(l) < 1e-15) return FALSE;
    const double uu = ux * ux + uy * uy;
    const double vv = vx * vx + vy * vy;
    // The centre relative to the first point, whose distance from it is therefore the radius. For
    // (0, 0), (10, 0) and (0, 10) it is (5, 5), with radius 7 after truncation.
    const double cx = (uu * vy - vv * uy) / (2 * l);
    const double cy = (vv * ux - uu * vx) / (2 * l);
    if (radius) *radius = TruncToInt(std::sqrt(cx * cx + cy * cy));
    if (centre) *centre = {WrapAdd(x1, TruncToInt(cx)), WrapAdd(y1, TruncToInt(cy))};
    return TRUE;
}

BOOL IsPointOnArc(int cx, int cy, int radius, float start, float end, BOOL inside, int px, int py,
                  int tolerance) {
    if (std::abs(static_cast<int64_t>(GetDistance(cx, cy, px, py)) - radius) >= tolerance)
        return FALSE;
    const float a = static_cast<float>(GetAngleDeg(cx, cy, px, py));
    float sweep = end - start;
    // Sweep and offset are each folded once, so start and end should lie within 0 to 360. An arc
    // from 350 to 20 has sweep 30, and a point at 5 degrees has offset 15, so it is inside. Both
    // end angles count for the arc and for its complement.
    if (sweep < 0) sweep += 360.0f;
    float offset = a - start;
    if (offset < 0) offset += 360.0f;
    if (inside) return offset >= 0 && offset <= sweep;
    return offset >= sweep && offset <= 360.0f;
}

BOOL IsPointInPolygon(const POINT* points, int count, POINT pt) {
    if (!points || count < 3) return FALSE;
    int winding = 0;
    for (int i = 0; i < count; ++i) {
        const POINT a = points[i];
        const POINT b = points[(i + 1) % count];
        // Differences take 33 bits, so their products need more than 64.
        const __int128 cross = static_cast<__int128>(static_cast<int64_t>(b.x) - a.x) *
                                   (static_cast<int64_t>(pt.y) - a.y) -
                               static_cast<__int128>(static_cast<int64_t>(pt.x) - a.x) *
                                   (static_cast<int64_t>(b.y) - a.y);
        // Counts edges strictly to the right of the point, plus one going down and minus one going
        // up. Including an edge's upper end but not its lower one counts a shared vertex once and
        // skips level edges.
        if (a.y <= pt.y) {
            if (b.y > pt.y && cross > 0) ++winding;
        } else if (b.y <= pt.y && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

int16_t NormalizeAngle(int16_t angle) {
    int a = angle;
    if (a >= 360)
        a -= 360;
    else if (a < 0)
        a += 360;
    // Reached only by 720, which the single fold above leaves at 360.
    if (a == 360) a = 0;
    return static_cast<int16_t>(a);
}

POINT* MirrorPointH(POINT* out, POINT in, const RECT& r) {
    // Equals left + right - x, summed as doubles so that it cannot overflow: between 10 and 50, x
    // = 15 becomes 45.
    out->x = TruncToInt((static_cast<double>(r.left) + r.right) * 0.5 * 2 - in.x);
    out->y = in.y;
    return out;
}

POINT* MirrorPointV(POINT* out, POINT in, const RECT& r) {
    out->x = in.x;
    out->y = TruncToInt((static_cast<double>(r.top) + r.bottom) * 0.5 * 2 - in.y);
    return out;
}
