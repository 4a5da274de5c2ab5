// The text drawer against outside references: widths and fitted sizes from
// the IPA fonts' own advance widths (fontTools), a line drawn by hb-view, the
// vertical forms hb-shape picks, and a turned drawing turned by Pillow. The
// reference numbers and pictures were made with tests/fixtures/objects/text/
// make_references.py.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <string>

#include "TextTestUtil.h"
#include "platform/gdi/ImageDC.h"

namespace {

const std::string kFixtures = std::string(LUMORA_FIXTURES_DIR) + "/objects/text/";

// Ink (any pixel darker than mid grey) of a picture.
struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;
    QRect box;
    explicit Mask(const QImage& img) : width(img.width()), height(img.height()) {
        ink.resize(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    ink[size_t(y) * width + x] = 1;
                    box |= QRect(x, y, 1, 1);
                }
    }
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y) * width + x];
    }
    int Count() const { return int(std::count(ink.begin(), ink.end(), 1)); }
};

// Ink pixels of a (moved by shift) with no ink of b within `reach` pixels.
int Strays(const Mask& a, const Mask& b, QPoint shift, int reach) {
    int strays = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.At(x, y)) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx)
                    near = b.At(x + shift.x() + dx, y + shift.y() + dy);
            if (!near) ++strays;
        }
    return strays;
}

// Both ways within two pixels, but for a few stray pixels at the edges of
// glyphs where one rasteriser rounds a pixel in and the other out.
void ExpectWithinTwoPixels(const Mask& ours, const Mask& theirs, QPoint shift, const char* what) {
    ASSERT_GT(ours.Count(), 100) << what;
    ASSERT_GT(theirs.Count(), 100) << what;
    EXPECT_LE(Strays(ours, theirs, shift, 2), ours.Count() / 200) << what;
    EXPECT_LE(Strays(theirs, ours, -shift, 2), theirs.Count() / 200) << what;
}

} // namespace

TEST(TextReference, LineWidthsFromTheFontsAdvances) {
    // Face, size (0.1 pt), character spacing (pt); width and height (0.1 mm)
    // as the sum of round(advance x em / units per em) and the spacings.
    struct Case {
        const char* face;
        WORD size;
        int16_t spacing;
        int width, height;
    } cases[] = {
        {"ＭＳ ゴシック", 120, -2, 431, 42},    {"ＭＳ ゴシック", 120, 0, 529, 42},
        {"ＭＳ ゴシック", 120, 3, 676, 42},     {"ＭＳ ゴシック", 240, -2, 960, 85},
        {"ＭＳ ゴシック", 240, 0, 1058, 85},    {"ＭＳ ゴシック", 240, 3, 1205, 85},
        {"ＭＳ ゴシック", 720, -2, 3077, 254},  {"ＭＳ ゴシック", 720, 0, 3175, 254},
        {"ＭＳ ゴシック", 720, 3, 3322, 254},   {"ＭＳ Ｐゴシック", 120, -2, 335, 42},
        {"ＭＳ Ｐゴシック", 120, 0, 433, 42},   {"ＭＳ Ｐゴシック", 120, 3, 580, 42},
        {"ＭＳ Ｐゴシック", 240, -2, 767, 85},  {"ＭＳ Ｐゴシック", 240, 0, 865, 85},
        {"ＭＳ Ｐゴシック", 240, 3, 1012, 85},  {"ＭＳ Ｐゴシック", 720, -2, 2500, 254},
        {"ＭＳ Ｐゴシック", 720, 0, 2598, 254}, {"ＭＳ Ｐゴシック", 720, 3, 2745, 254},
    };
    for (const Case& c : cases) {
        auto text = MakeText("ラベルLabel（１２３）印刷", {0, 0, 100, 100});
        text->SetFace(c.face);
        text->Data().fontSize = c.size;
        text->Data().charSpacing = c.spacing;
        CDMDTextObjDrawer2 drawer(nullptr, text.get());
        const POINT size = drawer.MeasureText();
        EXPECT_EQ(size.x, c.width) << c.face << " " << c.size << " " << c.spacing;
        EXPECT_EQ(size.y, c.height) << c.face << " " << c.size << " " << c.spacing;
    }
}

