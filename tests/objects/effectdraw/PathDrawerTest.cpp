// The text path drawers: fill and stroke of the converted outline, the four
// shadows, their extents, and a DC left as it was found.
#include <gtest/gtest.h>

#include "EffectDrawTestUtil.h"
#include "objects/drawing/DrawContext.h"
#include "objects/effects/TextOutlineBuilder.h"
#include "objects/effects/TextTransPathDrawerSdwStack.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The pen selected for the outline's stroke: "SelectObject(\"pen\",...)" last
// before StrokePath, or "" without a stroke.
std::string StrokePen(const std::vector<std::string>& calls) {
    const int stroke = IndexOf(calls, "StrokePath");
    return stroke < 0 ? std::string() : LastBefore(calls, stroke, "SelectObject(\"pen");
}

TEST(TextPathDrawer, OutlinePenFollowsTheWidth) {
    struct Case {
        int width;
        const char* pen;
    } cases[] = {
        {0, "SelectObject(\"pen\",0x000000,0,0x0000FF)"},
        {1, "SelectObject(\"pen\",0x000000,0,0x0000FF)"},
        {2, "SelectObject(\"pen\",0x000000,0,0x0000FF)"},
        {3, "SelectObject(\"pen\",0x010000,2,0x0000FF)"},
        {6, "SelectObject(\"pen\",0x010000,5,0x0000FF)"},
    };
    for (const Case& c : cases) {
        auto t = BoxText(10, 10, 80, 40);
        t->TrfData().outlineFlag = 1;
        t->TrfData().outlineWidth = static_cast<BYTE>(c.width);
        t->TrfData().outlineColor = kRed;
        CRecordingDC dc(200, 100);
        t->Draw(&dc, nullptr, nullptr);
        EXPECT_EQ(StrokePen(dc.Calls()), c.pen)
            << "outline width " << c.width << ::testing::PrintToString(dc.Calls());
    }
}

TEST(TextPathDrawer, FillKindsAndTheEdgeStroke) {
    // Solid fill always strokes the edges with a 1-wide pen in the fill
    // colour; pattern and gradation fills without the outline flag do not.
    struct Case {
        BYTE fill;
        BYTE outline;
        bool stroked;
    } cases[] = {{0, 0, true}, {1, 0, false}, {2, 0, false}, {1, 1, true}, {2, 1, true}};
    for (const Case& c : cases) {
        auto t = BoxText(10, 10, 80, 40);
        t->TrfData().fillKind = c.fill;
        t->TrfData().outlineFlag = c.outline;
        t->TrfData().pattern = 5;
        t->TrfData().gradDirection = 2;
        t->SetForeColor(kBlue);
        CRecordingDC dc(200, 100);
        t->Draw(&dc, nullptr, nullptr);
        EXPECT_EQ(IndexOf(dc.Calls(), "StrokePath") >= 0, c.stroked) << int(c.fill);
        if (c.fill == 0) {
            EXPECT_EQ(StrokePen(dc.Calls()), "SelectObject(\"pen\",0x000000,1,0xFF0000)");
            EXPECT_GE(IndexOf(dc.Calls(), "FillPath"), 0);
        } else {
            // Filled through the path's region as the clip.
            EXPECT_GE(IndexOf(dc.Calls(), "SelectClipRgn"), 0);
            EXPECT_EQ(IndexOf(dc.Calls(), "FillPath"), -1);
        }
    }
}

TEST(TextPathDrawer, RestoreBringsThePathBackForTheStroke) {
    auto t = BoxText(20, 20, 100, 50);
    t->SetForeColor(kBlue);
    t->TrfData().outlineFlag = 1;
    t->TrfData().outlineWidth = 5;
    t->TrfData().outlineColor = kRed;
    COwnedImageDC dc(200, 100);
    t->Draw(&dc, nullptr, nullptr);
    // Filled inside, and the 4-wide stroke straddles the edge after the fill.
    EXPECT_EQ(PixelAt(dc.Image(), 70, 45), kBlue);
    EXPECT_EQ(PixelAt(dc.Image(), 20, 45), kRed);
    EXPECT_EQ(PixelAt(dc.Image(), 19, 45), kRed);
    EXPECT_EQ(PixelAt(dc.Image(), 70, 20), kRed);
    EXPECT_EQ(PixelAt(dc.Image(), 70, 16), 0xFFFFFFu);
}

