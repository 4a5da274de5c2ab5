/*
 * Checks the parameter copy of an object: resetting it, loading it from an object and storing it
 * back, sizing, flipping, turning, and the points it offers for outlines and handles. The copy
 * keeps an upright rectangle in its header and the turned corners in a rotor, and the tests pin
 * down which of the two each operation changes. Corner mode makes the bounds come from the rotor,
 * while free form lifts the percentage limits. Rotor corners are numbered row by row, so corner 3
 * is the bottom right, whereas polygons go around the shape.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"

namespace {

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// A kind whose copy answers the standard handle list.
class StandardPara : public CObjParaBase {
public:
    using CObjParaBase::CObjParaBase;
    // The base class offers no handles of its own, so this kind exposes the standard list for the
    // handle test.
    int GetHandles(POINT* points, int* ids, CDC* dc) override {
        return GetStandardHandles(points, ids, dc);
    }
};

// Passing TRUE also rebuilds the rotor, so the header and the corners agree from the start.
CObjParaBase Upright(RECT r, WORD type = OBJ_RECT) {
    CObjParaBase p(type);
    p.SetRect(r, TRUE);
    return p;
}

} // namespace

TEST(ObjParaBase, ResetKeepsTypeNameAndReservedBytes) {
    CObjParaBase p(OBJ_ELLIPSE);
    EXPECT_EQ(p.GetType(), OBJ_ELLIPSE);
    EXPECT_EQ(p.GetHeader().color1, 0u);
    EXPECT_EQ(p.GetHeader().color2, 0xFFFFFFu);
    EXPECT_EQ(p.GetLink().GetColumn(), -1);
    p.SetName("keep");
    p.Header().reserved1 = 9;
    p.Header().reserved2 = 8;
    p.Header().reserved3 = 7;
    p.Header().lockFlags = 3;
    p.GetLink().SetColumn(2);
    p.SetRect(RECT{1, 2, 30, 40}, TRUE);
    p.Reset();
    EXPECT_EQ(p.GetType(), OBJ_ELLIPSE);
    EXPECT_EQ(p.GetName(), "keep");
    // 9 + 8 + 7 = 24: the reserved bytes survive the reset, while lock flags, rectangle and link
    // column go back to their defaults.
    EXPECT_EQ(p.GetHeader().reserved1 + p.GetHeader().reserved2 + p.GetHeader().reserved3, 24);
    EXPECT_EQ(p.GetHeader().lockFlags, 0);
    EXPECT_EQ(p.GetUprightRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(p.GetLink().GetColumn(), -1);
    EXPECT_TRUE(SamePoint(p.GetRotor().GetCorner(3), {0, 0}));
}

TEST(ObjParaBase, SetRectHasAMinimumOfTwoAndRebuildsUpright) {
    // A width of 0 and a height of 1 are both raised to 2, growing from the top left corner, so
    // the result ends at (12, 12).
    CObjParaBase p = Upright({10, 10, 10, 11});
    EXPECT_EQ(p.GetUprightRect(), CRect(10, 10, 12, 12));
    EXPECT_TRUE(SamePoint(p.GetRotor().GetCorner(0), {10, 10}));
    EXPECT_TRUE(SamePoint(p.GetRotor().GetCorner(3), {12, 12}));
    EXPECT_TRUE(SamePoint(p.GetRotor().GetCenter(), {11, 11}));

    // With FALSE only the header takes the new rectangle; the rotor keeps its old centre until
    // something rebuilds it.
    p.SetRect(RECT{0, 0, 100, 50}, FALSE);
    EXPECT_TRUE(SamePoint(p.GetRotor().GetCenter(), {11, 11})) << "no recentring asked";
}

TEST(ObjParaBase, LoadAndStoreCarryTheCommonPart) {
    CObjBase obj(0, OBJ_RECT);
    obj.SetRect(RECT{0, 0, 100, 50});
    obj.SetAngle(90);
    obj.SetName("名");
    obj.GetLink().SetColumn(3);
    // The rotor is brought to the same rectangle and angle as the header by hand, so that the
    // loaded copy starts consistent.
    obj.GetRotor().SetRect(RECT{0, 0, 100, 50}, TRUE);
    obj.GetRotor().Rotate(90);
    obj.SetCornerMode(TRUE);

    CObjParaBase p;
    p.LoadFromObject(&obj);
    EXPECT_EQ(std::memcmp(&p.GetHeader(), &obj.GetHeader(), 36), 0);
    EXPECT_EQ(p.GetName(), "名");
    EXPECT_EQ(p.GetLink().GetColumn(), 3);
    RECT b;
    EXPECT_EQ(CRect(*p.GetBounds(&b)), CRect(25, -25, 75, 75)) << "corner mode: the rotor's bounds";

    // Moves rectangle and rotor alike: (25, -25, 75, 75) becomes (35, -15, 85, 85), which the
    // target's rotor shows after storing.
    p.Offset({10, 10});
    p.SetName("新");
    p.GetLink().SetColumn(-1);
    CObjBase target(0, OBJ_RECT);
    p.StoreToObject(&target);
    EXPECT_EQ(target.GetRect(), CRect(10, 10, 110, 60));
    EXPECT_EQ(target.GetName(), "新");
    // A column of -1 is stored like any other value, so an object can lose its link this way.
    EXPECT_EQ(target.GetLink().GetColumn(), -1);
    EXPECT_EQ(CRect(target.GetRotor().GetBounds()), CRect(35, -15, 85, 85));
    EXPECT_NE(target.GetId(), obj.GetId()) << "storing does not touch the id";
}

TEST(ObjParaBase, ScaleXYChecksPercentagesUnlessFreeForm) {
    CObjParaBase p = Upright({10, 20, 110, 70});
    // Percentages must lie from 1 to 1000. One bad value refuses the whole call, so the valid 50
    // for the other side is not applied either.
    EXPECT_FALSE(p.ScaleXY(0, 50));
    EXPECT_FALSE(p.ScaleXY(50, 1001));
    EXPECT_EQ(p.GetUprightRect(), CRect(10, 20, 110, 70));
    // The top left corner stays put. 150 % of the width 100 gives the right edge 160; 33 % of the
    // height 50 is 16.5, cut to 16, so the bottom is 36.
    EXPECT_TRUE(p.ScaleXY(150, 33));
    EXPECT_EQ(p.GetUprightRect(), CRect(10, 20, 160, 36));

    CObjParaBase f = Upright({10, 20, 110, 70});
    f.SetFreeForm();
    // A free-form copy skips the check and scales its rotor corners. 0 % pulls each x onto the
    // left edge 10, and 50 % puts the lower corners at 20 + 25 = 45.
    EXPECT_TRUE(f.ScaleXY(0, 50));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.GetRotor().GetCorner(i).x, 10) << i;
    EXPECT_EQ(f.GetRotor().GetCorner(3).y, 45);
}

TEST(ObjParaBase, ZoomKeepsEverySideWithin16And6553) {
    struct Case {
        RECT r;
        int16_t p;
        BOOL ok;
    };
    // Both limits are inclusive and apply to the scaled sides: 32 at 50 % is exactly 16 and
    // passes, 3276 at 200 % is 6552 and passes, while 3277 gives 6554 and is refused.
    const Case cases[] = {
        {{0, 0, 100, 50}, 1001, FALSE},  {{0, 0, 100, 50}, 0, FALSE},
        {{0, 0, 30, 100}, 50, FALSE},    // 15 is below 16
        {{0, 0, 4000, 100}, 200, FALSE}, // 8000 is above 6553
        {{0, 0, 32, 100}, 50, TRUE},     {{0, 0, 3276, 100}, 200, TRUE},
        {{0, 0, 3277, 100}, 200, FALSE},
    };
    for (const Case& c : cases) {
        CObjParaBase p = Upright(c.r);
        EXPECT_EQ(p.Zoom(c.p), c.ok)
            << CRect(c.r).Width() << "x" << CRect(c.r).Height() << " " << c.p;
        // The unchanged rectangle is asserted for a percentage outside 1 to 1000; for a side out
        // of range the refusal alone is.
        if (!c.ok && (c.p < 1 || c.p > 1000)) {
            EXPECT_EQ(p.GetUprightRect(), CRect(c.r));
        }
    }
    CObjParaBase p = Upright({10, 10, 110, 60});
    EXPECT_TRUE(p.Zoom(200));
    EXPECT_EQ(p.GetUprightRect(), CRect(10, 10, 210, 110));
}

TEST(ObjParaBase, SetSizeGoesThroughTruncatedPercentages) {
    CObjParaBase p = Upright({0, 0, 333, 100});
    // The size is turned into whole percentages first: 500 * 100 / 333 is 150, and 150 % of 333 is
    // 499.5, cut to 499. A requested size can therefore be missed slightly.
    EXPECT_TRUE(p.SetSize(500, 100));
    EXPECT_EQ(p.GetUprightRect().Width(), 499) << "150 % of 333";
    EXPECT_EQ(p.GetUprightRect().Height(), 100);
    EXPECT_FALSE(p.SetSize(0, 100));
    EXPECT_FALSE(p.SetSize(100, 0));
    EXPECT_EQ(p.GetUprightRect().Width(), 499);

    // A free-form copy skips the size check, but one without width cannot be
    // scaled by any percentage: it is refused instead of dividing by zero.
    CObjParaBase flat(OBJ_LINE);
    // The rectangle is written straight into the header because SetRect would raise the width of 0
    // to 2.
    flat.Header().rect = {5, 5, 5, 50};
    flat.SetFreeForm();
    EXPECT_FALSE(flat.SetSize(100, 100));
    EXPECT_EQ(flat.GetUprightRect(), CRect(5, 5, 5, 50));

    CObjParaBase corner = Upright({0, 0, 200, 100});
    corner.SetCornerMode(TRUE);
    // In corner mode the percentages are 50 for the width and 300 for the height, and the rotor's
    // bounds show the result.
    EXPECT_TRUE(corner.SetSize(100, 300));
    RECT b;
    EXPECT_EQ(CRect(*corner.GetBounds(&b)), CRect(0, 0, 100, 300));
}

TEST(ObjParaBase, FlipsToggleMirrorBitsAndTheRotatedFlag) {
    CObjParaBase p = Upright({10, 20, 110, 70});
    p.SetRotated(TRUE);
    const CRectRotor before = p.GetRotor();
    // Without an axis rectangle the corners are mirrored about the shape's own middle: x = 10
    // becomes 10 + 110 - 10 = 110. A second flip must clear the bit and restore each corner
    // exactly.
    EXPECT_TRUE(p.FlipHorizontal(nullptr));
    EXPECT_TRUE(p.GetShapeFlags() & SHAPE_MIRRORH);
    EXPECT_FALSE(p.GetShapeFlags() & SHAPE_ROTATED) << "angle 0: not rotated";
    EXPECT_TRUE(SamePoint(p.GetRotor().GetCorner(0), {110, 20}));
    p.FlipHorizontal(nullptr);
    EXPECT_FALSE(p.GetShapeFlags() & SHAPE_MIRRORH);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SamePoint(p.GetRotor().GetCorner(i), before.GetCorner(i))) << i;

    CObjParaBase t = Upright({0, 0, 100, 50});
    t.Header().angle = 30;
    t.SetRotated(TRUE);
    t.FlipVertical(nullptr);
    EXPECT_TRUE(t.GetShapeFlags() & SHAPE_ROTATED) << "turned and mirrored: still rotated";
    t.UpdateRotatedFlag();
    EXPECT_TRUE(t.GetShapeFlags() & SHAPE_ROTATED);
    t.SetRotated(FALSE);
    // On a mirrored copy this does nothing, so the flag stays as set by hand. After the second
    // flip the mirror bit is gone, and the flag follows the angle of 30 again.
    t.UpdateRotatedFlag();
    EXPECT_FALSE(t.GetShapeFlags() & SHAPE_ROTATED) << "a mirrored copy is left alone";
    t.FlipVertical(nullptr);
    t.UpdateRotatedFlag();
    EXPECT_TRUE(t.GetShapeFlags() & SHAPE_ROTATED);

    const RECT axis = {0, 0, 1000, 1000};
    CObjParaBase a = Upright({10, 20, 110, 70});
    a.FlipVertical(&axis);
    // The given rectangle supplies the axis, so y = 20 becomes 0 + 1000 - 20 = 980.
    EXPECT_TRUE(SamePoint(a.GetRotor().GetCorner(0), {10, 980}));
    EXPECT_EQ(a.GetUprightRect(), CRect(10, 20, 110, 70)) << "flips leave the upright rectangle";

    CObjParaBase m;
    m.SetMirrorH(0x100); // only the low byte counts
    EXPECT_FALSE(m.GetShapeFlags() & SHAPE_MIRRORH);
    m.SetMirrorV(TRUE);
    EXPECT_TRUE(m.GetShapeFlags() & SHAPE_MIRRORV);
}

TEST(ObjParaBase, RotateStartsUprightUnlessShaped) {
    CObjParaBase p = Upright({0, 0, 100, 50});
    // An unshaped copy starts again from upright with each turn, so two calls with 90 do not add
    // up. Corner (0, 0) goes to (75, -25) about the centre (50, 25).
    p.Rotate(90, TRUE);
    p.Rotate(90, TRUE); // from upright again: still a quarter turn
    EXPECT_TRUE(SamePoint(p.GetRotor().GetCorner(0), {75, -25}));

    p.SetMirrorH(TRUE);
    // With a mirror bit set, restarting from upright would lose the mirrored corners, so this turn
    // adds to the present ones: (75, -25) goes on to (100, 50).
    p.Rotate(90, TRUE); // onward from the present corners
    EXPECT_TRUE(SamePoint(p.GetRotor().GetCorner(0), {100, 50}));

    CObjParaBase r = Upright({0, 0, 100, 50});
    r.Header().angle = 90;
    // Writing the angle into the header does not turn the corners; Recalc builds them from
    // rectangle and angle.
    r.Recalc();
    RECT b;
    EXPECT_EQ(CRect(*r.GetRotatedBounds(&b)), CRect(25, -25, 75, 75));
    EXPECT_EQ(CRect(*r.GetBounds(&b)), CRect(0, 0, 100, 50)) << "no corner mode: the upright";
}

TEST(ObjParaBase, PolygonsMidpointsAndHandles) {
    CObjParaBase p = Upright({0, 0, 100, 50});
    POINT poly[4];
    p.GetCornerPolygon(poly);
    // The polygon goes around, so its third point is rotor corner 3 and its fourth is corner 2.
    // Taken in rotor order, the outline would cross itself.
    EXPECT_TRUE(SamePoint(poly[2], {100, 50}));
    EXPECT_TRUE(SamePoint(poly[3], {0, 50}));
    EXPECT_EQ(p.GetPolygon(poly), 4);
    p.GetBoundsPolygon(poly);
    EXPECT_TRUE(SamePoint(poly[1], {100, 0}));

    POINT pts[8] = {{0, 0}, {101, 0}, {101, 51}, {0, 51}};
    // The corners stay in entries 0 to 3 and the midpoints fill 4 to 7 as left, right, top,
    // bottom, so the array needs eight entries. Halves are cut: 51 / 2 gives 25 and 101 / 2 gives
    // 50.
    CObjParaBase::GetEdgeMidpoints(pts, pts); // in and out alike
    EXPECT_TRUE(SamePoint(pts[4], {0, 25}));
    EXPECT_TRUE(SamePoint(pts[5], {101, 25}));
    EXPECT_TRUE(SamePoint(pts[6], {50, 0}));
    EXPECT_TRUE(SamePoint(pts[7], {50, 51}));

    POINT h[12] = {{-7, -7}};
    int ids[12] = {-7};
    // A kind without handles returns 0 and must leave both arrays alone, which the -7 values show.
    EXPECT_EQ(p.GetHandles(h, ids, nullptr), 0);
    EXPECT_TRUE(SamePoint(h[0], {-7, -7}));
    EXPECT_EQ(ids[0], -7);

    StandardPara s(OBJ_RECT);
    s.SetRect(RECT{0, 0, 100, 50}, TRUE);
    ASSERT_EQ(s.GetHandles(h, ids, nullptr), 12);
    // The midpoints come as left, right, top, bottom with ids 4 to 7, whereas the object's own
    // frame handles list top and bottom first. Callers should go by the id, not the position.
    const int wantIds[12] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 11, 10};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ids[i], wantIds[i]) << i;
    EXPECT_TRUE(SamePoint(h[2], {100, 50}));
    EXPECT_TRUE(SamePoint(h[4], {0, 25}));
    EXPECT_TRUE(SamePoint(h[8], {-14, -14})) << "the ring lies 14 units outside";
    EXPECT_TRUE(SamePoint(h[10], {114, 64}));

    s.Header().angle = 90;
    // Asking for the handles brings the rotor up to date with the header's new angle, so no
    // separate Recalc is needed here.
    s.GetHandles(h, ids, nullptr);
    EXPECT_TRUE(SamePoint(h[0], {75, -25})) << "corners follow the angle after Recalc";
    EXPECT_TRUE(SamePoint(h[8], {89, -39}));

    POINT four[4] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    // The input goes around the shape, but the rotor numbers row by row, so the last two points
    // change places.
    s.SetCorners(four);
    EXPECT_TRUE(SamePoint(s.GetRotor().GetCorner(2), {1, 9}));
    EXPECT_TRUE(SamePoint(s.GetRotor().GetCorner(3), {9, 9}));
}
