// Tables and encoders of NW-7, Code 39, ITF, Code 128 and Code 93.
#include "EncodeHelpers.h"
#include "barcodelib/BarcodeEncoders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using bartest::EncodeText;
using bartest::SumOfWidths;

namespace {

// Checks the pattern tables first and then the width arrays built from them. The tables use two
// notations, strings of n and w for two-width symbologies and strings of digits for module widths,
// and the two counting helpers measure one each. Width arrays alternate bar and space from index 0
// and close with -255, so fixed indices can address single characters. Many cases call BarEncode
// directly, without the completion CheckBarcode does, to see how it answers texts that are not
// well formed.
int CountOf(const char* pattern, char c) {
    int n = 0;
    for (const char* p = pattern; *p; ++p)
        n += *p == c;
    return n;
}

// Adds up the digits of a pattern: "211214" gives 2 + 1 + 1 + 2 + 1 + 4 = 11 modules.
int ModulesOf(const char* pattern) {
    int n = 0;
    for (const char* p = pattern; *p; ++p)
        n += *p - '0';
    return n;
}

TEST(Tables, TwoWidthPatternsHaveTheirWideCounts) {
    std::set<std::string> seen;
    for (char c : std::string("0123456789-$")) {
        ASSERT_NE(barcodelib::NW7Pattern(c), nullptr) << c;
        EXPECT_EQ(CountOf(barcodelib::NW7Pattern(c), 'w'), 2) << c;
        seen.insert(barcodelib::NW7Pattern(c));
    }
    for (char c : std::string(":/.+ABCD")) {
        ASSERT_NE(barcodelib::NW7Pattern(c), nullptr) << c;
        EXPECT_EQ(CountOf(barcodelib::NW7Pattern(c), 'w'), 3) << c;
        seen.insert(barcodelib::NW7Pattern(c));
    }
    // Twelve characters with two wide elements and eight with three; a smaller set would mean that
    // two characters share a pattern and could not be told apart.
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(barcodelib::NW7Pattern('E'), nullptr);

    seen.clear();
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*")) {
        const char* p = barcodelib::Code39Pattern(c);
        ASSERT_NE(p, nullptr) << c;
        EXPECT_EQ(std::string(p).size(), 9u);
        EXPECT_EQ(CountOf(p, 'w'), 3) << c;
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 44u);

    seen.clear();
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(CountOf(barcodelib::ITFPattern(d), 'w'), 2) << d;
        seen.insert(barcodelib::ITFPattern(d));
    }
    // Two wide elements out of five can be arranged in exactly ten ways, so ten distinct digits
    // use up every one.
    EXPECT_EQ(seen.size(), 10u);
}

TEST(Tables, ModulePatternsHaveTheirWidths) {
    std::set<std::string> seen;
    for (int v = 0; v <= 105; ++v) {
        const char* p = barcodelib::Code128Pattern(v);
        // Six elements are required before the parity check, which reads the bars at positions 0,
        // 2 and 4.
        ASSERT_EQ(std::string(p).size(), 6u) << v;
        EXPECT_EQ(ModulesOf(p), 11) << v;
        // Bars of a Code 128 symbol always sum to an even count.
        EXPECT_EQ(((p[0] - '0') + (p[2] - '0') + (p[4] - '0')) % 2, 0) << v;
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 106u);
    EXPECT_STREQ(barcodelib::Code128Pattern(103), "211412");
    EXPECT_STREQ(barcodelib::Code128Pattern(104), "211214");
    EXPECT_STREQ(barcodelib::Code128Pattern(105), "211232");
    // The stop pattern has seven elements and 13 modules, which is why the loop above ends at 105.
    EXPECT_STREQ(barcodelib::Code128Pattern(106), "2331112");
    EXPECT_EQ(barcodelib::Code128Pattern(107), nullptr);

    seen.clear();
    for (int v = 0; v <= 47; ++v) {
        const char* p = barcodelib::Code93Pattern(v);
        ASSERT_EQ(std::string(p).size(), 6u) << v;
        EXPECT_EQ(ModulesOf(p), 9) << v;
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 48u);
    EXPECT_STREQ(barcodelib::Code93Pattern(47), "111141");
}

