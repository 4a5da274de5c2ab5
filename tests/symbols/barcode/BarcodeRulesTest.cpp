// Every answer of the nine symbology rules, and their input filters.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "symbols/BarcodeRules.h"

namespace {

using Answers = std::array<int64_t, kSymbologyCount>;

// Puts one question to each symbology. Numbers, BOOLs and packed ranges all widen to int64_t, so a
// single table can hold every kind of answer.
struct Row {
    const char* operation;
    std::function<int64_t(const CBarcodeUtility&)> ask;
    Answers expected; // by symbology index 0-8
};

// Packs a range into one number so that it fits the answer table: {260, 660} becomes 26000660 and
// {-1, -1} becomes -100001. Two ranges stay distinguishable as long as their upper ends lie
// between -1 and 99998, which holds for the ranges in the table below.
int64_t Pair(IntRange r) {
    return r.min * 100000 + r.max;
}

} // namespace

// The columns follow the symbology index, so the position of a value in a row decides which rules
// it is compared with. A row with too few values still compiles, because std::array fills the rest
// with 0; when a symbology is added, each row needs its new value.
TEST(BarcodeRules, AnswerEveryOperationForEverySymbology) {
    // Index: JAN std, JAN short, logistics std, ext, add-on, ITF, NW-7, Code 39, Code 128.
    const Row rows[] = {
        {"GetNominalModuleWidth",
         [](auto& r) { return r.GetNominalModuleWidth(); },
         {330, 330, 1016, 1016, 1016, 1016, 0, 0, 0}},
        {"GetNominalBarHeight",
         [](auto& r) { return r.GetNominalBarHeight(); },
         {2286, 1823, 0, 0, 0, 0, 0, 0, 0}},
        {"GetNominalBearerWidth",
         [](auto& r) { return Pair(r.GetNominalBearerWidth()); },
         {0, 0, Pair({480, 480}), Pair({480, 480}), Pair({480, 480}), Pair({480, 480}), 0, 0, 0}},
        {"GetNominalGuardBarHeight",
         [](auto& r) { return r.GetNominalGuardBarHeight(); },
         {24510, 19860, 0, 0, 0, 0, 0, 0, 0}},
        {"GetModuleWidthRange",
         [](auto& r) { return Pair(r.GetModuleWidthRange()); },
         {Pair({260, 660}), Pair({260, 660}), Pair({250, 1200}), Pair({250, 1200}),
          Pair({250, 1200}), Pair({250, 1200}), Pair({125, 1000}), Pair({125, 1000}),
          Pair({125, 1000})}},
        {"GetBarHeightRange",
         [](auto& r) { return Pair(r.GetBarHeightRange()); },
         {Pair({800, 4572}), Pair({800, 4572}), Pair({500, 7000}), Pair({500, 7000}),
          Pair({500, 7000}), Pair({500, 7000}), Pair({500, 7000}), Pair({500, 7000}),
          Pair({500, 7000})}},
        {"GetFontSizeRange",
         [](auto& r) { return Pair(r.GetFontSizeRange()); },
         {Pair({1, 50}), Pair({1, 50}), Pair({1, 50}), Pair({1, 50}), Pair({1, 50}), Pair({1, 50}),
          Pair({1, 50}), Pair({1, 50}), Pair({1, 50})}},
        {"GetDefaultModuleWidth",
         [](auto& r) { return r.GetDefaultModuleWidth(); },
         {330, 330, 1000, 1000, 1000, 1000, 300, 300, 300}},
        {"GetDefaultBarHeight",
         [](auto& r) { return r.GetDefaultBarHeight(); },
         {2286, 2286, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
        {"GetDefaultShowText",
         [](auto& r) { return r.GetDefaultShowText(); },
         {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"GetDefaultQuietZone",
         [](auto& r) { return r.GetDefaultQuietZone(); },
         {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"GetDefaultFontSize",
         [](auto& r) { return r.GetDefaultFontSize(); },
         {12, 12, 12, 12, 12, 12, 12, 12, 12}},
        {"GetDefaultRatio",
         [](auto& r) { return r.GetDefaultRatio(); },
         {25, 25, 25, 25, 25, 25, 25, 25, 25}},
        {"HasStartStop", [](auto& r) { return r.HasStartStop(); }, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"IsQuietZoneOptional",
         [](auto& r) { return r.IsQuietZoneOptional(); },
         {1, 1, 0, 0, 0, 0, 1, 1, 1}},
        {"IsRatioAdjustable",
         [](auto& r) { return r.IsRatioAdjustable(); },
         {0, 0, 0, 0, 0, 0, 1, 1, 0}},
        {"GetStartStopRange",
         [](auto& r) { return Pair(r.GetStartStopRange()); },
         {Pair({-1, -1}), Pair({-1, -1}), Pair({-1, -1}), Pair({-1, -1}), Pair({-1, -1}),
          Pair({-1, -1}), Pair({'A', 'D'}), Pair({-1, -1}), Pair({-1, -1})}},
        {"HasBearerBar", [](auto& r) { return r.HasBearerBar(); }, {0, 0, 1, 1, 1, 1, 0, 0, 0}},
        {"GetLeftQuietZone",
         [](auto& r) { return r.GetLeftQuietZone(); },
         {10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"GetRightQuietZone",
         [](auto& r) { return r.GetRightQuietZone(); },
         {10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"IsWidthInModules",
         [](auto& r) { return r.IsWidthInModules(); },
         {1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"WithCheckCharacter",
         [](auto& r) { return r.WithCheckCharacter(); },
         {1, 1, 1, 1, 1, 0, 0, 0, 1}},
        {"UsesModuleWidths",
         [](auto& r) { return r.UsesModuleWidths(); },
         {1, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"GetLengthRange",
         [](auto& r) { return Pair(r.GetLengthRange()); },
         {Pair({12, 12}), Pair({7, 7}), Pair({13, 13}), Pair({15, 15}), Pair({5, 5}), Pair({1, 96}),
          Pair({1, 96}), Pair({1, 96}), Pair({1, 96})}},
    };
    // The row's name and the index go into the message, since the values alone, above all packed
    // ranges, would not tell which answer differs.
    for (const Row& row : rows)
        for (int index = 0; index < kSymbologyCount; ++index)
            EXPECT_EQ(row.ask(GetSymbologyRules(index)), row.expected[index])
                << row.operation << " of symbology " << index;
    // The font name is text and can't go into the integer table, so it is checked apart; it is the
    // same for all symbologies.
    for (int index = 0; index < kSymbologyCount; ++index)
        EXPECT_EQ(GetSymbologyRules(index).GetDefaultFontName(), "ＭＳ ゴシック");
}

// Covers the values just below and just above the table and 255, the largest index a BYTE can
// hold. Comparing addresses shows that the fallback is the JAN standard object itself and not an
// equal copy.
TEST(BarcodeRules, IndexOutsideTheTableIsJanStandard) {
    for (int index : {-1, 9, 200, 255})
        EXPECT_EQ(&GetSymbologyRules(index), &GetSymbologyRules(BARCODE_JAN_STD)) << index;
    // One shared object per symbology.
    EXPECT_EQ(&GetSymbologyRules(BARCODE_NW7), &GetSymbologyRules(BARCODE_NW7));
    // ITF and the standard logistics symbology agree in many answers but differ in length range
    // and check character, so they must not share an object.
    EXPECT_NE(&GetSymbologyRules(BARCODE_ITF), &GetSymbologyRules(BARCODE_DISTRIBUTION_STD));
}

// FilterChar returns the character to keep, which may differ from the one passed in, or 0 to drop
// it. Code 39 turns 'a' into 'A', while NW-7 drops 'a'. The start and stop characters are dropped
// as well, 'A' for NW-7 and '*' for Code 39, because they are added when the text is completed.
TEST(BarcodeRules, FilterCharacters) {
    const uint32_t kanji = 0x8ABF; // a double-byte code, lead x 256 + trail
    struct Case {
        int index;
        uint32_t in;
        uint32_t out;
    };
    // Two rows carry a valid letter in the low byte only: 'a' + 0x100 is 0x161 and 'A' + 0x8100 is
    // 0x8141. Both must give 0, so a filter has to look at the whole code before it narrows it to
    // a byte.
    const Case cases[] = {
        {BARCODE_JAN_STD, '7', '7'},
        {BARCODE_JAN_OMT, 'A', 0},
        {BARCODE_JAN_STD, '-', 0},
        {BARCODE_DISTRIBUTION_ADD, '0', '0'},
        {BARCODE_ITF, ' ', 0},
        {BARCODE_ITF, kanji, 0},
        {BARCODE_NW7, '$', '$'},
        {BARCODE_NW7, '+', '+'},
        {BARCODE_NW7, 'A', 0},
        {BARCODE_NW7, ':', 0},
        {BARCODE_NW7, 'a', 0},
        {BARCODE_CODE39, 'a', 'A'},
        {BARCODE_CODE39, 'z', 'Z'},
        {BARCODE_CODE39, ' ', ' '},
        {BARCODE_CODE39, '%', '%'},
        {BARCODE_CODE39, '*', 0},
        {BARCODE_CODE39, ':', 0},
        {BARCODE_CODE39, kanji, 0},
        {BARCODE_CODE39, 'a' + 0x100, 0},
        {BARCODE_CODE128, 32, 32},
        {BARCODE_CODE128, 127, 127},
        {BARCODE_CODE128, 31, 0},
        {BARCODE_CODE128, 128, 0},
        {BARCODE_CODE128, 0, 0},
        {BARCODE_CODE128, 'A' + 0x8100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSymbologyRules(c.index).FilterChar(c.in), c.out)
            << "symbology " << c.index << " char 0x" << std::hex << c.in;
}

// CheckLength is a separate rule from GetLengthRange. JAN standard accepts "1" here although its
// range is 12 to 12, and ITF accepts an empty text although its range starts at 1. ITF asks for an
// even count, and the logistics symbologies for either nothing or their full length.
TEST(BarcodeRules, CheckLengthByFamily) {
    struct Case {
        int index;
        const char* text;
        // Compared with EXPECT_EQ, so an implementation has to return exactly TRUE or FALSE and
        // not just some non-zero value.
        BOOL ok;
    };
    const Case cases[] = {
        {BARCODE_ITF, "", TRUE},
        {BARCODE_ITF, "123", FALSE},
        {BARCODE_ITF, "1234", TRUE},
        {BARCODE_DISTRIBUTION_STD, "", TRUE},
        {BARCODE_DISTRIBUTION_STD, "1234", FALSE},
        {BARCODE_DISTRIBUTION_ADD, "12345", TRUE},
        {BARCODE_DISTRIBUTION_EXP, "12", FALSE},
        {BARCODE_JAN_STD, "", FALSE},
        {BARCODE_JAN_STD, "1", TRUE},
        {BARCODE_NW7, "", FALSE},
        {BARCODE_CODE128, "x", TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSymbologyRules(c.index).CheckLength(c.text), c.ok)
            << "symbology " << c.index << " \"" << c.text << "\"";
}

TEST(BarcodeRules, BaseFilterKeepsSingleBytes) {
    // The common answers, as a symbology without its own filter would give them.
    struct Plain : CTwoWidthRules {
        // The qualified call bypasses virtual dispatch and runs the CBarcodeUtility body, whatever
        // CTwoWidthRules may define in between. The same goes for the length functions below.
        uint32_t FilterChar(uint32_t ch) const override { return CBarcodeUtility::FilterChar(ch); }
        BOOL CheckLength(std::string_view t) const override {
            return CBarcodeUtility::CheckLength(t);
        }
        IntRange GetLengthRange() const override { return CBarcodeUtility::GetLengthRange(); }
        BOOL IsRatioAdjustable() const override { return FALSE; }
    } plain;
    // 0xB1 is above ASCII but still a single byte, so it passes; 0x100 two lines down is the first
    // value that no longer fits into a byte and is dropped.
    EXPECT_EQ(plain.FilterChar(0xB1), 0xB1u);
    EXPECT_EQ(plain.FilterChar(0), 0u);
    EXPECT_EQ(plain.FilterChar(0x100), 0u);
    // The upper end is the largest 32-bit signed integer, so the base rules set no practical
    // limit. The parentheses around the expected value keep the macro from splitting it at the
    // comma inside the braces.
    EXPECT_EQ(plain.GetLengthRange(), (IntRange{0, 0x7FFFFFFF}));
    EXPECT_FALSE(plain.CheckLength(""));
}
