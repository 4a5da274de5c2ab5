/*
 * Turns the bytes of picture resources into GDI handles. LoadImage finds the resource by type and
 * id, strips a bitmap's file header if there is one, closes any gap before the rows, and hands the
 * packed result to CreateBitmapFromPackedDib. That function checks the sizes, recolours a private
 * copy of the colour table as the flags ask, and copies the rows into a new DIB section.
 */
#include "platform/ui/Images.h"

#include "platform/ui/Cursors.h"

#include "platform/core/BitmapTypes.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"

#include <cstring>
#include <vector>

namespace {

RGBQUAD Quad(COLORREF c) {
    return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
}

bool Same(const RGBQUAD& q, BYTE r, BYTE g, BYTE b) {
    return q.rgbRed == r && q.rgbGreen == g && q.rgbBlue == b;
}

// Rows are padded to whole 32-bit units: 10 pixels at 4 bpp are 40 bits, (40 + 31) / 32 gives 2
// units, so 8 bytes.
size_t RowBytes(int width, int bpp) {
    return ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
}

} // namespace

HBITMAP CreateBitmapFromPackedDib(const BYTE* data, size_t size, UINT flags) {
    if (!data || size < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, data, sizeof bih);
    if (bih.biSize < 40 || bih.biSize > size || bih.biWidth <= 0 || bih.biHeight == 0 ||
        bih.biWidth > 32768 || std::abs(bih.biHeight) > 32768 || bih.biCompression != 0)
        return nullptr;
    const int bpp = bih.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    // Zero in biClrUsed means a full table: 16 entries at 4 bpp, none above 8 bpp.
    size_t colors = bih.biClrUsed ? bih.biClrUsed : (bpp <= 8 ? (1u << bpp) : 0);
    if (colors > 256) return nullptr;
    const size_t tableAt = bih.biSize;
    const size_t bitsAt = tableAt + colors * 4;
    const size_t rows = RowBytes(bih.biWidth, bpp) * static_cast<size_t>(std::abs(bih.biHeight));
    // The first test keeps size - bitsAt from wrapping below zero.
    if (bitsAt > size || rows > size - bitsAt) return nullptr;
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
    BITMAPINFOHEADER header = bih;
    // A longer source header is cut to its first 40 bytes, so biSize must say 40 or the colour
    // table would be looked for in the wrong place.
    header.biSize = sizeof(BITMAPINFOHEADER);
    std::memcpy(info.data(), &header, sizeof header);
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    if (colors) std::memcpy(table, data + tableAt, colors * 4);
    if (colors && (flags & (LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT))) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        if (flags & LR_LOADMAP3DCOLORS) {
            for (size_t i = 0; i < colors; ++i) {
                // The else-if chain maps an entry at most once, so a system colour put in for one
                // grey is not taken for the next.
                if (Same(table[i], 128, 128, 128))
                    table[i] = Quad(GetSysColor(COLOR_BTNSHADOW));
                else if (Same(table[i], 192, 192, 192))
                    table[i] = Quad(face);
                else if (Same(table[i], 223, 223, 223))
                    table[i] = Quad(RGB(227, 227, 227));
            }
        }
        if (flags & LR_LOADTRANSPARENT) {
            // The first pixel of the picture names the see-through colour.
            const BYTE* first =
                data + bitsAt +
                (bih.biHeight > 0 ? RowBytes(bih.biWidth, bpp) * (std::abs(bih.biHeight) - 1) : 0);
            // The leftmost pixel sits in the high bits: at 4 bpp a byte 0x3A gives index 3. A
            // bottom-up picture stores its top row last, hence the offset above.
            size_t index = bpp == 8 ? first[0] : bpp == 4 ? (first[0] >> 4) : (first[0] >> 7);
            // A short table may lack the index; nothing is changed then.
            if (index < colors)
                table[index] =
                    Quad((flags & LR_LOADMAP3DCOLORS) ? face : GetSysColor(COLOR_WINDOW));
        }
    }
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()),
                                   DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp || !bits) {
        if (bmp) DeleteObject(bmp);
        return nullptr;
    }
    // The section keeps the source's width, depth and sign of height, so the rows fit as they are.
    std::memcpy(bits, data + bitsAt, rows);
    return bmp;
}

HANDLE LoadImage(HINSTANCE instance, UINT id, UINT type, int cx, int cy, UINT flags) {
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        // Shared loads come from the program-wide table; others are the caller's to destroy.
        const bool icon = type == IMAGE_ICON;
        // A shared load that names a size skips the table and builds its own picture.
        if ((flags & LR_SHARED) && cx == 0 && cy == 0)
            return icon ? static_cast<HANDLE>(LoadIcon(instance, id))
                        : static_cast<HANDLE>(LoadCursor(instance, id));
        const ImageResource* res =
            FindImageResource(id, icon ? ImageResourceKind::Icon : ImageResourceKind::Cursor);
        if (!res) return nullptr;
        return CreateIconFromFileBytes(res->data.data(), res->data.size(), icon,
                                       (flags & LR_DEFAULTSIZE) ? 0 : cx,
                                       (flags & LR_DEFAULTSIZE) ? 0 : cy);
    }
    if (type != IMAGE_BITMAP) return nullptr;
    const ImageResource* res = FindImageResource(id, ImageResourceKind::Bitmap);
    if (!res) return nullptr;
    const BYTE* data = res->data.data();
    size_t size = res->data.size();
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        BITMAPFILEHEADER bfh;
        std::memcpy(&bfh, data, 14);
        // The rows start where the file says; keep header and table contiguous.
        std::vector<BYTE> packed(data + 14, data + size);
        // An offset outside the data is ignored, and the rows are taken to follow the table
        // directly.
        if (bfh.bfOffBits >= 14 && bfh.bfOffBits < size) {
            BITMAPINFOHEADER bih;
            if (packed.size() < sizeof bih) return nullptr;
            std::memcpy(&bih, packed.data(), sizeof bih);
            const size_t colors =
                bih.biClrUsed ? bih.biClrUsed : (bih.biBitCount <= 8 ? (1u << bih.biBitCount) : 0);
            // At 8 bpp with a full table this is 40 + 1024 = 1064; a bfOffBits of 1080 puts the
            // rows at 1066, so the 2 bytes between are dropped.
            const size_t natural = bih.biSize + colors * 4;
            const size_t at = bfh.bfOffBits - 14;
            if (at != natural && natural <= packed.size()) {
                std::vector<BYTE> fixed(packed.begin(),
                                        packed.begin() + static_cast<std::ptrdiff_t>(natural));
                fixed.insert(fixed.end(), data + bfh.bfOffBits, data + size);
                return CreateBitmapFromPackedDib(fixed.data(), fixed.size(), flags);
            }
        }
        return CreateBitmapFromPackedDib(packed.data(), packed.size(), flags);
    }
    return CreateBitmapFromPackedDib(data, size, flags);
}

HBITMAP LoadBitmap(HINSTANCE instance, UINT id) {
    return static_cast<HBITMAP>(LoadImage(instance, id, IMAGE_BITMAP, 0, 0, 0));
}
