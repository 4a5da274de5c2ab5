// fuzz-deps: platform_scan
// Any frame parameters and bytes, as a backend could deliver them (unknown
// heights, rows shorter or longer than their pixels, one or three frames),
// into the page assembly: a picture or a refusal, never a read past the data.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/scan/ScanDib.h"

namespace {
int32_t Take(const uint8_t*& p, size_t& n) {
    int32_t v = 0;
    const size_t k = n < 4 ? n : 4;
    std::memcpy(&v, p, k);
    p += k;
    n -= k;
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int count = data[0] % 2 ? 3 : 1;
    const int dpi = data[1];
    data += 2;
    size -= 2;
    std::vector<ScanFrame> frames;
    for (int i = 0; i < count; ++i) {
        ScanFrame f;
        f.format = Take(data, size) % 6;
        f.depth = Take(data, size) % 20;
        // Small shapes keep each run quick; the limits are tested elsewhere.
        f.pixelsPerLine = Take(data, size) % 4096;
        f.bytesPerLine = Take(data, size) % 16384;
        f.lines = Take(data, size) % 4096;
        const size_t take = std::min<size_t>(size, static_cast<size_t>(Take(data, size)) % 65536);
        f.data.assign(data, data + std::min(take, size));
        data += f.data.size();
        size -= f.data.size();
        frames.push_back(std::move(f));
    }
    if (HGLOBAL h = BuildScanDib(frames, dpi)) GlobalFree(h);
    return 0;
}
