/*
 * Joins the frames of one scanned page into a packed, bottom-up DIB. BuildScanDib has CheckFrame
 * vet each frame, settles which layout it was given (one grey, one interleaved RGB, or three
 * single-colour frames), and takes a row count that the received data can back. Only then does it
 * allocate the block and write header, colour table and pixels through Sample. Refusals go through
 * Fail, and all of them come before the block exists, so no error path has memory to release.
 */
#include "platform/scan/ScanDib.h"

#include <cmath>
#include <cstring>

#include "platform/core/BitmapTypes.h"

namespace {

// The three colour values must stay consecutive and in this order: format - kRed is used as the
// index of the R, G, B array.
constexpr int kGray = 0, kRgb = 1, kRed = 2, kGreen = 3, kBlue = 4;

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Bytes the pixels of one row need in a frame of this format.
uint64_t NeededRowBytes(const ScanFrame& f) {
    // Widened to 64 bits before multiplying. Partial bytes round up: 10 grey pixels at depth 1
    // give (10 + 7) / 8 = 2 bytes.
    const uint64_t channels = f.format == kRgb ? 3 : 1;
    return (static_cast<uint64_t>(f.pixelsPerLine) * channels * static_cast<uint64_t>(f.depth) +
            7) /
           8;
}

bool CheckFrame(const ScanFrame& f, std::string* error) {
    if (f.depth != 1 && f.depth != 8 && f.depth != 16) return Fail(error, "unsupported depth");
    // Must come before the casts to unsigned below, and it keeps RowsOf from dividing by zero.
    if (f.pixelsPerLine <= 0 || f.bytesPerLine <= 0) return Fail(error, "empty rows");
    if (static_cast<uint64_t>(f.bytesPerLine) < NeededRowBytes(f))
        return Fail(error, "rows shorter than their pixels");
    return true;
}

// Whole rows of a frame: the declared count when it came, else what came.
int64_t RowsOf(const ScanFrame& f) {
    // Integer division drops an unfinished last row: 1050 bytes at 100 per line are 10 rows.
    // Capping the declared count by this keeps later reads inside data.
    const int64_t came = static_cast<int64_t>(f.data.size() / static_cast<size_t>(f.bytesPerLine));
    return f.lines >= 0 ? std::min<int64_t>(f.lines, came) : came;
}

// One channel sample of pixel x in a row (8 bits out).
inline uint8_t Sample(const uint8_t* row, int64_t index, int depth) {
    // The index counts samples, not bytes. At 16 bits the value is copied out with memcpy because
    // the row may start at an odd address, and 0x12FF becomes 0x12.
    if (depth == 8) return row[index];
    uint16_t v;
    std::memcpy(&v, row + 2 * index, 2);
    return static_cast<uint8_t>(v >> 8);
}

} // namespace