TEST(TextPathDrawer, TurnedAboutTheFrameCentre) {
    auto flat = BoxText(50, 50, 100, 20);
    COwnedImageDC a(200, 200);
    flat->Draw(&a, nullptr, nullptr);
    EXPECT_EQ(InkBounds(a.Image()).left, 50);
    EXPECT_EQ(InkBounds(a.Image()).right, 151);

    auto turned = BoxText(50, 50, 100, 20);
    turned->SetAngle(90);
    COwnedImageDC b(200, 200);
    turned->Draw(&b, nullptr, nullptr);
    const RECT r = InkBounds(b.Image());
    // About (100, 60): 100 wide and 20 high become 20 wide and 100 high.
    EXPECT_NEAR(r.left, 90, 2);
    EXPECT_NEAR(r.right, 111, 2);
    EXPECT_NEAR(r.top, 10, 2);
    EXPECT_NEAR(r.bottom, 111, 2);
}

// A 60 x 40 box at (100, 100) with a shadow of the kind and offsets.
std::unique_ptr<CObjTextTrf> Shadowed(int kind, int dx, int dy) {
    auto t = BoxText(100, 100, 60, 40);
    t->TrfData().decoration = 1;
    t->TrfData().shadowKind = static_cast<BYTE>(kind);
    t->TrfData().dx = static_cast<int8_t>(dx);
    t->TrfData().dy = static_cast<int8_t>(dy);
    t->TrfData().shadowColor = kGrey;
    t->GetTransform()->SetForce();
    t->GetTransform()->Transform();
    return t;
}

TEST(TextPathDrawer, FlatShadowMovesRightAndUp) {
    auto t = Shadowed(1, 10, 10);
    COwnedImageDC dc(300, 300);
    t->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(InkBounds(dc.Image(), 0).left, 100);
    const RECT grey = InkBounds(dc.Image(), kGrey);
    EXPECT_EQ(grey.right, 171);
    EXPECT_EQ(grey.top, 90);
    EXPECT_EQ(PixelAt(dc.Image(), 165, 95), kGrey);
    // The extent takes the shadow in: the bounds cover it.
    RECT b;
    t->GetBounds(&b);
    EXPECT_GE(b.right, 171);
    EXPECT_LE(b.top, 90);
    EXPECT_TRUE(t->HitTest(nullptr, {168, 93}));
}

TEST(TextPathDrawer, StackShadowSweepsAndJoinsTheExtent) {
    auto none = Shadowed(2, 0, 0);
    COwnedImageDC blank(300, 300);
    CRecordingDC rec(300, 300);
    none->Draw(&blank, nullptr, nullptr);
    none->Draw(&rec, nullptr, nullptr);
    EXPECT_EQ(CountColor(blank.Image(), kGrey), 0);
    EXPECT_EQ(IndexOf(rec.Calls(), "FillRgn"), -1);

    auto t = Shadowed(2, 20, -20);
    COwnedImageDC dc(300, 300);
    t->Draw(&dc, nullptr, nullptr);
    const RECT grey = InkBounds(dc.Image(), kGrey);
    // From the box to its copy 20 right and 20 down, in one solid piece.
    EXPECT_NEAR(grey.right, 181, 2);
    EXPECT_NEAR(grey.bottom, 161, 2);
    EXPECT_EQ(PixelAt(dc.Image(), 170, 150), kGrey);
    EXPECT_EQ(PixelAt(dc.Image(), 165, 145), kGrey); // swept between the copies
    EXPECT_EQ(PixelAt(dc.Image(), 105, 155), 0xFFFFFFu);
    RECT b;
    t->GetBounds(&b);
    EXPECT_GE(b.right, 180);
    EXPECT_GE(b.bottom, 160);
    EXPECT_TRUE(t->HitTest(nullptr, {175, 155}));
}

