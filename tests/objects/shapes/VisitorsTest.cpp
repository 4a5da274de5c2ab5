// Group turns and mirrors, turning and resizing through parameter copies,
// the angle rules and the small angle and size functions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "objects/model/ObjGroup.h"
#include "objects/model/ObjVisitors.h"
#include "objects/model/ParaShape.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/pictures/RotateAndInvert.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"

namespace {

void ExpectPoint(POINT p, LONG x, LONG y) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

// Frames the object's rectangle and rotor alike and hands back the same pointer; ownership stays
// with the caller.
template <class T> T* Framed(T* obj, RECT r) {
    obj->SetRect(r);
    obj->GetRotor().SetRect(r, TRUE);
    return obj;
}

// The end points are set before the copy is made, so the copy that is stored back carries them.
// The result is owned by the caller, ready to be moved into a group.
std::unique_ptr<CObjLine> MakeLine(POINT a, POINT b) {
    auto line = std::make_unique<CObjLine>();
    line->Data().start = a;
    line->Data().end = b;
    auto para = line->CreatePara();
    para->StoreToObject(line.get());
    return line;
}

} // namespace

TEST(GroupTurn, LineTurnsByPointsRectangleByAngle) {
    CObjGroup group;
    group.AddChild(MakeLine({0, 0}, {100, 0}));
    auto rect = std::make_unique<CObjRect>();
    Framed(rect.get(), {10, 10, 50, 30});
    // The group takes ownership here and the local pointer is empty afterwards, which is why the
    // tests fetch children back through GetObjAt.
    group.AddChild(std::move(rect));
    auto para = group.CreatePara();
    const POINT centre = {0, 0};
    // A quarter turn about the origin takes (x, y) to (-y, x), so the line's end (100, 0) goes to
    // (0, 100).
    RotateGroupChildren(&group, para.get(), 90, &centre);

    auto* line = dynamic_cast<CObjLine*>(group.GetChildren().GetObjAt(0));
    ASSERT_TRUE(line);
    ExpectPoint(line->Data().start, 0, 0);
    ExpectPoint(line->Data().end, 0, 100);
    // The line's turn lives in its points. Storing an angle as well would count the turn twice, so
    // angle and corner mode stay clear.
    EXPECT_EQ(line->GetAngle(), 0);
    EXPECT_FALSE(line->GetShapeFlags() & SHAPE_CORNERMODE);

    CObjBase* turned = group.GetChildren().GetObjAt(1);
    EXPECT_EQ(turned->GetAngle(), 90);
    EXPECT_TRUE(turned->GetShapeFlags() & SHAPE_CORNERMODE);
    // (10, 10)-(50, 30) turned a quarter clockwise about the origin.
    const RECT b = turned->GetRotor().GetBounds();
    EXPECT_EQ(b.left, -30);
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.right, -10);
    EXPECT_EQ(b.bottom, 50);
    // The stored rectangle stays upright at 40 by 20, while the rotor's corners span 20 by 40.
    // Angle and corner mode tell that the two differ.
    const CRect up = turned->GetRect();
    EXPECT_EQ(up.Width(), 40);
    EXPECT_EQ(up.Height(), 20);
}

TEST(GroupTurn, FullTurnAndNoTurnChangeNothing) {
    for (int16_t angle : {0, 360}) {
        CObjGroup group;
        auto rect = std::make_unique<CObjRect>();
        Framed(rect.get(), {10, 10, 50, 30});
        group.AddChild(std::move(rect));
        auto para = group.CreatePara();
        // No centre is given here; the call has to cope with null, and with 360 as well as with 0.
        RotateGroupChildren(&group, para.get(), angle, nullptr);
        const CObjBase* child = group.GetChildren().GetObjAt(0);
        EXPECT_EQ(child->GetAngle(), 0);
        EXPECT_EQ(child->GetRotor().GetCorner(0).x, 10);
        EXPECT_EQ(child->GetRect().right, 50);
    }
}

