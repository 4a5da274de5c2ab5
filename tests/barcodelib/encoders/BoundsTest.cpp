// BarEncode stays inside the array that CheckBarcode sized, for every type,
// for hostile texts, and from several threads at once.
#include "EncodeHelpers.h"
#include "barcodelib/BarcodeEncoders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <set>
#include <thread>

namespace {

// Put into each slot before a call, so a slot that still holds it afterwards was not written. It
// has to differ from the end mark -255 and from the widths the tests produce.
constexpr int32_t kCanary = 0x5A5A5A5A;
// Slots kept behind the expected end, so that a write running past it lands in memory the test
// owns and shows up as a changed value.
constexpr size_t kCanarySlots = 8;

// The type here is the one asked of CheckBarcode, 0 to 7. BarEncode takes the resolved type
// instead, where a 0 has become one of 50 to 63.
struct Sample {
    int32_t type;
    bool withCheck;
    const char* text;
};

// The type 0 rows hold one text for each of the forms 50 to 63, so dropping one of them makes the
// count of types seen at the end of the first test fail.
const Sample kSamples[] = {
    {1, false, "123"},
    {1, true, "a0123456789-$:/.+d"},
    {1, false, "C"},
    {1, false, ""},
    {2, false, ""},
    {2, true, "LUMORA-2024 $/+%"},
    {2, false, "*"},
    {2, true, "abc"},
    {3, false, ""},
    {3, true, ""},
    {3, false, "9"},
    {3, true, "4901234567894"},
    {4, false, ""},
    {4, false, " ~"},
    {4, false, "The quick brown fox"},
    {5, false, "A"},
    {5, false, "b6600"},
    {5, false, "C0102030405"},
    {6, false, ""},
    {6, false, "abcd"},
    {6, false, "CODE 93 $/+%-."},
    {7, false, ""},
    {7, false, "1"},
    {7, false, "99999999999"},
    {0, false, "490123456789"},
    {0, false, "1234567"},
    {0, false, "123456"},
    {0, false, "123456.99"},
    {0, false, "12345678.00"},
    {0, false, "4901234567890.42"},
    {0, false, "654321.00000"},
    {0, false, "12345678.99999"},
    {0, false, "4901234567890.52495"},
    {0, false, "000000.00000000"},
    {0, false, "999999999999.99999999"},
    {0, false, "111111111111.2222.33333333"},
    {0, false, "000000000000.11111111.22222222"},
    {0, false, "123456789012.12345678.1234.12345678"},
};

// CheckBarcode supplies the resolved type, the completed text and the element count, and the array
// is sized from that count alone. A wrong count shows up as an end mark in the wrong slot, an
// untouched slot before it or a changed one behind it.
TEST(Bounds, EveryTypeWritesExactlyCountPlusOneEntries) {
    std::set<int32_t> typesSeen;
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(std::string("type ") + std::to_string(s.type) + " \"" + s.text + "\"");
        char out[256];
        int32_t count = 0;
        int32_t type = CheckBarcode(s.type, s.withCheck, s.text, out, &count);
        ASSERT_GE(type, 0);
        typesSeen.insert(type);
        for (auto [wide, gap] : {std::pair{3, 1}, std::pair{-1, -1}, std::pair{7, 2}}) {
            // An EAN-13 has 59 elements, which gives 68 slots: 0 to 58 for widths, 59 for the end
            // mark and 60 to 67 that must stay untouched.
            std::vector<int32_t> widths(static_cast<size_t>(count) + 1 + kCanarySlots, kCanary);
            std::vector<int32_t> parities(40, kCanary);
            int32_t result = BarEncode(type, out, wide, gap, widths.data(), parities.data());
            // For the pair of -1 values only the written slots are checked, not the returned
            // total.
            if (wide > 0) {
                EXPECT_GT(result, 0);
            }
            EXPECT_EQ(widths[static_cast<size_t>(count)], -255);
            // Neither an early end mark nor a skipped slot may stand before the end, since a
            // reader stops at the first -255.
            for (int32_t i = 0; i < count; ++i) {
                ASSERT_NE(widths[static_cast<size_t>(i)], -255) << i;
                ASSERT_NE(widths[static_cast<size_t>(i)], kCanary) << i;
            }
            for (size_t i = 0; i < kCanarySlots; ++i)
                EXPECT_EQ(widths[static_cast<size_t>(count) + 1 + i], kCanary);
            // Only the EAN/UPC family writes parities, and always ends them.
            size_t room = barcodelib::ParityCapacity(type);
            // The capacity counts the end mark too: the twelve parity entries of an EAN-13 put the
            // mark at index 12, the last slot of its room.
            if (type >= 50) {
                ASSERT_GT(room, 0u);
                EXPECT_EQ(parities[room - 1], -255);
                EXPECT_EQ(parities[room], kCanary);
            } else {
                EXPECT_EQ(parities[0], kCanary);
            }
        }
    }
    // Every resolved type 1-7 and 50-63 was exercised.
    EXPECT_EQ(typesSeen.size(), 7u + 14u);
}

