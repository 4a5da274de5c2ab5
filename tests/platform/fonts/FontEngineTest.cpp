// The font engine against the shipped fontconfig file and the IPA fonts.
// Expected numbers come from the fonts' own tables (read with a plain table
// dump, not through FreeType): IPAGothic and IPAPGothic (00303) have 2048
// units per em, usWinAscent 1802, usWinDescent 401.
#include "platform/gdi/FontEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

LOGFONT MakeFont(const char* face, LONG height, LONG escapement = 0,
                 BYTE charSet = DEFAULT_CHARSET) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfCharSet = charSet;
    SetLogFontFace(lf, face);
    return lf;
}

struct Enumerated {
    std::string face;
    BYTE charSet;
    DWORD type;
};

int CollectFaces(const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM lp) {
    reinterpret_cast<std::vector<Enumerated>*>(lp)->push_back(
        {lf->lfFaceName, lf->lfCharSet, type});
    return 1;
}

std::vector<Enumerated> Enumerate(const char* face, BYTE charSet) {
    std::vector<Enumerated> out;
    LOGFONT lf = MakeFont(face, 0, 0, charSet);
    FontCatalog::Instance().Enumerate(lf, CollectFaces, reinterpret_cast<LPARAM>(&out));
    return out;
}

// The ink box of one character drawn by TextPathAt.
QRectF InkOf(const FontInstance& font, const char* text, UINT align = TA_BASELINE,
             QPointF ref = QPointF(500, 500)) {
    const TextRun run = LayoutText(font, text);
    return TextPathAt(font, run, ref, align).boundingRect();
}

} // namespace

TEST(FontCatalog, WindowsJapaneseNamesResolveThroughTheShippedFile) {
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},     {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"MS UI Gothic", "IPAPGothic"}, {"IPAGothic", "IPAGothic"},
    };
    for (const Case& c : cases) {
        const auto family = FontCatalog::Instance().ResolveFamily(c.face);
        ASSERT_TRUE(family.has_value()) << c.face;
        EXPECT_EQ(*family, c.family) << c.face;
        const FontSource src = FontCatalog::Instance().Resolve(MakeFont(c.face, -20));
        EXPECT_EQ(src.faceName, c.face);
    }
    EXPECT_FALSE(FontCatalog::Instance().ResolveFamily("No Such Face 123").has_value());
    EXPECT_FALSE(FontCatalog::Instance().ResolveFamily("").has_value());
}

TEST(FontCatalog, EnumerationListsCharsetsAndVerticalFaces) {
    const auto all = Enumerate("ＭＳ ゴシック", DEFAULT_CHARSET);
    std::set<int> sets;
    for (const auto& e : all) {
        EXPECT_EQ(e.face, "ＭＳ ゴシック");
        EXPECT_EQ(e.type, TRUETYPE_FONTTYPE);
        sets.insert(e.charSet);
    }
    EXPECT_EQ(sets, (std::set<int>{ANSI_CHARSET, SHIFTJIS_CHARSET}));

    const auto vertical = Enumerate("@ＭＳ ゴシック", DEFAULT_CHARSET);
    ASSERT_EQ(vertical.size(), 1u);
    EXPECT_EQ(vertical[0].charSet, SHIFTJIS_CHARSET);

    // The character-set filter: every SHIFTJIS face covers Japanese.
    const auto japanese = Enumerate("", SHIFTJIS_CHARSET);
    ASSERT_FALSE(japanese.empty());
    bool sawAlias = false;
    for (const auto& e : japanese) {
        EXPECT_EQ(e.charSet, SHIFTJIS_CHARSET);
        sawAlias = sawAlias || e.face == "@ＭＳ Ｐ明朝";
    }
    EXPECT_TRUE(sawAlias);
    EXPECT_TRUE(Enumerate("No Such Face 123", DEFAULT_CHARSET).empty());
}

TEST(FontCatalog, EnumerationStopsWhenTheCallbackSaysSo) {
    int calls = 0;
    LOGFONT lf = MakeFont("", 0);
    const int r = FontCatalog::Instance().Enumerate(
        lf,
        [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM lp) {
            ++*reinterpret_cast<int*>(lp);
            return 0;
        },
        reinterpret_cast<LPARAM>(&calls));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(calls, 1);
}

