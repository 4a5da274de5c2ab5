#include "platform/core/TextCodec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace {

// One conversion descriptor per direction and thread: opening one costs far
// more than a short conversion, and a descriptor must not be shared.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

    // Converts as much as possible; returns errno of the stop (0 when all done).
    // in/inLeft are advanced; output is appended.
    int run(const char*& in, size_t& inLeft, std::string& out) {
        char buf[1024];
        while (inLeft > 0) {
            char* src = const_cast<char*>(in);
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            size_t r = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
            int err = (r == static_cast<size_t>(-1)) ? errno : 0;
            out.append(buf, sizeof buf - dstLeft);
            in = src;
            if (err == E2BIG) continue;
            if (err != 0) return err;
        }
        return 0;
    }

private:
    iconv_t m_cd;
};

Converter& ToCp932() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

Converter& FromCp932() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

// CP932 bytes of one UTF-8 character, or empty when it has none.
std::string EncodeOne(std::string_view ch) {
    Converter& c = ToCp932();
    std::string out;
    if (!c.ok()) return out;
    c.reset();
    const char* in = ch.data();
    size_t left = ch.size();
    if (c.run(in, left, out) != 0) out.clear();
    return out;
}

} // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    Converter& c = ToCp932();
    if (!c.ok()) {
        for (unsigned char b : utf8)
            out.push_back(b < 0x80 ? char(b) : '?');
        return out;
    }
    c.reset();
    const char* in = utf8.data();
    size_t left = utf8.size();
    while (left > 0) {
        if (c.run(in, left, out) == 0) break;
        // Unrepresentable or invalid: one '?' for the whole character.
        std::string_view rest(in, left);
        size_t len = 1;
        Utf8Decode(rest, 0, &len);
        out.push_back('?');
        in += len;
        left -= len;
        c.reset();
    }
    return out;
}

namespace {
bool IsAscii(std::string_view s) {
    for (char ch : s)
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
}
} // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    // ASCII reads the same in both: most merge cells need no converter.
    if (IsAscii(cp932)) return std::string(cp932);
    std::string out;
    out.reserve(cp932.size() + cp932.size() / 2);
    Converter& c = FromCp932();
    const char* in = cp932.data();
    size_t left = cp932.size();
    if (!c.ok()) {
        for (unsigned char b : cp932)
            if (b < 0x80)
                out.push_back(char(b));
            else
                Utf8Append(out, kReplacementChar);
        return out;
    }
    c.reset();
    while (left > 0) {
        int err = c.run(in, left, out);
        if (err == 0) break;
        auto b = static_cast<unsigned char>(*in);
        if (err == EINVAL || (left == 1 && IsCp932LeadByte(b))) {
            break; // a lead byte cut off at the end
        }
        // Not a character: replace the single byte, so that an ASCII byte
        // following a bad lead byte is kept.
        Utf8Append(out, kReplacementChar);
        ++in;
        --left;
        c.reset();
    }
    return out;
}

size_t Cp932Length(std::string_view utf8) {
    return Utf8ToCp932(utf8).size();
}

std::string CutToCp932Bytes(std::string_view utf8, size_t maxBytes) {
    // No character takes more bytes in Shift-JIS than in UTF-8 (ASCII one
    // in both, the rest at least two in UTF-8 and at most two in Shift-JIS),
    // so a text within the bytes in UTF-8 is within them in Shift-JIS.
    if (utf8.size() <= maxBytes) return std::string(utf8);
    size_t used = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t len = 1;
        char32_t ch = Utf8Decode(utf8, pos, &len);
        size_t bytes;
        if (ch < 0x80)
            bytes = 1;
        else if (ch >= 0xFF61 && ch <= 0xFF9F)
            bytes = 1; // half-width katakana
        else {
            std::string enc = EncodeOne(utf8.substr(pos, len));
            bytes = enc.empty() ? 1 : enc.size(); // '?' for the unrepresentable
        }
        if (used + bytes > maxBytes) break;
        used += bytes;
        pos += len;
    }
    return std::string(utf8.substr(0, pos));
}

namespace {

// Whether each character of the Basic Multilingual Plane has CP932 bytes,
// learnt from the converter the first time it is asked and then looked up:
// a merge file of names asks about the same few hundred characters again and
// again. The answers never change, so threads may race to fill an entry.
enum : uint8_t { kUnknown = 0, kRepresentable = 1, kNotRepresentable = 2 };
std::array<std::atomic<uint8_t>, 0x10000>& Cp932Answers() {
    static std::array<std::atomic<uint8_t>, 0x10000> answers{};
    return answers;
}

} // namespace

