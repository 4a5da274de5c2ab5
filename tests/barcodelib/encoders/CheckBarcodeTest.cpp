// CheckBarcode: validation, form choice, completion and element counts.
#include "barcodelib/BarcodeEncoders.h"
#include "barcodelib/Pondel32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One call of CheckBarcode and its outcome. Rows with an error code carry a null text and a count
// of 0, which the test does not look at.
struct CheckCase {
    int32_t type;
    bool withCheck;
    const char* input;
    int32_t expected;      // resolved type or error code
    const char* completed; // only when expected >= 0
    // Elements without the end mark. Type 1 takes 8 per character less the last gap ("A123A" 39),
    // type 2 takes 10 less one ("*ABCX*" 59), type 3 takes 5 per digit plus 7, types 4, 5 and 7
    // take 6 per symbol character plus 19, and type 6 takes 6 per character plus 25.
    int32_t count;
};

// EAN/UPC counts add up from their parts: 59 for EAN-13, 43 for EAN-8, 33 for UPC-E, plus 14 for a
// two-digit or 32 for a five-digit add-on. Compound parts are joined by one space element, so type
// 60 has 59 + 1 + 43 = 103, and a four-digit part adds 1 + 25. A wrong check digit in the input is
// replaced, not refused: "12345679" becomes "12345670".
const CheckCase kCases[] = {
    // Type 0: EAN/UPC forms by length and '.' positions; check digits always written.
    {0, false, "490123456789", 50, "4901234567894", 59},
    {0, false, "4901234567890", 50, "4901234567894", 59},
    {0, true, "4901234567894", 50, "4901234567894", 59},
    {0, false, "1234567", 51, "12345670", 43},
    {0, false, "12345679", 51, "12345670", 43},
    {0, false, "123456", 52, "123456", 33},
    {0, false, "123456.12", 53, "123456.12", 47},
    {0, false, "12345678.12", 54, "12345670.12", 57},
    {0, false, "4901234567890.12", 55, "4901234567894.12", 73},
    {0, false, "123456.24520", 56, "123456.24520", 65},
    {0, false, "12345678.12345", 57, "12345670.12345", 75},
    {0, false, "4901234567890.12345", 58, "4901234567894.12345", 91},
    {0, false, "123456.12345678", 59, "123456.12345671", 77},
    {0, false, "490123456789.12345670", 60, "490123456783.12345670", 103},
    {0, false, "490123456789.1234.56789010", 61, "490123456783.1234.56789012", 129},
    {0, false, "490123456789.12345678.87654321", 62, "490123456783.12345670.87654325", 147},
    {0, false, "490123456789.12345678.1234.56789012", 63, "490123456783.12345670.1234.56789012",
     173},
    {0, false, "1234567890", -3, nullptr, 0},
    {0, false, "1234567.9", -3, nullptr, 0},
    {0, false, "12345.", -3, nullptr, 0},
    {0, false, "", -3, nullptr, 0},
    {0, false, "12345A", -11, nullptr, 0},
    {0, false, "49012345678 ", -11, nullptr, 0},
    // An extra '.' inside the main part leaves the first split with a long add-on.
    {0, false, "12.456.12", -1, nullptr, 0},
    {0, false, "1234.678.12", -1, nullptr, 0},
    // NW-7: start/stop characters of either case; the check character before the stop.
    {1, false, "123", 1, "A123A", 39},
    {1, false, "a12b", 1, "a12b", 31},
    {1, false, "C12", 1, "C12A", 31},
    {1, true, "A12B", 1, "A12:B", 39},
    {1, true, "123", 1, "A123-A", 47},
    // Start and stop characters both stand even around an empty text.
    {1, false, "", 1, "AA", 15},
    {1, false, "b", 1, "bA", 15},
    {1, true, "", 1, "A0A", 23},
    {1, false, "12E", -13, nullptr, 0},
    {1, false, "1 2", -13, nullptr, 0},
    // Code 39.
    {2, true, "ABC", 2, "*ABCX*", 59},
    {2, false, "abc", 2, "*abc*", 49},
    {2, false, "*A", 2, "*A*", 29},
    {2, true, "*A*B*", -1, nullptr, 0},
    {2, false, "A_B", -14, nullptr, 0},
    {2, false, "", 2, "**", 19},
    {2, true, "*", 2, "*0*", 29},
    {2, true, "CODE 39", 2, "*CODE 39R*", 99},
    // ITF: even length, with or without the check digit.
    {3, false, "123", 3, "0123", 27},
    {3, false, "1234", 3, "1234", 27},
    {3, true, "123", 3, "1236", 27},
    {3, true, "12", 3, "0123", 27},
    {3, false, "", 3, "", 7},
    {3, false, "12a", -12, nullptr, 0},
    // Code 128 set B.
    {4, false, "", 4, "", 19},
    {4, false, "Ab~ ", 4, "Ab~ ", 43},
    {4, false, "\x7f", -15, nullptr, 0},
    {4, false, "\x1f", -15, nullptr, 0},
    {4, false, "a\xa0", -15, nullptr, 0},
    // Code 128 hexadecimal form.
    {5, false, "B0102", 5, "B0102", 31},
    {5, false, "b1f", 5, "b1f", 25},
    {5, false, "C", 5, "C", 19},
    {5, false, "B010", -16, nullptr, 0},
    {5, false, "D01", -16, nullptr, 0},
    {5, false, "B0G", -16, nullptr, 0},
    {5, false, "", -16, nullptr, 0},
    // Code 93.
    {6, false, "ABCa", 6, "ABCa", 49},
    {6, false, "TEST 93$", 6, "TEST 93$", 73},
    {6, false, "ABe", -17, nullptr, 0},
    {6, false, "A*", -17, nullptr, 0},
    // Code 128 set C.
    {7, false, "123", 7, "0123", 31},
    {7, false, "1234", 7, "1234", 31},
    {7, false, "12A", -16, nullptr, 0},
    // Types outside 0-7.
    {8, false, "1", -2, nullptr, 0},
    {9, false, "", -2, nullptr, 0},
    {50, false, "4901234567894", -2, nullptr, 0},
    {-1, false, "1", -2, nullptr, 0},
};

