/*
 * Converts runs of pixels between the packed rows of a bitmap and 32-bit QRgb values. FromHeader
 * comes first: it checks a header and leaves depth, stride, masks and colour table in a DibFormat,
 * which the row functions take as given. Decoding looks up a table index or widens masked channels
 * to 8 bits; encoding goes the other way, searching the table for the nearest colour through a
 * cache the caller owns. Rows of 24 bits, and of 32 bits with plain masks, take a short path
 * without either.
 */
#include "platform/gdi/DibCodec.h"

#include <bit>
#include <climits>
#include <cstring>

namespace {

struct MaskInfo {
    int shift = 0;
    uint32_t max = 0;
};

// A zero mask leaves max at 0, which Extract and Insert take as an absent channel; Extract would
// otherwise divide by it. The mask 0x7C00 gives shift 10 and max 31.
MaskInfo Analyse(DWORD mask) {
    MaskInfo m;
    if (mask == 0) return m;
    m.shift = std::countr_zero(mask);
    m.max = mask >> m.shift;
    return m;
}

// Scales the channel from 0..max to 0..255; adding half of max rounds to the nearest value. With
// 0x7C00 and a field of 16: (16 * 255 + 15) / 31 = 132.
uint8_t Extract(uint32_t v, DWORD mask) {
    MaskInfo m = Analyse(mask);
    if (m.max == 0) return 0;
    uint32_t c = (v & mask) >> m.shift;
    return static_cast<uint8_t>((c * 255 + m.max / 2) / m.max);
}

// The inverse of Extract, rounded likewise: 132 under 0x7C00 gives (132 * 31 + 127) / 255 = 16, so
// the field that was read is written back.
uint32_t Insert(uint8_t c, DWORD mask) {
    MaskInfo m = Analyse(mask);
    if (m.max == 0) return 0;
    uint32_t v = (static_cast<uint32_t>(c) * m.max + 127) / 255;
    return (v << m.shift) & mask;
}

// A table may hold fewer colours than the depth can index, so an index past its end gives opaque
// black.
QRgb TableColor(const DibFormat& f, int idx) {
    if (idx < 0 || idx >= f.colorCount || !f.colors) return 0xFF000000u;
    const RGBQUAD& q = f.colors[idx];
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

bool ValidMask(DWORD m) {
    // One contiguous run of bits.
    if (m == 0) return false;
    // A run shifted down to bit 0 shares no bit with its successor: 0x1F & 0x20 is 0, while a mask
    // with a hole, 0x5, gives 5 & 6 = 4.
    DWORD s = m >> std::countr_zero(m);
    return (s & (s + 1)) == 0;
}

// Eight bits a channel in the byte order of a QRgb: copied, not unpacked.
bool HasPlainMasks(const DibFormat& f) {
    return f.masks[0] == 0x00FF0000 && f.masks[1] == 0x0000FF00 && f.masks[2] == 0x000000FF;
}

} // namespace

// Fields are filled while the checks go on, so the format is fit for use only after a true result.
// colors points into the caller's block, which must outlive the format; the masks are copied.
bool DibFormat::FromHeader(const BITMAPINFO* bmi, UINT usage, size_t bytesAfter) {
    if (!bmi) return false;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024) return false;
    // INT_MIN is refused because its negation below does not fit an int.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT_MIN) return false;
    if (h.biPlanes != 1) return false;
    bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return false;
    width = h.biWidth;
    height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    topDown = h.biHeight < 0;
    // Keep every picture below 2^28 pixels so that no size arithmetic overflows.
    if (static_cast<int64_t>(width) * height > (int64_t(1) << 28)) return false;
    stride = DibRowBytes(width, static_cast<WORD>(bpp));
    const uint8_t* after = reinterpret_cast<const uint8_t*>(bmi) + h.biSize;
    colors = nullptr;
    colorCount = 0;
    masks[0] = masks[1] = masks[2] = 0;
    if (bpp <= 8) {
        int maxColors = 1 << bpp;
        // Zero means a full table. The clamp compares as DWORD before the cast, so a count such as
        // 0xFFFFFFFF becomes 256 at 8 bits and not -1.
        int n = h.biClrUsed
                    ? static_cast<int>(h.biClrUsed > DWORD(maxColors) ? maxColors : h.biClrUsed)
                    : maxColors;
        size_t need = static_cast<size_t>(n) * (usage == DIB_PAL_COLORS ? 2 : 4);
        if (need > bytesAfter) return false;
        if (usage == DIB_PAL_COLORS) return false; // no palette-index tables on true colour
        colors = reinterpret_cast<const RGBQUAD*>(after);
        colorCount = n;
    } else if (h.biCompression == BI_BITFIELDS) {
        if (bytesAfter < 12) return false;
        std::memcpy(masks, after, 12);
        for (DWORD m : masks)
            if (!ValidMask(m)) return false;
    } else if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    return true;
}

