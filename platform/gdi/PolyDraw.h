#pragma once
// Replaying a point list with PolyDraw's point types (move, line, Bézier,
// close) through the DC's own drawing calls, inside or outside a path.
#include "platform/gdi/GdiTypes.h"

class CDC;

BOOL PolyDrawCompat(CDC* dc, const POINT* points, const BYTE* types, int count);
