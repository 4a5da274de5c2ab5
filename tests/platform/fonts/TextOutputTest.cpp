// Text on device contexts: metrics in logical units, output on pixels, text
// inside a path bracket.
#include "platform/gdi/Font.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct Ink {
    int count = 0;
    QRect box;
};

Ink InkOf(const QImage& img) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                ++ink.count;
                ink.box |= QRect(x, y, 1, 1);
            }
    return ink;
}

LOGFONT Face(const char* face, LONG height, LONG escapement = 0) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfCharSet = DEFAULT_CHARSET;
    SetLogFontFace(lf, face);
    return lf;
}

} // namespace

TEST(TextOutput, MetricsAndExtentsInLogicalUnits) {
    COwnedImageDC dc(200, 200);
    CFont font;
    LOGFONT lf = Face("ＭＳ Ｐゴシック", -20);
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 20); // the Windows name's one-em cell
    EXPECT_EQ(dc.GetTextFace(), "ＭＳ Ｐゴシック");
    char face[8];
    // Cut at a whole character: "ＭＳ " is 7 bytes, the next one would not fit.
    EXPECT_EQ(dc.GetTextFace(sizeof(face), face), 7);
    EXPECT_STREQ(face, "ＭＳ ");
    EXPECT_EQ(dc.GetTextExtent("iiii"), CSize(20, 20));
    EXPECT_EQ(dc.SetTextCharacterExtra(-2), 0);
    EXPECT_EQ(dc.GetTextExtent("iiii").cx, 12);
    dc.SetTextCharacterExtra(0);
    int widths[3];
    ASSERT_TRUE(dc.GetCharWidth('A', 'C', widths));
    EXPECT_EQ(widths[0], 13);
    ABC abc[1];
    ASSERT_TRUE(dc.GetCharABCWidths(U'漢', U'漢', abc));
    EXPECT_EQ(abc[0].abcA + int(abc[0].abcB) + abc[0].abcC, 20);

    // A scaled mapping: two device pixels per logical unit.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 20);                 // a 40-pixel em and cell
    EXPECT_EQ(dc.GetTextExtent("iiii").cx, 22); // 4 x round(10.8) = 44 pixels
    dc.SelectObject(old);
}