TEST(FontCatalog, MissingFaceFallsBackToAJapaneseFace) {
    for (BYTE cs : {SHIFTJIS_CHARSET, DEFAULT_CHARSET}) {
        const FontInstance font(MakeFont("No Such Face 123", -20, 0, cs));
        ASSERT_TRUE(font.IsValid());
        // The shipped configuration's choice for Japanese text.
        EXPECT_EQ(font.FaceName(), "IPAPGothic");
        // The fallback can set kanji.
        EXPECT_FALSE(font.Shape(U'漢').contours.empty());
    }
    // An empty face with SHIFTJIS: the system's Japanese choice.
    const FontInstance font(MakeFont("", -20, 0, SHIFTJIS_CHARSET));
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.FaceName(), "IPAPGothic");
    EXPECT_EQ(font.Metrics().tmCharSet, SHIFTJIS_CHARSET);
}

TEST(FontInstance, TextMetricsFollowTheWindowsAscentAndDescent) {
    // A face asked for by its own name keeps its Windows metrics.
    // height: negative = em height, positive = cell height.
    struct Case {
        LONG height, tmHeight, ascent, descent, internalLeading;
    } cases[] = {
        // em 20: 1802*20/2048 = 17.60 -> 18, 401*20/2048 = 3.92 -> 4
        {-20, 22, 18, 4, 2},
        // em 100: 87.99 -> 88, 19.58 -> 20
        {-100, 108, 88, 20, 8},
        // cell 22: ascent 1802*22/2203 = 18.0 -> 18, descent the rest
        {22, 22, 18, 4, 2},
        // cell 846 (the layout font of a 24 pt text): 692.0 -> 692, em 786
        {846, 846, 692, 154, 60},
        // em 846: 744.38 -> 744, 165.65 -> 166
        {-846, 910, 744, 166, 64},
    };
    for (const Case& c : cases) {
        const FontInstance font(MakeFont("IPAGothic", c.height));
        ASSERT_TRUE(font.IsValid());
        EXPECT_FALSE(font.Source().oneEmCell);
        const TEXTMETRIC& tm = font.Metrics();
        EXPECT_EQ(tm.tmHeight, c.tmHeight) << c.height;
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.height;
        EXPECT_EQ(tm.tmDescent, c.descent) << c.height;
        EXPECT_EQ(tm.tmInternalLeading, c.internalLeading) << c.height;
        EXPECT_EQ(tm.tmExternalLeading, 0) << c.height;
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    }
}

TEST(FontInstance, WindowsNamesServedByIpaFontsHaveOneEmCells) {
    // The IPA fonts' typographic ascender and descender: 1802 + 246 = 2048,
    // one em. Every spelling of the Windows names, the "@" forms included,
    // gets that cell; an em height gives a cell of the same height, and a
    // cell height gives the glyphs of that em.
    const char* const faces[] = {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝",  "ＭＳ Ｐ明朝",
                                 "MS Gothic",     "MS PMincho",      "@ＭＳ 明朝", "@MS PGothic"};
    struct Case {
        LONG height, tmHeight, ascent;
    } cases[] = {
        {-20, 20, 18},    // 1802 * 20 / 2048 = 17.6
        {-846, 846, 744}, // 744.4
        {846, 846, 744},  // a cell of 846 is an em of 846
        {-100, 100, 88},
    };
    for (const char* face : faces)
        for (const Case& c : cases) {
            const FontInstance font(MakeFont(face, c.height));
            ASSERT_TRUE(font.IsValid()) << face;
            EXPECT_TRUE(font.Source().oneEmCell) << face;
            const TEXTMETRIC& tm = font.Metrics();
            EXPECT_EQ(tm.tmHeight, c.tmHeight) << face << " " << c.height;
            EXPECT_EQ(tm.tmAscent, c.ascent) << face << " " << c.height;
            EXPECT_EQ(tm.tmInternalLeading, 0) << face << " " << c.height;
        }
    // A cell height and the same em height make the same glyphs.
    const FontInstance byCell(MakeFont("ＭＳ 明朝", 300)), byEm(MakeFont("ＭＳ 明朝", -300));
    EXPECT_EQ(byCell.CharAdvance(U'漢'), 300);
    EXPECT_EQ(byEm.CharAdvance(U'漢'), 300);
    // Every glyph of a text stays inside the one-em cell.
    const TextRun run = LayoutText(byEm, "ラベルLabel（１２３）gjpqy漢字");
    const QRectF ink = TextPathAt(byEm, run, QPointF(0, 0), TA_TOP).boundingRect();
    EXPECT_GE(ink.top(), -0.5);
    EXPECT_LE(ink.bottom(), 300.5);
}

