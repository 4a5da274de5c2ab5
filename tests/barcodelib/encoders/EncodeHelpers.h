// Shared steps of the barcodelib tests: the two calls in their documented
// order, with arrays of exactly the size CheckBarcode asks for.
#pragma once

#include "barcodelib/Pondel32.h"
#include "tests/barcodelib/BarRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bartest {

struct Encoded {
    int32_t resolved = 0; // CheckBarcode's result
    std::string text;     // completed text
    int32_t count = 0;    // element count, end mark not included
    int32_t result = 0;   // BarEncode's result
    std::vector<int32_t> widths;
    std::vector<int32_t> parities;

    std::string Modules() const { return ModulesFromWidths(widths); }
};

inline Encoded EncodeText(int32_t type, const std::string& input, bool withCheck = false,
                          int32_t wide = 3, int32_t gap = 1) {
    Encoded e;
    char out[512] = {};
    e.resolved = CheckBarcode(type, withCheck ? 1 : 0, input.c_str(), out, &e.count);
    if (e.resolved < 0) return e;
    e.text = out;
    e.widths.assign(static_cast<size_t>(e.count) + 1, 0);
    e.parities.assign(40, 0);
    e.result = BarEncode(e.resolved, out, wide, gap, e.widths.data(), e.parities.data());
    return e;
}

// Parity entries up to the end mark.
inline std::vector<int32_t> ParityEntries(const std::vector<int32_t>& parities) {
    std::vector<int32_t> entries;
    for (int32_t p : parities) {
        if (p == kEndMark) break;
        entries.push_back(p);
    }
    return entries;
}

inline int64_t SumOfWidths(const std::vector<int32_t>& widths) {
    int64_t sum = 0;
    for (int32_t w : widths) {
        if (w == kEndMark) break;
        sum += w < 0 ? -w : w;
    }
    return sum;
}

} // namespace bartest
