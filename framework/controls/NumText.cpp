/*
 * Converts between text and 32-bit integers scaled by a power of ten: 12.5 with 2 decimals is
 * 1250. ReadScaledNumber reads a leading number much as atof would, but works on the decimal
 * digits, which avoids binary rounding errors, and its result tells whether the value left the
 * range. ParseFixedDigits instead gathers digits from anywhere in the text and saturates at the
 * limits. FormatScaled goes the other way, from integer to text.
 */
#include "framework/controls/NumText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// What atof does with the texts that are not plain decimals (hexadecimal,
// infinity, not-a-number): the binary result, scaled and rounded.
ScaledRead FromDouble(double d, int decimals, ScaledRounding rounding, int32_t* value) {
    if (std::isnan(d)) {
        *value = 0;
        return ScaledRead::Number;
    }
    // Above and Below leave *value as it was; the caller has already set it to 0.
    if (std::isinf(d)) return d > 0 ? ScaledRead::Above : ScaledRead::Below;
    double v = d * std::pow(10.0, decimals);
    v = rounding == ScaledRounding::Floor ? std::floor(v) : std::trunc(v);
    // Tested before the cast, because converting an out-of-range double to int32_t is undefined.
    if (v > 2147483647.0) return ScaledRead::Above;
    if (v < -2147483648.0) return ScaledRead::Below;
    *value = static_cast<int32_t>(v);
    return ScaledRead::Number;
}

} // namespace

ScaledRead ReadScaledNumber(std::string_view text, int decimals, ScaledRounding rounding,
                            int32_t* value) {
    *value = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // Remembers where the sign stands, so that strtod sees it in the special cases below.
    size_t signAt = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::string_view rest = text.substr(i);
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        const std::string copy(text.substr(signAt));
        return FromDouble(std::strtod(copy.c_str(), nullptr), decimals, rounding, value);
    }
    // Meant for infinity and not-a-number; any other word with these initials comes back from
    // strtod as 0.
    if (!rest.empty() && (rest[0] == 'i' || rest[0] == 'I' || rest[0] == 'n' || rest[0] == 'N')) {
        const std::string copy(text.substr(signAt));
        return FromDouble(std::strtod(copy.c_str(), nullptr), decimals, rounding, value);
    }

    // Mantissa digits without leading zeros, and the power of ten of the last one.
    std::string digits;
    int64_t exponent = 0;
    bool any = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        any = true;
        // Dropping leading zeros makes the digit count a measure of size. "0.05" leaves the digit
        // 5 with exponent -2.
        if (!digits.empty() || text[i] != '0') digits += text[i];
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            any = true;
            --exponent;
            if (!digits.empty() || text[i] != '0') digits += text[i];
        }
    }
    if (!any) return ScaledRead::Number; // no number reads as 0
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
        // An "e" without digits after it does not belong to the number, so "3em" reads as 3.
        if (j < text.size() && IsDigit(text[j])) {
            // Capped while reading, so that a long run of exponent digits cannot overflow.
            int64_t e = 0;
            for (; j < text.size() && IsDigit(text[j]); ++j)
                e = std::min<int64_t>(e * 10 + (text[j] - '0'), 1000000000);
            exponent += expNegative ? -e : e;
        }
    }
    // Zero stays zero whatever its exponent; "0e99" must not be reported as out of range.
    if (digits.empty()) return ScaledRead::Number;
    exponent += decimals;

    // The integer part is the first (count + exponent) digits; what follows
    // decides whether rounding moves it.
    const int64_t count = static_cast<int64_t>(digits.size());
    // "12.345" with 2 decimals has 5 digits and exponent -3 + 2 = -1, so the first 4 form 1234 and
    // the last 5 is the fraction.
    const int64_t intDigits = count + exponent;
    // The first digit is not zero, so 12 or more digits exceed 32 bits; up to 11 fit easily into
    // the 64-bit sum below.
    if (intDigits > 11) return negative ? ScaledRead::Below : ScaledRead::Above;
    int64_t whole = 0;
    bool fraction = false;
    // Places beyond the stored digits count as zeros: "5" with 2 decimals becomes 500.
    for (int64_t k = 0; k < std::max<int64_t>(intDigits, 0); ++k)
        whole = whole * 10 + (k < count ? digits[static_cast<size_t>(k)] - '0' : 0);
    for (int64_t k = std::max<int64_t>(intDigits, 0); k < count; ++k)
        if (digits[static_cast<size_t>(k)] != '0') fraction = true;
    int64_t v = negative ? -whole : whole;
    // Truncation is already done by dropping digits; flooring a negative number goes one lower, so
    // -12.345 with 2 decimals gives -1235 instead of -1234.
    if (negative && fraction && rounding == ScaledRounding::Floor) --v;
    if (v > kInt32Max) return ScaledRead::Above;
    if (v < kInt32Min) return ScaledRead::Below;
    *value = static_cast<int32_t>(v);
    return ScaledRead::Number;
}

int32_t ParseFixedDigits(std::string_view text, int decimals) {
    std::string digits;
    bool negative = false;
    bool sawPoint = false;
    int afterPoint = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A minus counts only before the first digit or point; later ones are skipped, so "5-3"
        // reads as 53.
        if (c == '-' && digits.empty() && !sawPoint) {
            negative = true;
        } else if (c == '.') {
            sawPoint = true;
            // A further point restarts the count, so the last one decides the scale: "1.2.3" with
            // 1 decimal gives 123.
            afterPoint = 0;
        } else if (IsDigit(c)) {
            digits += c;
            if (sawPoint) ++afterPoint;
        }
        // Anything else is skipped: it never turns into a digit value.
    }
    // Brings the fraction to exactly the wanted length: with 2 decimals "1.5" is padded to 150,
    // and "1.239" is cut to 123 without rounding.
    while (afterPoint < decimals) {
        digits += '0';
        ++afterPoint;
    }
    while (afterPoint > decimals && !digits.empty()) {
        digits.pop_back();
        --afterPoint;
    }
    int64_t v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        // Stops before 64 bits can overflow. One above the maximum may still pass, since negated
        // it is the valid minimum.
        if (v > kInt32Max + 1) break;
    }
    if (negative) v = -v;
    if (v > kInt32Max) return static_cast<int32_t>(kInt32Max);
    if (v < kInt32Min) return static_cast<int32_t>(kInt32Min);
    return static_cast<int32_t>(v);
}

std::string FormatScaled(int32_t v, int decimals) {
    char buf[64];
    if (decimals <= 0) {
        std::snprintf(buf, sizeof buf, "%d", v);
        return buf;
    }
    char format[16];
    // Builds the format first, "%.2f" for 2 decimals, so 1250 prints as "12.50" with its trailing
    // zero.
    std::snprintf(format, sizeof format, "%%.%df", decimals);
    std::snprintf(buf, sizeof buf, format, v / std::pow(10.0, decimals));
    return buf;
}