TEST(FontInstance, AdvancesAreRoundedPerGlyph) {
    // IPAPGothic advances (units): A 1305, i 553, W 1901, あ 1884, 漢 2048.
    const FontInstance font(MakeFont("ＭＳ Ｐゴシック", -20));
    struct Case {
        char32_t ch;
        int advance;
    } cases[] = {{U'A', 13}, {U'i', 5}, {U'W', 19}, {U'あ', 18}, {U'漢', 20}};
    for (const Case& c : cases)
        EXPECT_EQ(font.CharAdvance(c.ch), c.advance) << int(c.ch);
    // Four i: 4 x 5 = 20, where rounding the sum would give 22.
    EXPECT_EQ(LayoutText(font, "iiii").width, 20);
    // Character extra, negative too, is added to every character.
    EXPECT_EQ(LayoutText(font, "iiii", nullptr, 0, 3).width, 32);
    EXPECT_EQ(LayoutText(font, "iiii", nullptr, 0, -2).width, 12);

    // A fixed-pitch face: half-width characters are half an em.
    const FontInstance gothic(MakeFont("ＭＳ ゴシック", -20));
    EXPECT_EQ(gothic.CharAdvance(U'W'), 10);
    EXPECT_EQ(gothic.CharAdvance(U'漢'), 20);
    // lfWidth sets the average character width.
    LOGFONT wide = MakeFont("ＭＳ ゴシック", -20);
    wide.lfWidth = 20;
    const FontInstance wideFont(wide);
    EXPECT_EQ(wideFont.CharAdvance(U'W'), 20);
    EXPECT_EQ(wideFont.Metrics().tmAveCharWidth, 20);
}

TEST(FontInstance, AbcWidthsAddUpToTheAdvance) {
    const FontInstance font(MakeFont("ＭＳ Ｐ明朝", -100));
    for (char32_t ch : {U'A', U'f', U'j', U'漢', U' '}) {
        const ABC abc = font.CharABC(ch);
        EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, font.CharAdvance(ch));
        if (ch != U' ') {
            EXPECT_GT(abc.abcB, 10u);
        }
    }
}

TEST(FontInstance, SyntheticBoldAndItalic) {
    LOGFONT lf = MakeFont("ＭＳ ゴシック", -40);
    const FontInstance plain(lf);
    lf.lfWeight = FW_BOLD;
    const FontInstance bold(lf);
    EXPECT_TRUE(bold.Source().syntheticBold);
    EXPECT_EQ(bold.CharAdvance(U'A'), plain.CharAdvance(U'A') + 1);
    EXPECT_GT(InkOf(bold, "l").width(), InkOf(plain, "l").width());
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = TRUE;
    const FontInstance italic(lf);
    EXPECT_TRUE(italic.Source().syntheticItalic);
    // The slant pushes the top of an "l" to the right.
    const QRectF up = InkOf(plain, "l"), slanted = InkOf(italic, "l");
    EXPECT_GT(slanted.right(), up.right() + 2);
    EXPECT_EQ(italic.CharAdvance(U'l'), plain.CharAdvance(U'l'));
}

