// The plain text's layout, in layout units (0.01 mm). The texts are set in
// "ＭＳ ゴシック" (IPAGothic, one-em cells, fixed pitch): at 24 pt the layout em
// is 846 units, a half-width character 423 wide, a full-width one 846.
#include <gtest/gtest.h>

#include <cmath>

#include "TextTestUtil.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/text/FontLookup.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

constexpr int kEm = 846;
constexpr int kHalf = 423;

std::vector<TextOut> Layout(CObjText& text) {
    COwnedImageDC dc(16, 16);
    CapturingDrawer drawer(&dc, &text);
    drawer.Draw(nullptr, nullptr);
    return drawer.texts;
}

} // namespace

TEST(TextFont, LayoutFontIsTenTimesTheTargetFont) {
    struct Case {
        int in, out;
    } divisions[] = {{-846, -85}, {846, 85}, {845, 85}, {-845, -85}, {844, 84},
                     {-844, -84}, {0, 0},    {5, 1},    {-5, -1},    {4, 0}};
    for (const Case& c : divisions)
        EXPECT_EQ(DivideByLayoutScale(c.in), c.out) << c.in;

    auto text = MakeText("A", {0, 0, 100, 100});
    LOGFONT lf;
    MakeObjectLogFont(&lf, nullptr, nullptr, *text, CDMDTextObjDrawer2::kLayoutScale);
    EXPECT_EQ(lf.lfHeight, -846);
    ScaleDownLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -85);

    struct Style {
        int angle;
        BOOL vertical, bold, italic, printing;
        LONG escapement, weight;
        BYTE quality;
    } styles[] = {
        {0, FALSE, FALSE, FALSE, FALSE, 0, 0, 0},
        {90, FALSE, TRUE, FALSE, FALSE, 2700, 700, 0},
        {90, TRUE, FALSE, TRUE, FALSE, 5400, 0, 0},
        {0, TRUE, FALSE, FALSE, TRUE, 2700, 0, NONANTIALIASED_QUALITY},
        {30, FALSE, FALSE, FALSE, FALSE, 3300, 0, 0},
        {-90, FALSE, FALSE, FALSE, FALSE, 900, 0, 0},
    };
    for (const Style& s : styles) {
        MakeTextLogFontEx(&lf, nullptr, "ＭＳ ゴシック", 240, s.angle, s.bold, s.italic, s.vertical,
                          s.printing);
        EXPECT_STREQ(lf.lfFaceName, s.vertical ? "@ＭＳ ゴシック" : "ＭＳ ゴシック");
        EXPECT_EQ(lf.lfHeight, -84);
        EXPECT_EQ(lf.lfEscapement, s.escapement) << s.angle;
        EXPECT_EQ(lf.lfOrientation, s.escapement) << s.angle;
        EXPECT_EQ(lf.lfWeight, s.weight);
        EXPECT_EQ(lf.lfItalic, s.italic ? 1 : 0);
        if (s.printing) {
            EXPECT_EQ(lf.lfQuality, NONANTIALIASED_QUALITY);
        } else {
            EXPECT_NE(lf.lfQuality, NONANTIALIASED_QUALITY);
        }
    }
}

TEST(TextLayout, LinesBreakAtLineEndsAndAtTheFrame) {
    struct Case {
        const char* text;
        int frameWidth; // 0.1 mm
        std::vector<TextOut> expected;
    } cases[] = {
        // A line break ends the line even where the frame has room.
        {"AB\r\nC", 1000, {{0, 0, "A"}, {kHalf, 0, "B"}, {0, kEm, "C"}}},
        // The frame's width ends it too: "C" starts the next line.
        {"ABC", 100, {{0, 0, "A"}, {kHalf, 0, "B"}, {0, kEm, "C"}}},
        // A character wider than an empty line is dropped; the rest goes on.
        {"A漢B", 60, {{0, 0, "A"}, {0, kEm, "B"}}},
        {"漢", 50, {}},
        // A frame with no width drops every character.
        {"ABC", 0, {}},
        // Empty lines are a space high.
        {"\r\n\r\nA", 1000, {{0, 2 * kEm, "A"}}},
    };
    for (const Case& c : cases) {
        auto text = MakeText(c.text, {0, 0, c.frameWidth, 1000});
        EXPECT_EQ(Layout(*text), c.expected) << c.text << " in " << c.frameWidth;
    }
}

