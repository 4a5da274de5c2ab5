// The shape objects themselves: hit tests, bounds, moves and scaling, the
// sample shape's render bit and the handle drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjVisitors.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/RecordingDC.h"

namespace {

template <class T> void Frame(T& obj, RECT r) {
    obj.SetRect(r);
    obj.GetRotor().SetRect(r, TRUE);
}

// Compares edge by edge, so a failure names the edge that is off.
void ExpectRect(const RECT& r, LONG l, LONG t, LONG rr, LONG b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

// Recorded calls carry their arguments, so the name alone is matched as a prefix. A name that
// begins another one, such as "Polyline" and "PolylineTo", would count both.
int CountCalls(const CRecordingDC& rec, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(rec.Calls().begin(), rec.Calls().end(),
                      [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

} // namespace

// Without a fill, just a band along the outline is hit, and it reaches outwards too: (-3, 25)
// counts. With a fill the inside counts as well. Turned by 90 about its centre (50, 25), the frame
// covers x 25 to 75 and y -25 to 75, so (25, 2) lies on its left edge and (1, 25) is 24 away from
// it. Turned by 30, (-20, 25) is about 61 from the centre along the long axis, past the half
// length of 50.
TEST(ShapeObjects, RectangleHitTests) {
    struct Case {
        WORD fill;
        int angle;
        POINT pt;
        BOOL hit;
    } cases[] = {
        {0, 0, {50, 2}, TRUE},     {0, 0, {50, 25}, FALSE}, {0, 0, {-3, 25}, TRUE},
        {0, 0, {50, 60}, FALSE},   {1, 0, {50, 25}, TRUE},  {1, 0, {110, 25}, FALSE},
        {1, 45, {50, 25}, TRUE},   {1, 45, {0, 0}, FALSE},  {0, 90, {50, 25}, FALSE},
        {0, 90, {25, 2}, TRUE},    {0, 90, {1, 25}, FALSE}, {0, 90, {26, 0}, TRUE},
        {1, 30, {-20, 25}, FALSE},
    };
    for (const auto& c : cases) {
        CObjRect rect;
        Frame(rect, {0, 0, 100, 50});
        rect.Data().fillKind = c.fill;
        rect.Data().lineWidth = 1;
        // Angle 0 skips the turn, so those cases test the frame exactly as it was set.
        if (c.angle) {
            ASSERT_TRUE(RotateObjectTo(&rect, c.angle));
        }
        EXPECT_EQ(rect.HitTest(nullptr, c.pt), c.hit)
            << c.fill << " " << c.angle << " (" << c.pt.x << ", " << c.pt.y << ")";
    }
    // A wide line widens the band.
    CObjRect wide;
    Frame(wide, {0, 0, 100, 50});
    wide.Data().fillKind = 0;
    wide.Data().lineWidth = 20;
    // With a width of 20 the band reaches 13 units inwards but not 16: half the width, 10, plus a
    // few units of tolerance.
    EXPECT_TRUE(wide.HitTest(nullptr, {50, 13}));
    EXPECT_FALSE(wide.HitTest(nullptr, {50, 16}));
}

// The centre is (50, 30) and the radius 100 / 2 = 50, whatever the height. (50, -20) is 50 away
// and hit although it lies above the frame; (50, 0) is 30 away and not hit. The inside is no hit
// even with a fill, and 55 away, at (105, 30), is too far.
TEST(ShapeObjects, EllipseIsHitOnTheCircleOfHalfItsWidth) {
    struct Case {
        int angle;
        POINT pt;
        BOOL hit;
    } cases[] = {
        {0, {100, 30}, TRUE}, {0, {50, 30}, FALSE},  {0, {50, 0}, FALSE},  {0, {50, -20}, TRUE},
        {0, {0, 30}, TRUE},   {0, {105, 30}, FALSE}, {90, {50, 80}, TRUE}, {90, {47, 30}, FALSE},
    };
    for (const auto& c : cases) {
        CObjEllipse ellipse;
        Frame(ellipse, {0, 0, 100, 60});
        ellipse.Data().fillKind = 1;
        ellipse.Data().lineWidth = 2;
        if (c.angle) {
            ASSERT_TRUE(RotateObjectTo(&ellipse, c.angle));
        }
        EXPECT_EQ(ellipse.HitTest(nullptr, c.pt), c.hit)
            << c.angle << " (" << c.pt.x << ", " << c.pt.y << ")";
    }
}

TEST(ShapeObjects, BoundsGrowByTheWholeLineWidth) {
    CObjLine line;
    line.Data().start = {0, 0};
    line.Data().end = {100, 0};
    line.Data().lineWidth = 5;
    RECT b;
    // The line is flat, and its bottom comes out as 0 + 5 + 1 = 6, while the right side is 100 + 5
    // = 105 with no extra unit.
    ExpectRect(*line.GetBounds(&b), -5, -5, 105, 6);

    CObjRect rect;
    Frame(rect, {0, 0, 100, 50});
    rect.Data().lineWidth = 3;
    // Exactly the line width of 3 on the four sides.
    ExpectRect(*rect.GetBounds(&b), -3, -3, 103, 53);

    CObjEllipse ellipse;
    Frame(ellipse, {0, 0, 100, 50});
    ellipse.Data().lineWidth = 5;
    // The ellipse's margin is wider than its line: 8 for a width of 5.
    ExpectRect(*ellipse.GetBounds(&b), -8, -8, 108, 58);

    CObjBezier curve;
    curve.Data().p[0] = {0, 0};
    curve.Data().p[1] = {50, 40};
    curve.Data().p[2] = {80, -10};
    curve.Data().p[3] = {100, 20};
    curve.Data().lineWidth = 2;
    // The box is taken from the control points, not from the curve, which doesn't reach p1 or p2:
    // the top is -10 - 2 = -12 and the bottom 40 + 2 = 42.
    ExpectRect(*curve.GetBounds(&b), -2, -12, 102, 42);

    CObjShapeSmpl shape;
    Frame(shape, {10, 10, 60, 40});
    // The sample shape adds no margin, so its bounds equal its frame.
    ExpectRect(*shape.GetBounds(&b), 10, 10, 60, 40);
}

TEST(ShapeObjects, MovesAndScalesTheirPoints) {
    CObjLine line;
    line.Data().start = {10, 20};
    line.Data().end = {110, 70};
    Frame(line, {10, 20, 110, 70});
    // Moving shifts both the end points and the rotor. Corner 0 is the top left and corner 3 the
    // bottom right, hence 10 + 10 = 20 and 70 + 5 = 75.
    line.OffsetBy({10, 5});
    EXPECT_EQ(line.Data().start.x, 20);
    EXPECT_EQ(line.Data().end.y, 75);
    EXPECT_EQ(line.GetRotor().GetCorner(0).x, 20);
    EXPECT_EQ(line.GetRotor().GetCorner(3).y, 75);
    // The first pair holds the numerators and the second the denominators, for x and y. Scaling is
    // about the origin and not the object's corner, so the start moves as well, from 20 to 40.
    line.ScaleBy({2, 1}, {1, 1});
    EXPECT_EQ(line.Data().start.x, 40);
    EXPECT_EQ(line.Data().end.x, 240);
    EXPECT_EQ(line.Data().end.y, 75);

    CObjBezier curve;
    for (int i = 0; i < 4; ++i)
        curve.Data().p[i] = {i * 10, i * 5};
    curve.OffsetBy({-5, 1});
    EXPECT_EQ(curve.Data().p[3].x, 25);
    EXPECT_EQ(curve.Data().p[3].y, 16);
    // y is scaled by 3 / 2, so 16 becomes 24; x keeps its value.
    curve.ScaleBy({1, 3}, {1, 2});
    EXPECT_EQ(curve.Data().p[3].y, 24);
    EXPECT_EQ(curve.Data().p[0].x, -5);

    // ScaleBy leaves the reference points of a sample shape, ScaleShape
    // scales them too.
    CObjShapeSmpl shape;
    Frame(shape, {0, 0, 100, 100});
    shape.Data().ref1 = {10, 20};
    shape.Data().ref2 = {30, 40};
    const RECT viaBase = shape.ScaleBy({2, 2}, {1, 1});
    EXPECT_EQ(shape.Data().ref1.x, 10);
    EXPECT_EQ(shape.Data().ref2.y, 40);
    CObjShapeSmpl same;
    Frame(same, {0, 0, 100, 100});
    same.Data().ref1 = {10, 20};
    same.Data().ref2 = {30, 40};
    const RECT viaShape = same.ScaleShape({2, 2}, {1, 1});
    EXPECT_EQ(same.Data().ref1.x, 20);
    EXPECT_EQ(same.Data().ref2.y, 80);
    // Both ways must answer the same rectangle; the reference points are the difference between
    // them.
    ExpectRect(viaShape, viaBase.left, viaBase.top, viaBase.right, viaBase.bottom);
    ExpectRect(same.GetRect(), 0, 0, 200, 200);
}

TEST(ShapeObjects, SampleShapeRenderBit) {
    CObjShapeSmpl shape;
    Frame(shape, {0, 0, 100, 50});
    auto para = shape.CreatePara();
    para->FlipHorizontal(nullptr);
    para->StoreToObject(&shape);
    ASSERT_TRUE(RotateObjectTo(&shape, 30));
    // Called after each turn and before the bit is read, since the bit has to follow the current
    // angle: set at 30, cleared again at 0. The mirror bit must survive the update.
    shape.UpdateRenderFlag();
    EXPECT_TRUE(shape.GetShapeFlags() & SHAPE_ROTATED);
    EXPECT_TRUE(shape.GetShapeFlags() & SHAPE_MIRRORH);
    ASSERT_TRUE(RotateObjectTo(&shape, 0));
    shape.UpdateRenderFlag();
    EXPECT_FALSE(shape.GetShapeFlags() & SHAPE_ROTATED);

    // Only the sample shape's own kind carries the bit.
    CObjRect rect;
    rect.ClearTransformFlags();
    // The rotation is marked as applied on purpose, so that the missing bit below comes from the
    // object's kind and not from an unturned frame.
    rect.SetRotationApplied(TRUE);
    rect.UpdateRenderFlag();
    EXPECT_FALSE(rect.GetShapeFlags() & SHAPE_ROTATED);
}

TEST(ShapeObjects, HandleDrawing) {
    // The curve: its marks and an open polyline p0-p1-p2-p3.
    CRecordingDC rec;
    CObjBezier curve;
    curve.Data().p[0] = {10, 10};
    curve.Data().p[1] = {100, 12};
    curve.Data().p[2] = {120, 100};
    curve.Data().p[3] = {20, 110};
    curve.DrawHandles(&rec);
    const int poly = rec.Log().Find("Polyline");
    ASSERT_GE(poly, 0);
    const std::string& call = rec.Calls()[poly];
    // Four points written as "x,y" hold 4 commas, with 3 more between them: 7. A fifth point
    // closing the polygon would make it 9.
    EXPECT_EQ(std::count(call.begin(), call.end(), ','), 7) << call;
    EXPECT_LT(call.find("10,10"), call.find("20,110")) << call;
    // Searches on from the last point: the first one must not come again, or the polyline would be
    // closed.
    EXPECT_EQ(call.find("10,10", call.find("20,110")), std::string::npos) << call;
    EXPECT_EQ(CountCalls(rec, "Polyline"), 1);
    EXPECT_EQ(CountCalls(rec, "Rectangle"), 4);
    EXPECT_EQ(CountCalls(rec, "Ellipse"), 4);

    // The line: handle marks only.
    CRecordingDC rec2;
    CObjLine line;
    line.Data().start = {10, 10};
    line.Data().end = {100, 60};
    line.DrawHandles(&rec2);
    EXPECT_EQ(CountCalls(rec2, "Polyline"), 0);
    EXPECT_EQ(CountCalls(rec2, "Rectangle"), 2);
    EXPECT_EQ(CountCalls(rec2, "Ellipse"), 4);

    // Shapes answer their handles through their copies.
    CObjRect rect;
    Frame(rect, {0, 0, 100, 50});
    // The caller provides both arrays, and they need room for kMaxHandles entries. The counts
    // match the marks drawn above: 4 + 4 = 8 for the curve and 2 + 4 = 6 for the line.
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    EXPECT_EQ(rect.GetShapeHandles(pts, ids, nullptr), 12);
    EXPECT_EQ(line.GetShapeHandles(pts, ids, nullptr), 6);
    EXPECT_EQ(curve.GetShapeHandles(pts, ids, nullptr), 8);
    CObjShapeSmpl shape;
    Frame(shape, {0, 0, 100, 50});
    EXPECT_EQ(shape.GetShapeHandles(pts, ids, nullptr), 12);
}

TEST(ShapeObjects, PointInPolygonAtAnyCoordinates) {
    // For the upright square the left edge belongs to the polygon and the right and bottom edges
    // don't, so two squares side by side do not both claim a point on their common edge. In the
    // widest cases a coordinate difference reaches 2^32 - 1, and the product of two of them comes
    // close to 2^64, past the signed 64-bit limit. The last polygon lies below the diagonal from
    // bottom left to top right, so a point near the top left corner is outside.
    struct Case {
        POINT poly[4];
        POINT pt;
        BOOL inside;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5}, TRUE},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 5}, TRUE},   // left edge
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {10, 5}, FALSE}, // right edge
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 10}, FALSE}, // bottom edge
        {{{-2147483000, -2147483000},
          {2147483000, -2147483000},
          {2147483000, 2147483000},
          {-2147483000, 2147483000}},
         {0, 0},
         TRUE},
        {{{-2147483000, 0}, {2147483000, 0}, {2147483000, 10}, {-2147483000, 10}},
         {2147483600, 5},
         FALSE},
        // Corners and point at opposite ends: the products pass 64 bits.
        {{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}},
         {INT_MAX - 1, INT_MAX - 1},
         TRUE},
        {{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}},
         {INT_MIN + 1, INT_MAX - 1},
         TRUE},
        {{{INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX - 1}},
         {INT_MIN + 1, INT_MIN + 1},
         FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPointInPolygon(c.poly, 4, c.pt), c.inside) << c.pt.x << "," << c.pt.y;
}
