// The parameter copies of lines, rectangles, ellipses, curves, sample shapes
// and groups.
#include <gtest/gtest.h>

#include "objects/model/ObjGroup.h"
#include "objects/model/ParaShape.h"
#include "objects/shapes/ObjShape.h"

namespace {

// Checks the editable copies of shape objects by loading them from an object or giving them a
// frame, changing them, and comparing the result with worked numbers. A copy holds its position in
// up to three places, the payload points, the header rect and the rotor, and these can differ, so
// the tests read them separately. Lines and curves are turned, zoomed and flipped through their
// points, while the framed kinds are set up through a rect. The two helpers compare field by
// field, so a failure names the coordinate that is off.
void ExpectRect(const RECT& r, LONG l, LONG t, LONG rr, LONG b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

void ExpectPoint(POINT p, LONG x, LONG y) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

// Only the two end points are set, so the header rect and the rotor box that the tests read must
// come out of the load. The source line is destroyed on return, and the copy has to stand without
// it.
CObjParaLine LineCopy(POINT a, POINT b) {
    CObjLine line;
    line.Data().start = a;
    line.Data().end = b;
    CObjParaLine para;
    para.LoadFromObject(&line);
    return para;
}

// As with LineCopy, no frame is set on the source: the box is worked out from the four points
// while they are loaded.
CObjParaCurve CurveCopy(POINT p0, POINT p1, POINT p2, POINT p3) {
    CObjBezier curve;
    curve.Data().p[0] = p0;
    curve.Data().p[1] = p1;
    curve.Data().p[2] = p2;
    curve.Data().p[3] = p3;
    CObjParaCurve para;
    para.LoadFromObject(&curve);
    return para;
}

} // namespace

TEST(ParaShape, Defaults) {
    CObjParaLine line;
    EXPECT_EQ(line.GetType(), OBJ_LINE);
    // CopiesLoadOnlyTheirOwnKind relies on this 20: finding it unchanged there shows that a
    // foreign object was not loaded.
    EXPECT_EQ(line.Data().lineWidth, 20);
    CObjParaRect rect;
    EXPECT_EQ(rect.Data().lineWidth, 3);
    EXPECT_EQ(rect.Data().fillKind, 1);
    EXPECT_EQ(rect.GetHeader().color2, 0x00FF00u);
    CObjParaEllipse ellipse;
    EXPECT_EQ(ellipse.Data().fillKind, 1);
    EXPECT_EQ(ellipse.GetType(), OBJ_ELLIPSE);
    CObjParaCurve curve;
    EXPECT_EQ(curve.Data().lineWidth, 3);
    CObjParaShapeSmpl shape;
    EXPECT_EQ(shape.Data().fillKind, 1);
    EXPECT_TRUE(shape.GetFileName().empty());
    CObjParaGroup group;
    EXPECT_EQ(group.GetType(), OBJ_GROUP);
}

// The three boxes are kept apart because a line without height or width is widened differently in
// each: by one unit in the reported bounds and the rotor, by two in the header rect.
struct LineBoundsCase {
    POINT a, b;
    RECT bounds, upright, rotor;
};

TEST(ParaShape, LineBounds) {
    // The flat line at y = 20 reports a bottom of 21 but has a header bottom of 22, and a single
    // point at (5, 5) grows the same way in both directions. The third line runs from bottom right
    // to top left, so its box must come out ordered; with a real span both ways nothing is
    // widened.
    const LineBoundsCase cases[] = {
        {{10, 20}, {110, 20}, {10, 20, 110, 21}, {10, 20, 110, 22}, {10, 20, 110, 21}},
        {{5, 5}, {5, 5}, {5, 5, 6, 5}, {5, 5, 7, 7}, {5, 5, 6, 5}},
        {{30, 40}, {10, 0}, {10, 0, 30, 40}, {10, 0, 30, 40}, {10, 0, 30, 40}},
        {{7, 50}, {7, 10}, {7, 10, 8, 50}, {7, 10, 9, 50}, {7, 10, 8, 50}},
    };
    for (const auto& c : cases) {
        CObjParaLine para = LineCopy(c.a, c.b);
        RECT b;
        para.GetBounds(&b);
        ExpectRect(b, c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom);
        ExpectRect(para.GetHeader().rect, c.upright.left, c.upright.top, c.upright.right,
                   c.upright.bottom);
        ExpectRect(para.GetRotor().GetBounds(), c.rotor.left, c.rotor.top, c.rotor.right,
                   c.rotor.bottom);
    }
}

// The box covers the control points, not the drawn curve: in the first case right = 100 and bottom
// = 80 come from the two inner points. Without a span the curve's bounds and rotor grow by two
// units, so y = 3 throughout gives 3 to 5, where a line would report 4.
TEST(ParaShape, CurveBoundsAreTheControlBox) {
    struct Case {
        POINT p[4];
        RECT upright;
    } cases[] = {
        {{{0, 0}, {100, 50}, {20, 80}, {60, 10}}, {0, 0, 100, 80}},
        {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}, {5, 5, 7, 7}},
        {{{-10, 3}, {10, 3}, {0, 3}, {4, 3}}, {-10, 3, 10, 5}},
    };
    for (const auto& c : cases) {
        CObjParaCurve para = CurveCopy(c.p[0], c.p[1], c.p[2], c.p[3]);
        RECT b;
        para.GetBounds(&b);
        ExpectRect(b, c.upright.left, c.upright.top, c.upright.right, c.upright.bottom);
        ExpectRect(para.GetRotor().GetBounds(), c.upright.left, c.upright.top, c.upright.right,
                   c.upright.bottom);
        POINT poly[4];
        EXPECT_EQ(para.GetPolygon(poly), 4);
        ExpectPoint(poly[3], c.p[3].x, c.p[3].y);
    }
}