TEST(TextLayout, AlignmentSpacingAndEvenDistribution) {
    struct Case {
        const char* text;
        BYTE align;
        int16_t charSpacing, lineSpacing; // points
        WORD even;
        std::vector<TextOut> expected;
    } cases[] = {
        {"AB", 0x01, 0, 0, 0, {{1000 - kHalf, 0, "A"}, {1000, 0, "B"}}}, // centred in 2000
        {"AB", 0x02, 0, 0, 0, {{2000 - kEm, 0, "A"}, {2000 - kHalf, 0, "B"}}},
        {"AB", 0x10, 0, 0, 0, {{0, 1000 - kHalf, "A"}, {kHalf, 1000 - kHalf, "B"}}},
        {"AB", 0x20, 0, 0, 0, {{0, 2000 - kEm, "A"}, {kHalf, 2000 - kEm, "B"}}},
        // 3 pt = 105 layout units between characters; 10 pt = 352 between lines.
        {"AB\r\nC", 0x00, 3, 10, 0, {{0, 0, "A"}, {kHalf + 105, 0, "B"}, {0, kEm + 352, "C"}}},
        // Centred with spacing: the trailing spacing does not count.
        {"AB", 0x01, 3, 0, 0, {{525, 0, "A"}, {525 + kHalf + 105, 0, "B"}}},
        // Even distribution: the free length shared by the gaps, spacing ignored.
        {"ABC", 0x00, 3, 0, 1, {{0, 0, "A"}, {kHalf + 365, 0, "B"}, {2 * (kHalf + 365), 0, "C"}}},
        // One character alone is centred.
        {"A", 0x02, 3, 0, 1, {{(2000 - kHalf) / 2, 0, "A"}}},
    };
    for (const Case& c : cases) {
        auto text = MakeText(c.text, {0, 0, 200, 200});
        text->Data().align = c.align;
        text->Data().charSpacing = c.charSpacing;
        text->Data().lineSpacing = c.lineSpacing;
        text->Data().evenSpread = c.even;
        EXPECT_EQ(Layout(*text), c.expected) << c.text << " align " << int(c.align);
    }
}

TEST(TextLayout, ItalicLinesAreAThirdOfTheirHeightLonger) {
    auto upright = MakeText("AB", {0, 0, 200, 200});
    upright->Data().align = 0x02;
    auto italic = MakeText("AB", {0, 0, 200, 200});
    italic->Data().align = 0x02;
    italic->Data().style = 0x02;
    const auto a = Layout(*upright), b = Layout(*italic);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0].x - b[0].x, (kEm + 2) / 3);
    // The slant's room is asked for before a character is placed.
    auto tight = MakeText("AB", {0, 0, 100, 200});
    tight->Data().style = 0x02;
    EXPECT_EQ(Layout(*tight), (std::vector<TextOut>{{0, 0, "A"}, {0, kEm, "B"}}));
}

TEST(TextLayout, VerticalColumnsRunRightToLeft) {
    auto text = MakeText("AB\r\n漢", {0, 0, 1000, 1000});
    text->Data().vertical = 1;
    EXPECT_EQ(Layout(*text),
              (std::vector<TextOut>{{10000, 0, "A"}, {10000, kHalf, "B"}, {10000 - kEm, 0, "漢"}}));
    text->Data().lineSpacing = 10;
    EXPECT_EQ(Layout(*text).back(), (TextOut{10000 - kEm - 352, 0, "漢"}));
    // Across the columns the block is centred or put at the end (the left).
    text->Data().lineSpacing = 0;
    text->Data().align = 0x20;
    EXPECT_EQ(Layout(*text).front(), (TextOut{2 * kEm, 0, "A"}));
    text->Data().align = 0x10;
    EXPECT_EQ(Layout(*text).front(), (TextOut{10000 - (10000 - 2 * kEm) / 2, 0, "A"}));
}