TEST(FontInstance, UnderlineAndStrikeOutBars) {
    LOGFONT lf = MakeFont("ＭＳ ゴシック", -40);
    const FontInstance plain(lf);
    lf.lfUnderline = TRUE;
    const FontInstance under(lf);
    lf.lfUnderline = FALSE;
    lf.lfStrikeOut = TRUE;
    const FontInstance strike(lf);
    const QRectF p = InkOf(plain, "x x"), u = InkOf(under, "x x"), s = InkOf(strike, "x x");
    // The underline lies below the baseline and runs from the pen start.
    EXPECT_GT(u.bottom(), 500);
    EXPECT_GT(u.bottom(), p.bottom());
    EXPECT_DOUBLE_EQ(u.left(), 500);
    EXPECT_DOUBLE_EQ(u.width(), LayoutText(plain, "x x").width);
    // The strike-out bar crosses the x-height, inside the ink's height.
    EXPECT_GE(s.top(), p.top() - 1);
    EXPECT_DOUBLE_EQ(s.width(), LayoutText(plain, "x x").width);
}

TEST(FontInstance, EscapementTurnsCounterClockwiseAboutTheReference) {
    // "AAAA" on the baseline from (500, 500): where does the run go?
    struct Case {
        LONG escapement;
        int dirX, dirY; // run direction on the device (y down)
    } cases[] = {{0, 1, 0},     {900, 0, -1},        {2700, 0, 1}, {1800, -1, 0},
                 {5400, -1, 0}, {3600 + 900, 0, -1}, {-900, 0, 1}};
    for (const Case& c : cases) {
        const FontInstance font(MakeFont("ＭＳ ゴシック", -40, c.escapement));
        const QRectF r = InkOf(font, "AAAA");
        const QPointF centre = r.center() - QPointF(500, 500);
        // The run is 80 pixels long: its middle lies about 40 along the direction.
        EXPECT_NEAR(centre.x() * c.dirX + centre.y() * c.dirY, 40, 6) << c.escapement;
        // The ink stands on the "up" side of the baseline (dir turned CCW).
        const int upX = c.dirY, upY = -c.dirX;
        EXPECT_GT(centre.x() * upX + centre.y() * upY, 5) << c.escapement;
    }
}

TEST(FontInstance, TextAlignMovesTheReference) {
    const FontInstance font(MakeFont("ＭＳ ゴシック", -40));
    const QRectF top = InkOf(font, "A", TA_TOP | TA_LEFT);
    const QRectF base = InkOf(font, "A", TA_BASELINE | TA_LEFT);
    const QRectF bottom = InkOf(font, "A", TA_BOTTOM | TA_RIGHT);
    const QRectF centre = InkOf(font, "A", TA_TOP | TA_CENTER);
    EXPECT_DOUBLE_EQ(top.top() - base.top(), font.Metrics().tmAscent);
    EXPECT_DOUBLE_EQ(base.top() - bottom.top(), font.Metrics().tmDescent);
    EXPECT_DOUBLE_EQ(base.left() - bottom.left(), font.CharAdvance(U'A'));
    EXPECT_DOUBLE_EQ(top.left() - centre.left(), font.CharAdvance(U'A') / 2);
}

TEST(FontInstance, VerticalFaceSetsVerticalForms) {
    // "（ー）" in the "@" face. At escapement 0 the full-width characters lie
    // turned a quarter counter-clockwise; their vertical forms make the long
    // vowel mark a bar across the line and the brackets open along it.
    const FontInstance vertical(MakeFont("@ＭＳ ゴシック", -100));
    const FontInstance horizontal(MakeFont("ＭＳ ゴシック", -100));
    ASSERT_TRUE(vertical.Source().vertical);
    const QRectF bar = InkOf(vertical, "ー"), open = InkOf(vertical, "（"),
                 close = InkOf(vertical, "）");
    EXPECT_GT(bar.width(), 3 * bar.height()); // without 'vert' it would stand upright
    EXPECT_GT(open.height(), 2 * open.width());
    EXPECT_GT(close.height(), 2 * close.width());
    // The same text in the plain face: a bar along the line, brackets upright.
    const QRectF hbar = InkOf(horizontal, "ー");
    EXPECT_GT(hbar.width(), 3 * hbar.height());
    // Escapement 2700 sets the column downward with upright characters.
    const FontInstance column(MakeFont("@ＭＳ ゴシック", -100, 2700));
    const TextRun run = LayoutText(column, "（ー）");
    ASSERT_EQ(run.advances.size(), 3u);
    const QPainterPath path = TextPathAt(column, run, QPointF(500, 500), TA_TOP);
    // Each character's ink, separately, in device space.
    std::vector<QRectF> boxes;
    for (const char* ch : {"（", "ー", "）"})
        boxes.push_back(InkOf(column, ch, TA_TOP));
    EXPECT_GT(boxes[1].height(), 3 * boxes[1].width()); // the bar stands
    EXPECT_GT(boxes[0].width(), 2 * boxes[0].height()); // brackets lie across
    EXPECT_GT(boxes[2].width(), 2 * boxes[2].height());
    // The column lies left of the reference (the cell's top is on the right)
    // and runs downward.
    const QRectF all = path.boundingRect();
    EXPECT_LE(all.right(), 500.5);
    EXPECT_GT(all.top(), 499);
    EXPECT_GT(all.bottom(), 700); // the third cell starts 200 below
    // Latin letters in a vertical face are not turned.
    EXPECT_NEAR(InkOf(vertical, "l").height(), InkOf(horizontal, "l").height(), 0.01);
}

