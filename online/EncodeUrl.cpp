#include "online/EncodeUrl.h"

std::string EncodeUrl(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == ' ') {
            out += "%20";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Text in memory is UTF-8, so every byte above 0x7F belongs to a
            // multi-byte character; a stray one is escaped all the same.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}