// Asking for the bounds only reads: a copy whose points moved keeps its
// frame until it is fitted to them.
TEST(ParaShape, BoundsLeaveTheFrameUntilItIsFittedToThePoints) {
    // The line starts flat, so its old frame still has the two-unit height; moving its end to y =
    // 70 gives it a real height and the fitted frame needs no widening.
    CObjParaLine line = LineCopy({10, 20}, {110, 20});
    CObjParaCurve curve = CurveCopy({0, 0}, {100, 50}, {20, 80}, {60, 10});
    line.Data().end = {110, 70};
    for (POINT& p : curve.Data().p)
        p.x += 50;
    // The copies are held by reference, so the loop works on the two objects above. The const of
    // the array does not reach through a reference, which is why FitFrameToPoints can still be
    // called.
    const struct {
        CObjParaBase& para;
        RECT before, after;
    } cases[] = {
        {line, {10, 20, 110, 22}, {10, 20, 110, 70}},
        {curve, {0, 0, 100, 80}, {50, 0, 150, 80}},
    };
    for (const auto& c : cases) {
        RECT b;
        c.para.GetBounds(&b);
        ExpectRect(b, c.after.left, c.after.top, c.after.right, c.after.bottom);
        ExpectRect(c.para.GetHeader().rect, c.before.left, c.before.top, c.before.right,
                   c.before.bottom);
        // This has to follow the checks above: once fitted, the header rect no longer shows
        // whether GetBounds had changed it. Fitting must bring the header rect and the rotor to
        // the same box.
        c.para.FitFrameToPoints();
        ExpectRect(c.para.GetHeader().rect, c.after.left, c.after.top, c.after.right,
                   c.after.bottom);
        ExpectRect(c.para.GetRotor().GetBounds(), c.after.left, c.after.top, c.after.right,
                   c.after.bottom);
    }
}

// The flat line's header rect is (0, 0, 100, 2), so the turn is about (50, 1) and not about the
// line itself. The start lies at (-50, -1) from there, a quarter turn with y down makes that (1,
// -50), and the point lands on (51, -49). The new frame is two units wide because the line is now
// upright.
TEST(ParaShape, LineTurnsByItsPoints) {
    CObjParaLine para = LineCopy({0, 0}, {100, 0});
    para.Rotate(90, TRUE);
    ExpectPoint(para.Data().start, 51, -49);
    ExpectPoint(para.Data().end, 51, 51);
    ExpectRect(para.GetHeader().rect, 51, -49, 53, 51);
}

