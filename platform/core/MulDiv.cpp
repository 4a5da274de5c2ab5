/*
 * Scales an int by a fraction through a 64-bit product, and narrows a double to int with a defined
 * result for NaN and out-of-range values.
 */
#include "platform/core/MulDiv.h"

#include <cmath>
#include <cstdint>
#include <limits>

int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    bool negative = (p < 0) != (c < 0);
    uint64_t up = p < 0 ? static_cast<uint64_t>(-p) : static_cast<uint64_t>(p);
    uint64_t uc = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    // Half the divisor is added to the magnitude, so 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives
    // -4.
    uint64_t q = (up + uc / 2) / uc;
    if (negative) {
        if (q > static_cast<uint64_t>(std::numeric_limits<int>::max()) + 1) return -1;
        return static_cast<int>(-static_cast<int64_t>(q));
    }
    if (q > static_cast<uint64_t>(std::numeric_limits<int>::max())) return -1;
    return static_cast<int>(q);
}

int TruncToInt(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