TEST(CheckBarcode, CompletesAndCountsEveryForm) {
    for (const CheckCase& c : kCases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " text \"" + c.input + "\"");
        char out[256];
        // Leaves no terminator in the buffer, so the comparison below works only if CheckBarcode
        // writes its own.
        std::memset(out, 'z', sizeof out);
        // A count that no row expects, so a success that leaves it unset is noticed.
        int32_t count = -7;
        int32_t result = CheckBarcode(c.type, c.withCheck, c.input, out, &count);
        EXPECT_EQ(result, c.expected);
        // The result is tested as well because a failed EXPECT_EQ does not stop the loop, and
        // after an unexpected refusal the buffer may hold no terminated string.
        if (c.expected >= 0 && result >= 0) {
            EXPECT_STREQ(out, c.completed);
            EXPECT_EQ(count, c.count);
            // The count must also follow from the resolved type and the completed length alone,
            // the way the random test in BoundsTest.cpp sizes its arrays. The requested type or
            // the raw text would not do: "490123456789" has 12 characters, while type 50 is
            // counted from 13.
            EXPECT_EQ(count, barcodelib::ExpectedElementCount(result, std::strlen(out)));
        }
    }
}

// Each call leaves out one pointer in turn. The preset text and count prove that a refusal writes
// to neither of the outputs that were passed.
TEST(CheckBarcode, RefusesMissingBuffersWithoutTouchingAnything) {
    char out[16] = "unchanged";
    int32_t count = 5;
    EXPECT_EQ(CheckBarcode(4, 0, nullptr, out, &count), -1);
    EXPECT_EQ(CheckBarcode(4, 0, "A", nullptr, &count), -1);
    EXPECT_EQ(CheckBarcode(4, 0, "A", out, nullptr), -1);
    EXPECT_STREQ(out, "unchanged");
    EXPECT_EQ(count, 5);
    // The type is checked before anything else.
    EXPECT_EQ(CheckBarcode(12, 0, nullptr, nullptr, nullptr), -2);
}

// The completed text is longer than the input and may begin with a new character: "123" becomes
// "A123-A", so the text has to be read or moved before the start character is stored. The caller's
// buffer must have room for the longer text.
TEST(CheckBarcode, InputAndOutputMayShareABuffer) {
    char buffer[32] = "123";
    int32_t count = 0;
    ASSERT_EQ(CheckBarcode(1, 1, buffer, buffer, &count), 1);
    EXPECT_STREQ(buffer, "A123-A");
    char ean[32] = "490123456789";
    ASSERT_EQ(CheckBarcode(0, 0, ean, ean, &count), 50);
    EXPECT_STREQ(ean, "4901234567894");
}

// EanCheckDigit returns a number, while the other three return a character; -1 stands for a
// refused text in all of them.
TEST(CheckDigits, FollowTheModulus10And43And16Rules) {
    using namespace barcodelib;
    // Weights 3 and 1 alternate from the right: 490123456789 sums to 126, and 4 more reach the
    // next multiple of 10.
    EXPECT_EQ(EanCheckDigit("490123456789", false), 4);
    // With true, the last character only holds the place of the check digit and stays out of the
    // sum, so the 0 there gives the same 4.
    EXPECT_EQ(EanCheckDigit("4901234567890", true), 4);
    EXPECT_EQ(EanCheckDigit("9638507", false), 4);     // EAN-8 96385074
    EXPECT_EQ(EanCheckDigit("03600029145", false), 2); // UPC-A 036000291452
    EXPECT_EQ(EanCheckDigit("12a", false), -1);
    // An empty text has no last place to leave out.
    EXPECT_EQ(EanCheckDigit("", true), -1);
    // The weighted sum is 60, already a multiple of 10, so the result is the character '0' and not
    // the number 0.
    EXPECT_EQ(ITFCheckDigit("1234567"), '0');
    EXPECT_EQ(ITFCheckDigit("123"), '6');
    EXPECT_EQ(ITFCheckDigit("1a3"), -1);
    // The enclosing '*' characters are not summed: 12 + 24 + 13 + 14 + 38 + 3 + 9 = 113, which
    // leaves 27 modulo 43, the value of 'R'.
    EXPECT_EQ(Code39CheckChar("*CODE 39*"), 'R');
    EXPECT_EQ(Code39CheckChar("*A*B*"), -1);
    // Start and stop characters do count here: 16 + 1 + 2 + 17 = 36, and 12 more reach 48, a
    // multiple of 16; 12 is the value of ':'.
    EXPECT_EQ(NW7CheckChar("A12B"), ':');
    EXPECT_EQ(NW7CheckChar("A0A"), '0');
    EXPECT_EQ(NW7CheckChar("A1E"), -1);
}

TEST(BarcodeVersion, Is305) {
    EXPECT_EQ(BarcodeVersion(), 305);
}

} // namespace
