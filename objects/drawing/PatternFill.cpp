#include "objects/drawing/PatternFill.h"

#include <algorithm>

#include "objects/drawing/PatternBitmap.h"
#include "objects/model/VRNException.h"
#include "platform/gdi/DC.h"

int PatternCellPixels(int dpi, BYTE printing, int zoom) {
    if (!printing) dpi = static_cast<int>(static_cast<int64_t>(dpi) * zoom / 100);
    return PatternCellEdge(dpi);
}

namespace {

// The pattern on white over the device rectangle d, phase at d's corner.
// The DC maps one unit to one device pixel when this runs.
void FillPatternWhite(CDC* dc, const CRect& d, CBitmap* cell, COLORREF fill) {
    const int w = d.Width();
    const int h = d.Height();
    if (w <= 0 || h <= 0) return;
    BITMAP info{};
    cell->GetBitmap(&info);
    if (info.bmWidth <= 0 || info.bmHeight <= 0) return;

    CDC cellDC, imageDC;
    if (!cellDC.CreateCompatibleDC(dc) || !imageDC.CreateCompatibleDC(dc)) return;
    CBitmap image;
    if (!image.CreateCompatibleBitmap(dc, w, h)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
    CBitmap* oldCell = cellDC.SelectObject(cell);
    CBitmap* oldImage = imageDC.SelectObject(&image);
    imageDC.PatBlt(0, 0, w, h, WHITENESS);
    // Monochrome to colour: dark cell pixels take the text colour.
    imageDC.SetTextColor(fill);
    imageDC.SetBkColor(0xFFFFFF);
    for (int y = 0; y < h; y += info.bmHeight) {
        for (int x = 0; x < w; x += info.bmWidth) {
            imageDC.BitBlt(x, y, std::min<int>(info.bmWidth, w - x),
                           std::min<int>(info.bmHeight, h - y), &cellDC, 0, 0, SRCCOPY);
        }
    }
    dc->BitBlt(d.left, d.top, w, h, &imageDC, 0, 0, SRCCOPY);
    imageDC.SelectObject(oldImage);
    cellDC.SelectObject(oldCell);
}

void FillPatternOpaque(CDC* dc, const CRect& d, CBitmap* cell, COLORREF fill, COLORREF background) {
    CBrush brush;
    if (!brush.CreatePatternBrush(cell)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const COLORREF oldText = dc->SetTextColor(fill);
    const COLORREF oldBack = dc->SetBkColor(background);
    const int oldMode = dc->SetBkMode(OPAQUE);
    // Two past the corner: without a pen the rectangle leaves its right and
    // bottom row out, so this fill covers d's right column and bottom row too.
    dc->Rectangle(d.left, d.top, d.right + 2, d.bottom + 2);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldBrush);
    if (oldPen) dc->SelectObject(oldPen);
}

} // namespace

void FillPatternRect(CDC* dc, const RECT* rect, COLORREF fill, int pattern, BYTE printing, int zoom,
                     const int32_t* dpiPair) {
    if (!rect) return;
    FillPattern(dc, rect->left, rect->top, rect->right, rect->bottom, fill, 0xFFFFFF, pattern,
                printing, zoom, dpiPair);
}

void FillPattern(CDC* dc, int left, int top, int right, int bottom, COLORREF fill,
                 COLORREF background, int pattern, BYTE printing, int zoom,
                 const int32_t* dpiPair) {
    if (!dc || !dc->GetSafeHdc()) return;
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (pattern < PATTERN_SOLID) return;

    if (pattern == PATTERN_SOLID) {
        const COLORREF oldBack = dc->GetBkColor();
        CBrush brush;
        if (!brush.CreateSolidBrush(fill)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
        dc->FillRect(&r, &brush);
        dc->SetBkColor(oldBack);
        return;
    }

    int dpiX = dpiPair ? dpiPair[0] : dc->GetDeviceCaps(LOGPIXELSX);
    int dpiY = dpiPair ? dpiPair[1] : dc->GetDeviceCaps(LOGPIXELSY);
    int mode = 3;
    if (!printing) {
        mode = 2;
        dpiX = static_cast<int>(static_cast<int64_t>(dpiX) * zoom / 100);
        dpiY = static_cast<int>(static_cast<int64_t>(dpiY) * zoom / 100);
    }
    CBitmap cell;
    if (!CreatePatternBitmap(&cell, pattern, dpiX, dpiY, mode)) return;

    const int saved = dc->SaveDC();
    // The true device rectangle; the DC then draws in device pixels. The
    // window origin is cleared too, so that a moved origin (printer views)
    // cannot shift the fill.
    CRect d = r;
    dc->LPtoDP(&d);
    d.NormalizeRect();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    dc->SetStretchBltMode(COLORONCOLOR);
    dc->SetBrushOrg(0, 0);
    if (background == 0xFFFFFF) {
        FillPatternWhite(dc, d, &cell, fill);
    } else {
        FillPatternOpaque(dc, d, &cell, fill, background);
    }
    dc->RestoreDC(saved);
}
