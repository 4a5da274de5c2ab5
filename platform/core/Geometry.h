/*
 * Declares plain coordinate records, free functions that work on them through pointers, and
 * classes that add constructors and operators. The classes derive from the records and add no data
 * or virtual functions, so a CRect can be passed wherever a RECT pointer is expected. Most CRect
 * operations forward to the free functions and share their rules for empty and wrapping
 * rectangles. Nothing orders the edges on construction; NormalizeRect does that on request.
 */
#pragma once
// POINT, SIZE and RECT with the platform's semantics: a rectangle includes its
// left and top edges and excludes its right and bottom ones; a rectangle whose
// right <= left or bottom <= top is empty.
#include "platform/core/WinTypes.h"

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
// The order of the fields matters: CRect::TopLeft and BottomRight view left/top and right/bottom
// as points in place.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL IsRectEmpty(const RECT* r);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT pt);
// Moves by the given amounts and wraps at the 32-bit range.
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL InflateRect(RECT* r, int dx, int dy);
// Both return FALSE and an empty (all-zero) result when the result is empty.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
// An empty source is ignored; two empty sources give an all-zero rectangle.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
// Removes b from a only where one rectangle remains, that is, when b covers a full side of a;
// otherwise dst receives a unchanged. FALSE means nothing is left or a pointer was null.
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x_, int y_) : POINT{x_, y_} {}
    CPoint(POINT p) : POINT(p) {}
    // Plain int addition, so the sums must fit; only the rectangle functions wrap.
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    void SetPoint(int x_, int y_) {
        x = x_;
        y = y_;
    }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    CPoint operator+(const POINT& o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(const POINT& o) const { return CPoint(x - o.x, y - o.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint& operator+=(const POINT& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    CPoint& operator-=(const POINT& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
    CSize operator+(const SIZE& o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(const SIZE& o) const { return CSize(cx - o.cx, cy - o.cy); }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // The right and bottom edges are exclusive, so the point (10,20) with size (30,40) gives
    // {10,20,40,60}, and Width returns 30 again.
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    // The corners are taken as given; if br lies left of or above tl, the rectangle is empty until
    // normalised.
    CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}

    // Negative when the edges are crossed.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Refers to the rectangle's own fields, so assigning through it moves that corner alone and
    // changes the size. The const overload returns a copy.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Truncates like the platform: (l + r) / 2 in integer arithmetic.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // The leading :: selects the free function; the member of the same name would hide it.
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than empty: {5,5,5,9} is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Inflates by the negated amounts: {0,0,10,10} deflated by (2,3) becomes {2,3,8,7}.
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    // Swaps the edges so that left <= right and top <= bottom.
    void NormalizeRect();
    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
    BOOL EqualRect(const RECT* o) const { return ::EqualRect(this, o); }
    // Shifts by the distance to the target, so the size is kept: {10,10,30,20} moved to (0,0)
    // becomes {0,0,20,10}.
    void MoveToXY(int x, int y) { ::OffsetRect(this, x - left, y - top); }

    bool operator==(const RECT& o) const { return ::EqualRect(this, &o) != 0; }
    bool operator!=(const RECT& o) const { return !(*this == o); }
    // Passing this as both source and destination works because the result is computed before it
    // is stored. Disjoint rectangles leave all zeros.
    CRect& operator&=(const RECT& o) {
        ::IntersectRect(this, this, &o);
        return *this;
    }
    // Grows to the bounding box of both, including any gap between them.
    CRect& operator|=(const RECT& o) {
        ::UnionRect(this, this, &o);
        return *this;
    }
    CRect operator&(const RECT& o) const {
        CRect r;
        ::IntersectRect(&r, this, &o);
        return r;
    }
    CRect operator|(const RECT& o) const {
        CRect r;
        ::UnionRect(&r, this, &o);
        return r;
    }
};
