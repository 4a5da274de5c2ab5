#pragma once
// The pattern fill of shapes, effect text and sample shapes: nothing, solid,
// or one of the monochrome pattern cells tiled in the fill colour, with cells
// scaled to a sixth of an inch on paper (and on screen at 100 % zoom).
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;

// Pattern index 0 (or less) draws nothing, 1 fills solid, 2-37 tile a cell.
constexpr int PATTERN_NONE = 0;
constexpr int PATTERN_SOLID = 1;

// The cell edge in device pixels for one axis: printing uses the device
// resolution as it is, the screen scales it by the zoom percent first.
int PatternCellPixels(int dpi, BYTE printing, int zoom);

// FillPattern on a white background. dpiPair (x, y) may be null: the DC's
// LOGPIXELSX and LOGPIXELSY are used then.
void FillPatternRect(CDC* dc, const RECT* rect, COLORREF fill, int pattern, BYTE printing, int zoom,
                     const int32_t* dpiPair);

// Logical coordinates. A white background composes the pattern on white
// with its phase at the rectangle's top-left; any other background colour is
// an opaque pattern-brush fill.
void FillPattern(CDC* dc, int left, int top, int right, int bottom, COLORREF fill,
                 COLORREF background, int pattern, BYTE printing, int zoom, const int32_t* dpiPair);
