// Glyph outlines: what the builder makes of texts, the path conversion, the
// straight-segment subdivision, copies and the visiting walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectsTestUtil.h"
#include "objects/effects/TextOutlineBuilder.h"
#include "platform/gdi/GdiTypes.h"

namespace {

// Builds outlines from text in one font face and checks character counts, cell sizes and closed
// polygons. It then feeds hand-made segments, paths and boxes to the lower steps, where the
// expected points can be worked out on paper. Built texts go through CTextOutlineBuilder::Create,
// and a test asserts its success before it reads GetOutline. The segment and path tests call the
// builder's static steps directly, and the visitor tests walk box outlines that need no font. The
// tests share no state beyond this face name, so they can run in any order.
const char* const kFace = "ＭＳ ゴシック";

// A closed polygon starts with a move, ends with a close, and repeats its first point as its last.
// Two points are therefore the minimum, and front() and back() are read only after that is
// asserted. A failed ASSERT leaves this helper alone; the calling test carries on.
void ExpectClosedPolygons(const CTextOutline& o) {
    for (int i = 0; i < o.GetCharCount(); ++i) {
        const CCharOutline& ch = o.Char(i);
        for (int j = 0; j < ch.GetPolygonCount(); ++j) {
            const auto& poly = ch.Polygon(j);
            const auto& types = ch.Types(j);
            ASSERT_EQ(poly.size(), types.size());
            ASSERT_GE(poly.size(), 2u);
            EXPECT_EQ(types.front(), OUTLINE_PT_MOVE);
            EXPECT_EQ(types.back(), OUTLINE_PT_CLOSE);
            EXPECT_EQ(poly.back().x, poly.front().x);
            EXPECT_EQ(poly.back().y, poly.front().y);
        }
    }
}

struct BuildCase {
    const char* name;
    std::string text;
    bool vertical;
    int chars;         // characters expected
    int inkedChars;    // characters with polygons
    // False means the width is not compared with the cells, not that it has to differ from them.
    bool widthIsCells; // outline width = chars × cell height
};

// The parameterized cases register as Texts/OutlineBuild, apart from the plain TESTs named
// OutlineBuild, which run on ::testing::Test. Turning one of those into a TEST_F would put two
// fixtures into one suite, which GoogleTest rejects.
class OutlineBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(OutlineBuild, CharactersWidthsAndClosedPolygons) {
    const BuildCase& c = GetParam();
    CTextOutlineBuilder builder;
    ASSERT_TRUE(builder.Create(c.text, kFace, -400, c.vertical));
    const CTextOutline& o = *builder.GetOutline();
    EXPECT_EQ(o.m_text, c.text);
    // Size 400 is in tenths of a point: 40 pt x 25.4 / 72 = 14.11 mm, so 141 units.
    EXPECT_EQ(o.m_height, 141); // the cell of a negated size is its height in 0.1 mm
    EXPECT_GT(o.m_descent, 0);
    ASSERT_EQ(o.GetCharCount(), c.chars);
    int sum = 0, inked = 0;
    for (int i = 0; i < o.GetCharCount(); ++i) {
        sum += o.Char(i).m_width;
        inked += o.Char(i).GetPolygonCount() > 0;
        // The cell height is the fixed side of a character: its width in vertical text, its height
        // in horizontal text. The other side varies with the glyph.
        if (c.vertical) {
            EXPECT_EQ(o.Char(i).m_width, o.m_height);
        } else {
            EXPECT_EQ(o.Char(i).m_height, o.m_height);
        }
    }
    // The outline width is the sum of the character widths in both directions, so a vertical text
    // of two characters is 2 x 141 = 282 wide although its advance runs along the height.
    EXPECT_EQ(o.m_width, sum);
    EXPECT_EQ(inked, c.inkedChars);
    if (c.widthIsCells) {
        EXPECT_EQ(o.m_width, c.chars * o.m_height);
    }
    ExpectClosedPolygons(o);
}

// Empty text still yields one character, without polygons; set vertically it keeps the full cell
// as its width. Spaces count as characters without ink, so the mixed text has 6 + 1 + 3 = 10
// characters and 9 with polygons. The cut-off multibyte sequence after "a" becomes a single
// character that does have polygons. The names become part of the test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, OutlineBuild,
    ::testing::Values(BuildCase{"Empty", "", false, 1, 0, false},
                      BuildCase{"EmptyVertical", "", true, 1, 0, true},
                      BuildCase{"Spaces", "   ", false, 3, 0, false},
                      BuildCase{"Multibyte", "あ", false, 1, 1, false},
                      BuildCase{"BrokenTailIsOneChar", "a\xE3\x81", false, 2, 2, false},
                      BuildCase{"Vertical", "あい", true, 2, 2, true},
                      BuildCase{"Mixed", "Lumora ラベル", false, 10, 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the advance is zero for empty text: the width when horizontal, the height when vertical.
// Callers can thus read Char(0) without checking for an empty outline.
TEST(OutlineBuild, EmptyTextIsOneEmptyCharacter) {
    CTextOutlineBuilder builder;
    ASSERT_TRUE(builder.Create("", kFace, -400, false));
    EXPECT_EQ(builder.GetOutline()->Char(0).m_width, 0);
    EXPECT_EQ(builder.GetOutline()->m_width, 0);
    CTextOutlineBuilder vertical;
    ASSERT_TRUE(vertical.Create("", kFace, -400, true));
    EXPECT_EQ(vertical.GetOutline()->Char(0).m_height, 0);
}

TEST(OutlineBuild, VerticalCharacterHeightIsItsAdvance) {
    CTextOutlineBuilder h, v;
    ASSERT_TRUE(h.Create("あ", kFace, -400, false));
    ASSERT_TRUE(v.Create("あ", kFace, -400, true));
    EXPECT_EQ(v.GetOutline()->Char(0).m_height, h.GetOutline()->Char(0).m_width);
}

TEST(OutlineBuild, CloneIsDeepAndDropsTheText) {
    CTextOutlineBuilder builder;
    ASSERT_TRUE(builder.Create("漢g", kFace, -400, false));
    const CTextOutline& o = *builder.GetOutline();
    auto copy = o.Clone();
    // The source holds "漢g", but the clone comes back without its text, while the sizes, points
    // and types compared below carry over.
    EXPECT_EQ(copy->m_text, "");
    EXPECT_EQ(copy->m_width, o.m_width);
    EXPECT_EQ(copy->m_height, o.m_height);
    EXPECT_EQ(copy->m_descent, o.m_descent);
    ASSERT_EQ(copy->GetCharCount(), o.GetCharCount());
    for (int i = 0; i < o.GetCharCount(); ++i) {
        ASSERT_EQ(copy->Char(i).GetPolygonCount(), o.Char(i).GetPolygonCount());
        for (int j = 0; j < o.Char(i).GetPolygonCount(); ++j) {
            ASSERT_EQ(copy->Char(i).Polygon(j).size(), o.Char(i).Polygon(j).size());
            EXPECT_EQ(copy->Char(i).Types(j), o.Char(i).Types(j));
            // Equal contents in separate buffers; the write to the copy below confirms that the
            // source does not move with it.
            EXPECT_NE(copy->Char(i).Polygon(j).data(), o.Char(i).Polygon(j).data());
        }
    }
    copy->Char(0).Polygon(0)[0].x += 1000;
    EXPECT_NE(copy->Char(0).Polygon(0)[0].x, o.Char(0).Polygon(0)[0].x);
}

// Size 65535 gives a cell of about 23119 units, while the upper bound leaves 4500000 / 400 = 11250
// points per character. One edge half a cell long would use that up at a point per unit, so large
// texts have to be stepped more coarsely. The lower bound makes sure that real outlines were
// built, and the polygons must still close.
TEST(OutlineBuild, HugeTextStaysWithinThePointBound) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "漢"; // 800 bytes in the Japanese code page
    CTextOutlineBuilder builder;
    ASSERT_TRUE(builder.Create(text, kFace, -65535, false));
    const CTextOutline& o = *builder.GetOutline();
    EXPECT_EQ(o.GetCharCount(), 400);
    EXPECT_GT(o.GetPointCount(), 100000u);
    EXPECT_LE(o.GetPointCount(), 4500000u);
    ExpectClosedPolygons(o);
}

TEST(OutlineBuild, ModerateTextKeepsEveryUnit) {
    // 300 points, 10 characters: one point per unit on every straight segment.
    CTextOutlineBuilder builder;
    ASSERT_TRUE(builder.Create("LLLLLLLLLL", kFace, -3000, false));
    const auto& poly = builder.GetOutline()->Char(0).Polygon(0);
    const auto& types = builder.GetOutline()->Char(0).Types(0);
    for (size_t k = 1; k < poly.size(); ++k) {
        // Only points on straight segments are spaced by units, so curve points and the point
        // right after a curve are left out.
        if (types[k] != OUTLINE_PT_LINE || types[k - 1] == OUTLINE_PT_BEZIER) continue;
        EXPECT_LE(std::abs(poly[k].x - poly[k - 1].x), 1) << k;
        // A sloped segment is stepped along x, and y may then jump by more than one unit, as from
        // (0,0) to (2,10), where it moves 5 per point. The y distance is bounded only where x
        // stands still.
        if (poly[k].x == poly[k - 1].x) {
            EXPECT_LE(std::abs(poly[k].y - poly[k - 1].y), 1) << k;
        }
    }
}

// --- straight segments ------------------------------------------------------------

struct SegmentCase {
    POINT from, to;
    int step;
    // Both ends are included; a segment of no length gives one point.
    std::vector<POINT> expected;
};

// The walk runs along x in either direction, and along y only when x does not change. The end
// point is added even when the step misses it: 0 to 10 by 4 gives 0, 4, 8, 10. A y between units
// loses its fraction: halfway from (-3,1) to (3,-2) it is -0.5, and 0 is expected.
TEST(OutlineSegments, PointsPerUnitAndStep) {
    const std::vector<SegmentCase> cases = {
        {{0, 0}, {2, 10}, 1, {{0, 0}, {1, 5}, {2, 10}}},
        {{3, 5}, {3, 2}, 1, {{3, 5}, {3, 4}, {3, 3}, {3, 2}}},
        {{7, 7}, {7, 7}, 1, {{7, 7}}},
        {{0, 0}, {10, 0}, 4, {{0, 0}, {4, 0}, {8, 0}, {10, 0}}},
        {{4, 0}, {0, 8}, 2, {{4, 0}, {2, 4}, {0, 8}}},
        {{-3, 1}, {3, -2}, 3, {{-3, 1}, {0, 0}, {3, -2}}},
    };
    for (const auto& c : cases) {
        std::vector<POINT> pts;
        std::vector<BYTE> types;
        CTextOutlineBuilder::AddSegmentPoints(pts, types, c.from, c.to, c.step);
        ASSERT_EQ(pts.size(), c.expected.size()) << c.from.x << "," << c.from.y;
        for (size_t k = 0; k < pts.size(); ++k) {
            EXPECT_EQ(pts[k].x, c.expected[k].x);
            EXPECT_EQ(pts[k].y, c.expected[k].y);
            EXPECT_EQ(types[k], OUTLINE_PT_LINE);
        }
        // SegmentPointCount takes no step, so its answer matches the points made only at one point
        // per unit.
        if (c.step == 1) {
            EXPECT_EQ(CTextOutlineBuilder::SegmentPointCount(c.from, c.to), pts.size());
        }
    }
    std::vector<POINT> pts;
    std::vector<BYTE> types;
    // Without a step argument the spacing is one unit: x from 0 to 10 with both ends gives 11
    // points.
    CTextOutlineBuilder::AddSegmentPoints(pts, types, {0, 0}, {10, 0});
    EXPECT_EQ(pts.size(), 11u);
}

// --- path conversion --------------------------------------------------------------

struct PathCase {
    const char* name;
    std::vector<POINT> pts;
    std::vector<BYTE> types;
    // 6 is a move, 2 a line point, 4 a curve point and 3 the close. Each line segment writes both
    // of its ends, so a corner appears twice in a row.
    std::vector<std::vector<BYTE>> polygons; // expected types per polygon
};

// A figure becomes a polygon only at its close flag, which adds the segment back to the start and
// then the start itself as the close point. In "TwoFigures" the first figure gives 1 move + 2 out
// + 2 back + 1 close = 6 types. A figure still open at the next move, or at the end of the path,
// leaves no polygon.
TEST(OutlinePaths, HandMadePaths) {
    const std::vector<PathCase> cases = {
        {"LineClose",
         {{0, 0}, {2, 0}, {2, 1}},
         {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE},
         // move; 0..2 along x; 2,0..2,1; back to the start along x; the start again
         {{6, 2, 2, 2, 2, 2, 2, 2, 2, 3}}},
        {"BezierClose",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE},
         {{6, 4, 4, 4, 2, 2, 3}}},
        {"UnknownTypeSkipped",
         {{0, 0}, {5, 5}, {1, 0}, {1, 1}},
         // the segment still starts at the path point before it
         {PT_MOVETO, 0x40, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE},
         {{6, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3}}},
        {"UnclosedFigureDropped",
         {{0, 0}, {3, 0}, {0, 5}, {1, 5}, {1, 6}},
         {PT_MOVETO, PT_LINETO, PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE},
         {{6, 2, 2, 2, 2, 2, 2, 3}}},
        {"TwoFigures",
         {{0, 0}, {1, 0}, {5, 5}, {6, 5}},
         {PT_MOVETO, PT_LINETO | PT_CLOSEFIGURE, PT_MOVETO, PT_LINETO | PT_CLOSEFIGURE},
         {{6, 2, 2, 2, 2, 3}, {6, 2, 2, 2, 2, 3}}},
        {"NeverClosed", {{0, 0}, {4, 0}}, {PT_MOVETO, PT_LINETO}, {}},
    };
    for (const auto& c : cases) {
        CCharOutline ch;
        CTextOutlineBuilder::ConvertPath(ch, c.pts.data(), c.types.data(),
                                         static_cast<int>(c.pts.size()));
        ASSERT_EQ(ch.GetPolygonCount(), static_cast<int>(c.polygons.size())) << c.name;
        for (int j = 0; j < ch.GetPolygonCount(); ++j) {
            EXPECT_EQ(ch.Types(j), c.polygons[j]) << c.name;
            EXPECT_EQ(ch.Polygon(j).back().x, ch.Polygon(j).front().x) << c.name;
            EXPECT_EQ(ch.Polygon(j).back().y, ch.Polygon(j).front().y) << c.name;
        }
    }
}

// --- visiting walks -----------------------------------------------------------------

struct CountingVisitor : CTextOutlineVisitor {
    int stopPointAt = -1;     // VisitPoint answers false at this point index
    int endPolygonFalse = -1; // EndPolygon answers false for this polygon index
    int endCharFalse = -1;    // EndChar answers false for this character
    bool beginOutline = true;
    int beginCharFalse = -1;
    int chars = 0, polygons = 0, points = 0, endChars = 0, endOutlines = 0;
    bool BeginOutline(CTextOutline&) override { return beginOutline; }
    bool BeginChar(int i, CCharOutline&) override {
        // Counted before the answer, so a refused character is still included in chars.
        ++chars;
        return i != beginCharFalse;
    }
    bool BeginPolygon(int, CCharOutline&, int, std::vector<POINT>&) override {
        ++polygons;
        return true;
    }
    bool VisitPoint(int, int, int k, POINT* p) override {
        ++points;
        // Shifts the outline itself, so a second walk over the same outline would move its points
        // again.
        p->x += 1000;
        return k != stopPointAt;
    }
    bool EndPolygon(int, CCharOutline&, int j, std::vector<POINT>&) override {
        return j != endPolygonFalse;
    }
    bool EndChar(int i, CCharOutline&) override {
        ++endChars;
        return i != endCharFalse;
    }
    bool EndOutline(CTextOutline&) override {
        ++endOutlines;
        // Returned so that the test can tell EndOutline's answer from a plain success of the walk.
        return false;
    }
};

std::unique_ptr<CTextOutline> TwoPolygonOutline(int chars) {
    auto o = BoxOutline(10, 10, chars);
    for (int i = 0; i < chars; ++i)
        o->Char(i).AddPolygon({{2, 2}, {3, 2}, {2, 2}},
                              {OUTLINE_PT_MOVE, OUTLINE_PT_LINE, OUTLINE_PT_CLOSE});
    return o; // per character: 5 + 3 points in two polygons
}

// A false answer ends only its own level, and the matching End call still follows. Stopping at
// point 1 visits 2 points in each of 6 polygons, so 12. A false EndPolygon for polygon 0 leaves 5
// points in each of 3 characters, so 15, and EndChar still runs 3 times. A refused first character
// gets its EndChar as well, while the other two give 16 points.
TEST(OutlineVisitor, StopRules) {
    struct Case {
        const char* name;
        void (*setup)(CountingVisitor&);
        int chars, polygons, points, endChars;
    };
    const std::vector<Case> cases = {
        {"Everything", [](CountingVisitor&) {}, 3, 6, 24, 3},
        {"BeginOutlineFalse", [](CountingVisitor& v) { v.beginOutline = false; }, 0, 0, 0, 0},
        {"PointStopsPolygonOnly", [](CountingVisitor& v) { v.stopPointAt = 1; }, 3, 6, 12, 3},
        {"EndPolygonStopsChar", [](CountingVisitor& v) { v.endPolygonFalse = 0; }, 3, 3, 15, 3},
        {"EndCharStopsOutline", [](CountingVisitor& v) { v.endCharFalse = 1; }, 2, 4, 16, 2},
        {"BeginCharSkipsChar", [](CountingVisitor& v) { v.beginCharFalse = 0; }, 3, 4, 16, 3},
    };
    for (const auto& c : cases) {
        // A fresh outline for each case, since the visitor moves the points it sees.
        auto o = TwoPolygonOutline(3);
        CountingVisitor v;
        c.setup(v);
        EXPECT_FALSE(o->Accept(v)) << c.name; // EndOutline's answer
        // EndOutline is called once even when BeginOutline refuses and nothing is visited.
        EXPECT_EQ(v.endOutlines, 1) << c.name;
        EXPECT_EQ(v.chars, c.chars) << c.name;
        EXPECT_EQ(v.polygons, c.polygons) << c.name;
        EXPECT_EQ(v.points, c.points) << c.name;
        EXPECT_EQ(v.endChars, c.endChars) << c.name;
    }
    // Points are changed in place.
    auto o = TwoPolygonOutline(1);
    CountingVisitor v;
    o->Accept(v);
    EXPECT_EQ(o->Char(0).Polygon(0)[0].x, 1000);
}

// Records the type passed with each point. It overrides only the point and end calls, so the walk
// depends on the inherited Begin calls letting it through.
struct TypeVisitor : CTextPathVisitor {
    std::vector<BYTE> seen;
    bool VisitPoint(int, int, int, POINT*, BYTE type) override {
        seen.push_back(type);
        return true;
    }
    bool EndOutline(CTextOutline&) override { return true; }
};

TEST(OutlineVisitor, PathWalkPassesTypes) {
    auto o = BoxOutline(4, 4);
    TypeVisitor v;
    // True here and false from CountingVisitor: both walks hand back what EndOutline answers.
    EXPECT_TRUE(o->AcceptPath(v));
    EXPECT_EQ(v.seen, (std::vector<BYTE>{6, 2, 2, 2, 3}));
}

} // namespace
