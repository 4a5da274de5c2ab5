#pragma once
// The device-independent bitmap records with the platform's exact byte layout:
// packed pictures and BMP files are read and written through them.
#include <cstdint>

#include "platform/core/WinTypes.h"

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct RGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
#pragma pack(pop)

static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD BI_JPEG = 4;
constexpr DWORD BI_PNG = 5;

constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

constexpr WORD BMP_MAGIC = 0x4D42; // "BM"

// Colour-table entries that a picture of this depth has when its header does
// not say: 2, 16 or 256 up to 8 bits, none for deeper pictures.
constexpr DWORD DefaultColorCount(int bitCount) {
    return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
}

// Bytes of one row of a DIB: rows are padded to 4 bytes.
constexpr LONG DibRowBytes(LONG width, WORD bitCount) {
    return static_cast<LONG>(((static_cast<int64_t>(width) * bitCount + 31) / 32) * 4);
}

// The largest picture in memory anything here makes or reads: each side, and
// the bytes of the rows.
constexpr int64_t kMaxPictureSide = 65535;
constexpr uint64_t kMaxPictureBytes = 512ull * 1024 * 1024;

// Bytes of one row padded to 4, 64-bit so that no hostile width can overflow it.
inline uint64_t PictureRowBytes(int64_t width, int bitCount) {
    if (width < 0) width = -width;
    return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32) * 4;
}

// True when width, |height| and the row bytes stay inside the limits above.
inline bool PictureSizeSane(int64_t width, int64_t height, int bitCount) {
    if (width < 0) width = -width;
    if (height < 0) height = -height;
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
    if (bitCount <= 0 || bitCount > 32) return false;
    return PictureRowBytes(width, bitCount) * static_cast<uint64_t>(height) <= kMaxPictureBytes;
}