TEST(NW7, WidthsGapsAndStartStopPositions) {
    // BarEncode is given no array size, so the caller must leave room: A12B takes 4 * 7 elements,
    // three gaps and the end mark, 32 in all.
    std::vector<int32_t> widths(64, 0);
    // A=3 wide, 1 and 2 two wide: (4+9) + 2 * (5+6) + (4+9) + three gaps of 1.
    EXPECT_EQ(BarEncode(1, "A12B", 3, 1, widths.data(), nullptr), 13 + 11 + 11 + 13 + 3);
    EXPECT_EQ(widths[30], 3); // B ends with a wide bar
    EXPECT_EQ(widths[31], -255);
    // Seven elements make a character, so index 7 is the gap after the first one and 15 the gap
    // after the second.
    EXPECT_EQ(widths[7], 1);
    // The gap value is written between characters only.
    EXPECT_EQ(BarEncode(1, "A12B", 3, 5, widths.data(), nullptr), 48 + 3 * 5);
    EXPECT_EQ(widths[7], 5);
    EXPECT_EQ(widths[15], 5);
    // A start or stop letter inside the data has its own refusal code, -51, while a character
    // without a pattern gives -50.
    EXPECT_EQ(BarEncode(1, "A1B2B", 3, 1, widths.data(), nullptr), -51);
    EXPECT_EQ(BarEncode(1, "a1c", 3, 1, widths.data(), nullptr), 13 + 11 + 13 + 2);
    EXPECT_EQ(BarEncode(1, "A1EB", 3, 1, widths.data(), nullptr), -50);
}

TEST(Code39, WidthsAndStarPositions) {
    auto e = EncodeText(2, "a1", false, 2, 1);
    ASSERT_EQ(e.text, "*a1*");
    // With wide 2 a character is 3 * 2 + 6 = 12 modules. Four characters of nine elements and
    // three gaps fill indices 0 to 38, so the end mark lands at 39.
    EXPECT_EQ(e.result, 4 * (3 * 2 + 6) + 3);
    EXPECT_EQ(e.widths[39], -255);
    std::vector<int32_t> widths(64, 0);
    EXPECT_EQ(BarEncode(2, "*A*B*", 3, 1, widths.data(), nullptr), -61);
    EXPECT_EQ(BarEncode(2, "*A_*", 3, 1, widths.data(), nullptr), -60);
}

TEST(ITF, StartPairsAndStop) {
    auto e = EncodeText(3, "1234", false, 3, 1);
    // A digit has two wide and three narrow elements, 2 * 3 + 3 = 9 modules, so a pair takes 18;
    // the start adds 4 and the stop 3 + 1 + 1. In elements that is 4 + 2 * 10 + 3 = 27, plus the
    // end mark.
    EXPECT_EQ(e.result, 4 + 2 * 18 + 5);
    ASSERT_EQ(e.widths.size(), 28u);
    EXPECT_EQ(e.widths[27], -255);
    EXPECT_EQ(std::vector<int32_t>(e.widths.begin(), e.widths.begin() + 4),
              (std::vector<int32_t>{1, 1, 1, 1}));
    // 1 (wnnnw) in the bars, 2 (nwnnw) in the spaces.
    EXPECT_EQ(std::vector<int32_t>(e.widths.begin() + 4, e.widths.begin() + 14),
              (std::vector<int32_t>{3, 1, 1, 3, 1, 1, 1, 1, 3, 3}));
    EXPECT_EQ(std::vector<int32_t>(e.widths.begin() + 24, e.widths.begin() + 27),
              (std::vector<int32_t>{3, 1, 1}));
    std::vector<int32_t> widths(64, 0);
    EXPECT_LT(BarEncode(3, "12a4", 3, 1, widths.data(), nullptr), 0);
}

TEST(Code128, EmptySetBText) {
    auto e = EncodeText(4, "");
    // Only start, check and stop remain: 6 + 6 + 7 elements and 11 + 11 + 13 modules. The check is
    // 104 mod 103 = 1, the middle pattern below.
    EXPECT_EQ(e.count, 19);
    EXPECT_EQ(e.result, 35);
    std::string expected = std::string("211214") + "222122" + "2331112";
    std::string got;
    for (size_t i = 0; i < 19; ++i)
        got += std::to_string(e.widths[i]);
    EXPECT_EQ(got, expected);
}

