// fuzz-deps: barcodelib
// CheckBarcode, then BarEncode into an array of exactly the reported size plus
// the terminator: any write beyond it is caught by AddressSanitizer.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "barcodelib/Pondel32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t type = data[0] % 12 - 1; // -1 .. 10, some outside the table
    const int32_t withCheck = data[1] & 1;
    const int32_t wide = (data[2] & 7) + 1;
    const int32_t gap = (data[2] >> 3) % 5;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::string zstr(text.c_str()); // the library takes C strings
    auto out = std::make_unique<char[]>(zstr.size() + 4);
    int32_t count = 0;
    const int32_t resolved = CheckBarcode(type, withCheck, zstr.c_str(), out.get(), &count);
    if (resolved < 0 || count < 0 || count > 100000) return 0;
    auto widths = std::make_unique<int32_t[]>(static_cast<size_t>(count) + 1);
    int32_t parities[40];
    BarEncode(resolved, out.get(), wide, gap, widths.get(), parities);
    BarEncode(resolved, out.get(), -wide, gap, widths.get(), nullptr);
    return 0;
}