TEST(GroupTurn, TextKeepsItsSize) {
    CObjGroup group;
    auto text = std::make_unique<CObjText>();
    Framed(text.get(), {100, 0, 160, 20});
    group.AddChild(std::move(text));
    auto para = group.CreatePara();
    const POINT centre = {0, 0};
    RotateGroupChildren(&group, para.get(), 90, &centre);
    const CObjBase* child = group.GetChildren().GetObjAt(0);
    // The text's rectangle is moved but not turned: 60 by 20 as before, with the 90 degrees held
    // in the angle.
    const CRect r = child->GetRect();
    EXPECT_EQ(r.Width(), 60);
    EXPECT_EQ(r.Height(), 20);
    // Its middle (130, 10) travels to (-10, 130).
    EXPECT_EQ(r.CenterPoint().x, -10);
    EXPECT_EQ(r.CenterPoint().y, 130);
    EXPECT_EQ(child->GetAngle(), 90);
}

TEST(GroupMirror, TextsAndBackgroundsStay) {
    CObjGroup group;
    auto text = std::make_unique<CObjText>();
    Framed(text.get(), {0, 0, 40, 20});
    group.AddChild(std::move(text));
    auto rect = std::make_unique<CObjRect>();
    Framed(rect.get(), {0, 0, 40, 20});
    group.AddChild(std::move(rect));
    group.AddChild(MakeLine({0, 50}, {100, 80}));
    // The children are mirrored within this frame: x becomes 100 - x, so the rectangle's 0 to 40
    // turns into 60 to 100 and the line's start goes from 0 to 100.
    group.SetRect({0, 0, 100, 80});

    MirrorGroupChildren(&group, TRUE);
    EXPECT_EQ(group.GetChildren().GetObjAt(0)->GetRect().left, 0);
    const CObjBase* mirrored = group.GetChildren().GetObjAt(1);
    EXPECT_EQ(mirrored->GetRect().left, 60);
    EXPECT_TRUE(mirrored->GetShapeFlags() & SHAPE_MIRRORH);
    const auto* line = dynamic_cast<const CObjLine*>(group.GetChildren().GetObjAt(2));
    ExpectPoint(line->Data().start, 100, 50);
    ExpectPoint(line->Data().end, 0, 80);

    // Works on the result of the first mirror: y becomes 80 - y, so 50 turns into 30, while x
    // stays at 100. The line is changed in place, so the pointer taken earlier still reads the new
    // values.
    MirrorGroupChildren(&group, FALSE);
    ExpectPoint(line->Data().start, 100, 30);
    EXPECT_EQ(group.GetChildren().GetObjAt(0)->GetRect().top, 0);
}

TEST(GroupLock, LocksNestedChildren) {
    CObjGroup outer;
    auto inner = std::make_unique<CObjGroup>();
    inner->AddChild(std::make_unique<CObjRect>());
    outer.AddChild(std::move(inner));
    outer.AddChild(std::make_unique<CObjEllipse>());
    outer.Lock();
    // The inner group's child sits two levels down, so finding it locked shows that the lock
    // passes through nested groups. Unlocking has to travel the same way.
    auto* nested = dynamic_cast<CObjGroup*>(outer.GetChildren().GetObjAt(0));
    EXPECT_TRUE(outer.IsLocked());
    EXPECT_TRUE(nested->IsLocked());
    EXPECT_TRUE(nested->GetChildren().GetObjAt(0)->IsLocked());
    EXPECT_TRUE(outer.GetChildren().GetObjAt(1)->IsLocked());
    outer.Unlock();
    EXPECT_FALSE(nested->GetChildren().GetObjAt(0)->IsLocked());
}

