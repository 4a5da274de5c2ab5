/*
 * Turns a packed DIB by moving raw pixel values, so that each depth keeps its format and colour
 * table; only the background colour has to be converted, by PixelValueOf. RotateDib brings the
 * angle into range, sizes the result, copies and adjusts the header, and then takes one of two
 * loops: quarter turns push each source pixel to its new place, other angles pull each result
 * pixel out of the source. Both loops count rows from the top and leave the storage order to two
 * small lambdas.
 */
#include "objects/pictures/BmpRotor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "objects/drawing/DrawEmf.h"
#include "objects/pictures/Dib.h"
#include "platform/core/Pi.h"

namespace {

// The raw pixel value that stands for a colour at the picture's depth.
DWORD PixelValueOf(const BITMAPINFOHEADER& bih, const BYTE* table, DWORD colours, COLORREF colour) {
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    if (bih.biBitCount <= 8) {
        DWORD best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        for (DWORD i = 0; i < colours; ++i) {
            // Table entries are stored blue, green, red. On equal distances the first entry wins,
            // and an empty table gives 0.
            const BYTE* e = table + 4 * i;
            const long d =
                (e[2] - r) * (e[2] - r) + (e[1] - g) * (e[1] - g) + (e[0] - b) * (e[0] - b);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }
    if (bih.biBitCount == 16) {
        if (bih.biCompression == BI_BITFIELDS) {
            DWORD masks[3];
            std::memcpy(masks, table, 12);
            // This green mask is six bits wide and marks the 5-6-5 layout, where pure green is
            // 0x7E0; in the 5-5-5 packing below it is 0x3E0.
            if (masks[1] == 0x7E0)
                return static_cast<DWORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        }
        return static_cast<DWORD>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }
    return static_cast<DWORD>(b | (g << 8) | (r << 16));
}

} // namespace

HBITMAP CBmpRotor::RotateBitmap(HBITMAP bitmap, int angle, COLORREF background) {
    return RotateBitmapDegrees(bitmap, angle, background);
}

HGLOBAL CBmpRotor::RotateDib(HGLOBAL dib, int angle, COLORREF background) {
    DibBlockView src(dib);
    if (!src.Valid() || src.bih.biSize != 40) return nullptr;
    const BITMAPINFOHEADER& bih = src.bih;
    const int bits = bih.biBitCount;
    const int w = bih.biWidth, h = std::abs(bih.biHeight);
    const bool bottomUp = bih.biHeight > 0;
    angle %= 360;
    // The remainder keeps its sign in C++, so -90 arrives here as -90 and becomes 270.
    if (angle < 0) angle += 360;

    int nw = w, nh = h;
    double c = 1, s = 0;
    if (angle == 90 || angle == 270) {
        nw = h;
        nh = w;
    } else if (angle != 0 && angle != 180) {
        c = std::cos(angle * kPi / 180.0);
        s = std::sin(angle * kPi / 180.0);
        // The bounding box of the turned picture: 100 by 50 at 30 degrees gives 111.6 by 93.3, so
        // 112 by 94. Taking off 1e-9 stops rounding noise in the sine and cosine from adding an
        // empty row or column.
        nw = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-9));
        nh = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-9));
    }
    if (!PictureSizeSane(nw, nh, bits)) return nullptr;
    const size_t front = DibFrontBytes(bih);
    const size_t srcStride = static_cast<size_t>(PictureRowBytes(w, bits));
    const size_t stride = static_cast<size_t>(PictureRowBytes(nw, bits));
    BYTE* out = nullptr;
    HGLOBAL result = NewLockedGlobal(front + stride * static_cast<size_t>(nh), &out);
    if (!result) return nullptr;
    std::memcpy(out, src.p, front);
    auto* outHeader = reinterpret_cast<BITMAPINFOHEADER*>(out);
    outHeader->biWidth = nw;
    // The sign of the height is kept, so the result is stored in the same row order as the source.
    outHeader->biHeight = bottomUp ? nh : -nh;
    outHeader->biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(nh));
    BYTE* rows = out + front;
    const BYTE* srcRows = src.Rows();
    // Rows counted from the top of the picture.
    auto srcRow = [&](int y) { return srcRows + (bottomUp ? h - 1 - y : y) * srcStride; };
    auto dstRow = [&](int y) { return rows + (bottomUp ? nh - 1 - y : y) * stride; };

    if (angle == 0 || angle == 90 || angle == 180 || angle == 270) {
        for (int y = 0; y < h; ++y) {
            const BYTE* row = srcRow(y);
            for (int x = 0; x < w; ++x) {
                int tx = x, ty = y;
                if (angle == 90) {
                    // In a picture 3 wide and 2 high, nw is 2, and the top left pixel (0, 0) goes
                    // to (1, 0), the top right corner.
                    tx = nw - 1 - y;
                    ty = x;
                } else if (angle == 180) {
                    tx = nw - 1 - x;
                    ty = nh - 1 - y;
                } else if (angle == 270) {
                    tx = y;
                    ty = nh - 1 - x;
                }
                DibPutRowPixel(dstRow(ty), tx, bits, DibGetRowPixel(row, x, bits));
            }
        }
    } else {
        const DWORD fill = PixelValueOf(
            bih, src.p + 40, PictureColorCount(bih) ? PictureColorCount(bih) : 0, background);
        // Pixel centres of the result are turned back into the source.
        const double cx = w / 2.0, cy = h / 2.0, ncx = nw / 2.0, ncy = nh / 2.0;
        for (int y = 0; y < nh; ++y) {
            BYTE* row = dstRow(y);
            for (int x = 0; x < nw; ++x) {
                const double dx = x + 0.5 - ncx, dy = y + 0.5 - ncy;
                // Working backwards gives each result pixel exactly one value, so no holes appear.
                // Rounding must go down: -0.3 becomes -1 and counts as outside, while a plain cast
                // would make it 0 and widen the picture's edge.
                const int ix = static_cast<int>(std::floor(cx + dx * c + dy * s));
                const int iy = static_cast<int>(std::floor(cy - dx * s + dy * c));
                const bool inside = ix >= 0 && ix < w && iy >= 0 && iy < h;
                DibPutRowPixel(row, x, bits, inside ? DibGetRowPixel(srcRow(iy), ix, bits) : fill);
            }
        }
    }
    GlobalUnlock(result);
    return result;
}