TEST(ParaShape, CurveTurnsByItsPoints) {
    // Spans of no width count one unit wide, so the square's box is
    // (0, 0, 101, 101) and the half turn is about (50.5, 50.5).
    CObjParaCurve para = CurveCopy({0, 0}, {100, 0}, {100, 100}, {0, 100});
    ExpectRect(para.GetHeader().rect, 0, 0, 101, 101);
    para.Rotate(180, TRUE);
    // A half turn about (50.5, 50.5) takes x to 101 - x, so 0 becomes 101 and 100 becomes 1. The
    // frame is then fitted again with the extra unit on the right and bottom, which gives 102 and
    // not 101.
    ExpectPoint(para.Data().p[0], 101, 101);
    ExpectPoint(para.Data().p[2], 1, 1);
    ExpectRect(para.GetHeader().rect, 1, 1, 102, 102);
}

// A FALSE result does not mean that nothing happened: at 50 percent the call reports FALSE, yet
// the far point has moved from 20 to 10. A caller that wants the old points back must have kept
// them.
TEST(ParaShape, ZoomMovesPointsEvenWhenRefused) {
    struct Case {
        int16_t percent;
        BOOL result;
        LONG farX;
    } cases[] = {{50, FALSE, 10}, {100, TRUE, 20}, {200, TRUE, 40}, {80, TRUE, 16}};
    for (const auto& c : cases) {
        CObjParaCurve curve = CurveCopy({0, 0}, {20, 0}, {20, 20}, {0, 20});
        EXPECT_EQ(curve.Zoom(c.percent), c.result) << c.percent;
        ExpectPoint(curve.Data().p[2], c.farX, c.farX);

        CObjParaLine line = LineCopy({10, 10}, {30, 30});
        EXPECT_EQ(line.Zoom(c.percent), c.result) << c.percent;
        // The scaling is anchored at the line's top left: at 50 percent the span of 20 becomes 10
        // and the end lands on 20. Scaling from the origin would give 15.
        ExpectPoint(line.Data().end, 10 + c.farX, 10 + c.farX);
    }
}

TEST(ParaShape, LineAndCurveFlipAboutTheirOwnFrame) {
    CObjParaLine line = LineCopy({0, 0}, {100, 40});
    const RECT farAxis = {1000, 1000, 2000, 2000};
    // The passed rect must have no effect. Mirrored about its middle, x = 1500, the start would
    // land on 3000; about the line's own frame, 0 to 100, it lands on 100.
    line.FlipHorizontal(&farAxis);
    ExpectPoint(line.Data().start, 100, 0);
    ExpectPoint(line.Data().end, 0, 40);
    EXPECT_TRUE(line.GetShapeFlags() & SHAPE_MIRRORH);
    // This flip works on the already mirrored line, so x keeps its swapped values and only y
    // changes, from 0 to 40 and from 40 to 0.
    line.FlipVertical(nullptr);
    ExpectPoint(line.Data().start, 100, 40);
    ExpectPoint(line.Data().end, 0, 0);

    CObjParaCurve curve = CurveCopy({0, 0}, {10, 0}, {10, 10}, {40, 20});
    curve.FlipHorizontal(nullptr);
    ExpectPoint(curve.Data().p[0], 40, 0);
    ExpectPoint(curve.Data().p[3], 0, 20);
}

TEST(ParaShape, EllipseBoundsGrowByHalfTheLine) {
    // Half the width is rounded up: 5 grows the bounds by 3 and 1 grows them by 1.
    struct Case {
        WORD width;
        LONG grow;
    } cases[] = {{5, 3}, {4, 2}, {0, 0}, {1, 1}};
    for (const auto& c : cases) {
        CObjEllipse obj;
        obj.SetRect({100, 100, 200, 150});
        obj.GetRotor().SetRect({100, 100, 200, 150}, TRUE);
        obj.Data().lineWidth = c.width;
        CObjParaEllipse para;
        para.LoadFromObject(&obj);
        RECT b;
        para.GetBounds(&b);
        ExpectRect(b, 100 - c.grow, 100 - c.grow, 200 + c.grow, 150 + c.grow);
        // A rectangle reports its plain frame although its default line is 3 wide, so the growth
        // belongs to the ellipse alone.
        CObjParaRect rect;
        rect.SetRect({100, 100, 200, 150}, TRUE);
        rect.GetBounds(&b);
        ExpectRect(b, 100, 100, 200, 150);
    }
}

