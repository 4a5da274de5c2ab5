#pragma once
// Lower-casing a text in place as the program does it: ASCII letters only,
// so that both bytes of a double-byte character (and every byte of a UTF-8
// character) stay as they are.
inline void MakeLowerInPlace(char* begin, char* end) {
    for (char* p = begin; p && p < end; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
}