TEST(TextLayout, TurnedTextTurnsEveryPointAboutTheFrameCentre) {
    for (const BYTE vertical : {0, 1}) {
        auto upright = MakeText("AB\r\nCD", {100, 100, 300, 300});
        upright->Data().vertical = vertical;
        auto turned = MakeText("AB\r\nCD", {100, 100, 300, 300}, 90);
        turned->Data().vertical = vertical;
        const auto a = Layout(*upright), b = Layout(*turned);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            POINT expected;
            RotatePoint(&expected, POINT{a[i].x, a[i].y}, M_PI / 2, POINT{2000, 2000});
            EXPECT_EQ(b[i], (TextOut{expected.x, expected.y, a[i].text}));
        }
        // The fonts turn with the text: 2700 across, 5400 down the page.
        CRecordingDC rec(64, 64);
        turned->Draw(&rec, nullptr, nullptr);
        const std::string font =
            vertical ? "SelectObject(\"font\",-85,5400)" : "SelectObject(\"font\",-85,2700)";
        EXPECT_GE(rec.Log().Find(font), 0) << font << "\n" << ::testing::PrintToString(rec.Calls());
        // Characters go to the target at a tenth of their layout position.
        const int out = rec.Log().Find("ExtTextOut(");
        ASSERT_GE(out, 0);
        EXPECT_EQ(rec.Calls()[out].rfind("ExtTextOut(" +
                                             std::to_string(DivideByLayoutScale(b[0].x)) + "," +
                                             std::to_string(DivideByLayoutScale(b[0].y)) + ",",
                                         0),
                  0u)
            << rec.Calls()[out];
    }
    // The recording shows the draw offset moving the frame.
    auto text = MakeText("A", {0, 0, 100, 100});
    CRecordingDC rec(64, 64);
    const POINT offset{7, 9};
    text->Draw(&rec, nullptr, &offset);
    EXPECT_GE(rec.Log().Find("ExtTextOut(7,9,"), 0);
}

TEST(TextMeasure, WidthAndHeightInTenthsOfAMillimetre) {
    struct Case {
        const char* text;
        BYTE style;
        int16_t lineSpacing;
        BYTE vertical;
        POINT size;
    } cases[] = {
        {"", 0, 0, 0, {0, 0}},
        {"AB", 0, 0, 0, {85, 85}},                           // 846 x 846 layout units
        {"AB\r\n", 0, 0, 0, {85, 169}},                      // one more line, a space high
        {"AB\r\nC", 0, 0, 0, {85, 169}},                     // lines only at line breaks
        {"AB\r\nC", 0, 10, 0, {85, 204}},                    // 846 + 352 + 846 = 2044
        {"漢字", 0x04, 0, 0, {174, 90}},                     // underline: 50 more each way per line
        {"漢字", 0x0C, 0, 0, {179, 95}},                     // and the shadow's 50
        {"AB\r\n漢", 0, 0, 1, {169, 85}},                    // columns side by side
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, 0, {1100, 85}}, // never broken at the frame
    };
    for (const Case& c : cases) {
        auto text = MakeText(c.text, {0, 0, 100, 100});
        text->Data().style = c.style;
        text->Data().lineSpacing = c.lineSpacing;
        text->Data().vertical = c.vertical;
        COwnedImageDC dc(16, 16);
        CDMDTextObjDrawer2 drawer(&dc, text.get());
        const POINT size = drawer.MeasureText();
        EXPECT_EQ(size.x, c.size.x) << c.text;
        EXPECT_EQ(size.y, c.size.y) << c.text;
    }
    // Italic: the last character's overhang, or a third of the line's height.
    auto italic = MakeText("AB", {0, 0, 100, 100});
    italic->Data().style = 0x02;
    CDMDTextObjDrawer2 drawer(nullptr, italic.get());
    LOGFONT lf;
    MakeObjectLogFont(&lf, nullptr, nullptr, *italic, CDMDTextObjDrawer2::kLayoutScale);
    CFont font;
    font.CreateFontIndirect(&lf);
    CDC layout;
    layout.CreateCompatibleDC(nullptr);
    layout.SelectObject(&font);
    ABC abc{};
    ASSERT_TRUE(layout.GetCharABCWidths('B', 'B', &abc));
    const int extra = abc.abcC < 0 ? -abc.abcC : (kEm + 2) / 3;
    EXPECT_EQ(drawer.MeasureText().x, DivideByLayoutScale(kEm + extra));
}