TEST(Code128, HexFormNamesSymbolValues) {
    std::vector<int32_t> widths(40, 0);
    // Hex 67 is 103, a start code and therefore not allowed as data; hex 66, or 102, is the
    // highest value taken.
    EXPECT_EQ(BarEncode(5, "C67", 3, 1, widths.data(), nullptr), -90);
    EXPECT_EQ(BarEncode(5, "CZZ", 3, 1, widths.data(), nullptr), -90);
    EXPECT_EQ(BarEncode(5, "X00", 3, 1, widths.data(), nullptr), -90);
    ASSERT_EQ(BarEncode(5, "c66", 3, 1, widths.data(), nullptr), 11 * 3 + 13);
    std::string symbol;
    for (int i = 6; i < 12; ++i)
        symbol += std::to_string(widths[i]);
    EXPECT_STREQ(symbol.c_str(), barcodelib::Code128Pattern(102));
    // Check: (105 + 1 * 102) mod 103 = 1.
    symbol.clear();
    for (int i = 12; i < 18; ++i)
        symbol += std::to_string(widths[i]);
    EXPECT_STREQ(symbol.c_str(), barcodelib::Code128Pattern(1));
    // The hex form names the same symbols as set B and set C.
    auto b = EncodeText(4, "Hi!");
    // Set B values are the character code less 32: H is 40 or hex 28, i is 73 or hex 49, and the
    // exclamation mark is 1. In set C each digit pair is the value, so 12, 34 and 56 become 0c, 22
    // and 38.
    auto hex = EncodeText(5, "B284901");
    EXPECT_EQ(b.widths, hex.widths);
    auto c = EncodeText(7, "123456");
    auto hexC = EncodeText(5, "c0c2238");
    EXPECT_EQ(c.widths, hexC.widths);
}

TEST(Code128, SetCRefusesOddOrNonDigitTexts) {
    std::vector<int32_t> widths(64, 0);
    EXPECT_EQ(BarEncode(7, "123", 3, 1, widths.data(), nullptr), -90);
    EXPECT_EQ(BarEncode(7, "12a4", 3, 1, widths.data(), nullptr), -90);
    EXPECT_EQ(BarEncode(4, "a\tb", 3, 1, widths.data(), nullptr), -80);
}

TEST(Code93, ShiftCharactersAndRefusals) {
    auto e = EncodeText(6, "a");
    ASSERT_EQ(e.resolved, 6);
    std::string symbol;
    for (int i = 6; i < 12; ++i)
        symbol += std::to_string(e.widths[i]);
    EXPECT_STREQ(symbol.c_str(), barcodelib::Code93Pattern(43));
    // Start, the shift character, two check characters and stop are five symbols of 9 modules,
    // followed by one closing bar.
    EXPECT_EQ(e.result, 9 * 5 + 1);
    EXPECT_EQ(e.widths[e.count - 1], 1); // the termination bar
    EXPECT_EQ(e.widths[e.count], -255);
    std::vector<int32_t> widths(64, 0);
    // Lower-case letters stop at d here, as there are just four shift characters.
    EXPECT_EQ(BarEncode(6, "Ae", 3, 1, widths.data(), nullptr), -80);
    EXPECT_EQ(BarEncode(6, "A\x01", 3, 1, widths.data(), nullptr), -80);
}

TEST(Modules, SumOfWidthsIsTheResult) {
    const struct {
        int32_t type;
        const char* text;
    } cases[] = {{4, "Lumora 128"}, {5, "A00405F66"},           {6, "CODE-93 a/b"},
                 {7, "0123456789"}, {0, "4901234567894.12345"}, {0, "123456.12"}};
    for (auto c : cases) {
        auto e = EncodeText(c.type, c.text);
        ASSERT_GE(e.resolved, 0) << c.text;
        // The helper adds magnitudes, so a negative entry before the end mark still counts with
        // its full width.
        EXPECT_EQ(SumOfWidths(e.widths), e.result) << c.text;
    }
}

} // namespace
