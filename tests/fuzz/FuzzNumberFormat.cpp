// fuzz-deps: platform_sheet
// Number-format codes: the first 8 bytes are a value, the rest the code; the
// value is shown through it in both date systems, and a text through it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/sheet/NumberFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8 || size > 4096) return 0;
    double value = 0;
    std::memcpy(&value, data, 8);
    const std::string code(reinterpret_cast<const char*>(data) + 8, size - 8);
    (void)FormatNumberValue(value, code, false);
    (void)FormatNumberValue(value, code, true);
    (void)FormatNumberValue(std::trunc(value / 1e6), code, false);
    (void)FormatTextValue(code, code);
    (void)FormatGeneral(value);
    return 0;
}
