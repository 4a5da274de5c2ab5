/*
 * Implements rectangle arithmetic on plain RECT pointers; the CRect members forward to it. Null
 * arguments are answered with a result instead of a crash. The functions that combine two
 * rectangles finish reading their sources before they write dst, so dst may be one of the sources.
 * An empty result is stored as all zeros and reported as FALSE.
 */
#include "platform/core/Geometry.h"

#include <algorithm>
#include <cstdint>
#include <utility>

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* r) {
    if (!r) return FALSE;
    *r = RECT{0, 0, 0, 0};
    return TRUE;
}

// A null pointer counts as empty, and so does a rectangle with crossed edges.
BOOL IsRectEmpty(const RECT* r) {
    return !r || r->right <= r->left || r->bottom <= r->top;
}

// Compares edges, not areas: two empty rectangles with different edges are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
    if (!a || !b) return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// With left 0 and right 10, x = 0 is inside and x = 10 is not, so rectangles that share an edge
// never both claim a point.
BOOL PtInRect(const RECT* r, POINT pt) {
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

namespace {
// Rectangles are 32-bit and wrap as they do on the platform: a damaged
// document's frame at the end of the range moves without overflowing.
LONG Wrap(int64_t v) {
    // Keeps the low 32 bits: 2147483647 + 1 becomes -2147483648.
    return static_cast<LONG>(static_cast<uint32_t>(v));
}
} // namespace

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left = Wrap(int64_t{r->left} + dx);
    r->right = Wrap(int64_t{r->right} + dx);
    r->top = Wrap(int64_t{r->top} + dy);
    r->bottom = Wrap(int64_t{r->bottom} + dy);
    return TRUE;
}

// Negative amounts shrink and can cross the edges: {0,0,10,10} by -6 gives {6,6,4,4}, which is
// empty.
BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left = Wrap(int64_t{r->left} - dx);
    r->right = Wrap(int64_t{r->right} + dx);
    r->top = Wrap(int64_t{r->top} - dy);
    r->bottom = Wrap(int64_t{r->bottom} + dy);
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    // {0,0,10,10} and {10,0,20,10} only touch: left and right both become 10, so the result is
    // empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        SetRectEmpty(dst);
        return FALSE;
    }
    // Without this case an empty rectangle at (50,50) would stretch the result out to that point.
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    if (IsRectEmpty(a)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    // A copy, so that writing dst cannot disturb the source. Cutting {0,0,4,10} from {0,0,10,10}
    // leaves {4,0,10,10}; cutting {3,3,6,6} would leave a hole, so the rectangle stays whole.
    RECT r = *a;
    RECT inter;
    if (IntersectRect(&inter, a, b)) {
        // Only a subtraction that leaves a rectangle changes the result.
        if (inter.top == r.top && inter.bottom == r.bottom) {
            if (inter.left == r.left)
                r.left = inter.right;
            else if (inter.right == r.right)
                r.right = inter.left;
        } else if (inter.left == r.left && inter.right == r.right) {
            if (inter.top == r.top)
                r.top = inter.bottom;
            else if (inter.bottom == r.bottom)
                r.bottom = inter.top;
        }
    }
    *dst = r;
    // Reached when b covers all of a: the left edge has moved onto the right one.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    return TRUE;
}

// Each axis is handled by itself: {10,0,4,5} becomes {4,0,10,5}.
void CRect::NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}
