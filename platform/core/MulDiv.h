#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/WinTypes.h"

// Inline: every point a DC maps and every outline point pass through these.

// a * b / c in 64-bit arithmetic, rounded half away from zero; -1 when c is 0
// or the result does not fit in 32 bits.
inline int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const int64_t p = static_cast<int64_t>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const uint64_t up = p < 0 ? static_cast<uint64_t>(-p) : static_cast<uint64_t>(p);
    const uint64_t uc =
        c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    const uint64_t n = up + uc / 2;
    // Most mappings stay within 32 bits, where the division is cheaper.
    const uint64_t q = (n >> 32) == 0 && (uc >> 32) == 0
                           ? static_cast<uint32_t>(n) / static_cast<uint32_t>(uc)
                           : n / uc;
    if (negative) {
        if (q > static_cast<uint64_t>(std::numeric_limits<int>::max()) + 1) return -1;
        return static_cast<int>(-static_cast<int64_t>(q));
    }
    if (q > static_cast<uint64_t>(std::numeric_limits<int>::max())) return -1;
    return static_cast<int>(q);
}

// MulDiv(a, b, c) for many a with the same b and c (a DC mapping its
// points): the division by c becomes a multiplication by its reciprocal,
// exact for every 32-bit dividend (a 64-bit reciprocal rounded up divides
// any 32-bit number by a 32-bit one exactly). Same results as MulDiv.
class MulDivBy {
public:
    MulDivBy(int b, int c) : m_b(b), m_c(c) {
        m_uc = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
        m_reciprocal = m_uc >= 2 ? UINT64_MAX / m_uc + 1 : 0;
    }
    int operator()(int a) const {
        if (m_c == 0) return -1;
        const int64_t p = static_cast<int64_t>(a) * m_b;
        const bool negative = (p < 0) != (m_c < 0);
        const uint64_t up = p < 0 ? static_cast<uint64_t>(-p) : static_cast<uint64_t>(p);
        const uint64_t n = up + m_uc / 2;
        uint64_t q;
        if (m_uc == 1)
            q = n;
        else if ((n >> 32) == 0)
            q = static_cast<uint64_t>((static_cast<unsigned __int128>(n) * m_reciprocal) >> 64);
        else
            q = n / m_uc;
        if (negative) {
            if (q > static_cast<uint64_t>(std::numeric_limits<int>::max()) + 1) return -1;
            return static_cast<int>(-static_cast<int64_t>(q));
        }
        if (q > static_cast<uint64_t>(std::numeric_limits<int>::max())) return -1;
        return static_cast<int>(q);
    }

private:
    int m_b, m_c;
    uint64_t m_uc = 0, m_reciprocal = 0;
};

// A 64-bit value saturated to the int range (values from damaged records;
// inline: every effect-text outline point passes through it).
inline int32_t ClampToInt(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// Conversion of a floating value to int that is defined for every input:
// truncates toward zero, NaN gives 0, values beyond the int range saturate.
inline int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