TEST(TextReference, FittedSizeIsTheLargestThatFits) {
    // The largest size of 10..3000 whose measured text is smaller than the
    // frame, found by trying every size against the fonts' advances.
    struct Case {
        const char* face;
        const char* text;
        int width, height;
        int size;
    } cases[] = {
        {"ＭＳ Ｐゴシック", "Label", 600, 200, 565},
        {"ＭＳ Ｐゴシック", "ラベル印刷\r\nLumora", 900, 400, 531},
        {"ＭＳ ゴシック", "ABC\r\nDEFGH\r\nIJ", 500, 900, 566},
        {"ＭＳ Ｐゴシック", "ill", 100, 1000, 348},
        {"ＭＳ ゴシック", "漢字", 3000, 600, 1699},
        {"ＭＳ Ｐゴシック", "WWW\r\niii\r\n（１２３）", 777, 333, 314},
    };
    COwnedImageDC dc(16, 16);
    for (const Case& c : cases) {
        auto text = MakeText(c.text, {0, 0, c.width, c.height});
        text->SetFace(c.face);
        EXPECT_EQ(text->FitFontSize(&dc, {0, 0, c.width, c.height}), c.size) << c.text;
    }
}

TEST(TextReference, LineMatchesHbView) {
    // hb-view --margin=0 -O png --font-size=84.6 ipagp.ttf: the layout em of
    // a 24-pt text at one pixel per 0.1 mm.
    QImage reference(QString::fromStdString(kFixtures + "hbview_label.png"));
    ASSERT_FALSE(reference.isNull());
    COwnedImageDC dc(1000, 200);
    auto text = MakeText("ラベルLabel（１２３）", {0, 0, 1000, 200});
    text->SetFace("ＭＳ Ｐゴシック");
    text->Draw(&dc, nullptr, nullptr);
    const Mask ours(dc.Image()), theirs(reference);
    // Aligned at the first ink.
    ExpectWithinTwoPixels(ours, theirs, theirs.box.topLeft() - ours.box.topLeft(), "hb-view");
    EXPECT_NEAR(ours.box.width(), theirs.box.width(), 3);
}

TEST(TextReference, VerticalFormsAreTheOnesHbShapePicks) {
    // hb-shape --direction=ttb on ipag.ttf gives other glyphs for exactly
    // （）「」ー、。 in this sample; the rest keep their horizontal glyphs.
    const char* const changed[] = {"（", "）", "「", "」", "ー", "、", "。"};
    const char* const kept[] = {"漢", "字", "ラ", "ベ", "ル", "１", "２", "３", "あ", "ア"};
    // The character's cell, cut from a drawing across or down the page.
    auto cell = [](const char* ch, BYTE vertical) {
        COwnedImageDC dc(200, 200);
        auto text = MakeText(ch, {0, 0, 200, 200});
        text->Data().vertical = vertical;
        text->Draw(&dc, nullptr, nullptr);
        // The cell: 85 x 85 at the top-left, or at the top-right when down.
        return dc.Image().copy(vertical ? QRect(200 - 85, 0, 85, 85) : QRect(0, 0, 85, 85));
    };
    // The share of ink in one cell but not the other, at the best of the
    // placements a pixel apart (the turned outline may round a stem the
    // other way).
    auto difference = [&](const char* ch) {
        const Mask across(cell(ch, 0)), down(cell(ch, 1));
        double best = 1.0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int differ = 0, either = 0;
                for (int y = 0; y < across.height; ++y)
                    for (int x = 0; x < across.width; ++x) {
                        const bool a = across.At(x, y), d = down.At(x + dx, y + dy);
                        differ += a != d;
                        either += a || d;
                    }
                if (either) best = std::min(best, double(differ) / either);
            }
        return best;
    };
    for (const char* ch : changed)
        EXPECT_GT(difference(ch), 0.10) << ch;
    for (const char* ch : kept)
        EXPECT_LE(difference(ch), 0.10) << ch;
}

TEST(TextReference, TurnedTextMatchesTheTurnedPicture) {
    // A three-line underlined text drawn upright, turned by Pillow's
    // Image.rotate (nearest neighbour, about the frame centre (300, 250)).
    auto draw = [](int angle) {
        COwnedImageDC dc(600, 500);
        auto text =
            MakeText("ラベルLabel\r\n二行目の文字\r\n（１２３）", {100, 100, 500, 400}, angle);
        text->Data().style = 0x04;
        text->Draw(&dc, nullptr, nullptr);
        return QImage(dc.Image());
    };
    for (const int angle : {0, 30, 90, 200}) {
        const QImage reference(
            QString::fromStdString(kFixtures + "turned_" + std::to_string(angle) + ".png"));
        ASSERT_FALSE(reference.isNull()) << angle;
        const Mask ours(draw(angle)), theirs(reference);
        ExpectWithinTwoPixels(ours, theirs, QPoint(0, 0), std::to_string(angle).c_str());
    }
}