// Walks the outline through the stack drawer without EndOutline, which hands
// the quads over.
bool WalkForQuads(CTextTransPathDrawerSdwStack& stack, CTextOutline& o) {
    if (!stack.BeginOutline(o)) return false;
    for (int i = 0; i < o.GetCharCount(); ++i) {
        for (int j = 0; j < o.Char(i).GetPolygonCount(); ++j) {
            auto& poly = o.Char(i).Polygon(j);
            auto& types = o.Char(i).Types(j);
            stack.BeginPolygon(i, o.Char(i), j, poly, types);
            for (size_t k = 0; k < poly.size(); ++k)
                stack.VisitPoint(i, j, int(k), &poly[k], types[k]);
            stack.EndPolygon(i, o.Char(i), j, poly, types);
        }
    }
    return true;
}

TEST(TextPathDrawer, StackQuadsAreWoundOneWay) {
    auto t = Shadowed(2, 7, 5);
    CTextTransPathDrawerSdwStack stack;
    stack.Setup(nullptr, t.get(), {0, 0}, 0, true);
    // A polygon walked clockwise and one counter-clockwise.
    auto o = BoxOutline(60, 40, 1);
    auto ch = std::make_unique<CCharOutline>();
    ch->m_width = 60;
    ch->AddPolygon(
        {{0, 0}, {0, 40}, {60, 40}, {60, 0}, {0, 0}},
        {OUTLINE_PT_MOVE, OUTLINE_PT_LINE, OUTLINE_PT_LINE, OUTLINE_PT_LINE, OUTLINE_PT_CLOSE});
    o->AddChar(std::move(ch));
    ASSERT_TRUE(WalkForQuads(stack, *o));
    const auto& q = stack.GetQuads();
    ASSERT_FALSE(q.empty());
    ASSERT_EQ(q.size() % 4, 0u);
    for (size_t i = 0; i < q.size(); i += 4) {
        int64_t area = 0;
        for (int c = 0; c < 4; ++c)
            area += int64_t(q[i + c].x) * q[i + (c + 1) % 4].y -
                    int64_t(q[i + (c + 1) % 4].x) * q[i + c].y;
        EXPECT_GT(area, 0) << "quad " << i / 4;
    }
}

// The swept quadrilaterals of a real text, joined where neighbours share a
// side, fill exactly the region the quadrilaterals fill one by one.
TEST(TextPathDrawer, JoinedStackQuadsFillTheSameRegion) {
    LoadShippedFontConfiguration();
    CTextOutlineBuilder builder;
    ASSERT_TRUE(builder.Create("影あW", kDefaultTextFace, -300, false));
    const CTextOutline& text = *builder.GetOutline();
    const POINT offsets[] = {{7, 5}, {-9, 4}, {0, 6}, {5, 0}, {-3, -8}, {12, -2}};
    for (POINT d : offsets) {
        SCOPED_TRACE(::testing::Message() << "offset " << d.x << "," << d.y);
        auto t = Shadowed(2, int(d.x), int(d.y));
        CTextTransPathDrawerSdwStack stack;
        stack.Setup(nullptr, t.get(), {0, 0}, 0, false);
        auto o = text.Clone();
        ASSERT_TRUE(WalkForQuads(stack, *o));
        const std::vector<POINT>& quads = stack.GetQuads();
        ASSERT_GT(quads.size(), 400u);
        std::vector<POINT> points;
        std::vector<INT> counts;
        CTextTransPathDrawerSdwStack::JoinQuads(quads, points, counts);
        EXPECT_LT(counts.size() * 4, quads.size() / 4) << "runs of quads are joined";
        const std::vector<INT> fours(quads.size() / 4, 4);
        CRgn each, joined;
        each.CreatePolyPolygonRgn(quads.data(), fours.data(), int(fours.size()), WINDING);
        joined.CreatePolyPolygonRgn(points.data(), counts.data(), int(counts.size()), WINDING);
        EXPECT_TRUE(each.EqualRgn(&joined));
    }
}

