// Text on a circle: measuring, laying characters on the arc, the drawer's
// own bold, italic, shadow, edge and underline, and circles without room.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectDrawTestUtil.h"
#include "objects/effects/DMDTextCirDrawer.h"
#include "objects/effects/TextOutlineBuilder.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<CObjTextCir> Circle(const std::string& text, int radius, int start = 0,
                                    BYTE style = 0, BYTE inside = 0) {
    auto t = std::make_unique<CObjTextCir>();
    t->SetText(text);
    t->Data().fontSize = 240;
    t->Data().style = style;
    t->CirData().centre = {500, 500};
    t->CirData().radius = static_cast<WORD>(radius);
    t->CirData().startAngle = static_cast<int16_t>(start);
    t->CirData().inside = inside;
    t->SetRect({500, 200, 600, 300});
    return t;
}

// The outline the drawer builds for a line of the object.
std::unique_ptr<CTextOutline> LineOutline(const CObjText& t, const std::string& line) {
    CTextOutlineBuilder b;
    EXPECT_TRUE(b.Create(line, t.GetFace(), t.GetTextData().fontSize, false));
    return b.Detach();
}

// One character: a single point at (px, py) of the outline.
CCharOutline PointChar(int px, int py) {
    CCharOutline ch;
    ch.m_width = 50;
    ch.m_height = 80;
    ch.AddPolygon({{px, py}}, {OUTLINE_PT_MOVE});
    return ch;
}

TEST(CircleText, MeasuresTheBlockWithTheDrawersStyles) {
    auto plain = Circle("ABあ\r\nA", 300);
    const auto widest = LineOutline(*plain, "ABあ");
    const SIZE s = MeasureTextObject(plain.get());
    EXPECT_EQ(s.cx, widest->m_width);
    // H is the cell height of the last line built.
    EXPECT_EQ(s.cy, 2 * LineOutline(*plain, "A")->m_height);

    // Character spacing 2 pt (7 units) per character of the longest line.
    plain->Data().charSpacing = 2;
    plain->Data().lineSpacing = 3; // 10 units
    const SIZE spaced = MeasureTextObject(plain.get());
    EXPECT_EQ(spaced.cx, widest->m_width + 3 * 7);
    EXPECT_EQ(spaced.cy, 2 * (10 + widest->m_height));

    struct Case {
        BYTE style;
        int64_t cx, cy;
    } cases[] = {
        {0x01, int64_t(widest->m_width * 1.09), widest->m_height * 2},
        {0x02, widest->m_width + int64_t(widest->m_height * 0.3), widest->m_height * 2},
        {0x08, widest->m_width + 6, widest->m_height * 2 + 6},
    };
    for (const Case& c : cases) {
        auto t = Circle("ABあ\r\nA", 300, 0, c.style);
        const SIZE m = MeasureTextObject(t.get());
        EXPECT_EQ(m.cx, c.cx) << int(c.style);
        EXPECT_EQ(m.cy, c.cy) << int(c.style);
    }
    auto empty = Circle("", 300);
    const SIZE e = MeasureTextObject(empty.get());
    EXPECT_EQ(e.cx, 168);
    EXPECT_EQ(e.cy, 84);
}

TEST(CircleText, CharactersLieOnTheArc) {
    auto t = Circle("A", 300);
    CDMDTextCirDrawer d(nullptr, t.get());
    d.Measure();
    const int H = d.GetCellHeight();
    ASSERT_GT(H, 0);
    struct Case {
        BYTE inside;
        int x, y;             // the character's place on the line
        int px, py;           // the point in the character
        double radius, angle; // expected polar place, degrees from +x
    } cases[] = {
        // Outside: the top of the line at the top of the circle, clockwise.
        {0, 0, 0, 0, 0, 300, -90},
        {0, 0, 0, 0, H, 300.0 - H, -90},
        {0, 100, 0, 0, 0, 300, -90 + 100 * 0.638 * 90 / 300},
        // A second line lies L + H further in.
        {0, 0, H + 10, 0, 0, 300.0 - H - 10, -90},
        // Inside: the foot on the circle, the top toward the centre, and the
        // character mirrored (its x runs backwards from x + a).
        {1, 0, 0, 0, H, 300, -90 + 50 * 0.638 * 90 / 300},
        {1, 0, 0, 0, 0, 300.0 - H, -90 + 50 * 0.638 * 90 / 300},
        {1, 0, 0, 50, H, 300, -90},
    };
    for (const Case& c : cases) {
        t->CirData().inside = c.inside;
        CCharOutline ch = PointChar(c.px, c.py);
        d.MapCharToCircle(ch, c.x, c.y, 50);
        const POINT p = ch.Polygon(0)[0];
        const double dx = p.x - 500.0, dy = p.y - 500.0;
        EXPECT_NEAR(std::hypot(dx, dy), c.radius, 1.5)
            << c.x << "," << c.y << " in " << int(c.inside);
        EXPECT_NEAR(std::atan2(dy, dx) * 180 / kPi, c.angle, 0.5)
            << c.x << "," << c.y << " in " << int(c.inside);
    }
}