namespace {

struct Polygon {
    QPointF start;
    std::vector<std::pair<WORD, std::vector<QPointF>>> curves;
};

// Parses a GGO_NATIVE / GGO_BEZIER buffer, checking every size.
std::vector<Polygon> ParseOutline(const std::vector<unsigned char>& buf) {
    std::vector<Polygon> out;
    size_t pos = 0;
    while (pos < buf.size()) {
        TTPOLYGONHEADER h;
        EXPECT_LE(pos + sizeof(h), buf.size());
        if (pos + sizeof(h) > buf.size()) break;
        std::memcpy(&h, buf.data() + pos, sizeof(h));
        EXPECT_EQ(h.dwType, TT_POLYGON_TYPE);
        EXPECT_LE(pos + h.cb, buf.size());
        Polygon poly;
        poly.start = QPointF(FromFIXED(h.pfxStart.x), FromFIXED(h.pfxStart.y));
        size_t p = pos + sizeof(h);
        while (p < pos + h.cb) {
            WORD head[2];
            std::memcpy(head, buf.data() + p, 4);
            p += 4;
            std::vector<QPointF> pts;
            for (WORD i = 0; i < head[1]; ++i) {
                POINTFX fx;
                std::memcpy(&fx, buf.data() + p, sizeof(fx));
                p += sizeof(fx);
                pts.emplace_back(FromFIXED(fx.x), FromFIXED(fx.y));
            }
            poly.curves.emplace_back(head[0], pts);
        }
        EXPECT_EQ(p, pos + h.cb);
        out.push_back(poly);
        pos += h.cb;
    }
    return out;
}

std::vector<unsigned char> Outline(const FontInstance& f, UINT ch, UINT format, GLYPHMETRICS* gm) {
    const DWORD size = f.GetGlyphOutline(ch, format, gm, 0, nullptr, nullptr);
    EXPECT_NE(size, GDI_ERROR);
    std::vector<unsigned char> buf(size);
    if (size) {
        EXPECT_EQ(f.GetGlyphOutline(ch, format, gm, size, buf.data(), nullptr), size);
    }
    return buf;
}

} // namespace

