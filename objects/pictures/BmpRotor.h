#pragma once
// Pictures turned about their centre by whole degrees, clockwise on the page,
// sized to the turned bounds, with the uncovered corners in a background
// colour. Quarter turns move pixels exactly.
#include "platform/core/GlobalMemory.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CBmpRotor {
public:
    // A new bitmap of the source's kind, or null; the caller owns it.
    static HBITMAP RotateBitmap(HBITMAP bitmap, int angle, COLORREF background);
    // A new movable block holding the packed DIB turned, at the source's depth
    // with its colour table (a picture with a table takes the background as
    // its nearest entry); null for a picture it cannot read or when memory
    // runs out. The source block is unchanged.
    static HGLOBAL RotateDib(HGLOBAL dib, int angle, COLORREF background);
};
