// Small text on screens against FreeType's own monochrome rendering of the
// hinted glyphs (hinted_reference.py): the ink, the stems and the advances.
#include "platform/gdi/Font.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks drawn text by reducing it to a set of dark pixels and comparing that set with an
// independent rendering. DrawText puts a string on a device context and reports the font file,
// face index and advances behind it; InkOf then reads the dark pixels back relative to the pen.
// The first test sends its cases to a Python script in one batch and matches the results by
// position, so order must be kept throughout. The other tests need no script: they compare a
// device context with its own outline fill, or measure grey levels.
constexpr int kPenX = 10;
constexpr int kBaseline = 60;

// Callers pass a negative height, which GDI takes as the em size rather than the cell height: -12
// asks for 12 pixels per em.
LOGFONT Face(const char* face, LONG height, BYTE quality = DEFAULT_QUALITY) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = quality;
    SetLogFontFace(lf, face);
    return lf;
}

struct Reference {
    std::vector<int> advances;
    std::set<std::pair<int, int>> ink; // (x, y) from the pen's start, y down
};

// One run of the script for every case: (font file, index, ppem, text).
std::vector<Reference> RunReference(const std::vector<std::string>& lines) {
    const std::filesystem::path dir(LUMORA_TEST_TMPDIR);
    std::filesystem::create_directories(dir);
    const std::filesystem::path input = dir / "hinted_cases.txt";
    {
        std::ofstream out(input, std::ios::binary);
        for (const std::string& l : lines)
            out << l << '\n';
    }
    const std::string cmd = "/usr/bin/python3 " LUMORA_SOURCE_DIR
                            "/tests/platform/fonts/hinted_reference.py < " +
                            input.string();
    // If popen fails the pointer is null, pclose is not called, and the text stays empty. The
    // caller then sees too few results.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string text;
    if (pipe) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0)
            text.append(buf, n);
    }
    std::vector<Reference> refs;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        // A "case" line opens a new result, and the rest of that line holds its advances. Taking
        // the whole line first stops the number loop from running into the next line's word.
        if (word == "case") {
            refs.emplace_back();
            std::string rest;
            std::getline(in, rest);
            std::istringstream a(rest);
            int v;
            while (a >> v)
                refs.back().advances.push_back(v);
        } else if (word == "ink" && !refs.empty()) {
            // One pixel per "ink" word, added to the latest case. Ink before the first case is
            // ignored, as there would be no element for back() to return.
            int x, y;
            in >> x >> y;
            refs.back().ink.emplace(x, y);
        }
    }
    return refs;
}

struct Drawn {
    std::set<std::pair<int, int>> ink;
    std::vector<int> advances;
    std::string file;
    int index = 0;
};

// Leaves ink empty: the caller fills it from the image once the text is drawn.
Drawn DrawText(CDC& dc, const LOGFONT& lf, const std::string& text) {
    Drawn d;
    CFont font;
    EXPECT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = dc.SelectObject(&font);
    dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(kPenX, kBaseline, text);
    // The font is a local, so the old one must be selected again before it is destroyed on return.
    dc.SelectObject(old);
    const std::shared_ptr<FontInstance> inst = FontInstance::Get(lf);
    d.file = inst->Source().file;
    d.index = inst->Source().index;
    // One advance per decoded character, not per byte: "東京都" gives three from nine bytes.
    for (char32_t ch : DecodeUtf8Text(text))
        d.advances.push_back(inst->CharAdvance(ch));
    return d;
}

// Dark means a grey value below 128. With the pen at (10, 60), an image pixel at (12, 55) becomes
// (2, -5), so ink above the baseline has a negative y.
std::set<std::pair<int, int>> InkOf(const QImage& img) {
    std::set<std::pair<int, int>> ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ink.emplace(x - kPenX, y - kBaseline);
    return ink;
}

