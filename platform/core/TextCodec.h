#pragma once
// Text at the boundaries: memory holds UTF-8, stored data holds CP932
// (Shift-JIS as the Japanese Windows code page defines it). Everything here is
// safe on any input: invalid bytes are replaced or dropped, never trusted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/WinTypes.h"

// UTF-8 to CP932. A character CP932 cannot hold, and an invalid UTF-8 byte,
// becomes '?'. Callers that must not lose text check IsCp932Representable first.
std::string Utf8ToCp932(std::string_view utf8);

// CP932 to UTF-8, leniently: a lone lead byte at the end is dropped, any other
// byte that is no character becomes U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// The number of bytes Utf8ToCp932 would give for this text.
size_t Cp932Length(std::string_view utf8);

// The longest leading part of the text whose CP932 form fits in maxBytes,
// ending at a whole character.
std::string CutToCp932Bytes(std::string_view utf8, size_t maxBytes);

// Copies the text into a buffer of size bytes with its NUL, cut at the last
// whole UTF-8 character that fits; the bytes copied (0 without a buffer).
size_t CopyUtf8ToBuffer(std::string_view utf8, char* buffer, size_t size);

// True when every character of the (valid UTF-8) text has a CP932 form.
bool IsCp932Representable(std::string_view utf8);
bool IsCp932Representable(char32_t ch);

// True for the first byte of a CP932 double-byte character. Code that walks
// stored bytes must step over the following trail byte, which may be 0x5C ('\\')
// or another ASCII value.
constexpr bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// Bytes of the CP932 character starting at pos (1 or 2; 1 for a lead byte
// with nothing or no valid trail byte after it; 0 at or past the end).
size_t Cp932CharLength(std::string_view cp932, size_t pos);

// --- UTF-8 character walking ---------------------------------------------

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the character at pos; *length receives its byte count (at least 1
// before the end, so a walk always advances). An invalid sequence yields
// U+FFFD with length 1.
char32_t Utf8Decode(std::string_view s, size_t pos, size_t* length = nullptr);
// Appends the UTF-8 form of ch (U+FFFD for surrogates and values past U+10FFFF).
void Utf8Append(std::string& out, char32_t ch);
std::string Utf8Encode(char32_t ch);
// Byte offset of the character after / before the one at pos.
size_t Utf8Next(std::string_view s, size_t pos);
size_t Utf8Prev(std::string_view s, size_t pos);
// Number of characters.
size_t Utf8CharCount(std::string_view s);
// True when the text is well-formed UTF-8.
bool IsValidUtf8(std::string_view s);
// The text with invalid sequences replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view s);

// --- ASCII-only case mapping (bytes >= 0x80 are left alone, so multi-byte
// characters of either encoding pass through untouched) ----------------------

constexpr char AsciiToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
constexpr char AsciiToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
std::string AsciiToUpper(std::string_view s);
std::string AsciiToLower(std::string_view s);
// <0, 0, >0 like strcmp, ignoring the case of ASCII letters.
int AsciiCompareNoCase(std::string_view a, std::string_view b);
bool AsciiEqualNoCase(std::string_view a, std::string_view b);
