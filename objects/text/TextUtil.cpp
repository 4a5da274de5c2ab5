/*
 * Reads UTF-8 text by character while giving positions as byte offsets, and builds token
 * splitting, delimited lists and message formatting on that. The token functions all end in
 * GetToken, which walks from separator to separator through FindSeparator or, for a quoted
 * separator, FindSubstringFrom. File dialog filters go through GetDelimitedField, which takes an
 * explicit length because such lists contain zero bytes. A search that finds nothing gives -1, and
 * FormatMessageText reports failure by an empty string with the last error set.
 */
#include "objects/text/TextUtil.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/core/LastError.h"
#include "platform/core/OpenFileName.h"
#include "platform/core/TextCodec.h"

namespace {

constexpr size_t kFieldLimit = 259; // a 260-byte buffer with its zero

// Negative offsets count as the start of the text.
size_t Pos(int pos) {
    return pos < 0 ? 0 : static_cast<size_t>(pos);
}

// Past the end the code is 0 with length 0, while a real zero byte has length 1. An undecodable
// byte also counts as length 1, so that a loop adding the length moves on.
char32_t CodeAt(std::string_view text, size_t pos, size_t* length = nullptr) {
    if (pos >= text.size()) {
        if (length) *length = 0;
        return 0;
    }
    size_t len = 0;
    const char32_t code = Utf8Decode(text, pos, &len);
    if (len == 0) len = 1;
    if (length) *length = len;
    return code;
}

bool InSet(std::string_view set, char32_t code) {
    for (size_t i = 0; i < set.size(); i = Utf8Next(set, i))
        if (CodeAt(set, i) == code) return true;
    return false;
}

// A quote character without a partner, such as '"', closes itself.
char32_t Closing(char32_t open) {
    switch (open) {
    case '(':
        return ')';
    case '<':
        return '>';
    case '[':
        return ']';
    case '{':
        return '}';
    default:
        return open;
    }
}

} // namespace

char32_t GetCharCode(const char* text) {
    if (!text) return 0;
    return CodeAt(text, 0);
}

char32_t GetLastCharCode(std::string_view text) {
    if (text.empty()) return 0;
    return CodeAt(text, Utf8Prev(text, text.size()));
}

int NextCharPosition(std::string_view text, int pos) {
    if (Pos(pos) >= text.size()) return static_cast<int>(text.size());
    return static_cast<int>(Utf8Next(text, Pos(pos)));
}

// Code 0 gives an empty string, so the ByChar functions called with separator 0 find no separator
// and treat the whole text as one token.
std::string CharCodeToString(char32_t code) {
    return code == 0 ? std::string() : Utf8Encode(code);
}

std::string MakeLowerCopy(std::string_view text) {
    return AsciiToLower(text);
}

int FindCharFrom(std::string_view text, std::string_view set, int start) {
    for (size_t i = Pos(start); i < text.size(); i = Utf8Next(text, i))
        if (InSet(set, CodeAt(text, i))) return static_cast<int>(i);
    return -1;
}