// The angle is negated only if the shape is flagged as rotated and exactly one mirror flag is set.
// Two mirrors cancel out, and without SHAPE_ROTATED the mirror flag leaves the ring at 30.
TEST(ParaShape, RotationHandlesTurnBackWhenMirroredOnce) {
    struct Case {
        BYTE flags;
        int expectAngle;
    } cases[] = {
        {SHAPE_MIRRORH | SHAPE_ROTATED | SHAPE_CORNERMODE, -30},
        {SHAPE_MIRRORV | SHAPE_ROTATED | SHAPE_CORNERMODE, -30},
        {SHAPE_MIRRORH | SHAPE_MIRRORV | SHAPE_ROTATED | SHAPE_CORNERMODE, 30},
        {SHAPE_MIRRORH | SHAPE_CORNERMODE, 30},
        {0, 30},
    };
    const RECT frame = {0, 0, 200, 100};
    for (const auto& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            CObjParaRect rect;
            CObjParaEllipse ellipse;
            // The cast gives both branches the base type, so the reference binds to the chosen
            // copy itself; two unrelated copy types could not share one conditional.
            CObjParaBase& para = kind ? static_cast<CObjParaBase&>(ellipse) : rect;
            para.SetRect(frame, TRUE);
            para.Header().angle = 30;
            para.Header().shapeFlags = c.flags;
            POINT pts[kMaxHandles];
            int ids[kMaxHandles];
            ASSERT_EQ(para.GetHandles(pts, ids, nullptr), 12);
            // Slots 0 to 7 are the frame handles and 8 to 11 the rotation handles, which sit on
            // the frame grown by 14 units. They run clockwise, while the rotor numbers its bottom
            // right corner 3, so slot 10 is compared with corner 3.
            CRectRotor ring(RECT{-14, -14, 214, 114});
            ring.Rotate(static_cast<int16_t>(c.expectAngle));
            ExpectPoint(pts[8], ring.GetCorner(0).x, ring.GetCorner(0).y);
            ExpectPoint(pts[10], ring.GetCorner(3).x, ring.GetCorner(3).y);
            EXPECT_EQ(ids[10], HANDLE_ROTATE_BOTTOMRIGHT);
        }
    }
}

TEST(ParaShape, PointHandlesOfLinesAndCurves) {
    CObjParaLine line = LineCopy({10, 20}, {110, 60});
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    ASSERT_EQ(line.GetHandles(pts, ids, nullptr), 6);
    ExpectPoint(pts[0], 10, 20);
    ExpectPoint(pts[1], 110, 60);
    EXPECT_EQ(ids[0], HANDLE_POINT);
    EXPECT_EQ(ids[1], HANDLE_POINT);
    // The rotation handles run clockwise from the top left while their ids count row by row, so 11
    // comes before 10. The frame (10, 20, 110, 60) grown by 14 gives the ring (-4, 6, 124, 74).
    const int ringIds[4] = {8, 9, 11, 10};
    const POINT ring[4] = {{-4, 6}, {124, 6}, {124, 74}, {-4, 74}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ids[2 + i], ringIds[i]);
        ExpectPoint(pts[2 + i], ring[i].x, ring[i].y);
    }

    // Four point handles come first, so the ring starts at slot 4. The bottom right handle at
    // (114, 104) is the control box corner (100, 90) plus 14.
    CObjParaCurve curve = CurveCopy({0, 0}, {30, 10}, {60, 90}, {100, 20});
    ASSERT_EQ(curve.GetHandles(pts, ids, nullptr), 8);
    ExpectPoint(pts[2], 60, 90);
    EXPECT_EQ(ids[3], HANDLE_POINT);
    ExpectPoint(pts[4], -14, -14);
    ExpectPoint(pts[6], 114, 104);
    EXPECT_EQ(ids[6], HANDLE_ROTATE_BOTTOMRIGHT);
}

