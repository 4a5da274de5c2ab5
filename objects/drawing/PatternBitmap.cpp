/*
 * Finds the strip cell that shows a fill-pattern id and cuts it out as a monochrome bitmap or a
 * pattern brush. A request goes from the id to a cell index, then the 1-bit strip is read from its
 * resource bytes, and one cell is stretched to the wanted size in a new bitmap. The caller's
 * object is replaced only once the new handle exists, so a failure on the way leaves it as it was.
 */
#include "objects/drawing/PatternBitmap.h"

#include <cstring>

#include "platform/core/BitmapTypes.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Resources.h"

// Ids 0 to 37 each appear once. Only the first cells are out of order: id 2 sits in cell 7, id 9
// in cell 8 and id 0 in cell 15, while from 16 on the id equals the cell.
const int32_t PatternCellTable[kPatternCellCount] = {
    1,  3,  4,  5,  6,  7,  8,  2,  9,  10, 11, 12, 13, 14, 15, 0,  16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
};

int FindPatternCell(int id, int* tableSize) {
    if (tableSize) *tableSize = kPatternCellCount;
    for (int k = kPatternCellCount - 1; k >= 0; --k) {
        if (PatternCellTable[k] == id) return k;
    }
    return -1;
}

int PatternCellEdge(int dpi) {
    // 96 dpi gives 16 pixels and 600 dpi gives 100; 40 dpi would give 6 and is raised to 8.
    const int edge = dpi / 6;
    return edge <= 8 ? 8 : edge;
}

HBITMAP LoadMonoBitmapResource(UINT id) {
    const ImageResource* res = FindImageResource(id, ImageResourceKind::Bitmap);
    if (!res) return nullptr;
    const unsigned char* data = res->data.data();
    const size_t size = res->data.size();
    if (size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return nullptr;

    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    std::memcpy(&fh, data, sizeof fh);
    std::memcpy(&ih, data + sizeof fh, sizeof ih);
    // The height limits on both sides also keep the negation below from overflowing.
    if (fh.bfType != 0x4D42 || ih.biSize < sizeof ih || ih.biBitCount != 1 ||
        ih.biCompression != BI_RGB || ih.biPlanes != 1 || ih.biWidth <= 0 || ih.biWidth > 4096 ||
        ih.biHeight == 0 || ih.biHeight > 4096 || ih.biHeight < -4096) {
        return nullptr;
    }
    const size_t colorsAt = sizeof fh + ih.biSize;
    // biSize is also tested alone, since a huge value could wrap the sum where size_t has 32 bits.
    if (ih.biSize > size || colorsAt + 2 * sizeof(RGBQUAD) > size) return nullptr;
    const int height = ih.biHeight < 0 ? -ih.biHeight : ih.biHeight;
    // Rows of a DIB are padded to 4 bytes: 169 pixels need 6 groups of 32 bits, so 24 bytes.
    const size_t stride = ((static_cast<size_t>(ih.biWidth) + 31) / 32) * 4;
    if (fh.bfOffBits < colorsAt + 2 * sizeof(RGBQUAD) || fh.bfOffBits > size ||
        size - fh.bfOffBits < stride * static_cast<size_t>(height)) {
        return nullptr;
    }

    // Header and the two colours copied together: the resource bytes carry
    // no alignment promise.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info;
    info.header = ih;
    // The resource may carry a longer header; the size is cut back because GDI looks for the
    // colours right after biSize bytes.
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biClrUsed = 2;
    std::memcpy(info.colors, data + colorsAt, sizeof info.colors);

    HBITMAP bmp = ::CreateBitmap(ih.biWidth, height, 1, 1, nullptr);
    if (!bmp) return nullptr;
    if (::SetDIBits(nullptr, bmp, 0, static_cast<UINT>(height), data + fh.bfOffBits,
                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS) != height) {
        ::DeleteObject(bmp);
        return nullptr;
    }
    return bmp;
}

namespace {

// The cell stretched to width x height with black winning over white.
HBITMAP CutPatternCell(UINT strip, int cell, int width, int height) {
    HBITMAP source = LoadMonoBitmapResource(strip);
    if (!source) return nullptr;
    HBITMAP result = ::CreateBitmap(width, height, 1, 1, nullptr);
    if (result) {
        CDC src, dst;
        src.CreateCompatibleDC(nullptr);
        dst.CreateCompatibleDC(nullptr);
        HGDIOBJ oldSrc = ::SelectObject(src.GetSafeHdc(), source);
        HGDIOBJ oldDst = ::SelectObject(dst.GetSafeHdc(), result);
        // When the cell shrinks, this mode ANDs the dropped pixels in, so thin black lines
        // survive.
        dst.SetStretchBltMode(BLACKONWHITE);
        // Ten cells to a row: cell 23 starts at x 51, y 34.
        const int x = kPatternCellPitch * (cell % 10);
        const int y = kPatternCellPitch * (cell / 10);
        const BOOL ok = dst.StretchBlt(0, 0, width, height, &src, x, y, kPatternCellSide,
                                       kPatternCellSide, SRCCOPY);
        ::SelectObject(src.GetSafeHdc(), oldSrc);
        ::SelectObject(dst.GetSafeHdc(), oldDst);
        if (!ok) {
            ::DeleteObject(result);
            result = nullptr;
        }
    }
    ::DeleteObject(source);
    return result;
}

// Hands ownership of bmp to out.
BOOL AttachNew(CBitmap* out, HBITMAP bmp) {
    if (!bmp) return FALSE;
    out->DeleteObject();
    out->Attach(bmp);
    return TRUE;
}

} // namespace

BOOL CreatePatternBitmap(CBitmap* out, int id, int dpiX, int dpiY, int mode) {
    if (!out) return FALSE;
    const int cell = FindPatternCell(id);
    if (cell < 0) return FALSE;
    int width = PatternCellEdge(dpiX);
    int height = PatternCellEdge(dpiY);
    UINT strip = IDB_PATTERN_SCREEN;
    if (mode == 1) {
        width *= 2;
        height *= 2;
        strip = IDB_PATTERN_DOUBLE;
    } else if (mode == 3) {
        strip = IDB_PATTERN_PRINTER;
    }
    return AttachNew(out, CutPatternCell(strip, cell, width, height));
}

BOOL CreatePatternCellBitmap(CBitmap* out, int id) {
    if (!out) return FALSE;
    const int cell = FindPatternCell(id);
    if (cell < 0) return FALSE;
    return AttachNew(out,
                     CutPatternCell(IDB_PATTERN_SCREEN, cell, kPatternCellSide, kPatternCellSide));
}

BOOL CreatePatternBrushFromId(CBrush* out, int id) {
    if (!out) return FALSE;
    CBitmap cell;
    if (!CreatePatternCellBitmap(&cell, id)) return FALSE;
    // The brush keeps its own copy of the pattern, so it does not depend on the local bitmap.
    HBRUSH brush = ::CreatePatternBrush(static_cast<HBITMAP>(cell.GetSafeHandle()));
    if (!brush) return FALSE;
    out->DeleteObject();
    out->Attach(brush);
    return TRUE;
}
