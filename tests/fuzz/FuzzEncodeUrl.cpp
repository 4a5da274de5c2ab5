// fuzz-deps: online
// Address encoding on any bytes: the result is 7-bit text without blanks,
// longer by two characters for every blank and every byte above 0x7F.
#include <cstdlib>
#include <string>

#include "online/EncodeUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string out = EncodeUrl(in);
    size_t escaped = 0;
    for (unsigned char c : in)
        if (c == ' ' || c >= 0x80) ++escaped;
    if (out.size() != in.size() + 2 * escaped) abort();
    for (unsigned char c : out)
        if (c == ' ' || c >= 0x80) abort();
    return 0;
}
