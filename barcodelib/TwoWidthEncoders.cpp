// NW-7 (Codabar), Code 39 and ITF: symbologies of narrow and wide elements,
// whose wide and gap values the caller chooses.
#include "barcodelib/BarcodeEncoders.h"

namespace barcodelib {

namespace {

// A character's position is both its row in kNW7Patterns and its value in the check sum, so the
// two tables must keep the same order: 'A' is 16 and selects "nnwwnwn".
constexpr char kNW7Chars[] = "0123456789-$:/.+ABCD";
// Bar, space, bar, ... ; 'w' marks a wide element.
constexpr const char* kNW7Patterns[20] = {"nnnnnww", "nnnnwwn", "nnnwnnw", "wwnnnnn", "nnwnnwn",
                                          "wnnnnwn", "nwnnnnw", "nwnnwnn", "nwwnnnn", "wnnwnnn",
                                          "nnnwwnn", "nnwwnnn", "wnnnwnw", "wnwnnnw", "wnwnwnn",
                                          "nnwnwnw", "nnwwnwn", "nwnwnnw", "nnnwnww", "nnnwwwn"};

// Positions 0 to 42 double as check values. '*' stands last, at 43, so Code39CheckChar can refuse
// it by its value alone.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
constexpr const char* kCode39Patterns[44] = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn",
    "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw",
    "wnnnwwnnn", "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww",
    "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn",
    "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",
    "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn",
    "nnnwnwnwn", "nwnnwnwnn"};

// Indexed by digit value. Each row has five elements, exactly two of them wide; EncodeITF's fixed
// sum per pair depends on that.
constexpr const char* kITFPatterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                          "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int IndexIn(const char* set, char c) {
    if (c == '\0') return -1;
    for (int i = 0; set[i]; ++i)
        if (set[i] == c) return i;
    return -1;
}

bool IsNW7StartStop(char c) {
    c = Upper(c);
    return c >= 'A' && c <= 'D';
}

// The caller's wide and gap values are arbitrary 32-bit numbers, so sums are
// kept in 64 bits and a total that a 32-bit result cannot hold is refused.
int32_t SumToResult(int64_t sum) {
    if (sum > INT32_MAX || sum < INT32_MIN) return -1;
    return static_cast<int32_t>(sum);
}

int64_t PutPattern(WidthSink& w, const char* pattern, int32_t wide) {
    int64_t sum = 0;
    for (const char* e = pattern; *e; ++e) {
        int32_t value = *e == 'w' ? wide : 1;
        w.Put(value);
        sum += value;
    }
    return sum;
}

} // namespace

// Expects upper case: a lower-case letter gives null, so EncodeCode39 folds the character before
// the lookup.
const char* Code39Pattern(char c) {
    int i = IndexIn(kCode39Chars, c);
    return i < 0 ? nullptr : kCode39Patterns[i];
}

const char* NW7Pattern(char c) {
    int i = IndexIn(kNW7Chars, c);
    return i < 0 ? nullptr : kNW7Patterns[i];
}

const char* ITFPattern(int digit) {
    return digit >= 0 && digit <= 9 ? kITFPatterns[digit] : nullptr;
}

// The start and stop characters count too, with values 16 to 19. The result brings the total to a
// multiple of 16: "A1B" sums to 16 + 1 + 17 = 34, 34 % 16 is 2, and position 14 is '.'. The outer
// % 16 turns 16 back into 0, so a start or stop letter is never returned.
int NW7CheckChar(std::string_view text) {
    int sum = 0;
    for (char c : text) {
        int value = IndexIn(kNW7Chars, Upper(c));
        if (value < 0) return -1;
        sum += value;
    }
    return kNW7Chars[(16 - sum % 16) % 16];
}

// Expects the text with its '*' at both ends: "*A1*" sums to 10 + 1 = 11, which gives 'B'. A '*'
// in between returns -1.
int Code39CheckChar(std::string_view text) {
    int sum = 0;
    // The two '*' at the ends carry no value.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        int value = IndexIn(kCode39Chars, Upper(text[i]));
        if (value < 0 || value > 42) return -1;
        sum += value;
    }
    return kCode39Chars[sum % 43];
}

// Weights run 3, 1, 3, ... from the left: "123" gives 3 + 2 + 9 = 14, so the digit is '6'. The
// last % 10 maps a remainder of 0 to '0' rather than to 10.
int ITFCheckDigit(std::string_view digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') return -1;
        int d = digits[i] - '0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    return '0' + (10 - sum % 10) % 10;
}

// Writes 8n - 1 elements for n characters: seven each, plus a gap between neighbours but none
// after the last. "A1B" with wide 3 and gap 1 returns 13 + 1 + 11 + 1 + 13 = 39. An error return
// leaves the elements already put in the sink and skips Finish.
int32_t EncodeNW7(std::string_view text, int32_t wide, int32_t gap, WidthSink& w) {
    if (text.empty()) return -1;
    int64_t sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* pattern = NW7Pattern(Upper(text[i]));
        if (!pattern) return -50;
        // Only the position of A to D is checked; text without them at its ends is still encoded.
        if (IsNW7StartStop(text[i]) && i != 0 && i + 1 != text.size()) return -51;
        sum += PutPattern(w, pattern, wide);
        if (i + 1 < text.size()) {
            w.Put(gap);
            sum += gap;
        }
    }
    w.Finish();
    return SumToResult(sum);
}

// Like EncodeNW7, but with nine elements per character, so 10n - 1 in all. "*A*" with wide 3 and
// gap 1 returns 3 * 15 + 2 = 47.
int32_t EncodeCode39(std::string_view text, int32_t wide, int32_t gap, WidthSink& w) {
    if (text.empty()) return -1;
    int64_t sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* pattern = Code39Pattern(Upper(text[i]));
        if (!pattern) return -60;
        if (text[i] == '*' && i != 0 && i + 1 != text.size()) return -61;
        sum += PutPattern(w, pattern, wide);
        if (i + 1 < text.size()) {
            w.Put(gap);
            sum += gap;
        }
    }
    w.Finish();
    return SumToResult(sum);
}

int32_t EncodeITF(std::string_view text, int32_t wide, WidthSink& w) {
    int64_t sum = 4;
    for (int i = 0; i < 4; ++i)
        w.Put(1);
    // A trailing single digit has no partner; CheckBarcode makes the length even.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        // The first digit of a pair sets the bars and the second the spaces between them. A
        // non-digit falls outside 0 to 9 here and comes back as null.
        const char* bars = ITFPattern(text[i] - '0');
        const char* spaces = ITFPattern(text[i + 1] - '0');
        if (!bars || !spaces) return -12;
        for (int e = 0; e < 5; ++e) {
            w.Put(bars[e] == 'w' ? wide : 1);
            w.Put(spaces[e] == 'w' ? wide : 1);
        }
        // Two digits have four wide and six narrow elements, whichever digits they are. "12" with
        // wide 3 returns 4 + 18 + 5 = 27.
        sum += 4 * static_cast<int64_t>(wide) + 6;
    }
    w.Put(wide);
    w.Put(1);
    w.Put(1);
    sum += static_cast<int64_t>(wide) + 2;
    w.Finish();
    return SumToResult(sum);
}

} // namespace barcodelib
