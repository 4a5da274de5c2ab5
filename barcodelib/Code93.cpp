// Code 93 with its two check characters C and K.
#include "barcodelib/BarcodeEncoders.h"

namespace barcodelib {

namespace {

// Values 0-46, bar first; index 47 is the start and stop pattern.
constexpr const char* kPatterns[48] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",
    "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",
    "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",
    "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",
    "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141"};

constexpr int kStartStop = 47;

// Works as its Code 128 counterpart does; each of these patterns adds up to 9 modules. `value`
// must be within 0-47.
int32_t PutSymbol(WidthSink& w, int value) {
    int32_t modules = 0;
    for (const char* e = kPatterns[value]; *e; ++e) {
        w.Put(*e - '0');
        modules += *e - '0';
    }
    return modules;
}

} // namespace

const char* Code93Pattern(int value) {
    return value >= 0 && value <= kStartStop ? kPatterns[value] : nullptr;
}

// The values are both the index into kPatterns and the numbers that the check sums use. Lower-case
// letters other than a-d have no value and are not folded to upper case.
int Code93Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'd') return c - 'a' + 43;
    switch (c) {
    case '-':
        return 36;
    case '.':
        return 37;
    case ' ':
        return 38;
    case '$':
        return 39;
    case '/':
        return 40;
    case '+':
        return 41;
    case '%':
        return 42;
    default:
        return -1;
    }
}

int32_t EncodeCode93(std::string_view text, WidthSink& w) {
    int32_t modules = PutSymbol(w, kStartStop);
    for (char c : text) {
        int value = Code93Value(c);
        // Part of the symbol is already in the sink at this point. Returning here also means that
        // the weighting loop below meets no negative value.
        if (value < 0) return -80;
        modules += PutSymbol(w, value);
    }
    // Weights count from the right: C cycles through 1-20, K through 1-15 with
    // C itself in the first place.
    int64_t sumC = 0, sumK = 0;
    size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        // `p` is the character's place counted from the right, 1 for the last one.
        int64_t p = static_cast<int64_t>(n - i);
        int value = Code93Value(text[i]);
        int64_t weightC = p % 20 == 0 ? 20 : p % 20;
        // K's weights are one place further on because C will stand to the right of the text. For
        // "AB" (values 10 and 11) C is 2 * 10 + 1 * 11 = 31, and the K sum is 3 * 10 + 2 * 11 =
        // 52, or 5 modulo 47.
        int64_t weightK = (p + 1) % 15 == 0 ? 15 : (p + 1) % 15;
        sumC = (sumC + weightC * value) % 47;
        sumK = (sumK + weightK * value) % 47;
    }
    int c = static_cast<int>(sumC);
    // C joins with weight 1; in the "AB" example K is (5 + 31) % 47 = 36.
    int k = static_cast<int>((sumK + c) % 47);
    modules += PutSymbol(w, c);
    modules += PutSymbol(w, k);
    modules += PutSymbol(w, kStartStop);
    // The closing bar of one module follows the stop pattern. It is the odd element in the 6 * m +
    // 25 count of ExpectedElementCount.
    w.Put(1);
    modules += 1;
    w.Finish();
    return modules;
}

} // namespace barcodelib
