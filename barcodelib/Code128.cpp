// Code 128 in code set B, in code set C and in the hexadecimal form that names
// symbol values directly.
#include "barcodelib/BarcodeEncoders.h"

namespace barcodelib {

namespace {

// Element widths of symbol values 0-105, bar first; index 106 is the stop.
constexpr const char* kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// These values double as indexes into kPatterns, so a start symbol and the stop go through
// PutSymbol like data.
constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kStop = 106;

// Turns each pattern digit into one sink element and returns their sum: 11 modules for values
// 0-105, 13 for the stop. The index is not checked here, so callers must keep `value` within
// 0-106.
int32_t PutSymbol(WidthSink& w, int value) {
    int32_t modules = 0;
    for (const char* e = kPatterns[value]; *e; ++e) {
        w.Put(*e - '0');
        modules += *e - '0';
    }
    return modules;
}

// Start symbol, data values, check symbol and stop; `values` yields the next
// data value, or -1 at the end, or another negative code to give up.
template <typename NextValue> int32_t EncodeValues(int start, WidthSink& w, NextValue next) {
    int32_t modules = PutSymbol(w, start);
    // The start symbol has weight 1 and so does the first data value, which is why `position`
    // begins at 1 and not 2.
    int64_t weighted = start;
    int64_t position = 1;
    for (;; ++position) {
        int value = next();
        if (value == -1) break;
        // Giving up here leaves the symbols written so far in the sink without an end mark, so the
        // caller must discard the array on a negative result.
        if (value < 0) return value;
        // Reducing at each step keeps the sum small for long texts. In set B the text "A" has
        // value 33, so 104 + 1 * 33 = 137 leaves check value 34.
        weighted = (weighted + position * value) % 103;
        modules += PutSymbol(w, value);
    }
    modules += PutSymbol(w, static_cast<int>(weighted % 103));
    modules += PutSymbol(w, kStop);
    w.Finish();
    return modules;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

const char* Code128Pattern(int value) {
    return value >= 0 && value <= kStop ? kPatterns[value] : nullptr;
}

// Combines the digits as high * 16 + low, so '1' and 'F' give 31. The result can reach 255, beyond
// the pattern table, so a caller has to check the range itself.
int HexPairValue(char high, char low) {
    int h = HexDigit(high), l = HexDigit(low);
    return (h < 0 || l < 0) ? -1 : h * 16 + l;
}

int32_t EncodeCode128B(std::string_view text, WidthSink& w) {
    size_t i = 0;
    return EncodeValues(kStartB, w, [&]() -> int {
        if (i == text.size()) return -1;
        auto c = static_cast<unsigned char>(text[i++]);
        if (c < 32 || c >= 127) return -80;
        // Set B values follow ASCII from the space: ' ' is 0, 'A' is 33 and '~' is 94.
        return c - 32;
    });
}

int32_t EncodeCode128C(std::string_view text, WidthSink& w) {
    size_t i = 0;
    return EncodeValues(kStartC, w, [&]() -> int {
        if (i == text.size()) return -1;
        // An unpaired last digit is an error here, and the test must come before text[i + 1] is
        // read. CheckBarcode makes the length even by putting a '0' in front.
        if (i + 1 == text.size()) return -90;
        char a = text[i], b = text[i + 1];
        i += 2;
        if (a < '0' || a > '9' || b < '0' || b > '9') return -90;
        return (a - '0') * 10 + (b - '0');
    });
}

// The first letter picks the start symbol and each following pair of hex digits is one symbol
// value. "B21" thus gives start B and value 33, the same symbol as "A" in EncodeCode128B.
int32_t EncodeCode128Hex(std::string_view text, WidthSink& w) {
    if (text.empty()) return -90;
    int start;
    switch (text[0]) {
    case 'A':
    case 'a':
        start = kStartA;
        break;
    case 'B':
    case 'b':
        start = kStartB;
        break;
    case 'C':
    case 'c':
        start = kStartC;
        break;
    default:
        return -90;
    }
    size_t i = 1;
    return EncodeValues(start, w, [&]() -> int {
        if (i == text.size()) return -1;
        if (i + 1 == text.size()) return -90;
        int value = HexPairValue(text[i], text[i + 1]);
        i += 2;
        // Values from 103 up are the start and stop symbols or lie outside the table: "66" (102)
        // is the last pair accepted.
        if (value < 0 || value >= 103) return -90;
        return value;
    });
}

} // namespace barcodelib