TEST(RotateObject, TurnsThroughTheCopy) {
    CObjRect rect;
    Framed(&rect, {0, 0, 100, 50});
    EXPECT_TRUE(RotateObjectTo(&rect, 90));
    EXPECT_EQ(rect.GetAngle(), 90);
    EXPECT_TRUE(rect.GetShapeFlags() & SHAPE_CORNERMODE);
    // Turned by 90, the 100 by 50 rectangle is 50 wide.
    EXPECT_EQ(rect.GetRotor().GetBounds().right - rect.GetRotor().GetBounds().left, 50);
    // The angle is a target, not a step. -360 normalizes to 0 and brings the rectangle upright;
    // added to the current 90 it would have left it turned.
    EXPECT_TRUE(RotateObjectTo(&rect, -360));
    EXPECT_EQ(rect.GetAngle(), 0);
    EXPECT_FALSE(rect.GetShapeFlags() & SHAPE_CORNERMODE);
    EXPECT_EQ(rect.GetRotor().GetCorner(3).x, 100);

    CObjLine line;
    line.Data().end = {100, 0};
    // The line turns through its points and keeps angle 0. Both results fit a quarter turn about
    // (50, 1), which takes (x, y) to (51 - y, x - 49): (0, 0) goes to (51, -49) and (100, 0) to
    // (51, 51), so the length stays 100.
    EXPECT_TRUE(RotateObjectTo(&line, 90));
    EXPECT_EQ(line.GetAngle(), 0);
    ExpectPoint(line.Data().start, 51, -49);
    ExpectPoint(line.Data().end, 51, 51);
}

TEST(RotateObject, RefusedKinds) {
    EXPECT_FALSE(RotateObjectTo(nullptr, 30));
    CObjEdge edge;
    EXPECT_FALSE(RotateObjectTo(&edge, 30));
    CObjBase plain(0, OBJ_TABLE);
    EXPECT_FALSE(RotateObjectTo(&plain, 30));
    CObjParaGroup groupCopy;
    // FALSE does not mean untouched here: the group's copy has taken the angle 30 all the same.
    EXPECT_FALSE(RotateParaTo(&groupCopy, 30));
    EXPECT_EQ(groupCopy.GetAngle(), 30);
}

TEST(RotateObject, GroupTurnsItsChildren) {
    CObjGroup group;
    auto rect = std::make_unique<CObjRect>();
    Framed(rect.get(), {0, 0, 100, 100});
    group.AddChild(std::move(rect));
    Framed(&group, {0, 0, 100, 100});
    EXPECT_TRUE(RotateObjectTo(&group, 45));
    EXPECT_EQ(group.GetAngle(), 45);
    EXPECT_EQ(group.GetChildren().GetObjAt(0)->GetAngle(), 45);
    // The child follows by the difference between the old and new group angles, -45 here, which
    // takes its own 45 back to 0.
    EXPECT_TRUE(RotateObjectTo(&group, 0));
    EXPECT_EQ(group.GetAngle(), 0);
    EXPECT_EQ(group.GetChildren().GetObjAt(0)->GetAngle(), 0);
}

// The result is the number of full turns, cut towards zero, and the angle itself is brought into 0
// to 359 in place. -370 gives -1 turn with -10 left over, which becomes 350. For such negative
// angles, turns * 360 + out is therefore not the input: -360 + 350 = -10.
TEST(AngleRules, NormalizeAngle360) {
    struct Case {
        int16_t in, out;
        int turns;
    } cases[] = {{-10, 350, 0}, {-370, 350, -1}, {730, 10, 2},  {-360, 0, -1},
                 {-720, 0, -2}, {0, 0, 0},       {359, 359, 0}, {360, 0, 1}};
    for (const auto& c : cases) {
        int16_t a = c.in;
        EXPECT_EQ(NormalizeAngle360(a), c.turns) << c.in;
        EXPECT_EQ(a, c.out) << c.in;
    }
}

// The rule is 180 minus the angle, brought back into 0 to 359: 200 gives -20 and so 340, 359 gives
// -179 and so 181, and 270 maps to itself.
TEST(AngleRules, MirrorAngle) {
    struct Case {
        int in, out;
    } cases[] = {{30, 150}, {200, 340}, {0, 180}, {180, 0}, {270, 270}, {359, 181}};
    for (const auto& c : cases)
        EXPECT_EQ(MirrorAngle(c.in), c.out) << c.in;
}

