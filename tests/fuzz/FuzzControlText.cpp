// fuzz-deps: framework
// Texts typed or pasted into the numeric and filtering edits: the first byte
// picks the decimals, the rest is the text, read as UTF-8 and as CP932.
#include <cstdint>
#include <string>

#include "framework/controls/FilterEdit.h"
#include "framework/controls/NumText.h"
#include "platform/core/TextCodec.h"

namespace {
// Accepts ASCII letters and digits upper-cased, kana and kanji as they are.
class AnyFilter : public CFilterEdit {
public:
    uint32_t FilterChar(uint32_t code) override {
        if (code >= 'a' && code <= 'z') return code - 32;
        return code >= 0x20 ? code : 0;
    }
    void GetLengthRange(int* minimum, int* maximum) override {
        *minimum = 0;
        *maximum = 64;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const int decimals = data[0] % 10;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    int32_t v = 0;
    (void)ReadScaledNumber(text, decimals, ScaledRounding::Floor, &v);
    (void)ReadScaledNumber(text, decimals, ScaledRounding::TowardZero, &v);
    (void)FormatScaled(ParseFixedDigits(text, decimals), decimals);
    static AnyFilter filter;
    const std::string utf8 = SanitizeUtf8(text);
    const std::string kept = filter.FilterPasted(utf8);
    (void)CutToCp932Bytes(kept, static_cast<size_t>(data[0]));
    (void)filter.FilterPasted(Cp932ToUtf8(text));
    for (size_t pos = 0; pos < utf8.size();) {
        size_t len = 0;
        const char32_t ch = Utf8Decode(utf8, pos, &len);
        if (len == 0) break;
        if (const uint32_t code = Cp932CodeOf(ch)) (void)CharOfCp932Code(code);
        pos += len;
    }
    return 0;
}
