/*
 * Matches a file name against a pattern in one forward pass without backtracking, taking one
 * character of the name per round.
 */
#include "util/Wildcard.h"

#include "platform/core/TextCodec.h"

namespace {

char32_t CodeAt(std::string_view text, size_t pos, size_t* length) {
    if (pos >= text.size()) {
        *length = 0;
        return 0;
    }
    size_t len = 0;
    // A decode that reports no length counts as one byte, so the scan still moves on.
    const char32_t code = Utf8Decode(text, pos, &len);
    *length = len == 0 ? 1 : len;
    return code;
}

char32_t UpperAscii(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

} // namespace

BOOL MatchWildcard(std::string_view name, std::string_view pattern) {
    // The star stops at the name's last '.', so "*.jpg" takes "2024.05.01.jpg".
    const size_t lastDot = name.find_last_of('.');
    size_t n = 0, p = 0;
    bool star = false;
    char32_t a = 0, c = 0;
    do {
        size_t aLen = 0, cLen = 0;
        a = UpperAscii(CodeAt(name, n, &aLen));
        c = UpperAscii(CodeAt(pattern, p, &cLen));
        // With "*.jpg" and "ab.jpg" the star takes "a" and "b", then ends at the dot, which the
        // pattern's own "." must match.
        if (a == 0 || (a == '.' && n == lastDot)) star = false;
        if (!star) {
            if (c != '*' && c != '?' && c != a) return FALSE;
            if (c == '*') star = true;
            p += cLen;
        }
        n += aLen;
    } while (a != 0 || c != 0);
    return TRUE;
}