// With one mirror the rotated bit decides: without it the angle is 30 - 180 = -150, with it 180 -
// 30 = 150, and 200 gives -20, hence 340. Two mirrors cancel out and leave 30. A plain rectangle
// keeps its angle in spite of the mirror.
TEST(AngleRules, EffectiveAngleOfMirroredPictures) {
    struct Case {
        WORD type;
        BYTE flags;
        int16_t angle;
        int effective;
    } cases[] = {
        {OBJ_GRAPHIC, SHAPE_MIRRORH, 30, -150},
        {OBJ_GRAPHIC, SHAPE_MIRRORH | SHAPE_ROTATED, 30, 150},
        {OBJ_GRAPHIC, SHAPE_MIRRORH | SHAPE_MIRRORV, 30, 30},
        {OBJ_SHAPESMPL, SHAPE_MIRRORV | SHAPE_ROTATED, 200, 340},
        {OBJ_RECT, SHAPE_MIRRORH, 30, 30},
    };
    for (const auto& c : cases) {
        CObjParaBase para(c.type);
        para.Header().shapeFlags = c.flags;
        para.Header().angle = c.angle;
        CRotateAndInvertProxy<CObjParaBase> proxy(&para);
        CRotateAndInvertAngle rule(&proxy);
        EXPECT_EQ(rule.Compute(), c.effective);
    }
}

namespace {

// Builds a 200 by 100 frame at (100, 100), turned and then mirrored. The angle is put in the
// header and the flags are brought in line before Rotate turns the corners; the mirrors come last
// and so act on the turned frame. Angle 0 leaves corner mode off.
CObjParaBase TurnedCopy(WORD type, int16_t angle, bool mirrorH, bool mirrorV) {
    CObjParaBase para(type);
    para.SetRect({100, 100, 300, 200}, TRUE);
    para.Header().angle = angle;
    para.SetCornerMode(angle != 0);
    para.UpdateRotatedFlag();
    para.Rotate(angle, TRUE);
    ToggleParaMirrors(&para, mirrorH, mirrorV, nullptr);
    return para;
}

} // namespace

// Resizing to the size it has puts every corner back where it was.
TEST(AngleRules, CancelResizeRestoreKeepsTheShape) {
    struct Case {
        WORD type;
        int16_t angle;
        bool mirrorH, mirrorV;
    } cases[] = {{OBJ_RECT, 30, false, false},
                 {OBJ_RECT, 30, true, false},
                 {OBJ_ELLIPSE, 120, true, true},
                 {OBJ_RECT, 0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.type << " " << c.angle << " " << c.mirrorH << c.mirrorV);
        CObjParaBase para = TurnedCopy(c.type, c.angle, c.mirrorH, c.mirrorV);
        // Taken as a copy, since SetParaSize rewrites the rotor that a reference would keep
        // following.
        const CRectRotor before = para.GetRotor();
        const BYTE flagsBefore = para.GetShapeFlags();
        // 200 by 100 is the size TurnedCopy gave the frame, so cancelling, resizing and restoring
        // must add up to no change.
        SetParaSize(&para, {200, 100});
        EXPECT_EQ(para.GetAngle(), c.angle);
        EXPECT_EQ(para.GetShapeFlags() & (SHAPE_MIRRORH | SHAPE_MIRRORV),
                  flagsBefore & (SHAPE_MIRRORH | SHAPE_MIRRORV));
        for (int i = 0; i < 4; ++i) {
            // Corners are whole numbers and are rounded on the way back and forth, hence the
            // tolerance of 2.
            EXPECT_NEAR(para.GetRotor().GetCorner(i).x, before.GetCorner(i).x, 2);
            EXPECT_NEAR(para.GetRotor().GetCorner(i).y, before.GetCorner(i).y, 2);
        }
    }
}