TEST(TextPathDrawer, ShearShadowStandsOnTheBottomEdge) {
    // dy = 20: the shadow is the text itself, hidden under it.
    auto same = Shadowed(3, 0, 20);
    COwnedImageDC a(300, 300);
    same->Draw(&a, nullptr, nullptr);
    EXPECT_EQ(CountColor(a.Image(), kGrey), 0);

    // dy = -20: mirrored below the bottom edge (140 .. 180).
    auto below = Shadowed(3, 0, -20);
    COwnedImageDC b(300, 300);
    below->Draw(&b, nullptr, nullptr);
    RECT grey = InkBounds(b.Image(), kGrey);
    EXPECT_NEAR(grey.top, 141, 1);
    EXPECT_NEAR(grey.bottom, 181, 1);
    EXPECT_EQ(grey.left, 100);

    // dy = 10: half the height, standing on the bottom edge (hidden), so
    // with dx the slant shows right of the text.
    auto half = Shadowed(3, 20, 10);
    RECT b2;
    half->GetBounds(&b2);
    COwnedImageDC c(300, 300);
    half->Draw(&c, nullptr, nullptr);
    grey = InkBounds(c.Image(), kGrey);
    EXPECT_GE(grey.top, 118);
    EXPECT_NEAR(grey.right, 181, 2); // 20 high x 1.0 slant
    EXPECT_GE(b2.right, grey.right);

    // The double shadow fans out to both sides, inside the bounds too.
    auto both = Shadowed(4, 20, 10);
    COwnedImageDC d(300, 300);
    both->Draw(&d, nullptr, nullptr);
    grey = InkBounds(d.Image(), kGrey);
    EXPECT_NEAR(grey.left, 80, 2);
    EXPECT_NEAR(grey.right, 181, 2);
    RECT b3;
    both->GetBounds(&b3);
    EXPECT_LE(b3.left, grey.left);
}

TEST(TextPathDrawer, DcStateIsBackAfterDrawing) {
    for (int kind = 0; kind <= 4; ++kind) {
        auto t = Shadowed(kind == 0 ? 1 : kind, 8, -6);
        if (kind == 0) t->TrfData().fillKind = 2;
        COwnedImageDC dc(300, 300);
        CPen pen(PS_DASH, 0, kRed);
        CBrush brush(kBlue);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.SetPolyFillMode(ALTERNATE);
        dc.SetViewportOrg(3, 4);
        CRgn clip;
        clip.CreateRectRgn(0, 0, 250, 250);
        t->Draw(&dc, &clip, nullptr);
        EXPECT_EQ(dc.GetCurrentPen()->GetSafeHandle(), pen.GetSafeHandle()) << kind;
        EXPECT_EQ(dc.GetCurrentBrush()->GetSafeHandle(), brush.GetSafeHandle()) << kind;
        EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE) << kind;
        EXPECT_EQ(dc.GetViewportOrg(), CPoint(3, 4)) << kind;
        RECT box;
        dc.GetClipBox(&box);
        EXPECT_EQ(CRect(box), CRect(-3, -4, 247, 246)) << kind;
        EXPECT_FALSE(dc.IsPathOpen());
    }
}

TEST(TextPathDrawer, NothingWithoutAValidConversion) {
    auto t = BoxText(10, 10, 50, 20);
    auto empty = std::make_unique<CTextOutline>(); // no characters
    empty->m_text = "A";
    t->SetOutline(std::move(empty));
    t->GetTransform()->Transform();
    CRecordingDC dc(100, 100);
    t->GetTransform()->DrawPaths(&dc);
    EXPECT_EQ(IndexOf(dc.Calls(), "BeginPath"), -1);
}

} // namespace
