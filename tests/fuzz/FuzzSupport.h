// Helpers shared by the picture fuzz targets.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "images/ImageBase.h"
#include "platform/core/BitmapTypes.h"
#include "platform/core/GlobalMemory.h"
#include "tests/fuzz/FuzzTemp.h"

namespace fuzz {

// A packed picture that a reader hands out must hold everything its header
// promises: header, colour table (and bit-field masks) and every row. Reading
// every byte lets AddressSanitizer see a block smaller than it claims.
inline void CheckPackedDib(HGLOBAL dib) {
    if (!dib) return;
    const size_t size = GlobalSize(dib);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
    if (!bytes || size < sizeof(BITMAPINFOHEADER)) __builtin_trap();
    const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    if (bih->biSize != 40 || bih->biWidth <= 0 || bih->biHeight == 0) __builtin_trap();
    uint64_t need = 40 + 4ull * PictureColorCount(*bih);
    if (bih->biCompression == BI_BITFIELDS) need += 12;
    if (bih->biCompression == BI_RGB || bih->biCompression == BI_BITFIELDS) {
        const int64_t h = bih->biHeight < 0 ? -int64_t(bih->biHeight) : bih->biHeight;
        need += PictureRowBytes(bih->biWidth, bih->biBitCount) * uint64_t(h);
    }
    if (need > size) __builtin_trap();
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    asm volatile("" : : "r"(sum)); // keeps the reads
    GlobalUnlock(dib);
}

} // namespace fuzz