int FindSubstringFrom(std::string_view text, std::string_view string, int start) {
    // A start equal to the size is still valid: GetToken arrives there after a separator that ends
    // the text.
    if (Pos(start) > text.size()) return -1;
    const size_t at = text.find(string, Pos(start));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Quotes count only at the start position, where one or more quoted runs are skipped before the
// search. In "a,b",c the comma at 5 is found, not the one at 2; in a"b,c" the quote comes after
// the start, so the comma at 3 is found.
int FindSeparator(std::string_view text, std::string_view separators, std::string_view quotes,
                  int start) {
    size_t pos = Pos(start);
    if (!quotes.empty()) {
        while (pos < text.size() && InSet(quotes, CodeAt(text, pos))) {
            const char32_t close = Closing(CodeAt(text, pos));
            pos = Utf8Next(text, pos);
            while (pos < text.size() && CodeAt(text, pos) != close)
                pos = Utf8Next(text, pos);
            if (pos >= text.size()) return -1; // an open quote runs to the end
            pos = Utf8Next(text, pos);
        }
    }
    return FindCharFrom(text, separators, static_cast<int>(pos));
}

// Each search restarts just behind the last hit, so a quote that opens the next field is
// recognised again.
int FindLastSeparator(std::string_view text, std::string_view separators, std::string_view quotes,
                      int start) {
    int last = -1;
    for (int hit = FindSeparator(text, separators, quotes, start); hit >= 0;
         hit = FindSeparator(text, separators, quotes, NextCharPosition(text, hit)))
        last = hit;
    return last;
}

// Gives the token's start offset, or -1 with an empty `out` when there are fewer tokens.
// Separators are a set of single characters, unless they are wrapped in double quotes: then the
// inner text is one separator string and quotes in the text have no meaning. Quote marks around a
// token stay in the result.
int GetToken(std::string& out, std::string_view text, int index, std::string_view separators) {
    out.clear();
    const bool literal = separators.size() > 2 && separators.front() == '"' &&
                         separators.back() == '"' && Utf8CharCount(separators) > 2;
    const std::string_view inner =
        literal ? separators.substr(1, separators.size() - 2) : separators;
    auto next = [&](int from) {
        return literal ? FindSubstringFrom(text, inner, from)
                       : FindSeparator(text, inner, "\"", from);
    };
    auto after = [&](int hit) {
        return literal ? hit + static_cast<int>(inner.size()) : NextCharPosition(text, hit);
    };
    int start = 0;
    for (int token = 0; token < index; ++token) {
        const int hit = next(start);
        if (hit < 0) return -1;
        start = after(hit);
    }
    const int end = next(start);
    out.assign(text.substr(Pos(start), (end < 0 ? text.size() : Pos(end)) - Pos(start)));
    return start;
}

// An empty text counts as one token, and "a," as two, the second empty. Each GetToken call scans
// from the front again, so long lists cost quadratic time.
int CountTokens(std::string_view text, std::string_view separators) {
    std::string token;
    int count = 0;
    while (GetToken(token, text, count, separators) >= 0)
        ++count;
    return count;
}

int GetTokenByChar(std::string& out, std::string_view text, int index, char32_t separator) {
    return GetToken(out, text, index, CharCodeToString(separator));
}

int CountTokensByChar(std::string_view text, char32_t separator) {
    return CountTokens(text, CharCodeToString(separator));
}

// An empty result can mean an empty token or an index past the end; only GetTokenByChar's return
// value tells them apart.
std::string GetTokenString(std::string_view text, int index, char32_t separator) {
    std::string out;
    GetTokenByChar(out, text, index, separator);
    return out;
}

// Reads alternating segments: part 0 runs up to the start delimiter, part 1 from there to the end
// delimiter, and closing part 1 completes an item. A negative startDelimiter uses one delimiter
// for both. With zero delimiters, A\0*.a\0B\0*.b\0\0 gives "B" for item 1, part 0 and "*.b" for
// part 1.
std::string GetDelimitedField(std::string_view text, int item, int part, char32_t endDelimiter,
                              int32_t startDelimiter) {
    const char32_t start =
        startDelimiter < 0 ? endDelimiter : static_cast<char32_t>(startDelimiter);
    std::string out;
    bool inside = false;
    bool full = false;
    int counter = 0;
    size_t sinceChange = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t length = 0;
        const char32_t c = CodeAt(text, pos, &length);
        const char32_t awaited = inside ? endDelimiter : start;
        // A zero ends the list unless it is the delimiter awaited, and even
        // then when it closes an empty segment (the closing zero pair).
        const bool last = c == 0 && (awaited != 0 || sinceChange == 0);
        // The delimiter is copied along with its segment. A zero is cut off again after the loop,
        // but any other delimiter stays at the end of the result.
        if (counter == item && (part < 0 || part == (inside ? 1 : 0)) && !full) {
            if (out.size() + length <= kFieldLimit)
                out.append(text.substr(pos, length));
            else
                full = true; // cut at the last whole character that fits
        }
        if (c == awaited) {
            if (inside) ++counter;
            inside = !inside;
            sinceChange = 0;
        } else {
            ++sinceChange;
        }
        pos += length;
        if (last || counter > item) break;
    }
    const size_t zero = out.find('\0');
    if (zero != std::string::npos) out.resize(zero);
    return out;
}

