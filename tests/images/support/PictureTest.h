/*
 * Compares a packed DIB held in global memory with a reference image, pixel by pixel. Ppm reads
 * the reference through ReadBytes, Picture copies the DIB out of its handle, and MaxDifference
 * walks both through their At methods, which count from the top left and return Rgb. Check the
 * result of Ppm::Load and Picture::valid before asking for pixels, because At indexes the buffers
 * directly.
 */
#pragma once
// Test helpers: fixture paths, a reader for netpbm references and pixel
// access into a packed picture whatever its depth.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/BitmapTypes.h"
#include "platform/core/GlobalMemory.h"

namespace picture_test {

inline std::string Fixture(const std::string& name) {
    return std::string(LUMORA_FIXTURES_DIR) + "/images/" + name;
}

inline std::string TempPath(const std::string& name) {
    return std::string(LUMORA_TEST_TMPDIR) + "/" + name;
}

// A file that cannot be opened gives an empty vector, which Ppm::Load then rejects for its missing
// magic.
inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The channels are ints so that -1 can mark a pixel with no readable colour; no reference pixel
// can equal it.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A binary PPM (P6, maxval 255).
struct Ppm {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path) {
        auto bytes = ReadBytes(path);
        std::string text(bytes.begin(), bytes.end());
        std::istringstream in(text);
        std::string magic;
        int maxval = 0;
        in >> magic >> width >> height >> maxval;
        if (magic != "P6" || maxval != 255) return false;
        // Exactly one whitespace byte follows the maxval, and skipping more could swallow pixel
        // bytes that look like whitespace. For "P6", "2 1" and "255" on separate lines the stream
        // stops at 10 and the pixels start at 11.
        size_t at = static_cast<size_t>(in.tellg()) + 1;
        size_t n = static_cast<size_t>(width) * height * 3;
        if (bytes.size() < at + n) return false;
        rgb.assign(bytes.begin() + at, bytes.begin() + at + n);
        return true;
    }
    Rgb At(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// A copy of a packed picture with pixel access counted from the top left.
struct Picture {
    BITMAPINFOHEADER bih{};
    std::vector<unsigned char> block;
    bool valid = false;

    // The block is copied, so the handle may be freed afterwards. A null handle, a failed lock or
    // fewer than 40 bytes leaves valid false.
    explicit Picture(HGLOBAL h) {
        if (!h) return;
        GlobalLockGuard lock(h);
        if (!lock.get() || lock.size() < 40) return;
        block.assign(lock.as<unsigned char>(), lock.as<unsigned char>() + lock.size());
        std::memcpy(&bih, block.data(), 40);
        valid = true;
    }
    int Width() const { return bih.biWidth; }
    int Height() const { return bih.biHeight < 0 ? -bih.biHeight : bih.biHeight; }
    int Colours() const {
        // A biClrUsed of 0 means the full palette for the depth, 256 entries at 8 bits, and none
        // above 8 bits.
        if (bih.biClrUsed) return static_cast<int>(bih.biClrUsed);
        return bih.biBitCount <= 8 ? 1 << bih.biBitCount : 0;
    }
    size_t BitsOffset() const {
        size_t masks = bih.biCompression == BI_BITFIELDS ? 12 : 0;
        return 40 + 4 * static_cast<size_t>(Colours()) + masks;
    }
    size_t Stride() const { return static_cast<size_t>(DibRowBytes(bih.biWidth, bih.biBitCount)); }
    RGBQUAD Entry(int i) const {
        RGBQUAD q;
        std::memcpy(&q, &block[40 + 4 * static_cast<size_t>(i)], 4);
        return q;
    }
    // Palette index (or -1 for direct colours).
    int Index(int x, int y) const {
        const unsigned char* row = RowPtr(y);
        switch (bih.biBitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5. At 4
            // bits an even x takes the high half of its byte.
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
        case 8:
            return row[x];
        default:
            return -1;
        }
    }
    Rgb At(int x, int y) const {
        const unsigned char* row = RowPtr(y);
        int index = Index(x, y);
        if (index >= 0) {
            // With a shortened palette an index can point past the table, where Entry would read
            // pixel data as a colour.
            if (index >= Colours()) return {-1, -1, -1};
            RGBQUAD q = Entry(index);
            return {q.rgbRed, q.rgbGreen, q.rgbBlue};
        }
        switch (bih.biBitCount) {
        case 16: {
            // Five bits a channel, shifted up without filling the low bits, so full white reads as
            // 248 and differs by 7 from a reference of 255.
            int v = row[2 * x] | (row[2 * x + 1] << 8);
            return {((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3};
        }
        case 24:
            return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
        case 32:
            return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
        default:
            return {-1, -1, -1};
        }
    }
    const unsigned char* RowPtr(int y) const {
        // A positive height means the bottom row is stored first, so y = 0 is the last row in
        // memory.
        int memoryRow = bih.biHeight > 0 ? Height() - 1 - y : y;
        return &block[BitsOffset() + static_cast<size_t>(memoryRow) * Stride()];
    }
};

// Largest channel difference between a picture and a reference, or -1 when
// the sizes differ.
inline int MaxDifference(const Picture& pic, const Ppm& ref, int* mismatches = nullptr,
                         int tolerance = 0) {
    if (!pic.valid || pic.Width() != ref.width || pic.Height() != ref.height) return -1;
    int worst = 0, bad = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            Rgb a = pic.At(x, y), b = ref.At(x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            // The tolerance affects only this count of pixels; the returned maximum includes
            // differences within it.
            if (d > tolerance) ++bad;
            worst = std::max(worst, d);
        }
    if (mismatches) *mismatches = bad;
    return worst;
}

} // namespace picture_test