TEST(AngleRules, CancelStates) {
    // Unmirrored: only the angle is forgotten.
    CObjParaBase plain = TurnedCopy(OBJ_RECT, 30, false, false);
    const POINT turned = plain.GetRotor().GetCorner(0);
    CancelRotateAndInvert a(&plain);
    a.Cancel(nullptr);
    EXPECT_EQ(plain.GetAngle(), 0);
    EXPECT_FALSE(plain.GetShapeFlags() & SHAPE_CORNERMODE);
    // The corners stay where the turn put them; angle and corner mode are cleared, and the
    // cancelling object keeps the 30 degrees that a later restore needs.
    EXPECT_EQ(plain.GetRotor().GetCorner(0).x, turned.x);
    EXPECT_EQ(a.GetEffectiveAngle(), 30);

    // Mirrored and turned: both undone, upright again.
    CObjParaBase both = TurnedCopy(OBJ_RECT, 30, true, false);
    CancelRotateAndInvert b(&both);
    b.Cancel(nullptr);
    EXPECT_EQ(both.GetAngle(), 0);
    EXPECT_EQ(both.GetShapeFlags() & (SHAPE_MIRRORH | SHAPE_MIRRORV | SHAPE_CORNERMODE), 0);
    // Back at the left and bottom of the frame TurnedCopy started from, within one unit of
    // rounding.
    EXPECT_NEAR(both.GetRotor().GetCorner(0).x, 100, 1);
    EXPECT_NEAR(both.GetRotor().GetCorner(3).y, 200, 1);
    EXPECT_EQ(b.GetEffectiveAngle(), 30);

    // A picture mirrored once carries a half turn.
    CObjParaBase picture = TurnedCopy(OBJ_GRAPHIC, 0, true, false);
    CancelRotateAndInvert p(&picture);
    p.Cancel(nullptr);
    // Follows the rule for one mirror without the rotated bit: 0 - 180 = -180. The picture itself
    // then holds the normalized 180, with corner mode on and the mirror gone.
    EXPECT_EQ(p.GetEffectiveAngle(), -180);
    EXPECT_EQ(picture.GetAngle(), 180);
    EXPECT_TRUE(picture.GetShapeFlags() & SHAPE_CORNERMODE);
    EXPECT_FALSE(picture.GetShapeFlags() & SHAPE_MIRRORH);
}

TEST(ParaSize, LineMovesItsFartherPoint) {
    CObjParaLine line;
    line.Data().start = {50, 10};
    line.Data().end = {0, 0};
    // The end at (0, 0) stays as the anchor and the start goes to the anchor plus the new size. In
    // the second half the roles are swapped, so the end is the one that moves, and a line with no
    // width still gets one.
    SetParaSize(&line, {20, 5});
    ExpectPoint(line.Data().start, 20, 5);
    ExpectPoint(line.Data().end, 0, 0);
    line.Data().start = {0, 0};
    line.Data().end = {0, 40};
    SetParaSize(&line, {30, 10});
    ExpectPoint(line.Data().end, 30, 10);
}

TEST(ParaSize, CurveScalesFromItsCorner) {
    CObjBezier obj;
    obj.Data().p[0] = {100, 100};
    obj.Data().p[1] = {200, 100};
    obj.Data().p[2] = {200, 300};
    obj.Data().p[3] = {100, 300};
    CObjParaCurve para;
    para.LoadFromObject(&obj);
    const RECT before = para.GetHeader().rect;
    // The size counts both end points: 51 by 101 spans 50 and 100 steps, so p2 lands on (100 + 50,
    // 100 + 100), half the former distance from the corner p0.
    SetParaSize(&para, {51, 101});
    EXPECT_EQ(para.GetHeader().rect.left, before.left);
    EXPECT_EQ(para.GetHeader().rect.top, before.top);
    ExpectPoint(para.Data().p[0], 100, 100);
    ExpectPoint(para.Data().p[2], 150, 200);
}

TEST(ParaSize, TurnedRectangleKeepsItsTurn) {
    CObjRect rect;
    Framed(&rect, {0, 0, 100, 50});
    ASSERT_TRUE(RotateObjectTo(&rect, 30));
    auto para = rect.CreatePara();
    // The new size is meant for the upright frame, not for the bounds of the turned corners, which
    // are larger.
    SetParaSize(para.get(), {200, 80});
    EXPECT_EQ(para->GetAngle(), 30);
    const CRect up = para->GetUprightRect();
    EXPECT_EQ(up.Width(), 200);
    EXPECT_EQ(up.Height(), 80);
    // The corners are the new frame turned by 30 degrees: the top edge
    // is 200 long.
    const POINT c0 = para->GetRotor().GetCorner(0), c1 = para->GetRotor().GetCorner(1);
    const double len = std::hypot(double(c1.x - c0.x), double(c1.y - c0.y));
    EXPECT_NEAR(len, 200.0, 2.0);
    // The direction of the top edge gives the turn back in degrees. Whole-number corners make it
    // slightly inexact, hence the tolerance of 1.
    EXPECT_NEAR(std::atan2(double(c1.y - c0.y), double(c1.x - c0.x)) * 180 / 3.14159265, 30.0, 1.0);
}

