// The kinds' conversions on exact boxes: defaults, the points the kinds are
// known by, and the rules for degenerate parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectsTestUtil.h"
#include "objects/effects/transforms/TextTransArc.h"
#include "objects/effects/transforms/TextTransArcShear.h"
#include "objects/effects/transforms/TextTransCircle.h"
#include "objects/effects/transforms/TextTransHCircle.h"
#include "objects/effects/transforms/TextTransIncline.h"
#include "objects/effects/transforms/TextTransPress.h"
#include "objects/effects/transforms/TextTransRotate.h"
#include "objects/effects/transforms/TextTransShear.h"
#include "objects/effects/transforms/TextTransSlant.h"
#include "objects/effects/transforms/TextTransSlantTurn.h"
#include "objects/effects/transforms/TextTransTrapezoid.h"
#include "objects/effects/transforms/TextTransTrapezoidTurn.h"

namespace {

// Box and frame have the same size, so the fit scales by 1 and the difference between in and out
// comes from the kind alone. Centred y points up. The rotate results are truncated toward zero,
// not rounded: (100, 0) turned by 20 degrees is about (93.97, 34.20), listed as (93, 34), and by
// -20 degrees it is (93, -34).
struct PointCase {
    const char* name;
    DWORD kind;
    int w, h;  // box and frame
    POINT in;  // centred
    POINT out; // centred
};

// Boxes of 1000 × 200 (cx 500, cy 100) unless said otherwise.
const PointCase kPointCases[] = {
    {"InclineRightEndRises", 1, 1000, 200, {500, 0}, {500, 100}},
    {"InclineLeftEndDrops", 1, 1000, 200, {-500, 0}, {-500, -100}},
    {"InclineKind2Mirrors", 2, 1000, 200, {500, 0}, {500, -100}},
    {"RotateTwentyDegrees", 3, 1000, 200, {100, 0}, {93, 34}},
    {"RotateMinusTwenty", 4, 1000, 200, {100, 0}, {93, -34}},
    {"ShearTopLeft", 5, 1000, 200, {-500, 100}, {-460, 100}},
    {"ShearBottomRight", 5, 1000, 200, {500, -100}, {460, -100}},
    {"ShearKind6", 6, 1000, 200, {-500, 100}, {-500, 100}},
    {"SlantRightFull", 7, 1000, 200, {500, 100}, {500, 100}},
    // The 32-bit slope 0.05 is a hair above it: half height truncates to 49.
    {"SlantLeftHalf", 7, 1000, 200, {-500, 100}, {-500, 49}},
    {"SlantKind8LeftFull", 8, 1000, 200, {-500, 100}, {-500, 100}},
    {"TrapezoidBottomKept", 9, 1000, 200, {500, -100}, {500, -100}},
    {"TrapezoidTopNarrowed", 9, 1000, 200, {500, 100}, {469, 100}},
    {"TrapezoidKind10TopKept", 10, 1000, 200, {500, 100}, {500, 100}},
    {"SlantTurnMiddleFull", 11, 1000, 200, {0, 100}, {0, 100}},
    {"SlantTurnLeftHalf", 11, 1000, 200, {-500, 100}, {-500, 50}},
    {"SlantTurnRightHalf", 11, 1000, 200, {500, 100}, {500, 50}},
    {"SlantTurnKind13MiddleHalf", 13, 1000, 200, {0, 100}, {0, 50}},
    {"SlantTurnKind13EndsFull", 13, 1000, 200, {500, 100}, {500, 100}},
    {"TrapezoidTurnMiddleFull", 12, 1000, 200, {500, 0}, {500, 0}},
    {"TrapezoidTurnTopNarrowed", 12, 1000, 200, {500, 100}, {450, 100}},
    {"TrapezoidTurnBottomNarrowed", 12, 1000, 200, {500, -100}, {450, -100}},
    {"TrapezoidTurnKind14Middle", 14, 1000, 200, {500, 0}, {450, 0}},
    {"TrapezoidTurnKind14Top", 14, 1000, 200, {500, 100}, {500, 100}},
    {"ArcShearMiddleLifted", 15, 1000, 200, {0, 0}, {0, 41}}, // trunc(100 √2) - 100
    {"ArcShearMiddleLowered", 16, 1000, 200, {0, 0}, {0, -41}},
    {"ArcShearOutsideStays", 15, 1000, 200, {500, 30}, {500, 30}},
    {"PressMiddleRow", 19, 1000, 200, {0, 0}, {-31, 0}}, // d = 62, row shift -d/2
    {"PressTopRow", 19, 1000, 200, {0, 100}, {31, 100}},
    {"PressKind20Middle", 20, 1000, 200, {0, 0}, {31, 0}},
    {"HCircleFullAtCentreEnd", 21, 1000, 200, {500, 100}, {500, 100}},
    {"HCircleZeroAtFarEnd", 21, 1000, 200, {-500, 100}, {-500, 0}},
    {"HCircleKind22Mirrored", 22, 1000, 200, {500, 100}, {500, 0}},
    {"HCircleKind23HalfAtCentreEnd", 23, 1000, 200, {-500, 100}, {-500, 50}},
    {"HCircleKind23FullAtFarEnd", 23, 1000, 200, {500, 100}, {500, 100}},
    {"CircleMiddleKeepsHeight", 25, 600, 200, {0, 100}, {0, 100}},
    {"CircleBeyondAIsFlat", 25, 600, 200, {346, 100}, {346, 0}},
};

TEST(TextTransKinds, KnownPoints) {
    for (const auto& c : kPointCases) {
        auto text = TransformedBox(c.kind, c.w, c.h);
        bool ok = false;
        const POINT got = ConvertCentred(*text->GetTransform(), c.in, &ok);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(got.x, c.out.x) << c.name;
        EXPECT_EQ(got.y, c.out.y) << c.name << " " << got.x;
    }
}

TEST(TextTransKinds, DefaultsFromTheBox) {
    auto shear = TransformedBox(5, 1000, 200);
    auto& s = dynamic_cast<CTextTransShear&>(*shear->GetTransform());
    EXPECT_EQ(s.GetAnchor().x, 20);
    EXPECT_EQ(s.GetAnchor().y, 100);
    // The slope is the anchor's height over its distance from the middle, 100 / 20 = 5.
    EXPECT_FLOAT_EQ(s.GetSlope(), 5.0f);

    auto arc = TransformedBox(17, 1000, 200);
    EXPECT_EQ(dynamic_cast<CTextTransArc&>(*arc->GetTransform()).mptAnchor.y, 100);
    auto arc18 = TransformedBox(18, 1000, 200);
    // The anchor lies half the frame height from the centre line, above it for kind 17 and below
    // it for kind 18.
    EXPECT_EQ(dynamic_cast<CTextTransArc&>(*arc18->GetTransform()).mptAnchor.y, -100);
    EXPECT_EQ(dynamic_cast<CTextTransArc&>(*arc18->GetTransform()).mptAnchor.x, 0);

    auto circle = TransformedBox(25, 600, 200);
    // This is the x at which the CircleBeyondAIsFlat point in kPointCases loses its height. It
    // lies outside the half width of 300, so the box ends before that x.
    EXPECT_EQ(dynamic_cast<CTextTransCircle&>(*circle->GetTransform()).m_A, 346);
    auto odd = TransformedBox(25, 201, 200);
    auto& oc = dynamic_cast<CTextTransCircle&>(*odd->GetTransform());
    // The odd width 201 is rounded up to 202, which makes the centre a whole 101.
    EXPECT_EQ(oc.GetLastWidth(), 202);
    EXPECT_EQ(oc.GetTextCenter().x, 101);

    auto press = TransformedBox(19, 1000, 200);
    // Integer division drops the half, so 500 / 8 is 62. Half of that is the 31 by which the Press
    // rows shift in kPointCases.
    EXPECT_EQ(dynamic_cast<CTextTransPress&>(*press->GetTransform()).mRadius.cx, 500 / 8);
    EXPECT_EQ(dynamic_cast<CTextTransPress&>(*press->GetTransform()).mRadius.cy, 100);

    auto rotate = TransformedBox(3, 1000, 200);
    auto& r = dynamic_cast<CTextTransRotate&>(*rotate->GetTransform());
    // Angles are brought into range by full turns: -20 becomes 340 and 400 becomes 40. The value
    // 360 stays 360 and is not folded to 0, so code reading the angle can meet both ends of the
    // range.
    r.SetAngle(-20);
    EXPECT_EQ(r.GetAngle(), 340);
    r.SetAngle(360);
    EXPECT_EQ(r.GetAngle(), 360);
    r.SetAngle(400);
    EXPECT_EQ(r.GetAngle(), 40);
}

// Parameters are overwritten after TransformedBox has set the defaults, and ConvertCentred uses
// the new values without another Transform. Each degenerate value has one of two outcomes, which
// must not be confused: the point comes back unchanged, or ok turns false.
TEST(TextTransKinds, DegenerateParametersLeavePointsOrFail) {
    // Press with no depth leaves the text as it is.
    auto press = TransformedBox(19, 1000, 200);
    dynamic_cast<CTextTransPress&>(*press->GetTransform()).mRadius.cx = 0;
    EXPECT_EQ(ConvertCentred(*press->GetTransform(), {123, 45}).x, 123);
    // ArcShear with a = 0 rejects every point.
    auto arcShear = TransformedBox(15, 1000, 200);
    dynamic_cast<CTextTransArcShear&>(*arcShear->GetTransform()).m_a = 0;
    bool ok = true;
    ConvertCentred(*arcShear->GetTransform(), {0, 0}, &ok);
    EXPECT_FALSE(ok);
    // SlantTurn fails on equal x values; with a zero full height points stay.
    auto slantTurn = TransformedBox(11, 1000, 200);
    auto& st = dynamic_cast<CTextTransSlantTurn&>(*slantTurn->GetTransform());
    st.m_a = {0, 100};
    // Both x values are 0 while the heights differ, 100 against 50, so no single height belongs to
    // that x.
    st.m_b = {0, 50};
    ConvertCentred(st, {-10, 10}, &ok);
    EXPECT_FALSE(ok);
    st.m_a = {0, 0};
    // Moving m_b to x = -500 removes the equal x values, so the zero height in m_a is tested by
    // itself. ok is still false from the check before, so the true expected below must come from
    // this call.
    st.m_b = {-500, 50};
    EXPECT_EQ(ConvertCentred(st, {-10, 10}, &ok).y, 10);
    EXPECT_TRUE(ok);
    // TrapezoidTurn with B.x = A.x (handle 1 just grabbed) leaves points.
    auto tt = TransformedBox(12, 1000, 200);
    auto& ttr = dynamic_cast<CTextTransTrapezoidTurn&>(*tt->GetTransform());
    // Equal x values leave the point alone here, whereas they make SlantTurn fail above.
    ttr.m_b.x = ttr.m_a.x;
    EXPECT_EQ(ConvertCentred(ttr, {300, 80}).x, 300);
    // Incline with both ends level leaves points.
    auto incline = TransformedBox(1, 1000, 200);
    auto& in = dynamic_cast<CTextTransIncline&>(*incline->GetTransform());
    in.m_left.y = in.m_right.y;
    EXPECT_EQ(ConvertCentred(in, {300, 80}).y, 80);
    // Circle with A = 0 is flat text: points stay.
    auto circle = TransformedBox(25, 600, 200);
    // A zero here keeps the point, unlike the zero m_a of ArcShear, which rejects it.
    dynamic_cast<CTextTransCircle&>(*circle->GetTransform()).m_A = 0;
    EXPECT_EQ(ConvertCentred(*circle->GetTransform(), {300, 80}).y, 80);
}

TEST(TextTransKinds, SlantRefusesAFlatBox) {
    // A zero-height outline gives cy = 0: BeginConvert refuses.
    auto text = MakeEffectText(7, 400, 100, kTallFont, BoxOutline(400, 0));
    bool converted = true;
    // This is a refusal and not a failure, hence true with converted false. The frame is a normal
    // 400 × 100; the zero comes from the outline height.
    EXPECT_TRUE(text->GetTransform()->Transform(&converted));
    EXPECT_FALSE(converted);
    EXPECT_FALSE(text->GetTransform()->IsValid());
}

TEST(TextTransKinds, ArcCharactersTurnAlongTheCircle) {
    // Two characters of equal width: the first sits d / 4 from the arc's middle.
    auto text = MakeEffectText(17, 1000, 200, kTallFont, BoxOutline(500, 200, 2));
    auto& arc = dynamic_cast<CTextTransArc&>(*text->GetTransform());
    ASSERT_TRUE(arc.Transform());
    ASSERT_FALSE(arc.IsFlat());
    CTextOutline copy;
    CCharOutline ch;
    ch.m_width = 500;
    ch.m_height = 200;
    // BeginChar takes the character's index, its outline and its x offset. The middles lie at 0 +
    // 250 and 500 + 250, so at -250 and 250 from the middle of the 1000 wide frame, and the angles
    // must cancel out. GetCharAngle answers for the latest BeginChar, so the first angle is read
    // before the second call.
    arc.BeginChar(0, ch, 0);
    const float first = arc.GetCharAngle();
    arc.BeginChar(1, ch, 500);
    const float second = arc.GetCharAngle();
    // Symmetric about the upright: the first turned left, the second right.
    EXPECT_NEAR(first + second, 0.0f, 0.01f);
    EXPECT_GT(first, 0.0f);
    // A first character's left column lies left of and below its right column.
    const auto pts = WorkingPoints(arc);
    EXPECT_LT(pts[0].x, pts[1].x);
    // Working points are in frame coordinates with y growing downwards, so the larger y is the
    // lower point.
    EXPECT_GT(pts[0].y, pts[1].y);
    // An anchor on the centre line makes it flat, scaled as the plain kind.
    arc.mptAnchor = {0, 0};
    // Writing the anchor changes neither the frame nor the font size, and a Transform without a
    // change converts nothing, so the conversion is forced to make the new anchor count.
    arc.SetForce();
    ASSERT_TRUE(arc.Transform());
    EXPECT_TRUE(arc.IsFlat());
    const auto flat = WorkingPoints(arc);
    EXPECT_EQ(flat[1].x, 500);
    EXPECT_EQ(flat[1].y, 0);
    EXPECT_EQ(flat[6].x, 1000);
}

TEST(TextTransKinds, ResizingKeepsTheArcAnchorAndScalesTheBulge) {
    auto arc = TransformedBox(17, 1000, 200);
    auto& a = dynamic_cast<CTextTransArc&>(*arc->GetTransform());
    const POINT anchor = a.mptAnchor;
    arc->SetRect({0, 0, 500, 400});
    ASSERT_TRUE(a.Transform());
    // The frame height doubles from 200 to 400, yet the anchor keeps its 100; scaled like the
    // ArcShear parameters below, it would become 200.
    EXPECT_EQ(a.mptAnchor.y, anchor.y);
    auto shear = TransformedBox(15, 1000, 200);
    auto& s = dynamic_cast<CTextTransArcShear&>(*shear->GetTransform());
    EXPECT_EQ(s.m_a, 500);
    EXPECT_EQ(s.m_b, 100);
    shear->SetRect({0, 0, 500, 400});
    ASSERT_TRUE(s.Transform());
    // The resize is 50 percent across and 200 percent down: m_a follows the width, 500 × 50 / 100
    // = 250, and m_b the height, 100 × 200 / 100 = 200.
    EXPECT_EQ(s.m_a, 250);
    EXPECT_EQ(s.m_b, 200);
}

} // namespace
