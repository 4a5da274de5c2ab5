#pragma once
// Reading and writing pixel rows of device-independent bitmaps in every
// layout the drawing code meets (1, 4, 8, 16, 24, 32 bits; BI_RGB and
// BI_BITFIELDS). Rows are addressed from the top of the picture.
#include <QtGui/QRgb>

#include <unordered_map>

#include "platform/gdi/GdiTypes.h"

struct DibFormat {
    int width = 0;
    int height = 0; // always positive
    int bpp = 0;
    bool topDown = false;
    int stride = 0;
    const RGBQUAD* colors = nullptr;
    int colorCount = 0;
    DWORD masks[3] = {0, 0, 0}; // red, green, blue (16 and 32 bits)

    // Validates a header and fills the format; colours and masks are read
    // from the block that follows the header (bytesAfter bytes available, or
    // SIZE_MAX when the caller cannot tell). False on any unsupported or
    // inconsistent value.
    bool FromHeader(const BITMAPINFO* bmi, UINT usage, size_t bytesAfter = SIZE_MAX);
    size_t ImageBytes() const { return static_cast<size_t>(stride) * height; }
    // Byte offset of the row that is y-th from the top.
    size_t RowOffset(int y) const {
        return static_cast<size_t>(topDown ? y : height - 1 - y) * stride;
    }
};

void DecodeDibRow(const DibFormat& f, const uint8_t* row, int x0, int n, QRgb* out);
// Maps colours to the layout; the cache keeps the nearest palette entries.
void EncodeDibRow(const DibFormat& f, uint8_t* row, int x0, int n, const QRgb* in,
                  std::unordered_map<QRgb, int>& cache);
int NearestColorIndex(const RGBQUAD* colors, int count, QRgb c);
// Default colour tables for conversions into 1, 4 and 8 bits.
void DefaultColorTable(int bpp, RGBQUAD* out);