TEST(GlyphOutline, NativeAndBezierFormsDescribeTheSameGlyph) {
    const FontInstance font(MakeFont("ＭＳ 明朝", -200));
    for (UINT ch : {UINT('A'), UINT(U'漢'), UINT('o')}) {
        GLYPHMETRICS gm{};
        const auto native = ParseOutline(Outline(font, ch, GGO_NATIVE, &gm));
        GLYPHMETRICS gm2{};
        const auto bezier = ParseOutline(Outline(font, ch, GGO_BEZIER, &gm2));
        ASSERT_FALSE(native.empty());
        ASSERT_EQ(native.size(), bezier.size());
        EXPECT_EQ(gm.gmBlackBoxX, gm2.gmBlackBoxX);
        EXPECT_EQ(gm.gmCellIncX, font.CharAdvance(ch));
        // y up: the glyph's top lies above the baseline.
        EXPECT_GT(gm.gmptGlyphOrigin.y, 100);
        bool sawQuadratic = false;
        for (size_t i = 0; i < native.size(); ++i) {
            EXPECT_EQ(native[i].start, bezier[i].start);
            // Each polygon ends where it began.
            EXPECT_EQ(native[i].curves.back().second.back(), native[i].start);
            EXPECT_EQ(bezier[i].curves.back().second.back(), bezier[i].start);
            for (const auto& [type, pts] : native[i].curves) {
                EXPECT_TRUE(type == TT_PRIM_LINE || type == TT_PRIM_QSPLINE);
                sawQuadratic = sawQuadratic || type == TT_PRIM_QSPLINE;
                for (const QPointF& p : pts) {
                    // Inside the black box, give or take the rounding.
                    EXPECT_GE(p.x(), gm.gmptGlyphOrigin.x - 1.0);
                    EXPECT_LE(p.x(), gm.gmptGlyphOrigin.x + double(gm.gmBlackBoxX) + 1.0);
                    EXPECT_LE(p.y(), gm.gmptGlyphOrigin.y + 1.0);
                    EXPECT_GE(p.y(), gm.gmptGlyphOrigin.y - double(gm.gmBlackBoxY) - 1.0);
                }
            }
            for (const auto& [type, pts] : bezier[i].curves) {
                EXPECT_TRUE(type == TT_PRIM_LINE || type == TT_PRIM_CSPLINE);
                if (type == TT_PRIM_CSPLINE) {
                    EXPECT_EQ(pts.size() % 3, 0u);
                }
            }
        }
        if (ch != 'A') {
            EXPECT_TRUE(sawQuadratic) << ch;
        }
    }
}

TEST(GlyphOutline, BufferSizesAndMetrics) {
    const FontInstance font(MakeFont("ＭＳ ゴシック", -64));
    GLYPHMETRICS gm{};
    const DWORD size = font.GetGlyphOutline('A', GGO_NATIVE, &gm, 0, nullptr, nullptr);
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> small(size - 1);
    EXPECT_EQ(font.GetGlyphOutline('A', GGO_NATIVE, &gm, size - 1, small.data(), nullptr),
              GDI_ERROR);
    EXPECT_EQ(font.GetGlyphOutline('A', GGO_METRICS, &gm, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(gm.gmCellIncX, 32);
    EXPECT_EQ(gm.gmCellIncY, 0);
    // A space has no outline.
    GLYPHMETRICS space{};
    EXPECT_EQ(font.GetGlyphOutline(' ', GGO_NATIVE, &space, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(space.gmCellIncX, 32);
    EXPECT_EQ(font.GetGlyphOutline('A', 7 /* GGO_GRAY8 */, &space, 0, nullptr, nullptr), GDI_ERROR);
    // The identity and a doubling matrix.
    MAT2 twice{ToFIXED(2), ToFIXED(0), ToFIXED(0), ToFIXED(2)};
    GLYPHMETRICS big{};
    font.GetGlyphOutline('A', GGO_METRICS, &big, 0, nullptr, &twice);
    EXPECT_NEAR(double(big.gmBlackBoxX), 2.0 * gm.gmBlackBoxX, 2.0);
    EXPECT_EQ(big.gmCellIncX, 64);
    // Escapement turns the outline: 900 makes the cell advance point up.
    const FontInstance up(MakeFont("ＭＳ ゴシック", -64, 900));
    up.GetGlyphOutline('A', GGO_METRICS, &big, 0, nullptr, nullptr);
    EXPECT_EQ(big.gmCellIncX, 0);
    EXPECT_EQ(big.gmCellIncY, 32);
}

TEST(FontInstance, ExtremeLogFontValuesStayBounded) {
    // Values a damaged document could hold: nothing overflows or crashes.
    for (LONG height : {LONG(INT32_MIN), LONG(INT32_MAX), LONG(-1), LONG(1)}) {
        LOGFONT lf = MakeFont("ＭＳ ゴシック", height, INT32_MIN);
        lf.lfWidth = INT32_MIN;
        lf.lfWeight = INT32_MAX;
        const FontInstance font(lf);
        ASSERT_TRUE(font.IsValid());
        EXPECT_GT(font.Metrics().tmHeight, 0);
        EXPECT_GE(font.CharAdvance(U'A'), 0);
        const double a = font.EscapementRadians();
        EXPECT_TRUE(a >= 0 && a < 2 * 3.1416);
    }
}