TEST(TextOutput, TextOutPutsGlyphsAtTheReference) {
    COwnedImageDC dc(300, 300);
    CFont font;
    LOGFONT lf = Face("ＭＳ ゴシック", -100);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    ASSERT_TRUE(dc.TextOut(50, 60, "漢"));
    const Ink ink = InkOf(dc.Image());
    ASSERT_GT(ink.count, 1000);
    // Inside the cell: 100 wide, 108 high from the reference.
    EXPECT_GE(ink.box.left(), 50);
    EXPECT_LE(ink.box.right(), 150);
    EXPECT_GE(ink.box.top(), 60);
    EXPECT_LE(ink.box.bottom(), 168);
    // The text colour is used.
    dc.FillSolidRect(0, 0, 300, 300, RGB(255, 255, 255));
    dc.SetTextColor(RGB(255, 0, 0));
    dc.TextOut(50, 60, "漢");
    bool red = false;
    for (int y = 60; y < 168 && !red; ++y)
        for (int x = 50; x < 150 && !red; ++x)
            red = dc.GetPixel(x, y) == RGB(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST(TextOutput, EscapementTurnsTheLineOnTheDevice) {
    struct Case {
        LONG escapement;
        QPoint inkDirection; // from the reference, where the long run lies
    } cases[] = {{0, {1, 0}}, {900, {0, -1}}, {2700, {0, 1}}, {5400, {-1, 0}}};
    for (const Case& c : cases) {
        COwnedImageDC dc(400, 400);
        CFont font;
        LOGFONT lf = Face("ＭＳ ゴシック", -30, c.escapement);
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_BASELINE);
        dc.TextOut(200, 200, "ーーーーー");
        const Ink ink = InkOf(dc.Image());
        ASSERT_GT(ink.count, 50) << c.escapement;
        const QPoint centre = ink.box.center() - QPoint(200, 200);
        EXPECT_GT(centre.x() * c.inkDirection.x() + centre.y() * c.inkDirection.y(), 50)
            << c.escapement;
    }
}

TEST(TextOutput, KeptGlyphPixelsMatchTheFilledOutlines) {
    // Small texts on printed pixels come from the glyph runs the font keeps;
    // they mark the pixels of the filled outline path, whatever the angle,
    // the mapping's fraction of a pixel, the underline or the repeated
    // letters. (Screens take these sizes hinted: see HintedTextTest.)
    struct Case {
        const char* face;
        LONG height, escapement;
        bool underline;
        int viewport; // device pixels per 10 logical units
        const char* text;
    } cases[] = {
        {"ＭＳ ゴシック", -40, 0, false, 10, "漢字かなAbc"},
        {"ＭＳ 明朝", -37, 0, true, 13, "ラベルLabel（１２３）"},
        {"ＭＳ Ｐゴシック", -30, 300, false, 10, "ABABAB ggg"},
        {"ＭＳ Ｐ明朝", -25, 2700, true, 7, "縦書きテスト"},
        {"@ＭＳ ゴシック", -33, 2700, false, 10, "縦（ー）。"},
        {"ＭＳ ゴシック", -12, 1234, true, 10, "ぎっしりと詰まった"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRecordingDC kept(420, 420, 96, true);
        COwnedImageDC filled(420, 420);
        LOGFONT lf = Face(c.face, c.height, c.escapement);
        lf.lfUnderline = c.underline;
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        for (CDC* dc : {static_cast<CDC*>(&kept), static_cast<CDC*>(&filled)}) {
            dc->SetMapMode(MM_ANISOTROPIC);
            dc->SetWindowExt(10, 10);
            dc->SetViewportExt(c.viewport, c.viewport);
            dc->SelectObject(&font);
            dc->SetBkMode(TRANSPARENT);
        }
        const POINT at{83 * 10 / c.viewport, 201 * 10 / c.viewport};
        ASSERT_TRUE(kept.TextOut(at.x, at.y, c.text));
        const auto instance = RealizeDCFont(filled);
        const TextRun run = LayoutText(*instance, c.text);
        filled.FillDevicePath(
            TextPathAt(*instance, run, filled.LogicalToDevice().map(QPointF(at.x, at.y)), TA_TOP),
            RGB(0, 0, 0));
        const Ink ink = InkOf(filled.Image());
        ASSERT_GT(ink.count, 100);
        // The glyph runs are filled at the glyph's own place within its
        // pixel, so the same pixel centres fall inside.
        int differing = 0;
        for (int y = 0; y < 420; ++y)
            for (int x = 0; x < 420; ++x)
                differing += kept.Image().pixel(x, y) != filled.Image().pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(TextOutput, ExtTextOutClipsAndFillsTheRectangle) {
    COwnedImageDC dc(300, 200);
    CFont font;
    LOGFONT lf = Face("ＭＳ ゴシック", -100);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(RGB(0, 0, 255));
    const RECT clip{20, 20, 70, 80};
    ASSERT_TRUE(dc.ExtTextOut(20, 20, ETO_CLIPPED | ETO_OPAQUE, &clip, "■", nullptr));
    // The rectangle is painted in the background colour; nothing leaves it.
    EXPECT_EQ(dc.GetPixel(21, 79), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(69, 21) == RGB(0, 0, 255) || dc.GetPixel(69, 21) == RGB(0, 0, 0), true);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (x < 20 || x >= 70 || y < 20 || y >= 80) {
                ASSERT_EQ(dc.GetPixel(x, y), RGB(255, 255, 255)) << x << "," << y;
            }
    // Without the clip flag the glyph runs past the rectangle.
    dc.ExtTextOut(150, 20, 0, nullptr, "■", nullptr);
    EXPECT_GT(InkOf(dc.Image()).box.right(), 200);
}

TEST(TextOutput, DrawTextCalculatesAndAligns) {
    COwnedImageDC dc(400, 200);
    CFont font;
    LOGFONT lf = Face("ＭＳ ゴシック", -20);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    RECT r{10, 10, 10, 10};
    const int h = dc.DrawText("AB\r\nCDEF", &r, DT_CALCRECT);
    EXPECT_EQ(h, 40); // two one-em lines
    EXPECT_EQ(r.right, 10 + 40);
    EXPECT_EQ(r.bottom, 10 + 40);
    // Word breaking in a narrow box.
    RECT narrow{0, 0, 45, 0};
    EXPECT_EQ(dc.DrawText("AAA BBB", &narrow, DT_CALCRECT | DT_WORDBREAK), 40);
    // A line too long ends in an ellipsis inside the box.
    RECT cut{0, 0, 55, 0};
    dc.DrawText("ABCDEFGHIJ", &cut, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(cut.right, 50); // "AB..." of five half-width characters
    // "&&" shows one ampersand.
    RECT amp{0, 0, 0, 0};
    dc.DrawText("A&&B", &amp, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(amp.right, 30);

    dc.SetBkMode(TRANSPARENT);
    RECT box{100, 50, 300, 150};
    dc.DrawText("漢", &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const Ink ink = InkOf(dc.Image());
    ASSERT_GT(ink.count, 20);
    EXPECT_NEAR(ink.box.center().x(), 200, 3);
    EXPECT_NEAR(ink.box.center().y(), 100, 4);
}

TEST(TextOutput, TextInAPathGivesTheGlyphOutline) {
    // The path of a character drawn between BeginPath and EndPath follows
    // the glyph outline that GetGlyphOutline reports, moved to the cell.
    for (const char* text : {"A", "漢"}) {
        COwnedImageDC dc(400, 400);
        CFont font;
        LOGFONT lf = Face("ＭＳ 明朝", -200);
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        ASSERT_TRUE(dc.BeginPath());
        ASSERT_TRUE(dc.TextOut(0, 0, text));
        dc.CloseFigure();
        ASSERT_TRUE(dc.EndPath());
        const int n = dc.GetPath(nullptr, nullptr, 0);
        ASSERT_GT(n, 10);
        std::vector<POINT> pts(static_cast<size_t>(n));
        std::vector<BYTE> types(static_cast<size_t>(n));
        ASSERT_EQ(dc.GetPath(pts.data(), types.data(), n), n);
        // Nothing was painted.
        EXPECT_EQ(InkOf(dc.Image()).count, 0);

        const char32_t ch = DecodeUtf8Text(text)[0];
        GLYPHMETRICS gm{};
        const DWORD size = dc.GetGlyphOutline(ch, GGO_NATIVE, &gm, 0, nullptr, nullptr);
        ASSERT_NE(size, GDI_ERROR);
        std::vector<unsigned char> buf(size);
        ASSERT_EQ(dc.GetGlyphOutline(ch, GGO_NATIVE, &gm, size, buf.data(), nullptr), size);
        // Figure starts of the outline, moved to the cell (y down, baseline at ascent).
        std::vector<QPointF> starts;
        for (size_t pos = 0; pos + sizeof(TTPOLYGONHEADER) <= buf.size();) {
            TTPOLYGONHEADER h;
            std::memcpy(&h, buf.data() + pos, sizeof(h));
            starts.emplace_back(FromFIXED(h.pfxStart.x), tm.tmAscent - FromFIXED(h.pfxStart.y));
            pos += h.cb;
        }
        std::vector<POINT> moves;
        QRect box;
        for (int i = 0; i < n; ++i) {
            if ((types[size_t(i)] & ~PT_CLOSEFIGURE) == PT_MOVETO) moves.push_back(pts[size_t(i)]);
            box |= QRect(pts[size_t(i)].x, pts[size_t(i)].y, 1, 1);
        }
        ASSERT_EQ(moves.size(), starts.size()) << text;
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_NEAR(moves[i].x, starts[i].x(), 1.0) << text << " figure " << i;
            EXPECT_NEAR(moves[i].y, starts[i].y(), 1.0) << text << " figure " << i;
        }
        // The path's extent is the black box of the glyph metrics.
        EXPECT_NEAR(box.left(), gm.gmptGlyphOrigin.x, 1);
        EXPECT_NEAR(box.top(), tm.tmAscent - gm.gmptGlyphOrigin.y, 1);
        EXPECT_NEAR(box.width(), double(gm.gmBlackBoxX), 2);
        EXPECT_NEAR(box.height(), double(gm.gmBlackBoxY), 2);
        // Every figure is closed.
        int closed = 0;
        for (BYTE t : types)
            closed += (t & PT_CLOSEFIGURE) ? 1 : 0;
        EXPECT_EQ(static_cast<size_t>(closed), moves.size());
    }
}

TEST(TextOutput, EnumFontFamiliesExThroughTheHandleFunction) {
    // The font lookup of the text code: a TrueType face under ANSI or
    // SHIFTJIS, the SHIFTJIS one preferred.
    struct Found {
        bool any = false;
        LOGFONT lf{};
    } found;
    LOGFONT want = Face("@ＭＳ 明朝", 0);
    COwnedImageDC dc(10, 10);
    EnumFontFamiliesEx(
        dc.GetSafeHdc(), &want,
        [](const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM lp) {
            auto* f = reinterpret_cast<Found*>(lp);
            if (!(type & TRUETYPE_FONTTYPE)) return 1;
            if (lf->lfCharSet != ANSI_CHARSET && lf->lfCharSet != SHIFTJIS_CHARSET) return 1;
            f->any = true;
            f->lf = *lf;
            return lf->lfCharSet == SHIFTJIS_CHARSET ? 0 : 1;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ASSERT_TRUE(found.any);
    EXPECT_STREQ(found.lf.lfFaceName, "@ＭＳ 明朝");
    EXPECT_EQ(found.lf.lfCharSet, SHIFTJIS_CHARSET);
}

TEST(TextOutput, EnumFontFamiliesListsEachFaceOnce) {
    std::vector<std::string> faces;
    EnumFontFamilies(
        nullptr, nullptr,
        [](const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM lp) {
            reinterpret_cast<std::vector<std::string>*>(lp)->push_back(lf->lfFaceName);
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces));
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(std::count(faces.begin(), faces.end(), "ＭＳ ゴシック"), 1);
    EXPECT_EQ(std::count(faces.begin(), faces.end(), "@ＭＳ ゴシック"), 1);
    EXPECT_EQ(std::set<std::string>(faces.begin(), faces.end()).size(), faces.size());
}
