// The auto-sized text's fit: the search against the size stepping it
// stands for, the fitting cache, and the one rule every caller asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "objects/text/ObjText.h"
#include "objects/text/TextFitCache.h"
#include "platform/gdi/ImageDC.h"

namespace {

// The object's rect and the rotor's rect are set by separate calls, so both get the same frame
// before the text is measured.
void Place(CObjBase& obj, RECT r) {
    obj.SetRect(r);
    obj.GetRotor().SetRect(r, TRUE);
}

// The size stepping by 100, 50, 10 and 1 from the text's own size, one
// measure a step: the reference the fitted size must equal.
int SteppedFitSize(CObjText& text, CDC* dc, const RECT& rect) {
    // The trial sizes are written into the text's own data, because FitsFrame measures with the
    // size it finds there. The size is put aside here and written back before the return, so the
    // caller's text comes out unchanged.
    const WORD kept = text.Data().fontSize;
    // A start outside 10..3000 is moved to the nearest end, so 60000 starts at 3000.
    int size = std::clamp<int>(kept, 10, 3000);
    auto fitsAt = [&](int s) {
        text.Data().fontSize = static_cast<WORD>(s);
        return text.FitsFrame(dc, rect) != FALSE;
    };
    // Each step width picks its direction anew from the size reached so far, and the next finer
    // one corrects what the coarser one left. If 87 is the largest size that fits and the start is
    // 240, step 100 goes down over 140 to 40, step 50 tries 90 and returns to 40, step 10 climbs
    // to 80 and step 1 ends at 87.
    for (const int step : {100, 50, 10, 1}) {
        const int direction = fitsAt(size) ? 1 : -1;
        for (;;) {
            const int candidate = size + step * direction;
            // A step that would leave the range is not taken and the size stays, so the finer
            // steps go on from there. When nothing fits, 240 goes to 140 and 40, then by tens to
            // 10, and 10 is the result although it does not fit either.
            if (candidate < 10 || candidate > 3000) break;
            const int previous = size;
            size = candidate;
            const bool fits = fitsAt(size);
            // Upwards the first size that fails is undone, so the walk rests on a size that fits.
            if (direction > 0 && !fits) {
                size = previous;
                break;
            }
            // Downwards the first size that fits is kept, and the next finer step climbs from it.
            if (direction < 0 && fits) break;
        }
    }
    text.Data().fontSize = kept;
    return size;
}

} // namespace

// Each row is fitted four times, from its own start size and from three others, and must match the
// stepped reference each time. The rows vary what the measuring depends on: face, style bits,
// vertical writing, spacing, angle, line breaks, and frames that are huge, tiny, of negative width
// or given an empty text.
TEST(TextFit, FittedSizeEqualsTheSteppedSize) {
    struct Case {
        const char* text;
        const char* face;
        RECT frame;
        WORD start;
        BYTE style;
        BYTE vertical;
        int16_t charSpacing, lineSpacing;
        int angle;
    } cases[] = {
        {"Tanaka Taro 123", "ＭＳ ゴシック", {0, 0, 600, 120}, 240, 0, 0, 0, 0, 0},
        {"Tanaka Taro 123 ABCDEFG", "ＭＳ ゴシック", {0, 0, 600, 120}, 240, 0, 0, 0, 0, 0},
        {"ABCDEFG Tanaka Taro 123", "ＭＳ Ｐゴシック", {0, 0, 600, 120}, 10, 0, 0, 0, 0, 0},
        {"山田太郎", "ＭＳ 明朝", {0, 0, 420, 80}, 3000, 0, 0, 0, 0, 0},
        {"東京都千代田区\r\n一丁目2番3号\r\n山田太郎 様",
         "ＭＳ Ｐ明朝",
         {0, 0, 500, 300},
         240,
         0,
         0,
         0,
         0,
         0},
        {"Bold italic", "ＭＳ ゴシック", {0, 0, 300, 60}, 240, 0x03, 0, 0, 0, 0},
        {"Underlined, shadowed", "ＭＳ ゴシック", {0, 0, 700, 200}, 120, 0x0C, 0, 0, 0, 0},
        {"Edged", "ＭＳ ゴシック", {0, 0, 250, 900}, 600, 0x10, 0, 0, 0, 0},
        {"縦書きの文字", "ＭＳ 明朝", {0, 0, 120, 800}, 240, 0, 1, 0, 0, 0},
        {"Wide spacing", "ＭＳ ゴシック", {0, 0, 900, 150}, 240, 0, 0, 20, 0, 0},
        {"Tight\r\nlines", "ＭＳ ゴシック", {0, 0, 400, 300}, 240, 0, 0, -3, 10, 0},
        {"Turned", "ＭＳ ゴシック", {0, 0, 400, 200}, 240, 0, 0, 0, 0, 30},
        {"A", "ＭＳ ゴシック", {0, 0, 100000, 100000}, 240, 0, 0, 0, 0, 0},
        {"Never fits", "ＭＳ ゴシック", {0, 0, 5, 5}, 240, 0, 0, 0, 0, 0},
        {"Upside down", "ＭＳ ゴシック", {0, 0, -50, 100}, 240, 0, 0, 0, 0, 0},
        {"", "ＭＳ ゴシック", {0, 0, 300, 100}, 240, 0, 0, 0, 0, 0},
        {"Out of range start", "ＭＳ ゴシック", {0, 0, 800, 100}, 60000, 0, 0, 0, 0, 0},
    };
    // The device serves for measuring here and nothing is drawn on it, so it can be far smaller
    // than the frames.
    COwnedImageDC dc(16, 16);
    for (const Case& c : cases) {
        CObjText text;
        Place(text, c.frame);
        text.SetText(c.text);
        text.SetFace(c.face);
        text.Data().fontSize = c.start;
        text.Data().style = c.style;
        text.Data().vertical = c.vertical;
        text.Data().charSpacing = c.charSpacing;
        text.Data().lineSpacing = c.lineSpacing;
        text.SetAngle(c.angle);
        const int stepped = SteppedFitSize(text, &dc, c.frame);
        // The shared cache outlives a test, so it is emptied to make sure the search itself gives
        // the answer and not an entry stored earlier.
        CTextFitCache::Shared().Clear();
        EXPECT_EQ(text.FitFontSize(&dc, c.frame), stepped) << c.text;
        // From any other start the answer is the same (it is kept by the
        // inputs without the start size).
        for (const WORD start : {WORD(10), WORD(1234), WORD(3000)}) {
            // Without this the result of the previous start would be found in the cache, and the
            // search from this start would never run.
            CTextFitCache::Shared().Clear();
            text.Data().fontSize = start;
            EXPECT_EQ(text.FitFontSize(&dc, c.frame), stepped) << c.text << " from " << start;
        }
        // 3000 is the last start written in the loop above, so finding it here shows that the
        // search put its trial sizes back.
        EXPECT_EQ(text.GetTextData().fontSize, 3000) << "the object's size is left alone";
    }
}

