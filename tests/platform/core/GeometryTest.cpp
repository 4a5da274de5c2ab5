/*
 * Pins down the integer arithmetic that geometry rests on: scaling by a fraction, cutting a
 * floating-point number to an integer, and the rectangle operations. The scaling is checked first
 * against a table worked out by hand; the variant that keeps its divisor is then compared with the
 * plain function over a large grid of values. The rectangle tests cover the excluded edges, empty
 * rectangles and coordinates that wrap at 32 bits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/MulDiv.h"

TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsWithMinusOne) {
    struct Case {
        int a, b, c, want;
    };
    // 5*1/2 is 2.5 and gives 3, and -2.5 gives -3; 7/3 rounds down to 2 and 8/3 up to 3. A zero
    // divisor and a result beyond the int range both give -1. INT_MAX*INT_MAX/INT_MAX succeeds
    // because the product is not cut to 32 bits before the division.
    const Case cases[] = {
        {10, 10, 4, 25},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {-5, -1, 2, 3},
        {7, 1, 3, 2},
        {8, 1, 3, 3},
        {1, 1, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
        {254, 96, 254, 96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(MulDiv, TheKeptDivisorGivesMulDivsResults) {
    // The table's cases, every sign, the divisors around powers of two and
    // the ends of the range, and random dividends for each divisor.
    std::vector<int> values = {0,   1,    2,     3,     7,           96,          254,    255,
                               256, 1000, 65535, 65536, INT_MAX / 2, INT_MAX - 1, INT_MAX};
    // The count is taken before the loop, since the loop itself makes the vector longer.
    for (size_t i = 0, n = values.size(); i < n; ++i)
        values.push_back(-values[i]);
    // INT_MIN has no positive counterpart in an int, so negating the list can't produce it.
    values.push_back(INT_MIN);
    // Stops at 30, because 1 << 30 is the highest power of two an int holds.
    for (int shift = 1; shift < 31; ++shift)
        for (int d : {-1, 0, 1})
            values.push_back((1 << shift) + d);
    // A fixed seed makes a failing dividend turn up again on the next run.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX), small(-40000, 40000);
    for (int b : values)
        for (int c : values) {
            // Built once for a pair and used for many dividends. Zero is among the divisors, so
            // failures must match as well.
            const MulDivBy by(b, c);
            for (int a : values)
                ASSERT_EQ(by(a), MulDiv(a, b, c)) << a << "*" << b << "/" << c;
            for (int k = 0; k < 20; ++k) {
                // Odd rounds draw from the whole int range, where results often overflow; even
                // ones stay within 40000 of zero.
                const int a = k % 2 ? any(rng) : small(rng);
                ASSERT_EQ(by(a), MulDiv(a, b, c)) << a << "*" << b << "/" << c;
            }
        }
}

TEST(TruncToInt, DefinedForEveryInput) {
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    // A plain cast of NaN or of a number outside the int range is undefined in C++. Here NaN gives
    // 0 and the others stop at the nearer end.
    EXPECT_EQ(TruncToInt(0.0 / 0.0), 0);
    EXPECT_EQ(TruncToInt(1e300), INT_MAX);
    EXPECT_EQ(TruncToInt(-1e300), INT_MIN);
}

TEST(Rect, RightAndBottomEdgesExcluded) {
    CRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 9)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(5, 10)));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 5, 4, 9).IsRectEmpty());
}

TEST(Rect, UnionIgnoresEmptyAndIntersectEmpties) {
    CRect u;
    CRect a(0, 0, 10, 10), empty(50, 50, 50, 60);
    // The empty rectangle lies at 50, so counting it would stretch the union to 50 by 60.
    EXPECT_TRUE(u.UnionRect(&a, &empty));
    EXPECT_EQ(u, a);
    CRect e1(1, 1, 1, 1), e2(3, 3, 2, 2);
    EXPECT_FALSE(u.UnionRect(&e1, &e2));
    // Two empty inputs must also clear the result, which still held a from the call before.
    EXPECT_TRUE(u.IsRectNull());
    CRect b(20, 20, 30, 30), i;
    EXPECT_FALSE(i.IntersectRect(&a, &b));
    EXPECT_TRUE(i.IsRectNull());
    CRect c(5, 5, 15, 15);
    EXPECT_TRUE(i.IntersectRect(&a, &c));
    EXPECT_EQ(i, CRect(5, 5, 10, 10));
    // Half of 7 is 3.5, cut towards zero: 3 here and -3 for the negative rectangle below.
    EXPECT_EQ(CRect(0, 0, 7, 7).CenterPoint(), CPoint(3, 3));
    EXPECT_EQ(CRect(-7, -7, 0, 0).CenterPoint(), CPoint(-3, -3));
}

// Moving or growing a rectangle at the ends of the range wraps at 32 bits,
// as the platform does, instead of overflowing; ordinary ones are unchanged.
TEST(Rect, OffsetAndInflateWrapAtTheEndsOfTheRange) {
    RECT r{10, 20, 30, 40};
    OffsetRect(&r, -5, 7);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 27);
    EXPECT_EQ(r.right, 25);
    EXPECT_EQ(r.bottom, 47);
    InflateRect(&r, 2, -3);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 27);
    EXPECT_EQ(r.bottom, 44);

    RECT far{INT_MAX - 10, INT_MIN + 3, INT_MAX, INT_MIN + 9};
    // INT_MAX + 14 wraps to INT_MIN + 13 on the right, and INT_MIN + 3 - 4 wraps to INT_MAX at the
    // top.
    InflateRect(&far, 14, 4);
    EXPECT_EQ(far.left, INT_MAX - 24);
    EXPECT_EQ(far.right, INT_MIN + 13);
    EXPECT_EQ(far.top, INT_MAX);
    EXPECT_EQ(far.bottom, INT_MIN + 13);
    // The move wraps the other way: INT_MIN + 13 - 14 is INT_MAX again, and INT_MAX + 1 is
    // INT_MIN.
    OffsetRect(&far, -14, 1);
    EXPECT_EQ(far.right, INT_MAX);
    EXPECT_EQ(far.top, INT_MIN);
}