TEST(ParaSize, FreeFormWithoutWidthIsLeftAlone) {
    CObjParaRect para;
    para.SetRect({0, 0, 100, 100}, TRUE);
    para.SetFreeForm();
    // The four points share x = 10, so there is no width to scale from and no factor to reach 300.
    // The size request must leave them alone.
    const POINT same[4] = {{10, 10}, {10, 20}, {10, 30}, {10, 40}};
    para.SetCorners(same);
    SetParaSize(&para, {300, 300});
    // SetCorners takes the points in order round the shape, while GetCorner counts row by row, so
    // corner 3, the bottom right, is the third point given.
    ExpectPoint(para.GetRotor().GetCorner(3), 10, 30);

    // The temporary array lives until the end of this statement, long enough for the call to read
    // its points.
    para.SetCorners(std::array<POINT, 4>{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}.data());
    SetParaSize(&para, {50, 200});
    const RECT b = para.GetRotor().GetBounds();
    EXPECT_EQ(b.right - b.left, 50);
    EXPECT_EQ(b.bottom - b.top, 200);
}

// The fitted size keeps roughly the rectangle's area in the ratio a:b: 4 by 9 is 36, and so 6 by 6
// at 1:1. A ratio of 0:0 counts as 1:1, an empty rectangle gives 1 by 1 rather than 0, and one
// with its sides swapped measures like the normal one.
TEST(FitSize, ThePartsCases) {
    struct Case {
        WORD a, b;
        RECT r;
        LONG w, h;
    } cases[] = {{1, 1, {0, 0, 4, 9}, 6, 6}, {1, 1, {0, 0, 9, 4}, 7, 7},
                 {0, 0, {0, 0, 9, 4}, 7, 7}, {4, 3, {0, 0, 400, 300}, 401, 301},
                 {1, 1, {0, 0, 0, 0}, 1, 1}, {1, 1, {4, 9, 0, 0}, 6, 6}};
    for (const auto& c : cases) {
        SIZE s;
        FitSizeRatio(&s, c.a, c.b, c.r);
        EXPECT_EQ(s.cx, c.w);
        EXPECT_EQ(s.cy, c.h);
    }
}

TEST(ShapeKinds, TypeTestsAndAttributes) {
    EXPECT_TRUE(IsLineOrCurve(OBJ_LINE));
    EXPECT_TRUE(IsLineOrCurve(OBJ_BEZIER));
    EXPECT_FALSE(IsLineOrCurve(OBJ_RECT));
    CObjRect rect;
    // Two different values, so that mixing up the fill word and the line width would show.
    rect.Data().fillKind = 9;
    rect.Data().lineWidth = 12;
    EXPECT_TRUE(IsNotLineOrCurve(&rect));
    EXPECT_EQ(GetShapeAttrWord(&rect), 9);
    EXPECT_EQ(GetLineWidthOfShape(&rect), 12);
    CObjShapeSmpl shape;
    shape.Data().fillKind = 4;
    EXPECT_EQ(GetShapeAttrWord(&shape), 4);
    // A sample shape answers 0 for its line width, although its fill word is read like the
    // rectangle's.
    EXPECT_EQ(GetLineWidthOfShape(&shape), 0);
    EXPECT_TRUE(IsImageOrSampleShape(&shape));
    CObjParaLine line;
    EXPECT_FALSE(IsNotLineOrCurve(&line));
    EXPECT_FALSE(IsImageOrSampleShape(&line));
    CObjText text;
    // A text has no fill word to offer and answers 0 instead of failing.
    EXPECT_EQ(GetShapeAttrWord(&text), 0);
}