TEST(CircleText, ShadowAndUnderlineAreDrawnTwice) {
    struct Case {
        BYTE style;
        int fills, arcs;
    } cases[] = {{0, 2, 0}, {0x04, 2, 2}, {0x08, 4, 0}, {0x0C, 4, 4}};
    for (const Case& c : cases) {
        auto t = Circle("AB\r\nC", 300, 0, c.style);
        CRecordingDC dc(1000, 1000);
        t->Draw(&dc, nullptr, nullptr);
        // Two characters on the first line and one on the second.
        EXPECT_EQ(CallsStarting(dc.Calls(), "StrokeAndFillPath").size(), size_t(c.fills * 3 / 2))
            << int(c.style);
        EXPECT_EQ(CallsStarting(dc.Calls(), "Arc(").size(), size_t(c.arcs)) << int(c.style);
    }
    // The frame takes the measured size at the anchor.
    auto t = Circle("AB", 300, 0, 0x08);
    CRecordingDC dc(1000, 1000);
    t->Draw(&dc, nullptr, nullptr);
    const SIZE s = MeasureTextObject(t.get());
    EXPECT_EQ(t->GetRect(), CRect(500, 200, 500 + s.cx, 200 + s.cy));
}

TEST(CircleText, ShadowSitsSixUnitsRightAndDown) {
    auto t = Circle("■", 300, 90, 0x08);
    t->Data().shadowColor = RGB(0, 0, 255);
    COwnedImageDC dc(1000, 1000, 254);
    t->Draw(&dc, nullptr, nullptr);
    const RECT ink = InkBounds(dc.Image(), 0);
    const RECT shadow = InkBounds(dc.Image(), RGB(0, 0, 255));
    ASSERT_LT(ink.left, ink.right);
    EXPECT_EQ(shadow.right - ink.right, 6);
    EXPECT_EQ(shadow.bottom - ink.bottom, 6);
}

TEST(CircleText, UnderlineSpansTheWidestLine) {
    auto t = Circle("ABCDEF\r\nA", 300, 0, 0x04);
    t->Data().underlineColor = RGB(255, 0, 0);
    COwnedImageDC dc(1000, 1000, 254);
    t->Draw(&dc, nullptr, nullptr);
    // Both arcs run from the start to the widest line's end: the short
    // line's arc reaches as far clockwise as the long line's.
    const QImage& img = dc.Image();
    double far[2] = {-1e9, -1e9};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (PixelAt(img, x, y) != RGB(255, 0, 0)) continue;
            const double r = std::hypot(x - 500.0, y - 500.0);
            const double a = std::atan2(y - 500.0, x - 500.0);
            const int line = r > 300 - 1.5 * (t->GetRect().Height() / 2.0) ? 0 : 1;
            far[line] = std::max(far[line], a);
        }
    ASSERT_GT(far[0], -1e9);
    ASSERT_GT(far[1], -1e9);
    EXPECT_NEAR(far[0], far[1], 0.02);
}

TEST(CircleText, RadiusZeroDrawsNothingAndTheLargestRadiusDraws) {
    auto none = Circle("AB", 0);
    CRecordingDC a(200, 200);
    none->Draw(&a, nullptr, nullptr);
    EXPECT_EQ(IndexOf(a.Calls(), "BeginPath"), -1);

    auto huge = Circle("AB", 65535, 0, 0x1F);
    huge->CirData().centre = {500, 66000};
    COwnedImageDC b(1000, 1000, 254);
    huge->Draw(&b, nullptr, nullptr);
    // Nearly straight at the top of a huge circle, across x = 500.
    const RECT ink = InkBounds(b.Image());
    EXPECT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, 495);
    EXPECT_LT(ink.top, 500);
}

TEST(CircleText, InsideAndOutsideShareTheAnnulus) {
    for (BYTE inside : {0, 1}) {
        auto t = Circle("■■■", 300, 0, 0, inside);
        COwnedImageDC dc(1000, 1000, 254);
        t->Draw(&dc, nullptr, nullptr);
        CDMDTextCirDrawer d(nullptr, t.get());
        d.Measure();
        const int H = d.GetCellHeight();
        const QImage& img = dc.Image();
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (PixelAt(img, x, y) == 0xFFFFFF) continue;
                ++ink;
                const double r = std::hypot(x - 500.0, y - 500.0);
                EXPECT_GE(r, 300 - H - 2) << int(inside);
                EXPECT_LE(r, 302) << int(inside);
            }
        EXPECT_GT(ink, 100);
    }
}

} // namespace