// The refused types lie just outside the two ranges 1-7 and 50-63, or far from them. Type 0 is
// among them because only CheckBarcode understands it; it must be resolved before encoding.
TEST(Bounds, OutsideTypesAndMissingArraysAreRefused) {
    std::vector<int32_t> widths(300, kCanary), parities(40, kCanary);
    for (int32_t type : {0, 8, 49, 64, -1, 255, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(BarEncode(type, "4901234567894", 3, 1, widths.data(), parities.data()), -1);
    }
    EXPECT_EQ(BarEncode(50, nullptr, 3, 1, widths.data(), parities.data()), -1);
    EXPECT_EQ(BarEncode(50, "4901234567894", 3, 1, nullptr, parities.data()), -1);
    // These comparisons have to come before the accepted call further down, which fills widths.
    for (int32_t w : widths)
        ASSERT_EQ(w, kCanary);
    for (int32_t p : parities)
        ASSERT_EQ(p, kCanary);
    // A caller that wants no parities may pass none.
    EXPECT_EQ(BarEncode(50, "4901234567894", 3, 1, widths.data(), nullptr), 95);
    // Empty texts that no completion produces give nothing to write.
    EXPECT_EQ(BarEncode(1, "", 3, 1, widths.data(), nullptr), -1);
    // CheckBarcode completes an empty type 2 text to "**" and refuses an empty type 5 text with
    // -16, so neither arrives here empty by way of it.
    EXPECT_EQ(BarEncode(2, "", 3, 1, widths.data(), nullptr), -1);
    EXPECT_EQ(BarEncode(5, "", 3, 1, widths.data(), nullptr), -1);
}

// The first three calls would need widths or totals beyond 32 bits and must return -1. The last
// one is large but fits: 4 for the start, 400006 for two digits with four wide and six narrow
// elements, 100002 for the stop, 500012 in all.
TEST(Bounds, ExtremeWideAndGapValuesGiveNoOverflow) {
    std::vector<int32_t> widths(200, 0);
    EXPECT_EQ(BarEncode(2, "*ABCDEFGH*", INT32_MAX, 1, widths.data(), nullptr), -1);
    EXPECT_EQ(BarEncode(1, "A1B", 1, INT32_MIN, widths.data(), nullptr), -1);
    EXPECT_EQ(BarEncode(3, "1234", INT32_MIN, INT32_MIN, widths.data(), nullptr), -1);
    EXPECT_EQ(BarEncode(3, "12", 100000, 1, widths.data(), nullptr), 4 + 400006 + 100002);
}

// Texts that did not come from CheckBarcode: BarEncode never writes past
// the element count of that text plus one, and answers every type safely.
TEST(Bounds, RandomTextsStayInsideTheirArrays) {
    // The fixed seed makes the generator give the same numbers on each run, so a failing round can
    // be repeated.
    std::mt19937 random(20240601);
    // Mixes digits, the add-on separator, start/stop characters of both cases, a control character
    // and bytes from 0x7f up. It holds no zero byte, so text.size() is also the length that
    // BarEncode sees through c_str().
    const std::string alphabet = "0123456789.ABCDabcdez*$%/+-: \x01\x7f\xff";
    const int32_t types[] = {1,  2,  3,  4,  5,  6,  7,  50, 51, 52, 53,
                             54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int round = 0; round < 20000; ++round) {
        size_t length = random() % 40;
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text.push_back(alphabet[random() % alphabet.size()]);
        int32_t type = types[random() % std::size(types)];
        int64_t count = barcodelib::ExpectedElementCount(type, text.size());
        // A negative count means the text has no valid size for this type. The room is then 0 and
        // even the first slot must stay untouched.
        size_t room = count < 0 ? 0 : static_cast<size_t>(count) + 1;
        std::vector<int32_t> widths(room + kCanarySlots, kCanary);
        std::vector<int32_t> parities(40, kCanary);
        // Wide runs from -1 to 3 and gap from -1 to 1, zero included. The result is ignored, since
        // a refusal is as good as a symbol as long as the writes stay inside.
        BarEncode(type, text.c_str(), static_cast<int32_t>(random() % 5) - 1,
                  static_cast<int32_t>(random() % 3) - 1, widths.data(), parities.data());
        for (size_t i = room; i < widths.size(); ++i)
            ASSERT_EQ(widths[i], kCanary) << "type " << type << " \"" << text << "\"";
        for (size_t i = barcodelib::ParityCapacity(type); i < parities.size(); ++i)
            ASSERT_EQ(parities[i], kCanary) << "type " << type << " \"" << text << "\"";

        // The documented order with an exactly sized array (ASan guards the end).
        char out[64];
        int32_t n = 0;
        // The requested type runs from 0 to 8, so the unknown type 8 is tried as well, and the
        // check character is switched on in every second round.
        int32_t resolved =
            CheckBarcode(static_cast<int32_t>(random() % 9), round % 2, text.c_str(), out, &n);
        if (resolved >= 0) {
            // Completion adds at most a start, a check and a stop character, as in "123" to
            // "A123-A". With texts of up to 39 characters, out needs 43 bytes including the
            // terminator.
            ASSERT_LE(std::strlen(out), text.size() + 3);
            std::vector<int32_t> exact(static_cast<size_t>(n) + 1, kCanary);
            int32_t parityRoom[40];
            // A start/stop character inside the text is refused only here.
            if (BarEncode(resolved, out, 3, 1, exact.data(), parityRoom) >= 0) {
                EXPECT_EQ(exact.back(), -255) << "type " << resolved << " \"" << out << "\"";
            }
        }
    }
}

// Guard elements depend on each call's own wide and gap values, also when
// other threads encode at the same time with the opposite sign.
TEST(Bounds, ConcurrentCallersKeepTheirGuardSigns) {
    std::atomic<int> wrong{0};
    // Workers only count mismatches; the shared counter is read once all four have been joined.
    auto worker = [&wrong](int32_t wideGap, int32_t expectedGuard) {
        for (int i = 0; i < 20000; ++i) {
            int32_t widths[60], parities[40];
            BarEncode(50, "4901234567894", wideGap, wideGap, widths, parities);
            // The 59 elements of an EAN-13 are 3 guards, 6 digits of 4, 5 guards, 6 digits of 4
            // and 3 guards, which puts the guards at 0-2, 27-31 and 56-58.
            for (int e : {0, 1, 2, 27, 28, 29, 30, 31, 56, 57, 58})
                if (widths[e] != expectedGuard) ++wrong;
        }
    };
    std::thread a(worker, -1, 1), b(worker, 3, -1), c(worker, -2, 1), d(worker, 1, -1);
    a.join();
    b.join();
    c.join();
    d.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