bool IsCp932Representable(char32_t ch) {
    if (ch < 0x80) return true;
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
    if (ch > 0xFFFF) return !EncodeOne(Utf8Encode(ch)).empty();
    std::atomic<uint8_t>& answer = Cp932Answers()[ch];
    uint8_t known = answer.load(std::memory_order_relaxed);
    if (known == kUnknown) {
        known = EncodeOne(Utf8Encode(ch)).empty() ? kNotRepresentable : kRepresentable;
        answer.store(known, std::memory_order_relaxed);
    }
    return known == kRepresentable;
}

bool IsCp932Representable(std::string_view utf8) {
    if (!IsValidUtf8(utf8)) return false;
    Converter& c = ToCp932();
    if (!c.ok()) return false;
    c.reset();
    const char* in = utf8.data();
    size_t left = utf8.size();
    std::string out;
    return c.run(in, left, out) == 0;
}

size_t Cp932CharLength(std::string_view cp932, size_t pos) {
    if (pos >= cp932.size()) return 0;
    // A lead byte pairs only with a byte that can trail it; a line feed or a
    // quote after a stray lead byte stays a character of its own.
    if (IsCp932LeadByte(static_cast<unsigned char>(cp932[pos])) && pos + 1 < cp932.size()) {
        const unsigned char t = static_cast<unsigned char>(cp932[pos + 1]);
        if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) return 2;
    }
    return 1;
}

char32_t Utf8Decode(std::string_view s, size_t pos, size_t* length) {
    auto setLen = [&](size_t n) {
        if (length) *length = n;
    };
    if (pos >= s.size()) {
        setLen(0);
        return 0;
    }
    auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        setLen(1);
        return b0;
    }
    size_t need;
    char32_t ch;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        ch = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        ch = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        ch = b0 & 0x07;
        min = 0x10000;
    } else {
        setLen(1);
        return kReplacementChar;
    }
    if (s.size() - pos <= need) {
        setLen(1);
        return kReplacementChar;
    }
    for (size_t i = 1; i <= need; ++i) {
        auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            setLen(1);
            return kReplacementChar;
        }
        ch = (ch << 6) | (b & 0x3F);
    }
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        setLen(1);
        return kReplacementChar;
    }
    setLen(need + 1);
    return ch;
}

void Utf8Append(std::string& out, char32_t ch) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = kReplacementChar;
    if (ch < 0x80) {
        out.push_back(char(ch));
    } else if (ch < 0x800) {
        out.push_back(char(0xC0 | (ch >> 6)));
        out.push_back(char(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(char(0xE0 | (ch >> 12)));
        out.push_back(char(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(char(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (ch >> 18)));
        out.push_back(char(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(char(0x80 | (ch & 0x3F)));
    }
}

std::string Utf8Encode(char32_t ch) {
    std::string s;
    Utf8Append(s, ch);
    return s;
}

size_t Utf8Next(std::string_view s, size_t pos) {
    if (pos >= s.size()) return s.size();
    size_t len = 1;
    Utf8Decode(s, pos, &len);
    return pos + len;
}

size_t Utf8Prev(std::string_view s, size_t pos) {
    if (pos == 0) return 0;
    if (pos > s.size()) pos = s.size();
    // Step back over at most three continuation bytes, then check that the
    // character found really spans up to pos; otherwise the byte is a lone one.
    size_t start = pos - 1;
    size_t back = 0;
    while (start > 0 && back < 3 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
        --start;
        ++back;
    }
    size_t len = 1;
    Utf8Decode(s, start, &len);
    if (start + len == pos) return start;
    return pos - 1;
}

size_t Utf8CharCount(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); pos = Utf8Next(s, pos))
        ++n;
    return n;
}

bool IsValidUtf8(std::string_view s) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t len = 1;
        char32_t ch = Utf8Decode(s, pos, &len);
        if (ch == kReplacementChar && len == 1) return false;
        pos += len;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) {
        size_t len = 1;
        char32_t ch = Utf8Decode(s, pos, &len);
        if (ch == kReplacementChar && len == 1)
            Utf8Append(out, kReplacementChar);
        else
            out.append(s.substr(pos, len));
        pos += len;
    }
    return out;
}

std::string AsciiToUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = AsciiToUpper(c);
    return out;
}

std::string AsciiToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = AsciiToLower(c);
    return out;
}

int AsciiCompareNoCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(AsciiToLower(a[i]));
        auto cb = static_cast<unsigned char>(AsciiToLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AsciiCompareNoCase(a, b) == 0;
}

size_t CopyUtf8ToBuffer(std::string_view utf8, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min(utf8.size(), size - 1);
    while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, utf8.data(), n);
    buffer[n] = 0;
    return n;
}