// Either flip turns the angle into 180 minus itself, brought into 0 to 359: 30 becomes 150, and
// 270 becomes -90 and so 270 again. Corner mode stays on unless the new angle is 0, and the return
// value says which it is.
TEST(ParaShape, SampleShapeFlips) {
    struct Case {
        int16_t angle;
        BYTE flags;
        int16_t after;
        BOOL corner;
    } cases[] = {
        {0, 0, 180, TRUE},
        {180, SHAPE_CORNERMODE, 0, FALSE},
        {30, SHAPE_CORNERMODE, 150, TRUE},
        {270, SHAPE_CORNERMODE, 270, TRUE},
    };
    for (const auto& c : cases) {
        for (int vertical = 0; vertical < 2; ++vertical) {
            CObjParaShapeSmpl para;
            para.SetRect({0, 0, 100, 50}, TRUE);
            para.Header().angle = c.angle;
            para.Header().shapeFlags = c.flags;
            const BOOL result =
                vertical ? para.FlipVertical(nullptr) : para.FlipHorizontal(nullptr);
            EXPECT_EQ(result, c.corner);
            EXPECT_EQ(para.GetAngle(), c.after);
            EXPECT_EQ((para.GetShapeFlags() & SHAPE_CORNERMODE) != 0, c.corner != 0);
        }
    }
}

TEST(ParaShape, SampleShapeCarriesItsPayloadAndFile) {
    CObjShapeSmpl obj;
    obj.Data().ref1 = {3, 4};
    obj.Data().fillKind = 7;
    obj.SetStoredPath("shapes\\star.emf");
    CObjParaShapeSmpl para;
    para.LoadFromObject(&obj);
    EXPECT_EQ(para.GetFileName(), "shapes\\star.emf");
    EXPECT_EQ(para.Data().fillKind, 7);
    // The edits come after the load and before the store, so the target shows both sides: fillKind
    // and the file name carry the new values, ref1 the loaded one.
    para.Data().fillKind = 2;
    para.SetFileName("other.emf");
    CObjShapeSmpl target;
    para.StoreToObject(&target);
    EXPECT_EQ(target.Data().fillKind, 2);
    EXPECT_EQ(target.Data().ref1.y, 4);
    EXPECT_EQ(target.GetPath(), "other.emf");
}

TEST(ParaShape, GroupCopyHasEightHandlesAndNoPayload) {
    CObjGroup group;
    group.SetRect({0, 0, 200, 100});
    group.GetRotor().SetRect({0, 0, 200, 100}, TRUE);
    auto para = group.CreatePara();
    ASSERT_TRUE(para);
    EXPECT_NE(dynamic_cast<CObjParaGroup*>(para.get()), nullptr);
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    ASSERT_EQ(group.GetShapeHandles(pts, ids, nullptr), 8);
    // Corners come clockwise but keep row-by-row ids, hence 3 before 2. The side middles follow as
    // left, right, top and bottom. There is no rotation ring, which is why a group has 8 handles
    // and a rectangle 12.
    const int expectIds[8] = {0, 1, 3, 2, 4, 5, 6, 7};
    const POINT expect[8] = {{0, 0},  {200, 0},  {200, 100}, {0, 100},
                             {0, 50}, {200, 50}, {100, 0},   {100, 100}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ids[i], expectIds[i]);
        ExpectPoint(pts[i], expect[i].x, expect[i].y);
    }
    RECT b;
    group.GetBounds(&b);
    ExpectRect(b, 0, 0, 200, 100);
}

TEST(ParaShape, CopiesLoadOnlyTheirOwnKind) {
    CObjRect rect;
    // 77 differs from the default width of both lines (20) and rectangles (3), so a value that was
    // wrongly loaded or wrongly skipped shows up.
    rect.Data().lineWidth = 77;
    CObjParaLine line;
    line.LoadFromObject(&rect);
    EXPECT_EQ(line.Data().lineWidth, 20);
    CObjParaRect back;
    back.LoadFromObject(&rect);
    EXPECT_EQ(back.Data().lineWidth, 77);
    back.Data().rounding = 40;
    CObjRect target;
    back.StoreToObject(&target);
    EXPECT_EQ(target.Data().rounding, 40);
    EXPECT_EQ(target.Data().lineWidth, 77);
}
