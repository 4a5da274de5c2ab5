// The transform base: fitting into the frame, the conversion protocol and
// its failure states, handles, the factory.
#include <gtest/gtest.h>

#include <typeinfo>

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
#include "platform/gdi/RecordingDC.h"

namespace {

// The table sets kinds against the exact class the factory must build. The numbers 0, 27, 100 and
// 0xFFFFFFFF get the base class rather than null, and the object still reports the number it was
// asked for, so an unknown kind is not rewritten to 0.
TEST(TextTransFactory, ClassPerKind) {
    const std::vector<std::pair<std::vector<DWORD>, const std::type_info*>> table = {
        {{0, 27, 100, 0xFFFFFFFF}, &typeid(CTextTransBase)},
        {{1, 2}, &typeid(CTextTransIncline)},
        {{3, 4}, &typeid(CTextTransRotate)},
        {{5, 6}, &typeid(CTextTransShear)},
        {{7, 8}, &typeid(CTextTransSlant)},
        {{9, 10}, &typeid(CTextTransTrapezoid)},
        {{11, 13}, &typeid(CTextTransSlantTurn)},
        {{12, 14}, &typeid(CTextTransTrapezoidTurn)},
        {{15, 16}, &typeid(CTextTransArcShear)},
        {{17, 18}, &typeid(CTextTransArc)},
        {{19, 20}, &typeid(CTextTransPress)},
        {{21, 22, 23, 24}, &typeid(CTextTransHCircle)},
        {{25, 26}, &typeid(CTextTransCircle)},
    };
    CObjTextTrf text;
    for (const auto& [kinds, type] : table) {
        for (DWORD kind : kinds) {
            auto t = CreateTextTrans(&text, kind);
            ASSERT_NE(t, nullptr);
            // typeid of a polymorphic object gives its dynamic type, so a class merely derived
            // from the expected one fails here, where dynamic_cast would let it through.
            EXPECT_EQ(typeid(*t), *type) << kind;
            EXPECT_EQ(t->GetEffectKind(), kind);
        }
    }
    // The fixed parameters.
    EXPECT_EQ(dynamic_cast<CTextTransRotate&>(*CreateTextTrans(&text, 4)).GetAngle(), 340);
    EXPECT_EQ(dynamic_cast<CTextTransArc&>(*CreateTextTrans(&text, 18)).m_signByte, 255);
    EXPECT_EQ(dynamic_cast<CTextTransPress&>(*CreateTextTrans(&text, 20)).m_mode, 2);
    const int hs[4] = {1, -1, 1, -1}, v[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        auto t = CreateTextTrans(&text, 21 + k);
        auto& h = dynamic_cast<CTextTransHCircle&>(*t);
        EXPECT_EQ(h.Hs(), hs[k]);
        EXPECT_EQ(h.V(), v[k]);
    }
    EXPECT_EQ(dynamic_cast<CTextTransSlantTurn&>(*CreateTextTrans(&text, 13)).Sign(), -1);
    EXPECT_EQ(dynamic_cast<CTextTransTrapezoidTurn&>(*CreateTextTrans(&text, 12)).Sign(), 1);
    // Fit-to-font is off for the circle, half-circle, slant and slant-turn kinds.
    for (DWORD kind = 0; kind <= 27; ++kind) {
        // Kinds 12 and 14 keep fit-to-font although the other turn kinds, 11 and 13, have it off,
        // so this cannot become a plain range.
        const bool off =
            kind == 7 || kind == 8 || kind == 11 || kind == 13 || (kind >= 21 && kind <= 26);
        EXPECT_EQ(CreateTextTrans(&text, kind)->IsFitToFont(), !off) << kind;
    }
}

TEST(TextTransBase, PlainKindScalesIntoTheFrame) {
    auto text = MakeEffectText(0, 2000, 100, kTallFont, BoxOutline(100, 100, 2));
    CTextTransBase& t = *text->GetTransform();
    bool converted = false;
    ASSERT_TRUE(t.Transform(&converted));
    EXPECT_TRUE(converted);
    EXPECT_TRUE(t.IsValid());
    EXPECT_DOUBLE_EQ(t.GetScaleX(), 10.0);
    EXPECT_DOUBLE_EQ(t.GetScaleHeight(), 1.0);
    const auto pts = WorkingPoints(t);
    // Each box contributes five points, so index 5 opens the second character. The outline is 2 ×
    // 100 = 200 wide, which gives a scale of 2000 / 200 = 10: the second box's edges at 100 and
    // 200 land on 1000 and 2000.
    ASSERT_EQ(pts.size(), 10u);
    EXPECT_EQ(pts[5].x, 1000); // second character starts after the first's width
    EXPECT_EQ(pts[6].x, 2000);
    EXPECT_EQ(pts[6].y, 0);
    EXPECT_EQ(pts[7].y, 100);
    const RECT e = t.GetConvertedExtent();
    const int w = text->TrfData().outlineWidth;
    EXPECT_EQ(e.left, -w);
    EXPECT_EQ(e.right, 2000 + w);
    EXPECT_EQ(e.bottom, 100 + w);
}

// One zero side is enough to discard both: a frame of 0 × 50 becomes 300 × 120, not 300 × 50, and
// 70 × 0 does not keep its 70.
TEST(TextTransBase, ZeroFrameUsesTheOutlineSize) {
    for (const SIZE frame : {SIZE{0, 0}, SIZE{0, 50}, SIZE{70, 0}}) {
        auto text = MakeEffectText(0, frame.cx, frame.cy, kTallFont, BoxOutline(300, 120));
        ASSERT_TRUE(text->GetTransform()->Transform());
        EXPECT_EQ(text->GetTransform()->GetFrameExtent().cx, 300);
        EXPECT_EQ(text->GetTransform()->GetFrameExtent().cy, 120);
    }
}

struct ScaleSpy : CTextTransBase {
    using CTextTransBase::CTextTransBase;
    std::vector<std::pair<int, int>> calls;
    void ScaleParams(int x, int y) override { calls.emplace_back(x, y); }
};

// ScaleParams gets the new frame size as a percentage of the old one, separately for each axis.
// Going from 1000 × 400 to 500 × 400 gives 500 × 100 / 1000 = 50 and 400 × 100 / 400 = 100.
TEST(TextTransBase, ResizingScalesTheParameters) {
    auto text = MakeEffectText(0, 1000, 400, kTallFont, BoxOutline(100, 40));
    auto spy = std::make_unique<ScaleSpy>(text.get(), 0);
    ScaleSpy* s = spy.get();
    text->SetTransform(std::move(spy));
    ASSERT_TRUE(s->Transform());
    EXPECT_TRUE(s->calls.empty());
    const double before = s->GetScaleX();
    text->SetRect({0, 0, 500, 400});
    ASSERT_TRUE(s->Transform());
    ASSERT_EQ(s->calls.size(), 1u);
    EXPECT_EQ(s->calls[0], std::make_pair(50, 100));
    EXPECT_DOUBLE_EQ(s->GetScaleX(), before / 2);
    // From a frame that had a 0 side nothing is scaled.
    auto zero = MakeEffectText(0, 0, 400, kTallFont, BoxOutline(100, 40));
    auto spy2 = std::make_unique<ScaleSpy>(zero.get(), 0);
    ScaleSpy* s2 = spy2.get();
    zero->SetTransform(std::move(spy2));
    ASSERT_TRUE(s2->Transform()); // takes the outline's 100 × 40
    zero->SetRect({0, 0, 300, 400});
    ASSERT_TRUE(s2->Transform());
    ASSERT_EQ(s2->calls.size(), 1u); // 100 × 40 to 300 × 400
    // The percentages start from the outline size adopted by the first Transform, not from the 0 ×
    // 400 that was set: 300 × 100 / 100 = 300 and 400 × 100 / 40 = 1000.
    EXPECT_EQ(s2->calls[0], std::make_pair(300, 1000));
}

TEST(TextTransBase, FitToFontKeepsTheLetterHeightAndCentres) {
    // Size 400 is 141 units of letter height; a taller frame keeps it, centred.
    for (int h : {141, 400, 900}) {
        auto fit = MakeEffectText(0, 1000, h, 400, BoxOutline(500, 141));
        CTextTransBase& t = *fit->GetTransform();
        ASSERT_TRUE(t.Transform());
        EXPECT_EQ(t.GetLetterHeight(), 141);
        EXPECT_DOUBLE_EQ(t.GetScaleHeight(), 1.0);
        // The spare height is halved with integer division: 400 gives 259 / 2 = 129, 900 gives 759
        // / 2 = 379, and 141 leaves 0.
        EXPECT_EQ(t.GetVerticalOffset(), (h - 141) / 2);
    }
    // A frame lower than the letters squeezes them.
    auto low = MakeEffectText(0, 1000, 100, 400, BoxOutline(500, 141));
    ASSERT_TRUE(low->GetTransform()->Transform());
    EXPECT_NEAR(low->GetTransform()->GetScaleHeight(), 100.0 / 141, 1e-9);
    // Resizing scales the letter height with the frame.
    auto grown = MakeEffectText(0, 1000, 400, 400, BoxOutline(500, 141));
    ASSERT_TRUE(grown->GetTransform()->Transform());
    grown->SetRect({0, 0, 1000, 800});
    ASSERT_TRUE(grown->GetTransform()->Transform());
    // The font size is untouched here; the height follows the resize, 141 × 800 / 400 = 282. A
    // frame that is already tall at the first Transform leaves 141, so it matters whether sizing
    // comes before or after converting.
    EXPECT_EQ(grown->GetTransform()->GetLetterHeight(), 282);
    // Without fit-to-font the letters fill the frame.
    auto fill = MakeEffectText(7, 1000, 400, 400, BoxOutline(500, 100));
    ASSERT_TRUE(fill->GetTransform()->Transform());
    EXPECT_DOUBLE_EQ(fill->GetTransform()->GetScaleHeight(), 4.0);
}

TEST(TextTransBase, ChangedFontSizeMeasuresTheLetterHeightAgain) {
    auto text = MakeEffectText(1, 1000, 800, 400, BoxOutline(500, 141));
    CTextTransBase& t = *text->GetTransform();
    ASSERT_TRUE(t.Transform());
    EXPECT_EQ(t.GetLetterHeight(), 141);
    // The size is written straight into the data, so Transform has to notice the difference
    // itself. The frame stays at 1000 × 800, so the new 282, twice 141 for twice the font size,
    // does not come from frame scaling.
    text->Data().fontSize = 800;
    ASSERT_TRUE(t.Transform());
    EXPECT_EQ(t.GetLetterHeight(), 282);
}

TEST(TextTransBase, SecondTransformWithoutChangeConvertsNothing) {
    auto text = TransformedBox(1, 400, 100);
    // Starting from true shows that Transform writes the flag even when it has nothing to do.
    // Being up to date still counts as success in the return value.
    bool converted = true;
    EXPECT_TRUE(text->GetTransform()->Transform(&converted));
    EXPECT_FALSE(converted);
    EXPECT_TRUE(text->GetTransform()->IsValid());
}

TEST(TextTransBase, NoOutlineFails) {
    CObjTextTrf text; // empty text: no outline
    bool converted = true;
    EXPECT_FALSE(text.GetTransform()->Transform(&converted));
    EXPECT_FALSE(converted);
}

struct RefusingTrans : CTextTransBase {
    using CTextTransBase::CTextTransBase;
    bool refuse = true;
    int rejectAt = -1;
    int seen = 0;
    int begins = 0;
    bool BeginConvert(CTextOutline&) override {
        ++begins;
        return !refuse;
    }
    // The comparison comes before the increment, so rejectAt = 2 fails the third point, and -1
    // matches no point. The count runs on across Transform calls and is not reset for a new run.
    bool ConvertPoint(POINT*) override { return seen++ != rejectAt; }
};

TEST(TextTransBase, RefusedAndFailedConversionsAreNotValid) {
    auto text = MakeEffectText(0, 400, 100, kTallFont, BoxOutline(400, 100));
    auto own = std::make_unique<RefusingTrans>(text.get(), 0);
    RefusingTrans& t = *own;
    text->SetTransform(std::move(own));
    bool converted = true;
    // A refusal returns true with converted false, while a failed point makes Transform return
    // false; both leave the transform invalid and without hits. Code that needs the points must
    // look at the flag or at IsValid, not just at the return value.
    EXPECT_TRUE(t.Transform(&converted));
    EXPECT_FALSE(converted);
    EXPECT_FALSE(t.IsValid());
    EXPECT_FALSE(t.HitTestExtent({10, 10}));
    const RECT none = t.GetConvertedExtent();
    EXPECT_TRUE(IsRectEmpty(&none));
    // The refusal is tried again at the next Transform.
    t.refuse = false;
    t.rejectAt = 2;
    EXPECT_FALSE(t.Transform(&converted));
    // Two calls of BeginConvert, one refused and one accepted, prove that the refused run was not
    // remembered as done, although the frame did not change in between.
    EXPECT_EQ(t.begins, 2);
    EXPECT_FALSE(t.IsValid());
    EXPECT_FALSE(t.HitTestExtent({10, 10}));
    // And so is a failed one; a completed one is valid and hits.
    t.rejectAt = -1;
    EXPECT_TRUE(t.Transform(&converted));
    EXPECT_TRUE(converted);
    EXPECT_TRUE(t.IsValid());
    EXPECT_TRUE(t.HitTestExtent({10, 10}));
    EXPECT_FALSE(t.HitTestExtent({500, 10}));
}

TEST(TextTransBase, HitTestTurnsBackByTheAngle) {
    auto text = MakeEffectText(0, 400, 100, kTallFont, BoxOutline(400, 100));
    CTextTransBase& t = *text->GetTransform();
    ASSERT_TRUE(t.Transform());
    // (200, 50) is the frame's centre; a point 100 below it lies outside the
    // upright text but inside the text turned by 90 degrees.
    EXPECT_FALSE(t.HitTestExtent({200, 150}));
    // Turning the text needs no new Transform, because the angle is applied to the tested point.
    // Turned by 90 degrees about (200, 50), the point (200, 150) lands 100 beside the centre,
    // within the half width of 200; (390, 50) lands 190 above or below it, beyond the half height
    // of 50.
    text->SetAngle(90);
    EXPECT_TRUE(t.HitTestExtent({200, 150}));
    EXPECT_FALSE(t.HitTestExtent({390, 50}));
}

TEST(TextTransBase, CoordinateFunctions) {
    auto text = TransformedBox(0, 400, 100);
    CTextTransBase& t = *text->GetTransform();
    t.SetOrigin({10, 20});
    EXPECT_EQ(t.ToCentred({200, 50}).x, 0);
    // Centred y points up: the top edge, y = 0, becomes 50, half the frame height, and centred -50
    // goes back to the bottom edge at 100.
    EXPECT_EQ(t.ToCentred({200, 0}).y, 50);
    EXPECT_EQ(t.FromCentred({-200, -50}).x, 0);
    EXPECT_EQ(t.FromCentred({-200, -50}).y, 100);
    // Unlike ToCentred, this also takes off the origin: 210 - 10 - 200 = 0 and 70 - 20 - 50 = 0.
    // CentredToDevice is the way back.
    EXPECT_EQ(t.MouseToCentred(210, 70).x, 0);
    EXPECT_EQ(t.MouseToCentred(210, 70).y, 0);
    EXPECT_EQ(t.CentredToDevice(0, 0).x, 210);
    EXPECT_EQ(t.CentredToDevice(0, 0).y, 70);
    EXPECT_EQ(t.AddOrigin({1, 2}).x, 11);
    EXPECT_EQ(t.AddOrigin({1, 2}).y, 22);
}

TEST(TextTransBase, HandlesAndTheirSquares) {
    auto text = TransformedBox(0, 400, 100);
    CTextTransBase& t = *text->GetTransform();
    const POINT pts[2] = {{50, 50}, {100, 20}};
    t.SetHandles(pts, 2, nullptr);
    EXPECT_EQ(t.GetHandleCount(), 2);
    // Without a DC the squares reach 4 units from the handle. Around (50, 50) that covers 46 up to
    // but not including 54, so 46 hits and 54 misses.
    EXPECT_EQ(t.HitTestHandle(46, 46), 0);
    EXPECT_EQ(t.HitTestHandle(54, 50), -1); // right edge excluded
    EXPECT_EQ(t.HitTestHandle(103, 23), 1);
    EXPECT_EQ(t.HitTestHandle(0, 0), -1);
    POINT h;
    t.GetHandlePoint(&h, 1);
    EXPECT_EQ(h.x, 100);
    CRecordingDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    t.SetHandles(pts, 2, &dc);
    EXPECT_GT(t.GetHandleHalfSize().cx, 4); // 4 pixels in 0.1 mm
    // Emptying the log first ensures that the Rectangle found below was drawn by DrawHandles and
    // not logged earlier.
    dc.Log().Clear();
    t.DrawHandles(&dc);
    EXPECT_NE(dc.Log().Find("Rectangle("), -1);
    t.DrawHandles(nullptr); // nothing without a DC
    // The plain kind has no track parts.
    EXPECT_EQ(t.HitTest(50, 50), -1);
    EXPECT_EQ(t.FindTrackPart(50, 50), -1);
    RECT e;
    t.GetExtent(&e);
    EXPECT_EQ(e.right, 400);
    EXPECT_EQ(e.bottom, 100);
}

} // namespace