// The reference's ink as vertical runs, one column at a time.
struct ColumnRun {
    // Both ends are inclusive; a single pixel has y0 equal to y1.
    int x, y0, y1;
};
// Depends on the set's order, which keeps a column's pixels together from top to bottom. The
// pixels (3,-5), (3,-4), (3,-2) give two runs: -5 to -4, and -2 alone.
std::vector<ColumnRun> ColumnRuns(const std::set<std::pair<int, int>>& ink) {
    std::vector<ColumnRun> runs;
    for (const auto& [x, y] : ink) { // ordered by x, then y
        if (!runs.empty() && runs.back().x == x && runs.back().y1 == y - 1)
            runs.back().y1 = y;
        else
            runs.push_back({x, y, y});
    }
    return runs;
}

// One inked pixel within a pixel of the run is enough. A run at x 3 from -8 to 0 accepts ink at x
// 2 to 4 and y -9 to 1.
bool InkedNear(const std::set<std::pair<int, int>>& ink, const ColumnRun& r) {
    for (int x = r.x - 1; x <= r.x + 1; ++x) {
        // lower_bound may land in a later column when this one has no ink that far down, hence the
        // test of x.
        auto it = ink.lower_bound({x, r.y0 - 1});
        if (it != ink.end() && it->first == x && it->second <= r.y1 + 1) return true;
    }
    return false;
}

} // namespace

TEST(HintedText, SmallTextOnScreensKeepsFreeTypesInkStemsAndAdvances) {
    const char* faces[] = {"ＭＳ 明朝", "ＭＳ ゴシック", "ＭＳ Ｐ明朝"};
    const char* texts[] = {"iiiiimmmmm東京都",     "lllll一一一lllIII",   "Hamburgefonstiv",
                           "株式会社ラベル印刷",   "〒100-0001 千代田区", "0123456789",
                           "あいうえおかきくけこ", "WAVE Type 品番"};
    // 9, 10.5 and 12 points at 96 DPI; 6, 7 and 8 points at 300 DPI.
    const std::pair<int, int> sizes[] = {{96, 12},  {96, 14},  {96, 16},
                                         {300, 25}, {300, 29}, {300, 33}};
    struct Case {
        std::string name;
        Drawn ours;
        bool fixedPitch;
    };
    std::vector<Case> cases;
    std::vector<std::string> lines;
    for (const char* face : faces)
        for (const auto& [dpi, px] : sizes)
            for (const char* text : texts) {
                // A fresh surface for each case keeps earlier ink out of the comparison.
                COwnedImageDC dc(760, 90, dpi);
                Drawn d = DrawText(dc, Face(face, -px), text);
                d.ink = InkOf(dc.Image());
                std::string pens;
                for (int a : d.advances)
                    pens += (pens.empty() ? "" : ",") + std::to_string(a);
                // Five fields separated by tabs, with our own advances, joined by commas, before
                // the text.
                lines.push_back(d.file + "\t" + std::to_string(d.index) + "\t" +
                                std::to_string(px) + "\t" + pens + "\t" + text);
                // This moves d away, so the script's line has to be built first. The full-width
                // "Ｐ" in the name marks the proportional face.
                cases.push_back(
                    {std::string(face) + " " + std::to_string(px) + "px \"" + text + "\"",
                     std::move(d), std::strstr(face, "Ｐ") == nullptr});
            }
    const std::vector<Reference> refs = RunReference(lines);
    // Results are paired by index below, so a count that differs must stop the test.
    ASSERT_EQ(refs.size(), cases.size()) << "the FreeType reference did not run";
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Reference& ref = refs[i];
        SCOPED_TRACE(c.name);
        // Without reference ink the checks below would pass on nothing: a minimum of zero pixels
        // and no runs to miss.
        ASSERT_FALSE(ref.ink.empty());
        // The fixed-pitch faces' advances are FreeType's hinted ones; the
        // proportional faces keep their own (rounded from the outline's),
        // so that line breaks stay where documents had them.
        if (c.fixedPitch) {
            EXPECT_EQ(c.ours.advances, ref.advances);
        }
        // Only a lower limit: 200 reference pixels ask for at least 180 of ours.
        EXPECT_GE(double(c.ours.ink.size()), 0.9 * double(ref.ink.size()));
        int missing = 0;
        for (const ColumnRun& r : ColumnRuns(ref.ink))
            if (!InkedNear(c.ours.ink, r)) ++missing;
        EXPECT_EQ(missing, 0);
    }
}