// The length includes the closing zeros: a\0b\0\0 gives 5, and a list that starts with a zero
// gives 1. The list must end in such a pair, as nothing else stops the scan.
size_t DoubleZeroListLength(const char* list) {
    if (!list) return 0;
    for (size_t i = 0;; ++i)
        if (list[i] == 0 && (i == 0 || list[i - 1] == 0)) return i + 1;
}

std::string GetFilterText(const OPENFILENAME* record, int part) {
    if (!record) return {};
    // Filter indexes count from 1, and 0 selects the custom filter, which is a single pair and so
    // item 0.
    if (record->nFilterIndex != 0) {
        const char* list = record->lpstrFilter;
        return GetDelimitedField(std::string_view(list, DoubleZeroListLength(list)),
                                 static_cast<int>(record->nFilterIndex) - 1, part, 0);
    }
    const char* custom = record->lpstrCustomFilter;
    if (!custom) return {};
    size_t length = record->nMaxCustFilter ? record->nMaxCustFilter : DoubleZeroListLength(custom);
    length = std::min(length, DoubleZeroListLength(custom));
    return GetDelimitedField(std::string_view(custom, length), 0, part, 0);
}

namespace {

// Strings ignore the type. For a number with an unlisted type, including the default "s", its own
// signedness decides. Values are formatted at 64 bits, so -1 as "x" gives sixteen f digits.
std::string FormatArgument(const MessageArg& arg, std::string_view type) {
    char buffer[64];
    if (const auto* text = std::get_if<std::string>(&arg)) return *text;
    const bool isSigned = std::holds_alternative<int64_t>(arg);
    const int64_t s =
        isSigned ? std::get<int64_t>(arg) : static_cast<int64_t>(std::get<uint64_t>(arg));
    const uint64_t u =
        isSigned ? static_cast<uint64_t>(std::get<int64_t>(arg)) : std::get<uint64_t>(arg);
    if (type == "x")
        std::snprintf(buffer, sizeof buffer, "%" PRIx64, u);
    else if (type == "X")
        std::snprintf(buffer, sizeof buffer, "%" PRIX64, u);
    else if (type == "u")
        std::snprintf(buffer, sizeof buffer, "%" PRIu64, u);
    else if (type == "d" || type == "i" || isSigned)
        std::snprintf(buffer, sizeof buffer, "%" PRId64, s);
    else
        std::snprintf(buffer, sizeof buffer, "%" PRIu64, u);
    return buffer;
}

} // namespace

std::string FormatMessageText(DWORD messageId, const char* format,
                              const std::vector<MessageArg>& args) {
    const char* source = format;
    // The message id matters only when no format is given.
    if (!source && messageId != 0) source = GetSystemErrorText(messageId);
    if (!source) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return {};
    }
    const std::string_view text(source);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'n') {
            out += '\n';
        } else if (next == '0') {
            break;
        } else if (next >= '1' && next <= '9') {
            // At most two digits are taken: "%12" is argument 12, and "%123" is argument 12
            // followed by a literal 3.
            int number = next - '0';
            if (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
                number = number * 10 + (text[++i] - '0');
            std::string_view type = "s";
            if (i + 1 < text.size() && text[i + 1] == '!') {
                const size_t close = text.find('!', i + 2);
                if (close == std::string_view::npos) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return {};
                }
                // In "%1!x!" the type is "x"; `i` then rests on the closing mark, and the loop
                // steps past it.
                type = text.substr(i + 2, close - i - 2);
                i = close;
            }
            if (static_cast<size_t>(number) > args.size()) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return {};
            }
            out += FormatArgument(args[static_cast<size_t>(number - 1)], type);
        } else {
            out += next; // "%%", "%.", "%!" and the like stand for the character
        }
    }
    return out;
}

DWORD GetTickTime() {
    return timeGetTime();
}

// Unsigned subtraction stays right when the tick counter wraps once: from 0xFFFFFFF0 to 0x10 is 32
// ms.
DWORD ElapsedTicks(DWORD start) {
    return timeGetTime() - start;
}
