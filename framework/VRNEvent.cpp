/*
 * Converts a printer's pixel measures into page and printable rectangles in 0.1 mm.
 */
#include "framework/VRNEvent.h"

#include "platform/core/MulDiv.h"

void CVRNPrinterInprintingAreaEvent::SetFromDevice(int physicalWidth, int physicalHeight,
                                                   int offsetX, int offsetY, int horzRes,
                                                   int vertRes, int horzSizeMm, int vertSizeMm) {
    // With 4800 pixels over 200 mm, an offset of 120 becomes 120 × 2000 / 4800 = 50, or 5 mm.
    // MulDiv rounds to nearest and avoids overflow in the product.
    auto x = [&](int v) { return MulDiv(v, 10 * horzSizeMm, horzRes); };
    auto y = [&](int v) { return MulDiv(v, 10 * vertSizeMm, vertRes); };
    m_pageRect = RECT{0, 0, x(physicalWidth), y(physicalHeight)};
    const int left = x(offsetX), top = y(offsetY);
    m_printableRect = RECT{left, top, left + horzSizeMm * 10, top + vertSizeMm * 10};
}