TEST(TextRegion, CellsOfTheCharactersAndNotTheGapsBetweenLines) {
    auto text = MakeText("AB\r\nCD", {100, 100, 400, 400});
    text->Data().lineSpacing = 10; // 35 units between the lines
    CDMDTextObjDrawer2 drawer(nullptr, text.get());
    CRgn region;
    EXPECT_NE(drawer.BuildCharRegion(&region), NULLREGION);
    EXPECT_TRUE(region.PtInRegion(120, 140));  // in "A"
    EXPECT_TRUE(region.PtInRegion(170, 140));  // in "B"
    EXPECT_FALSE(region.PtInRegion(120, 200)); // between the lines
    EXPECT_TRUE(region.PtInRegion(120, 230));  // in "C"
    EXPECT_FALSE(region.PtInRegion(200, 140)); // right of the line
    RECT box;
    region.GetRgnBox(&box);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 100);
    EXPECT_EQ(box.right, 185);
    EXPECT_EQ(box.bottom, 100 + DivideByLayoutScale(2 * kEm + 352));

    // The cells are united in pairs, then pairs of pairs: an odd last cell
    // still counts.
    auto three = MakeText("ABC", {100, 100, 400, 400});
    CDMDTextObjDrawer2 threeDrawer(nullptr, three.get());
    CRgn threeRegion;
    threeDrawer.BuildCharRegion(&threeRegion);
    EXPECT_TRUE(threeRegion.PtInRegion(120, 140));
    EXPECT_TRUE(threeRegion.PtInRegion(200, 140)); // in "C", where "AB" ended
    EXPECT_FALSE(threeRegion.PtInRegion(120, 200));

    // Turned cells are turned polygons.
    auto turned = MakeText("AB", {100, 100, 400, 400}, 90);
    CDMDTextObjDrawer2 turnedDrawer(nullptr, turned.get());
    CRgn turnedRegion;
    turnedDrawer.BuildCharRegion(&turnedRegion);
    EXPECT_TRUE(turnedRegion.PtInRegion(360, 120));  // "A" now on the right, at the top
    EXPECT_FALSE(turnedRegion.PtInRegion(120, 140)); // where it was

    // Built for one point, the region holds that point exactly when the
    // whole one does, and leaves out the cells that do not reach it.
    const POINT probes[] = {{120, 140}, {170, 140}, {120, 200}, {120, 230}, {200, 140}, {100, 100}};
    for (const POINT pt : probes) {
        CRgn near;
        drawer.BuildCharRegion(&near, &pt);
        EXPECT_EQ(near.PtInRegion(pt), region.PtInRegion(pt)) << pt.x << "," << pt.y;
    }
    for (const POINT pt : {POINT{360, 120}, POINT{120, 140}, POINT{330, 160}}) {
        CRgn near;
        turnedDrawer.BuildCharRegion(&near, &pt);
        EXPECT_EQ(near.PtInRegion(pt), turnedRegion.PtInRegion(pt)) << pt.x << "," << pt.y;
    }
    const POINT inA{120, 140};
    CRgn onlyA;
    drawer.BuildCharRegion(&onlyA, &inA);
    EXPECT_FALSE(onlyA.PtInRegion(170, 140)) << "the cell of B does not reach the point";

    // A frame of all zeros has no cells.
    auto empty = MakeText("AB", {0, 0, 0, 0});
    CDMDTextObjDrawer2 emptyDrawer(nullptr, empty.get());
    CRgn none;
    EXPECT_EQ(emptyDrawer.BuildCharRegion(&none), NULLREGION);
}
