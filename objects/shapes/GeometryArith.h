#pragma once
// 32-bit arithmetic as the label model was written for it: sums and products
// wrap around instead of being undefined, so that coordinates read from a
// damaged file give the same (meaningless but harmless) values as before
// rather than undefined behaviour. Divisions truncate toward zero.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/core/Geometry.h"

inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// a / b truncating toward zero; 0 for a zero divisor and for the one
// quotient (INT32_MIN / -1) that does not fit.
inline int32_t SafeDiv(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return WrapSub(0, a);
    return a / b;
}
// (a + b) / 2 without overflow in the sum, truncating toward zero like the
// 32-bit original for every pair whose sum fits.
inline int32_t Midpoint(int32_t a, int32_t b) {
    return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
}

// The box around points, in 64 bits: points of 32 bits can lie 2^32 apart.
// Empty (min above max) for no points.
struct WideBox {
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
};
inline WideBox WideBoxOf(const POINT* pts, size_t count) {
    WideBox b;
    for (size_t i = 0; i < count; ++i) {
        b.minX = std::min<int64_t>(b.minX, pts[i].x);
        b.maxX = std::max<int64_t>(b.maxX, pts[i].x);
        b.minY = std::min<int64_t>(b.minY, pts[i].y);
        b.maxY = std::max<int64_t>(b.maxY, pts[i].y);
    }
    return b;
}