HGLOBAL BuildScanDib(const std::vector<ScanFrame>& frames, int dpi, std::string* error) {
    if (frames.empty()) return Fail(error, "no frame"), nullptr;
    const ScanFrame& first = frames.front();
    for (const ScanFrame& f : frames)
        if (!CheckFrame(f, error)) return nullptr;
    // Stays all null for a single frame; the code below tests channel[0] to tell separate colour
    // frames from interleaved ones.
    const ScanFrame* channel[3] = {nullptr, nullptr, nullptr}; // R, G, B
    bool colour = false;
    if (frames.size() == 1 && (first.format == kGray || first.format == kRgb)) {
        colour = first.format == kRgb;
    } else if (frames.size() == 3) {
        for (const ScanFrame& f : frames) {
            if (f.format < kRed || f.format > kBlue) return Fail(error, "mixed frames"), nullptr;
            // The fill loop applies the first frame's stride, width and depth to all three, so
            // they have to agree.
            if (f.pixelsPerLine != first.pixelsPerLine || f.depth != first.depth ||
                f.bytesPerLine != first.bytesPerLine)
                return Fail(error, "frames of different shapes"), nullptr;
            channel[f.format - kRed] = &f;
        }
        // Three frames can still hold a duplicate: red, red, blue passes the range test but leaves
        // green empty.
        if (!channel[0] || !channel[1] || !channel[2])
            return Fail(error, "a colour frame is missing"), nullptr;
        colour = true;
    } else {
        return Fail(error, "unexpected frames"), nullptr;
    }
    if (colour && first.depth == 1) return Fail(error, "no colour at 1 bit"), nullptr;

    int64_t height = RowsOf(first);
    if (channel[0])
        for (const ScanFrame* c : channel)
            height = std::min(height, RowsOf(*c));
    const int64_t width = first.pixelsPerLine;
    const int bits = colour ? 24 : (first.depth == 1 ? 1 : 8);
    if (height <= 0) return Fail(error, "no rows"), nullptr;
    if (!PictureSizeSane(width, height, bits)) return Fail(error, "picture too large"), nullptr;

    const size_t colours = bits == 1 ? 2 : (bits == 8 ? 256 : 0);
    const uint64_t rowBytes = PictureRowBytes(width, bits);
    // Header, 4 bytes per table entry, then rows. A 1-bit picture of 10 by 5 pixels takes 40 + 8 +
    // 5 * 4 = 68 bytes.
    const size_t total = 40 + 4 * colours + static_cast<size_t>(rowBytes * height);
    HGLOBAL h = GlobalAlloc(GHND, total);
    if (!h) return Fail(error, "out of memory"), nullptr;
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    BITMAPINFOHEADER bih{};
    bih.biSize = 40;
    bih.biWidth = static_cast<LONG>(width);
    bih.biHeight = static_cast<LONG>(height);
    bih.biPlanes = 1;
    bih.biBitCount = static_cast<WORD>(bits);
    bih.biCompression = 0;
    bih.biSizeImage = static_cast<DWORD>(rowBytes * height);
    // Dots per inch to dots per metre: 300 * 10000 / 254 rounds to 11811.
    const LONG ppm = static_cast<LONG>(std::lround(dpi * 10000.0 / 254.0));
    bih.biXPelsPerMeter = bih.biYPelsPerMeter = ppm;
    bih.biClrUsed = static_cast<DWORD>(colours);
    std::memcpy(p, &bih, 40);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(p + 40);
    for (size_t i = 0; i < colours; ++i) {
        const BYTE v = bits == 1 ? static_cast<BYTE>(i ? 255 : 0) : static_cast<BYTE>(i);
        table[i] = RGBQUAD{v, v, v, 0};
    }
    uint8_t* bitsStart = p + 40 + 4 * colours;
    for (int64_t y = 0; y < height; ++y) {
        // A positive biHeight means bottom-up, so scanned row 0 lands in the last row of the
        // block.
        uint8_t* out = bitsStart + static_cast<size_t>(rowBytes * (height - 1 - y));
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(first.bytesPerLine);
        if (bits == 1) {
            // SANE's 1 is black; in the picture 0 is the table's black.
            const uint8_t* in = first.data.data() + at;
            const size_t n = static_cast<size_t>((width + 7) / 8);
            for (size_t i = 0; i < n; ++i)
                out[i] = static_cast<uint8_t>(~in[i]);
            // Clears the unused low bits the inversion may have set. With width 10, n is 2 and the
            // mask is 0xC0, keeping the top 2 bits.
            if (width % 8) out[n - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
        } else if (!colour) {
            const uint8_t* in = first.data.data() + at;
            for (int64_t x = 0; x < width; ++x)
                out[x] = Sample(in, x, first.depth);
        } else if (!channel[0]) {
            const uint8_t* in = first.data.data() + at;
            for (int64_t x = 0; x < width; ++x) {
                // DIB pixels are stored blue, green, red, so the first sample of each triple goes
                // to offset 2.
                out[3 * x + 2] = Sample(in, 3 * x, first.depth);
                out[3 * x + 1] = Sample(in, 3 * x + 1, first.depth);
                out[3 * x + 0] = Sample(in, 3 * x + 2, first.depth);
            }
        } else {
            // Each pass fills one byte of every pixel: c = 0 (red) writes offset 2, c = 2 (blue)
            // offset 0.
            for (int c = 0; c < 3; ++c) {
                const uint8_t* in = channel[c]->data.data() + at;
                for (int64_t x = 0; x < width; ++x)
                    out[3 * x + (2 - c)] = Sample(in, x, first.depth);
            }
        }
    }
    GlobalUnlock(h);
    return h;
}