TEST(HintedText, PrintersLargeTextsAndPathsKeepTheOutlineFill) {
    // The outline fill of the same text, as the glyph runs were before hinting.
    auto outlineInk = [](int dpi, const LOGFONT& lf, const char* text) {
        COwnedImageDC dc(400, 120, dpi);
        CFont font;
        EXPECT_TRUE(font.CreateFontIndirect(&lf));
        CFont* old = dc.SelectObject(&font);
        // Needs the font still selected, since the instance is taken from the device context.
        const auto instance = RealizeDCFont(dc);
        const TextRun run = LayoutText(*instance, text);
        dc.FillDevicePath(TextPathAt(*instance, run, QPointF(kPenX, kBaseline), TA_BASELINE),
                          RGB(0, 0, 0));
        dc.SelectObject(old);
        return InkOf(dc.Image());
    };
    const char* text = "iiiiimmmmm東京";
    {
        // A printer at 300 DPI: the outlines, although the size is small.
        const LOGFONT lf = Face("ＭＳ 明朝", -25);
        CRecordingDC printer(400, 120, 300, true);
        ASSERT_TRUE(printer.IsPrinting());
        DrawText(printer, lf, text);
        EXPECT_EQ(InkOf(printer.Image()), outlineInk(300, lf, text));
        // The same on a screen is hinted, so it differs.
        COwnedImageDC screen(400, 120, 300);
        DrawText(screen, lf, text);
        // Shows that the equality above means something: at this size hinted and outline ink can
        // be told apart.
        EXPECT_NE(InkOf(screen.Image()), outlineInk(300, lf, text));
    }
    {
        // Above the hinted sizes a screen takes the outlines too.
        const LOGFONT lf = Face("ＭＳ 明朝", -(kHintedMaxPixelsPerEm + 2));
        COwnedImageDC screen(400, 120, 96);
        DrawText(screen, lf, "imI");
        EXPECT_EQ(InkOf(screen.Image()), outlineInk(96, lf, "imI"));
    }
}

TEST(HintedText, SmoothedQualitiesBlendGreyLevels) {
    const char* text = "iiimmm東京";
    COwnedImageDC mono(300, 90, 96), grey(300, 90, 96);
    DrawText(mono, Face("ＭＳ 明朝", -12), text);
    DrawText(grey, Face("ＭＳ 明朝", -12, ANTIALIASED_QUALITY), text);
    int partial = 0, monoPartial = 0, greyInk = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 300; ++x) {
            const int g = qGray(grey.Image().pixel(x, y));
            partial += g > 0 && g < 255;
            // Sums darkness, so a black pixel adds 255 and a grey of 128 adds 127. Even an
            // all-black image gives 6,885,000, which fits an int.
            greyInk += 255 - g;
            const int m = qGray(mono.Image().pixel(x, y));
            monoPartial += m > 0 && m < 255;
        }
    EXPECT_EQ(monoPartial, 0);
    EXPECT_GT(partial, 20);
    // About as much ink in all, spread over the edges.
    const double monoInk = 255.0 * double(InkOf(mono.Image()).size());
    EXPECT_GT(greyInk, 0.6 * monoInk);
    EXPECT_LT(greyInk, 1.6 * monoInk);

    // A red text blends red into the white, never another hue.
    COwnedImageDC red(300, 90, 96);
    red.SetTextColor(RGB(255, 0, 0));
    DrawText(red, Face("ＭＳ 明朝", -12, ANTIALIASED_QUALITY), text);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 300; ++x) {
            const QRgb p = red.Image().pixel(x, y);
            // Mixing red with white leaves the red channel at 255 and lowers green and blue
            // equally, whatever the coverage.
            ASSERT_EQ(qRed(p), 255) << x << "," << y;
            ASSERT_EQ(qGreen(p), qBlue(p)) << x << "," << y;
        }
}
