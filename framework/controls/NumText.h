#pragma once
// Reading numbers out of control texts. The readers work on the decimal
// digits themselves rather than on a binary double, so that "4.35" with two
// decimals is 435 and not 434.
#include <cstdint>
#include <string>
#include <string_view>

// How a scaled reading came out.
enum class ScaledRead {
    Number, // *value holds the result
    Above,  // larger than any int32 (or +infinity)
    Below,  // smaller than any int32 (or -infinity)
};

enum class ScaledRounding { Floor, TowardZero };

// The text's leading number read as atof reads it (leading white space, sign,
// digits, point, exponent, "inf", hexadecimal; the rest ignored; no number is
// 0), multiplied by 10^decimals and rounded to an integer.
ScaledRead ReadScaledNumber(std::string_view text, int decimals, ScaledRounding rounding,
                            int32_t* value);

// The edit's fixed-point reading: every digit in order, a leading '-' makes it
// negative, and the digits after the last '.' are padded or cut (not rounded)
// to exactly `decimals`. Saturates at the int32 limits.
int32_t ParseFixedDigits(std::string_view text, int decimals);

// "%d" of v, or v / 10^decimals with that many digits after the point.
std::string FormatScaled(int32_t v, int decimals);
