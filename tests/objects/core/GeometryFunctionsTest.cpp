/*
 * Checks the geometry helpers against hand-worked values: lengths and angles, rotation,
 * intersections, mapping into a quad, hit tests, angle folding and mirroring. Points are in page
 * coordinates, where y grows downward, so a positive turn is clockwise on the page. The tests
 * share no state; each calls the helpers directly and compares points through SamePoint, which
 * prints both points on a mismatch. Integer results are mostly expected to be truncated toward
 * zero, not rounded, and several out values start with impossible numbers so that an untouched
 * output can be told from a written one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "objects/shapes/GeometryFunctions.h"

namespace {

::testing::AssertionResult SamePoint(POINT got, POINT want) {
    if (got.x == want.x && got.y == want.y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << got.x << "," << got.y << ") != (" << want.x << "," << want.y << ")";
}

} // namespace

// Compass angles start at 0 for straight up (-y) and grow clockwise, so (9, 0) is 90 and (0, 5) is
// 180. Lengths are truncated: (10, -10) is 14.14 long and gives 14. Two equal points give length 0
// and angle 0.
TEST(Geometry, CompassLengthAndAngle) {
    struct Case {
        POINT to;
        int16_t length, angle;
    };
    const Case cases[] = {
        {{10, -10}, 14, 45}, {{0, 5}, 5, 180},     {{-5, 0}, 5, 270},
        {{0, 0}, 0, 0},      {{0, -7}, 7, 0},      {{9, 0}, 9, 90},
        {{10, 10}, 14, 135}, {{-10, 10}, 14, 225}, {{-10, -10}, 14, 315},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a call that fails to write the angle is noticed.
        int16_t angle = -1;
        EXPECT_EQ(GetLengthAndAngle({0, 0}, c.to, &angle), c.length) << c.to.x << "," << c.to.y;
        EXPECT_EQ(angle, c.angle) << c.to.x << "," << c.to.y;
    }
    POINT p;
    EXPECT_TRUE(SamePoint(*PointFromLengthAndAngle(&p, {0, 0}, 100, 90), {100, 0}));
    EXPECT_TRUE(SamePoint(*PointFromLengthAndAngle(&p, {0, 0}, 100, 0), {0, -100}));
    EXPECT_TRUE(SamePoint(*PointFromLengthAndAngle(&p, {10, 10}, 100, 180), {10, 110}));
    // 100 * cos 45 is 70.71; both parts are cut toward zero, so y is -70 and not -71.
    EXPECT_TRUE(SamePoint(*PointFromLengthAndAngle(&p, {0, 0}, 100, 45), {70, -70}));
}

// Unlike the compass angles, these start at 0 along +x and reach 90 along +y. GetAngleDeg answers
// in degrees, GetVectorAngle in radians.
TEST(Geometry, MathematicalAnglesGrowClockwiseOnThePage) {
    EXPECT_DOUBLE_EQ(GetAngleDeg(0, 0, 10, 0), 0.0);
    EXPECT_DOUBLE_EQ(GetAngleDeg(0, 0, 0, 10), 90.0);
    EXPECT_DOUBLE_EQ(GetAngleDeg(0, 0, -10, 0), 180.0);
    EXPECT_DOUBLE_EQ(GetAngleDeg(0, 0, 0, -10), 270.0);

    EXPECT_EQ(GetVectorAngle({0, 0}, {5, 0}), 0.0);
    EXPECT_DOUBLE_EQ(GetVectorAngle({0, 0}, {0, 5}), M_PI / 2);
    EXPECT_DOUBLE_EQ(GetVectorAngle({0, 0}, {-5, 0}), M_PI);
    EXPECT_DOUBLE_EQ(GetVectorAngle({0, 0}, {0, -5}), 3 * M_PI / 2);
    for (POINT to : {POINT{3, 7}, POINT{-3, 7}, POINT{-7, -3}, POINT{7, -1}, POINT{1, -7}}) {
        double want = std::atan2(double(to.y), double(to.x));
        // atan2 answers from -pi to pi, while GetVectorAngle is expected in 0 to 2 pi. For (-7,
        // -3) atan2 gives about -2.737, and one added turn makes it 3.546.
        if (want < 0) want += 2 * M_PI;
        EXPECT_NEAR(GetVectorAngle({0, 0}, to), want, 1e-12) << to.x << "," << to.y;
    }
}

TEST(Geometry, RotatePointTruncatesAndSkipsZeroAngles) {
    POINT out;
    EXPECT_TRUE(SamePoint(*RotatePoint(&out, {10, 0}, M_PI / 2, {0, 0}), {0, 10}))
        << "a quarter turn toward +y";
    EXPECT_TRUE(SamePoint(*RotatePoint(&out, {7, 3}, 0.0, {100, 100}), {7, 3}));
    // NaN is treated like an angle of zero and the point comes back as it was; converting a NaN
    // coordinate to an integer would be undefined in C++.
    EXPECT_TRUE(SamePoint(*RotatePoint(&out, {7, 3}, std::nan(""), {100, 100}), {7, 3}));
    // 45 degrees of (10, 0): (7.07, 7.07) truncates to (7, 7); of (-10, 0) to (-7, -7).
    EXPECT_TRUE(SamePoint(*RotatePoint(&out, {10, 0}, M_PI / 4, {0, 0}), {7, 7}));
    EXPECT_TRUE(SamePoint(*RotatePoint(&out, {-10, 0}, M_PI / 4, {0, 0}), {-7, -7}));

    double x = 10, y = 0;
    // RotatePointD turns x and y in place and keeps the fraction: x becomes 7.071 where
    // RotatePoint gives 7.
    RotatePointD(x, y, M_PI / 4, 0, 0);
    EXPECT_DOUBLE_EQ(x, 10 * std::cos(M_PI / 4));
}

TEST(Geometry, CircleAndLineIntersections) {
    POINT out[2] = {{-99, -99}, {-99, -99}};
    // At y = 5 half the chord is sqrt(100 - 25) = 8.66, cut to 8. The first point is the one
    // farther along the line's direction, here toward (20, 5); the vertical line below keeps the
    // same order.
    ASSERT_EQ(IntersectCircleLine({0, 0}, 10, {-20, 5}, {20, 5}, out), 2);
    EXPECT_TRUE(SamePoint(out[0], {8, 5}));
    EXPECT_TRUE(SamePoint(out[1], {-8, 5}));
    // The line y = 10 only touches the circle, so the two solutions coincide and the count is 1.
    ASSERT_EQ(IntersectCircleLine({0, 0}, 10, {-20, 10}, {20, 10}, out), 1);
    EXPECT_TRUE(SamePoint(out[0], {0, 10}));
    EXPECT_EQ(IntersectCircleLine({0, 0}, 10, {-20, 11}, {20, 11}, out), 0);
    EXPECT_EQ(IntersectCircleLine({0, 0}, 10, {-20, -11}, {20, -11}, out), 0);
    // A vertical line through the centre meets the circle above and below.
    ASSERT_EQ(IntersectCircleLine({50, 50}, 20, {50, 0}, {50, 100}, out), 2);
    EXPECT_TRUE(SamePoint(out[0], {50, 70}));
    EXPECT_TRUE(SamePoint(out[1], {50, 30}));

    POINT p = {-1, -1};
    // The crossing (5, 0) lies on the first segment but before the start of the second, which runs
    // from y = 5 to 10. Only the first segment limits the answer.
    EXPECT_TRUE(IntersectLineSegment(&p, {0, 0}, {10, 0}, {5, 5}, {5, 10}));
    EXPECT_TRUE(SamePoint(p, {5, 0})) << "the whole second line counts";
    p = {-1, -1};
    EXPECT_FALSE(IntersectLineSegment(&p, {0, 0}, {10, 0}, {0, 5}, {10, 5}));
    EXPECT_TRUE(SamePoint(p, {-1, -1})) << "parallel: out untouched";
}

TEST(Geometry, MapPointsToQuad) {
    const POINT quad[4] = {{100, 100}, {149, 100}, {149, 150}, {100, 150}};
    // The points are mapped in place. (49, 50) is the source's far corner and must land on the
    // quad's far corner; (0, 25) is half of the height 50, so y becomes 100 + 25.
    POINT pts[4] = {{49, 50}, {0, 0}, {1, 0}, {0, 25}};
    EXPECT_TRUE(MapPointsToQuad(pts, 4, RECT{0, 0, 49, 50}, quad));
    EXPECT_TRUE(SamePoint(pts[0], {149, 150})) << "edge factors of exactly 1";
    EXPECT_TRUE(SamePoint(pts[1], {100, 100}));
    EXPECT_TRUE(SamePoint(pts[2], {100, 100})) << "49 * (1/49) lies just below 1";
    EXPECT_TRUE(SamePoint(pts[3], {100, 125}));

    // A skewed quad: the middle of the source lands where the midlines cross.
    const POINT skew[4] = {{0, 0}, {100, 0}, {120, 100}, {20, 100}};
    // The midpoints of the top and bottom edges are (50, 0) and (70, 100); halfway between them
    // lies (60, 50).
    POINT mid[1] = {{50, 50}};
    EXPECT_TRUE(MapPointsToQuad(mid, 1, RECT{0, 0, 100, 100}, skew));
    EXPECT_TRUE(SamePoint(mid[0], {60, 50}));

    POINT keep[1] = {{3, 4}};
    EXPECT_FALSE(MapPointsToQuad(nullptr, 1, RECT{0, 0, 10, 10}, quad));
    EXPECT_FALSE(MapPointsToQuad(keep, 0, RECT{0, 0, 10, 10}, quad));
    EXPECT_FALSE(MapPointsToQuad(keep, 1, RECT{0, 0, 10, 10}, nullptr));
    // A source without width or height is refused instead of dividing by zero.
    EXPECT_FALSE(MapPointsToQuad(keep, 1, RECT{5, 0, 5, 10}, quad));
    EXPECT_FALSE(MapPointsToQuad(keep, 1, RECT{0, 5, 10, 5}, quad));
    // Since mapping overwrites its input, a refused call must decide before it writes anything.
    EXPECT_TRUE(SamePoint(keep[0], {3, 4}));
}

TEST(Geometry, PointNearLineUsesAnAxisBand) {
    struct Case {
        int x1, y1, x2, y2, px, py, tol;
        BOOL want;
    };
    // The distance is measured along one axis, not at right angles to the line, and the tolerance
    // is inclusive. At x = 50 the first line has y = 5, so y = 8 and y = 2 pass with tolerance 3
    // and y = 9 fails. The steep line is measured along x instead. Points past an end, such as x =
    // 101, fail, and so does a negative tolerance.
    const Case cases[] = {
        {0, 0, 100, 10, 50, 8, 3, TRUE},  {0, 0, 100, 10, 50, 9, 3, FALSE},
        {0, 0, 100, 10, 50, 2, 3, TRUE},  {0, 0, 100, 10, 101, 10, 3, FALSE},
        {0, 0, 0, 0, 0, 0, 5, FALSE}, // zero length
        {5, 0, 5, 100, 8, 50, 3, TRUE},   {5, 0, 5, 100, 9, 50, 3, FALSE},
        {5, 0, 5, 100, 5, 101, 3, FALSE}, {0, 7, 100, 7, 50, 10, 3, TRUE},
        {0, 0, 10, 100, 8, 50, 3, TRUE}, // steep: xs = 5
        {0, 0, 10, 100, 9, 50, 3, FALSE}, {0, 0, 100, 10, 50, 5, -1, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointNearLine(c.x1, c.y1, c.x2, c.y2, c.px, c.py, c.tol), c.want)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " @" << c.px << "," << c.py;
    // The two limits may come in either order.
    EXPECT_TRUE(IsBetween(5, 10, 0));
    EXPECT_FALSE(IsBetween(11, 10, 0));
}

TEST(Geometry, CirclesArcsAndDistances) {
    POINT c = {-1, -1};
    int r = -1;
    // The right angle sits at (0, 0), so the centre is the middle of the opposite side, (5, 5),
    // and the radius sqrt(50) = 7.07 is cut to 7.
    EXPECT_TRUE(CircleFromThreePoints(0, 0, 10, 0, 0, 10, &c, &r));
    EXPECT_TRUE(SamePoint(c, {5, 5}));
    EXPECT_EQ(r, 7);
    c = {-1, -1};
    // Three points on one line have no circle; the centre must stay unwritten.
    EXPECT_FALSE(CircleFromThreePoints(0, 0, 5, 5, 10, 10, &c, &r));
    EXPECT_TRUE(SamePoint(c, {-1, -1}));

    EXPECT_EQ(GetDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(GetDistance(0, 0, 10, 10), 14);

    // Arc from 0 to 90 degrees (clockwise on the page), radius 100.
    EXPECT_TRUE(IsPointOnArc(0, 0, 100, 0.f, 90.f, TRUE, 71, 71, 3));
    EXPECT_FALSE(IsPointOnArc(0, 0, 100, 0.f, 90.f, TRUE, -71, 71, 3));
    EXPECT_TRUE(IsPointOnArc(0, 0, 100, 0.f, 90.f, FALSE, -71, 71, 3));
    EXPECT_FALSE(IsPointOnArc(0, 0, 100, 0.f, 90.f, TRUE, 60, 60, 3)) << "off the circle";
    EXPECT_FALSE(IsPointOnArc(0, 0, 100, 0.f, 90.f, TRUE, 103, 0, 3)) << "distance 3 is outside";
    // A sweep across 0: from 270 to 45.
    EXPECT_TRUE(IsPointOnArc(0, 0, 100, 270.f, 45.f, TRUE, 100, 0, 2));
    EXPECT_FALSE(IsPointOnArc(0, 0, 100, 270.f, 45.f, TRUE, -100, 0, 2));
}

TEST(Geometry, NormalizeAngleFoldsOnceAndMirrors) {
    // A negative angle gets one added turn only, so -10 becomes 350 but -400 stays negative at
    // -40.
    const int16_t in[] = {-10, 360, 719, 720, -400, 0, 359, -360};
    const int16_t want[] = {350, 0, 359, 0, -40, 0, 359, 0};
    for (size_t i = 0; i < std::size(in); ++i)
        EXPECT_EQ(NormalizeAngle(in[i]), want[i]) << in[i];

    POINT out;
    // A mirrored coordinate is the sum of the two opposite edges minus the old one: 0 + 100 - 30 =
    // 70, and 0 + 51 - 7 = 44.
    EXPECT_TRUE(SamePoint(*MirrorPointH(&out, {30, 7}, RECT{0, 0, 100, 50}), {70, 7}));
    EXPECT_TRUE(SamePoint(*MirrorPointV(&out, {30, 7}, RECT{0, 0, 100, 51}), {30, 44}));
    // The edges add up to 4294966001, beyond 32 bits signed, so the result is held at the largest
    // value, 2147483647.
    EXPECT_TRUE(
        SamePoint(*MirrorPointH(&out, {0, 0}, RECT{2147483000, 0, 2147483001, 0}), {2147483647, 0}))
        << "no overflow in the sum";
}
