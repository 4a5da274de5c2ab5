// The EAN/UPC family: main symbols, add-ons, guard elements and the compound forms.
#include "EncodeHelpers.h"
#include "barcodelib/BarcodeEncoders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using bartest::EncodeText;
using bartest::ParityEntries;
using bartest::SumOfWidths;

namespace {

// Reads whitespace-separated integers and stops at the first thing that is not one, so a typing
// error in an expected list shows up as a list that is too short. An empty text gives an empty
// list.
std::vector<int32_t> Ints(const std::string& text) {
    std::vector<int32_t> values;
    std::istringstream in(text);
    int32_t v;
    while (in >> v)
        values.push_back(v);
    return values;
}

TEST(EanUpc, Ean13GuardsParitiesAndEndMark) {
    auto e = EncodeText(0, "4901234567894");
    ASSERT_EQ(e.resolved, 50);
    EXPECT_EQ(e.result, 95);
    ASSERT_EQ(e.widths.size(), 60u);
    for (int i : {0, 1, 2, 27, 28, 29, 30, 31, 56, 57, 58})
        EXPECT_EQ(e.widths[i], -1) << i;
    EXPECT_EQ(e.widths[59], -255);
    // Twelve digits of 7 modules and eleven guard modules make 84 + 11 = 95. That holds only if
    // the negative guards count by their size and the end mark is left out.
    EXPECT_EQ(SumOfWidths(e.widths), 95);
    // One entry for each drawn digit, 1 for set A and 0 otherwise. The leading 4 is not drawn; it
    // selects the row ABAABB for the left six, and the right six are all 0.
    EXPECT_EQ(ParityEntries(e.parities), Ints("1 0 1 1 0 0 0 0 0 0 0 0"));
    EXPECT_EQ(e.parities[12], -255);
    // Digit 9 in set A after the guard: 3 1 1 2.
    EXPECT_EQ(std::vector<int32_t>(e.widths.begin() + 3, e.widths.begin() + 7), Ints("3 1 1 2"));
    // Digit 0 in set B (parity row ABAABB): 1 1 2 3.
    EXPECT_EQ(std::vector<int32_t>(e.widths.begin() + 7, e.widths.begin() + 11), Ints("1 1 2 3"));
}

// A guard is stored as +1 only when wide and gap are both negative; a single negative value or two
// zeros still give -1.
TEST(EanUpc, GuardElementSignFollowsWideAndGap) {
    struct {
        int32_t wide, gap, guard;
    } cases[] = {{3, 1, -1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}, {0, 0, -1}};
    for (auto c : cases) {
        for (int32_t type : {50, 51, 52, 60}) {
            const char* text = type == 50   ? "4901234567894"
                               : type == 51 ? "96385074"
                               : type == 52 ? "123456"
                                            : "490123456783.12345670";
            std::vector<int32_t> widths(200, 0), parities(40, 0);
            // BarEncode is called without CheckBarcode, so the texts must already be complete,
            // check digits included. The longest symbol here, type 60, needs 104 of the 200 slots.
            ASSERT_GT(BarEncode(type, text, c.wide, c.gap, widths.data(), parities.data()), 0);
            EXPECT_EQ(widths[0], c.guard) << type << " wide " << c.wide << " gap " << c.gap;
            EXPECT_EQ(widths[2], c.guard);
        }
    }
}

TEST(EanUpc, Ean8AndUpcE) {
    auto ean8 = EncodeText(0, "9638507");
    ASSERT_EQ(ean8.resolved, 51);
    EXPECT_EQ(ean8.text, "96385074");
    // Eight digits of 7 modules plus guards of 3, 5 and 3 make 67.
    EXPECT_EQ(ean8.result, 67);
    EXPECT_EQ(ean8.widths[43], -255);
    EXPECT_EQ(ParityEntries(ean8.parities), Ints("1 1 1 1 0 0 0 0"));

    // 123456 expands to 01234500006, whose check digit 5 chooses the row BAABBA.
    auto upce = EncodeText(0, "123456");
    ASSERT_EQ(upce.resolved, 52);
    // Six digits of 7 modules, a start guard of 3 and an end guard of 6 make 51. The number system
    // digit and the check digit are not drawn; the check digit shows only in the parities.
    EXPECT_EQ(upce.result, 51);
    ASSERT_EQ(upce.widths.size(), 34u);
    EXPECT_EQ(upce.widths[33], -255);
    for (int i = 27; i < 33; ++i)
        EXPECT_EQ(upce.widths[i], -1);
    EXPECT_EQ(ParityEntries(upce.parities), Ints("0 1 1 0 0 1"));
    EXPECT_EQ(barcodelib::EanCheckDigit("01234500006", false), 5);
}

TEST(EanUpc, UpcEExpansionByLastDigit) {
    // The check digit of the expansion picks the parity row; each expansion
    // rule is seen through the parity entries it produces.
    struct {
        // The last digit of the short form decides where the zeros go, after a leading 0: "123450"
        // gives 0 12 000 00 345, "123453" gives 0 123 00000 45, "123454" gives 0 1234 00000 5 and
        // "123457" gives 0 12345 0000 7.
        const char* upce;
        const char* upcA;
    } cases[] = {{"123450", "01200000345"}, {"123451", "01210000345"}, {"123452", "01220000345"},
                 {"123453", "01230000045"}, {"123454", "01234000005"}, {"123457", "01234500007"}};
    // Indexed by the check digit of the expanded number, with A written as parity 1 and B as 0.
    const char* rows[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                            "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
    for (auto c : cases) {
        auto e = EncodeText(0, c.upce);
        ASSERT_EQ(e.resolved, 52);
        // For "01200000345" the weighted sum is 35, so the check digit is 5 and the row is BAABBA.
        // A wrong expansion is noticed only if it changes this digit.
        const char* row = rows[barcodelib::EanCheckDigit(c.upcA, false)];
        std::vector<int32_t> expected;
        for (int i = 0; i < 6; ++i)
            expected.push_back(row[i] == 'A' ? 1 : 0);
        EXPECT_EQ(ParityEntries(e.parities), expected) << c.upce;
    }
}

TEST(EanUpc, UpcEWithTwoDigitAddOn) {
    auto plain = EncodeText(0, "123456");
    auto e = EncodeText(0, "123456.12");
    ASSERT_EQ(e.resolved, 53);
    // The 51 modules of the main symbol, a space of 9, and 20 for the add-on: a guard of 4, two
    // digits of 7 and a separator of 2.
    EXPECT_EQ(e.result, 80);
    ASSERT_EQ(e.widths.size(), 48u);
    // Everything before the main symbol's end mark is unchanged; index 33, where the mark stood,
    // now holds the space before the add-on.
    EXPECT_EQ(std::vector<int32_t>(e.widths.begin(), e.widths.begin() + 33),
              std::vector<int32_t>(plain.widths.begin(), plain.widths.begin() + 33));
    // Space 9, guard 1 1 2, digit 1 as 2 2 2 1, separator 1 1, digit 2 as 2 1 2 2. Unlike the main
    // symbol's guards, those of the add-on are stored as positive widths.
    EXPECT_EQ(std::vector<int32_t>(e.widths.begin() + 33, e.widths.end()),
              Ints("9 1 1 2 2 2 2 1 1 1 2 1 2 2 -255"));
    std::vector<int32_t> parities = ParityEntries(plain.parities);
    // 12 is divisible by 4, which puts both add-on digits in set A.
    parities.push_back(1);
    parities.push_back(1);
    EXPECT_EQ(ParityEntries(e.parities), parities);
}

TEST(EanUpc, FiveDigitAddOnParityRow) {
    // (3 * (2 + 5 + 0) + 9 * (4 + 2)) mod 10 = 5: row AABBA.
    auto e = EncodeText(0, "123456.24520");
    ASSERT_EQ(e.resolved, 56);
    // The add-on's 47 modules are a guard of 4, five digits of 7 and four separators of 2.
    EXPECT_EQ(e.result, 51 + 9 + 47);
    std::vector<int32_t> p = ParityEntries(e.parities);
    ASSERT_EQ(p.size(), 11u);
    // The first six entries belong to the main symbol; the add-on's follow without an end mark
    // between them.
    EXPECT_EQ(std::vector<int32_t>(p.begin() + 6, p.end()), Ints("1 1 0 0 1"));
    EXPECT_EQ(e.widths[65], -255);

    auto ean13 = EncodeText(0, "4901234567894.12345");
    EXPECT_EQ(ean13.resolved, 58);
    EXPECT_EQ(ean13.result, 95 + 9 + 47);
    EXPECT_EQ(ean13.widths[91], -255);
    EXPECT_EQ(ParityEntries(ean13.parities).size(), 17u);
}

// Texts go straight to BarEncode, which has to find the faults itself. A wrong length or a missing
// separator gives -1; a text of the right shape with a non-digit in a digit's place gives -11.
TEST(EanUpc, AddOnFormsRefuseWrongShapes) {
    std::vector<int32_t> widths(120, 77), parities(40, 0);
    // Main part of six digits where type 54 needs eight.
    EXPECT_EQ(BarEncode(54, "123456.12", 3, 1, widths.data(), parities.data()), -1);
    // No '.', or an add-on of the wrong length.
    EXPECT_EQ(BarEncode(53, "12345612", 3, 1, widths.data(), parities.data()), -1);
    EXPECT_EQ(BarEncode(56, "123456.1234", 3, 1, widths.data(), parities.data()), -1);
    // A non-digit in the add-on.
    EXPECT_EQ(BarEncode(53, "123456.1.", 3, 1, widths.data(), parities.data()), -11);
    EXPECT_EQ(BarEncode(57, "12345670.12a45", 3, 1, widths.data(), parities.data()), -11);
    // Main symbols of the wrong length or with non-digits.
    EXPECT_EQ(BarEncode(50, "123", 3, 1, widths.data(), parities.data()), -1);
    EXPECT_EQ(BarEncode(50, "49012345678945", 3, 1, widths.data(), parities.data()), -1);
    // Eight characters are the right length for type 51, so it is the '.' in the last place that
    // is refused.
    EXPECT_EQ(BarEncode(51, "1234567.", 3, 1, widths.data(), parities.data()), -11);
    EXPECT_EQ(BarEncode(52, "", 3, 1, widths.data(), parities.data()), -1);
    // A compound text with a '.' where a digit stands, or too short.
    EXPECT_EQ(BarEncode(60, "4.0123456783.12345670", 3, 1, widths.data(), parities.data()), -11);
    EXPECT_EQ(BarEncode(60, "490123456783.1234567", 3, 1, widths.data(), parities.data()), -1);
    // The length is right, but the place of the separator holds an 'x', which counts as a wrong
    // shape and not as a wrong digit.
    EXPECT_EQ(BarEncode(60, "490123456783x12345670", 3, 1, widths.data(), parities.data()), -1);
}

// Each line of the file has six fields parted by '|': resolved type, input, completed text, module
// total, widths and parities. A blank line fails the field count.
TEST(EanUpc, CompoundFormsMatchGoldenVectors) {
    std::ifstream in(LUMORA_FIXTURES_DIR "/barcodelib/compound_golden.txt");
    ASSERT_TRUE(in) << "run tests/fixtures/barcodelib/make_compound_golden.py";
    std::string line;
    int seen = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '|'))
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 6u) << line;
        int32_t type = std::stoi(fields[0]);
        SCOPED_TRACE(fields[1]);
        auto e = EncodeText(0, fields[1]);
        EXPECT_EQ(e.resolved, type);
        EXPECT_EQ(e.text, fields[2]);
        EXPECT_EQ(e.result, std::stoi(fields[3]));
        std::vector<int32_t> widths = Ints(fields[4]);
        // The file lists widths without the end mark, whereas the encoded array includes it.
        widths.push_back(-255);
        EXPECT_EQ(e.widths, widths);
        EXPECT_EQ(ParityEntries(e.parities), Ints(fields[5]));
        ++seen;
    }
    // Without this count an empty or shortened file would pass.
    EXPECT_EQ(seen, 11);
}

TEST(EanUpc, Type60LayoutAndModuleCounts) {
    auto e = EncodeText(0, "490123456789.12345670");
    ASSERT_EQ(e.resolved, 60);
    // 95 modules of EAN-13, a space of 7 and 67 of EAN-8. The space is the single element at index
    // 59, right after the first symbol's 59 elements.
    EXPECT_EQ(e.result, 169);
    EXPECT_EQ(e.count, 103);
    EXPECT_EQ(e.widths[59], 7);
    EXPECT_EQ(e.widths[103], -255);
    // Totals add up the same way: 51 + 7 + 67 = 125 and 95 + 7 + 67 + 7 + 67 = 243. A four-digit
    // part adds 44 with its space, giving 169 + 44 = 213 and 243 + 44 = 287.
    const struct {
        const char* text;
        int32_t modules;
    } forms[] = {{"123456.12345678", 125},
                 {"490123456789.1234.56789010", 213},
                 {"490123456789.12345678.87654321", 243},
                 {"490123456789.12345678.1234.56789012", 287}};
    for (auto f : forms)
        EXPECT_EQ(EncodeText(0, f.text).result, f.modules) << f.text;
}

} // namespace