// The miss counter stands for the number of measured fits. The entry made by the first fit must
// stay in the cache to the end, because the last block expects a hit on it, so from here on the
// counters are reset but the cache is not cleared.
TEST(TextFit, EachDistinctFitIsMeasuredOnce) {
    // The two devices differ in their last argument alone, so the printer's miss further down
    // shows that the device counts as an input of the fit.
    COwnedImageDC screen(16, 16, 96), printer(16, 16, 600);
    CObjText text;
    Place(text, {0, 0, 600, 120});
    text.SetText("Tanaka Taro");
    CTextFitCache& cache = CTextFitCache::Shared();
    cache.Clear();
    cache.ResetCounts();
    const int fitted = text.FitFontSize(&screen, text.GetRect());
    EXPECT_EQ(cache.GetMisses(), 1u);
    EXPECT_EQ(text.FitFontSize(&screen, text.GetRect()), fitted);
    EXPECT_EQ(cache.GetMisses(), 1u);
    EXPECT_EQ(cache.GetHits(), 1u);

    // Each input the fit depends on is a new fit.
    struct Change {
        const char* what;
        // The lambdas capture nothing, which lets them convert to this plain function pointer.
        void (*apply)(CObjText&);
    } changes[] = {
        {"text", [](CObjText& t) { t.SetText("Tanaka Taro 1"); }},
        {"face", [](CObjText& t) { t.SetFace("ＭＳ 明朝"); }},
        {"bold", [](CObjText& t) { t.Data().style |= 0x01; }},
        {"underline", [](CObjText& t) { t.Data().style |= 0x04; }},
        {"vertical", [](CObjText& t) { t.Data().vertical = 1; }},
        {"character spacing", [](CObjText& t) { t.Data().charSpacing = 2; }},
        {"line spacing", [](CObjText& t) { t.Data().lineSpacing = 2; }},
        {"angle", [](CObjText& t) { t.SetAngle(10); }},
    };
    for (const Change& c : changes) {
        // Each change is made on a fresh copy of the base text, so the changes do not pile up and
        // a miss can be put down to the one input named in the row.
        CObjText changed(text);
        c.apply(changed);
        cache.ResetCounts();
        changed.FitFontSize(&screen, changed.GetRect());
        EXPECT_EQ(cache.GetMisses(), 1u) << c.what;
    }
    // A wider frame, a higher frame and the other device give the three misses. The moved frame is
    // again 600 by 120 (650 - 50 and 190 - 70), so it gives the one hit.
    cache.ResetCounts();
    text.FitFontSize(&screen, RECT{0, 0, 601, 120});
    text.FitFontSize(&screen, RECT{0, 0, 600, 121});
    // The frame's place is not an input: a moved text is not measured.
    text.FitFontSize(&screen, RECT{50, 70, 650, 190});
    text.FitFontSize(&printer, text.GetRect());
    EXPECT_EQ(cache.GetMisses(), 3u);
    EXPECT_EQ(cache.GetHits(), 1u);
}