// row is the first byte of the picture row, and x0 counts pixels, not bytes. x0 + n must lie
// within the width. The result is opaque in every layout, whatever a fourth byte holds.
void DecodeDibRow(const DibFormat& f, const uint8_t* row, int x0, int n, QRgb* out) {
    if (f.bpp == 24) {
        // The label pictures' format, read for every drawing into them.
        const uint8_t* p = row + 3 * ptrdiff_t(x0);
        for (int i = 0; i < n; ++i, p += 3)
            out[i] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        return;
    }
    if (f.bpp == 32 && HasPlainMasks(f)) {
        // The view's kept picture copies: the bytes are already QRgb's.
        const uint8_t* p = row + 4 * ptrdiff_t(x0);
        for (int i = 0; i < n; ++i, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            out[i] = 0xFF000000u | v;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        int x = x0 + i;
        switch (f.bpp) {
        case 1:
            out[i] = TableColor(f, (row[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            out[i] = TableColor(f, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
            break;
        case 8:
            out[i] = TableColor(f, row[x]);
            break;
        case 16: {
            uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
            out[i] = qRgb(Extract(v, f.masks[0]), Extract(v, f.masks[1]), Extract(v, f.masks[2]));
            break;
        }
        case 24:
            out[i] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        case 32: {
            const uint8_t* p = row + 4 * x;
            uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
            out[i] = qRgb(Extract(v, f.masks[0]), Extract(v, f.masks[1]), Extract(v, f.masks[2]));
            break;
        }
        default:
            out[i] = 0xFF000000u;
        }
    }
}

// Compares squared distances in RGB. The strict comparison lets the lowest index win a tie, and an
// empty table gives 0.
int NearestColorIndex(const RGBQUAD* colors, int count, QRgb c) {
    int best = 0;
    long bestD = LONG_MAX;
    for (int i = 0; i < count; ++i) {
        long dr = long(colors[i].rgbRed) - qRed(c);
        long dg = long(colors[i].rgbGreen) - qGreen(c);
        long db = long(colors[i].rgbBlue) - qBlue(c);
        long d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

// Pixels outside x0 .. x0 + n - 1 keep their bits, even where they share a byte with the run. The
// cache holds indices into one colour table, so it must not be carried over to a format with
// another table.
void EncodeDibRow(const DibFormat& f, uint8_t* row, int x0, int n, const QRgb* in,
                  std::unordered_map<QRgb, int>& cache) {
    if (f.bpp == 24) {
        uint8_t* p = row + 3 * ptrdiff_t(x0);
        for (int i = 0; i < n; ++i, p += 3) {
            p[0] = uint8_t(qBlue(in[i]));
            p[1] = uint8_t(qGreen(in[i]));
            p[2] = uint8_t(qRed(in[i]));
        }
        return;
    }
    if (f.bpp == 32 && HasPlainMasks(f)) {
        uint8_t* p = row + 4 * ptrdiff_t(x0);
        for (int i = 0; i < n; ++i, p += 4) {
            const uint32_t v = in[i] & 0x00FFFFFFu;
            std::memcpy(p, &v, 4);
        }
        return;
    }
    auto index = [&](QRgb c) {
        // Alpha is forced so that pixels differing in alpha alone share one entry.
        c |= 0xFF000000u;
        auto it = cache.find(c);
        if (it != cache.end()) return it->second;
        int idx = f.colorCount > 0 ? NearestColorIndex(f.colors, f.colorCount, c) : 0;
        cache.emplace(c, idx);
        return idx;
    };
    for (int i = 0; i < n; ++i) {
        int x = x0 + i;
        QRgb c = in[i];
        switch (f.bpp) {
        case 1: {
            uint8_t bit = uint8_t(0x80 >> (x & 7));
            if (index(c) & 1)
                row[x >> 3] |= bit;
            else
                row[x >> 3] &= uint8_t(~bit);
            break;
        }
        case 4: {
            int v = index(c) & 0xF;
            uint8_t& b = row[x >> 1];
            b = (x & 1) ? uint8_t((b & 0xF0) | v) : uint8_t((b & 0x0F) | (v << 4));
            break;
        }
        case 8:
            row[x] = uint8_t(index(c));
            break;
        case 16: {
            uint32_t v = Insert(uint8_t(qRed(c)), f.masks[0]) |
                         Insert(uint8_t(qGreen(c)), f.masks[1]) |
                         Insert(uint8_t(qBlue(c)), f.masks[2]);
            row[2 * x] = uint8_t(v);
            row[2 * x + 1] = uint8_t(v >> 8);
            break;
        }
        case 24:
            row[3 * x] = uint8_t(qBlue(c));
            row[3 * x + 1] = uint8_t(qGreen(c));
            row[3 * x + 2] = uint8_t(qRed(c));
            break;
        case 32: {
            uint32_t v = Insert(uint8_t(qRed(c)), f.masks[0]) |
                         Insert(uint8_t(qGreen(c)), f.masks[1]) |
                         Insert(uint8_t(qBlue(c)), f.masks[2]);
            std::memcpy(row + 4 * x, &v, 4);
            break;
        }
        default:
            break;
        }
    }
}

// out needs room for 2, 16 or 256 entries, by depth; other depths leave it untouched.
void DefaultColorTable(int bpp, RGBQUAD* out) {
    auto set = [&](int i, int r, int g, int b) { out[i] = RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0}; };
    if (bpp == 1) {
        set(0, 0, 0, 0);
        set(1, 255, 255, 255);
    } else if (bpp == 4) {
        static const int vga[16][3] = {
            {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (int i = 0; i < 16; ++i)
            set(i, vga[i][0], vga[i][1], vga[i][2]);
    } else if (bpp == 8) {
        int i = 0;
        // A 6 x 6 x 6 cube fills entries 0 to 215 at index r * 36 + g * 6 + b: pure red lies at 5
        // * 36 = 180.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    set(i++, r * 51, g * 51, b * 51);
        // The 40 entries left are greys from 255 / 41 = 6 to 40 * 255 / 41 = 248; black and white
        // are already in the cube.
        for (int k = 0; i < 256; ++i, ++k) {
            int v = (k + 1) * 255 / 41;
            set(i, v, v, v);
        }
    }
}