// Three passes over 50 rows make 150 draws. The first pass measures each row's text once, and the
// other two find those 50 fits again, which makes 100 hits.
TEST(TextFit, MergedTextsAreFittedOncePerCellAndRow) {
    CTextTable table;
    for (int row = 0; row < 50; ++row)
        table.SetCell(0, row, "Customer " + std::to_string(row) + " 山田太郎");
    // The cell is shown when the link mode is on both in the table and in the context, so both are
    // set.
    table.SetLinkMode(1);
    CObjText text;
    Place(text, {0, 0, 420, 80});
    text.GetLink().SetColumn(0);
    SDrawContext context;
    context.Init(96, 96);
    context.linkMode = 1;
    context.linkTable = &table;
    text.SetDrawContext(&context);
    COwnedImageDC dc(200, 100);
    CTextFitCache& cache = CTextFitCache::Shared();
    cache.Clear();
    cache.ResetCounts();
    for (int pass = 0; pass < 3; ++pass)
        for (int row = 0; row < 50; ++row) {
            context.mergeRow = row;
            text.Draw(&dc, nullptr, nullptr);
            // Draw has stored the fitted size in the text, and the reference runs while the
            // context still points at the same row, so both measure the same cell text. The
            // reference must not touch the cache counters, or the totals below would no longer
            // count the draws alone.
            EXPECT_EQ(text.GetTextData().fontSize, SteppedFitSize(text, &dc, text.GetRect()))
                << row;
        }
    EXPECT_EQ(cache.GetMisses(), 50u);
    EXPECT_EQ(cache.GetHits(), 100u);
    // The context is declared after the text and so is destroyed before it; the text must not keep
    // the pointer.
    text.SetDrawContext(nullptr);
}

TEST(TextFit, CacheKeepsTheMostRecentlyUsedWithinItsBound) {
    CTextFitCache cache(3);
    // Width and height are the same for each key, so the text alone tells the entries apart.
    auto key = [](const char* text) {
        STextFitKey k;
        k.text = text;
        k.width = 100;
        k.height = 50;
        return k;
    };
    cache.Store(key("a"), 1);
    cache.Store(key("b"), 2);
    cache.Store(key("c"), 3);
    // A lookup also renews an entry. Without this one "a" would be the oldest, and it would go
    // instead of "b" when "d" is stored.
    EXPECT_EQ(cache.Find(key("a")), 1); // now the most recent
    cache.Store(key("d"), 4);           // "b" makes room
    EXPECT_EQ(cache.GetCount(), 3u);
    EXPECT_FALSE(cache.Find(key("b")));
    EXPECT_EQ(cache.Find(key("a")), 1);
    EXPECT_EQ(cache.Find(key("c")), 3);
    EXPECT_EQ(cache.Find(key("d")), 4);
    // Storing a key that is already there replaces its value and takes no further place, so the
    // count stays at 3.
    cache.Store(key("c"), 30);
    EXPECT_EQ(cache.Find(key("c")), 30);
    EXPECT_EQ(cache.GetCount(), 3u);
}

TEST(TextFit, OnlyAnAutoSizedPlainTextFollowsItsFrame) {
    COwnedImageDC dc(16, 16);
    CObjText plain;
    Place(plain, {0, 0, 600, 120});
    plain.SetText("Tanaka Taro 123");
    const int fitted = plain.FitFontSize(&dc, plain.GetRect());
    // The checks below tell a fitted size from the text's own 240, which they could not do if the
    // two were equal.
    ASSERT_NE(fitted, 240);

    EXPECT_EQ(plain.GetAutoSize(&dc, plain.GetRect()), fitted);
    EXPECT_EQ(plain.GetAutoSize(nullptr, plain.GetRect()), 240) << "no device";
    EXPECT_EQ(plain.GetAutoSize(&dc, RECT{0, 0, 0, 0}), 240) << "a frame without area";
    // The return value says whether the size changed: the first call moves it from 240 to the
    // fitted size, and the second finds it already there.
    EXPECT_TRUE(plain.RefitAutoSize(&dc));
    EXPECT_EQ(plain.GetTextData().fontSize, fitted);
    EXPECT_FALSE(plain.RefitAutoSize(&dc));

    CObjText fixed;
    Place(fixed, {0, 0, 600, 120});
    fixed.SetText("Tanaka Taro 123");
    fixed.Data().autoFit = 0;
    EXPECT_FALSE(fixed.RefitAutoSize(&dc));
    EXPECT_EQ(fixed.GetTextData().fontSize, 240);

    // The flag is on here as well, so it is the kind of the text that keeps its size from being
    // refitted. The size is compared with the one read before the call, so the test does not
    // depend on the circle text's default.
    CObjTextCir circle;
    circle.Data().autoFit = 1;
    Place(circle, {0, 0, 600, 120});
    circle.SetText("Tanaka Taro 123");
    const WORD before = circle.GetTextData().fontSize;
    EXPECT_FALSE(circle.RefitAutoSize(&dc));
    EXPECT_EQ(circle.GetTextData().fontSize, before);
}
