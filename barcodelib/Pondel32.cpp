// The three exports of Pondel32 and the front that validates and completes texts.
#include "barcodelib/Pondel32.h"
#include "barcodelib/BarcodeEncoders.h"

#include <cstring>

namespace barcodelib {

namespace {

// No symbology admits texts anywhere near this long; the limit keeps every
// element count and module sum well inside 32 bits.
constexpr size_t kMaxTextLength = 100000000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
// strchr also finds the terminating zero of `set`, so a zero character has to be excluded first.
bool IsIn(const char* set, char c) {
    return c != '\0' && std::strchr(set, c) != nullptr;
}

bool IsNW7Char(char c) {
    return IsDigit(c) || (Upper(c) >= 'A' && Upper(c) <= 'D') || IsIn("$+-./:", c);
}
// '*' is admitted since the text may already carry its start and stop characters.
bool IsCode39Char(char c) {
    return IsDigit(c) || (Upper(c) >= 'A' && Upper(c) <= 'Z') || IsIn(" $%*+-./", c);
}
// Case matters here, unlike in Code 39: lower-case a-d are the shift characters, and other
// lower-case letters are refused.
bool IsCode93Char(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'd') || IsIn(" $%+-./", c);
}
bool IsHexChar(char c) {
    return IsDigit(c) || (Upper(c) >= 'A' && Upper(c) <= 'F');
}
bool IsNW7StartStop(char c) {
    return Upper(c) >= 'A' && Upper(c) <= 'D';
}

// The completed text is built in the caller's buffer; these grow it in place.
struct TextBuffer {
    // Belongs to the caller and its size is not known here, so the caller must leave room for
    // whatever is added.
    char* data;
    size_t length;

    void Prepend(char c) {
        // Moves length + 1 bytes so that the terminating zero travels along; the regions overlap,
        // hence memmove.
        std::memmove(data + 1, data, length + 1);
        data[0] = c;
        ++length;
    }
    void Append(char c) {
        data[length++] = c;
        data[length] = '\0';
    }
    // Places a check character in front of the stop character: "A12A" with '3' becomes "A123A".
    void InsertBeforeLast(char c) {
        if (length == 0) {
            Append(c);
            return;
        }
        // The two bytes are the last character and the terminating zero.
        std::memmove(data + length, data + length - 1, 2);
        data[length - 1] = c;
        ++length;
    }
    std::string_view View() const { return std::string_view(data, length); }
};

struct EanForm {
    size_t length;
    // Zero-based positions where a '.' is required; -1 marks an unused entry.
    int dots[3];
    int32_t type;
};

// Forms chosen by length and '.' positions; those without '.' are handled apart.
constexpr EanForm kEanForms[] = {
    {9, {6, -1, -1}, kTypeUpcEAddOn2},
    {11, {8, -1, -1}, kTypeEan8AddOn2},
    {12, {6, -1, -1}, kTypeUpcEAddOn5},
    {14, {8, -1, -1}, kTypeEan8AddOn5},
    {15, {6, -1, -1}, 59},
    {16, {13, -1, -1}, kTypeEan13AddOn2},
    {19, {13, -1, -1}, kTypeEan13AddOn5},
    {21, {12, -1, -1}, 60},
    {26, {12, 17, -1}, 61},
    {30, {12, 21, -1}, 62},
    {35, {12, 21, 26}, 63},
};

// Writes the main part's check digit of an add-on form; -1 when the text does
// not split into a main part and an add-on of the right length.
int32_t CompleteAddOnForm(int32_t type, TextBuffer& out) {
    std::string_view main, addOn;
    if (!SplitAddOn(out.View(), main, addOn)) return -1;
    // Depends on the enum order: 53-55 are the two-digit forms and 56-58 the five-digit ones.
    bool twoDigits = type <= kTypeEan13AddOn2;
    if (addOn.size() != (twoDigits ? 2u : 5u)) return -1;
    // UPC-E has no check digit in its text, since EncodeUpcE expresses it by parity, so nothing is
    // written.
    if (type == kTypeUpcEAddOn2 || type == kTypeUpcEAddOn5) return type;
    size_t checkPosition = (type == kTypeEan8AddOn2 || type == kTypeEan8AddOn5) ? 7 : 12;
    if (main.size() != checkPosition + 1) return -1;
    int check = EanCheckDigit(main, true);
    if (check < 0) return -1;
    // Overwrites the last character of the main part, so the text must already have a digit in
    // that place and its length does not change.
    out.data[checkPosition] = static_cast<char>('0' + check);
    return type;
}

} // namespace

// Type 0 is excluded: it has to be resolved to a concrete form by CheckBarcode first.
bool IsEncodableType(int32_t type) {
    return (type >= kTypeNW7 && type <= kTypeCode128C) ||
           (type >= kTypeEan13 && type <= kTypeCompoundLast);
}

// `length` is that of the completed text, with start, stop and check characters in it. BarEncode
// derives the size of its sink from this count, so each formula must agree with what the encoder
// writes.
int64_t ExpectedElementCount(int32_t type, size_t length) {
    if (length > kMaxTextLength) return -1;
    auto m = static_cast<int64_t>(length);
    switch (type) {
    case kTypeNW7:
        // Seven elements per character and a gap between neighbours, hence one gap fewer than
        // characters. Code 39 follows the same scheme with nine elements.
        return m == 0 ? -1 : 8 * m - 1;
    case kTypeCode39:
        return m == 0 ? -1 : 10 * m - 1;
    case kTypeITF:
        return 5 * m + 7;
    case kTypeCode128B:
        // Six elements per character, plus start (6), check symbol (6) and stop (7).
        return 6 * m + 19;
    case kTypeCode128Hex:
        // The leading letter becomes the start symbol and is already within the 19; "B21" gives 1
        // * 6 + 19 = 25.
        return m == 0 ? -1 : (m - 1) / 2 * 6 + 19;
    case kTypeCode93:
        return 6 * m + 25;
    case kTypeCode128C:
        return m / 2 * 6 + 19;
    case kTypeEan13:
        // 3 + 24 + 5 + 24 + 3: four elements per digit plus the guards.
        return 59;
    case kTypeEan8:
        return 43;
    case kTypeUpcE:
        return 33;
    case kTypeUpcEAddOn2:
        // Main symbol, one gap element and the add-on: 33 + 1 + 13. The five-digit add-on has 31
        // elements in place of 13.
        return 47;
    case kTypeEan8AddOn2:
        return 57;
    case kTypeEan13AddOn2:
        return 73;
    case kTypeUpcEAddOn5:
        return 65;
    case kTypeEan8AddOn5:
        return 75;
    case kTypeEan13AddOn5:
        return 91;
    case 59:
        return 77;
    case 60:
        return 103;
    case 61:
        return 129;
    case 62:
        return 147;
    case 63:
        return 173;
    default:
        return -1;
    }
}

size_t ParityCapacity(int32_t type) {
    switch (type) {
    case kTypeEan13:
        // One entry per drawn digit and the end mark. EAN-13 draws twelve digits because the first
        // is implied; add-on digits count as further entries.
        return 13;
    case kTypeEan8:
        return 9;
    case kTypeUpcE:
        return 7;
    case kTypeUpcEAddOn2:
        return 9;
    case kTypeEan8AddOn2:
        return 11;
    case kTypeEan13AddOn2:
        return 15;
    case kTypeUpcEAddOn5:
        return 12;
    case kTypeEan8AddOn5:
        return 14;
    case kTypeEan13AddOn5:
        return 18;
    default:
        // The extra place for the end mark is given just to types that have a parity row, so the
        // others stay at 0.
        return CompoundParities(type).size() + (CompoundParities(type).empty() ? 0 : 1);
    }
}

// The code depends on the type and not on the character found. An empty text passes for any type,
// since the loop body does not run.
int32_t ValidateBarcodeText(int32_t type, std::string_view text) {
    for (char c : text) {
        bool ok;
        int32_t code;
        switch (type) {
        case kTypeEanAuto:
            ok = IsDigit(c) || c == '.';
            code = -11;
            break;
        case kTypeNW7:
            ok = IsNW7Char(c);
            code = -13;
            break;
        case kTypeCode39:
            ok = IsCode39Char(c);
            code = -14;
            break;
        case kTypeITF:
            ok = IsDigit(c);
            code = -12;
            break;
        case kTypeCode128B: {
            auto u = static_cast<unsigned char>(c);
            ok = u >= 32 && u < 127;
            code = -15;
            break;
        }
        case kTypeCode128Hex:
            ok = IsHexChar(c);
            code = -16;
            break;
        case kTypeCode93:
            ok = IsCode93Char(c);
            code = -17;
            break;
        case kTypeCode128C:
            ok = IsDigit(c);
            code = -16;
            break;
        default:
            return -2;
        }
        if (!ok) return code;
    }
    return 0;
}

int32_t ResolveEanForm(std::string_view text) {
    size_t n = text.size();
    bool hasDot = text.find('.') != std::string_view::npos;
    if (!hasDot) {
        if (n == 6) return kTypeUpcE;
        // Both lengths are accepted, without and with the check digit; CheckBarcode then appends
        // or overwrites it.
        if (n == 7 || n == 8) return kTypeEan8;
        if (n == 12 || n == 13) return kTypeEan13;
        return -3;
    }
    // The total lengths in the table all differ, so at most one row is tested for its '.'
    // positions, and those positions lie inside the text.
    for (const EanForm& form : kEanForms) {
        if (form.length != n) continue;
        bool match = true;
        for (int dot : form.dots)
            if (dot >= 0 && text[static_cast<size_t>(dot)] != '.') match = false;
        if (match) return form.type;
    }
    return -3;
}

} // namespace barcodelib

using namespace barcodelib;

// Validates the text, resolves type 0 to a concrete form, completes the text in `out` and returns
// the type to pass to BarEncode with it. `out` needs room for the input plus up to three added
// characters and the terminating zero: NW7 can gain a start, a stop and a check character.
extern "C" PONDEL32_API int32_t CheckBarcode(int32_t type, int32_t withCheck, const char* text,
                                             char* out, int32_t* elementCount) {
    if (type < kTypeEanAuto || type > kTypeCode128C) return -2;
    if (!text || !out || !elementCount) return -1;
    size_t n = std::strlen(text);
    if (n > kMaxTextLength) return -1;
    std::string_view input(text, n);
    // This and the form resolution come before the copy, so those failures leave `out` untouched.
    // Later failures may leave a partly completed text in it.
    if (int32_t code = ValidateBarcodeText(type, input); code < 0) return code;

    int32_t resolved = type;
    if (type == kTypeEanAuto) {
        resolved = ResolveEanForm(input);
        if (resolved < 0) return resolved;
    }

    // The caller may pass the same buffer for input and output.
    std::memmove(out, text, n + 1);
    TextBuffer buffer{out, n};
    bool check = withCheck != 0;

    switch (resolved) {
    case kTypeNW7: {
        // The length test guards the read of the first character. An empty text becomes "A" here
        // and "AA" after the next step.
        if (buffer.length == 0 || !IsNW7StartStop(buffer.data[0])) buffer.Prepend('A');
        // A lone start character is not also the stop: a symbol needs both.
        if (buffer.length == 1 || !IsNW7StartStop(buffer.data[buffer.length - 1]))
            buffer.Append('A');
        if (check) {
            // Computed after start and stop are in place, so they are part of the text handed
            // over, and inserted afterwards in front of the stop.
            int c = NW7CheckChar(buffer.View());
            if (c < 0) return -1;
            buffer.InsertBeforeLast(static_cast<char>(c));
        }
        break;
    }
    case kTypeCode39: {
        if (buffer.length == 0 || buffer.data[0] != '*') buffer.Prepend('*');
        if (buffer.length == 1 || buffer.data[buffer.length - 1] != '*') buffer.Append('*');
        if (check) {
            int c = Code39CheckChar(buffer.View());
            if (c < 0) return -1;
            buffer.InsertBeforeLast(static_cast<char>(c));
        }
        break;
    }
    case kTypeITF:
        if (check) {
            // Digits are encoded in pairs, so the total including the check digit must be even.
            // "1234" becomes "01234" before the check digit makes it six long. `n` is still the
            // original length.
            if (n % 2 == 0) buffer.Prepend('0');
            int c = ITFCheckDigit(buffer.View());
            if (c < 0) return -1;
            buffer.Append(static_cast<char>(c));
        } else if (n % 2 == 1) {
            buffer.Prepend('0');
        }
        break;
    case kTypeCode128Hex:
        // A start letter and whole pairs make an odd length. The empty text counts as even and is
        // refused before its first character is looked at.
        if (n % 2 == 0 || (Upper(buffer.data[0]) < 'A' || Upper(buffer.data[0]) > 'C')) return -16;
        break;
    case kTypeCode128C:
        if (n % 2 == 1) buffer.Prepend('0');
        break;
    case kTypeEan13:
    case kTypeEan8: {
        size_t checkPosition = resolved == kTypeEan13 ? 12 : 7;
        // ResolveEanForm has ensured at least `checkPosition` characters. The check digit is set
        // regardless of `withCheck`.
        int c = EanCheckDigit(std::string_view(buffer.data, checkPosition), false);
        if (c < 0) return -1;
        // "1234567" grows to "12345670", while in "12345679" the final 9 is replaced by 0.
        if (buffer.length == checkPosition)
            buffer.Append(static_cast<char>('0' + c));
        else
            buffer.data[checkPosition] = static_cast<char>('0' + c);
        break;
    }
    case kTypeUpcEAddOn2:
    case kTypeEan8AddOn2:
    case kTypeEan13AddOn2:
    case kTypeUpcEAddOn5:
    case kTypeEan8AddOn5:
    case kTypeEan13AddOn5:
        if (CompleteAddOnForm(resolved, buffer) < 0) return -1;
        break;
    // UPC-E, Code 128 B and Code 93 texts stay unchanged, because their encoders work out the
    // check values themselves.
    default:
        if (resolved >= kTypeCompoundFirst && resolved <= kTypeCompoundLast)
            WriteStepPartCheckDigit(resolved, buffer.data, buffer.length);
        break;
    }

    // Uses the completed length and not `n`, as added characters need elements too.
    int64_t count = ExpectedElementCount(resolved, buffer.length);
    if (count < 0) return -1;
    *elementCount = static_cast<int32_t>(count);
    return resolved;
}

// Expects the type and text that CheckBarcode produced. `widths` must hold the reported element
// count plus one for the end mark. For the EAN/UPC types `wide` and `gap` serve just by their
// signs: both negative selects guard elements of 1, anything else -1.
extern "C" PONDEL32_API int32_t BarEncode(int32_t type, const char* text, int32_t wide, int32_t gap,
                                          int32_t* widths, int32_t* parities) {
    if (!IsEncodableType(type) || !text || !widths) return -1;
    size_t n = std::strlen(text);
    int64_t count = ExpectedElementCount(type, n);
    if (count < 0) return -1;
    std::string_view input(text, n);
    WidthSink w(widths, static_cast<size_t>(count) + 1);
    // A null `parities` gives a sink of capacity 0 that counts and drops, so the encoders need no
    // special case for it.
    WidthSink p(parities, ParityCapacity(type));
    // Per call, so that concurrent callers with different signs never see each other's value.
    const int32_t guardElementWidth = (wide < 0 && gap < 0) ? 1 : -1;

    int32_t result;
    switch (type) {
    case kTypeNW7:
        result = EncodeNW7(input, wide, gap, w);
        break;
    case kTypeCode39:
        result = EncodeCode39(input, wide, gap, w);
        break;
    case kTypeITF:
        result = EncodeITF(input, wide, w);
        break;
    case kTypeCode128B:
        result = EncodeCode128B(input, w);
        break;
    case kTypeCode128Hex:
        result = EncodeCode128Hex(input, w);
        break;
    case kTypeCode93:
        result = EncodeCode93(input, w);
        break;
    case kTypeCode128C:
        result = EncodeCode128C(input, w);
        break;
    case kTypeEan13:
        result = EncodeEan13(input, guardElementWidth, w, p);
        break;
    case kTypeEan8:
        result = EncodeEan8(input, guardElementWidth, w, p);
        break;
    case kTypeUpcE:
        result = EncodeUpcE(input, guardElementWidth, w, p);
        break;
    case kTypeUpcEAddOn2:
    case kTypeEan8AddOn2:
    case kTypeEan13AddOn2:
        result = EncodeWithAddOn2(type, input, guardElementWidth, w, p);
        break;
    case kTypeUpcEAddOn5:
    case kTypeEan8AddOn5:
    case kTypeEan13AddOn5:
        result = EncodeWithAddOn5(type, input, guardElementWidth, w, p);
        break;
    // IsEncodableType has filtered the type, so what arrives here is one of the compound forms
    // 59-63.
    default:
        result = EncodeEanSteps(type, input, guardElementWidth, w, p);
        break;
    }
    // The sink dropped whatever would not fit; such a text was not CheckBarcode's.
    if (w.Overflowed()) return -1;
    // Either the encoder's result or its negative code; after a negative code the arrays may hold
    // part of a symbol. The parity sink is not tested for overflow, because it overflows by design
    // when no array was passed.
    return result;
}

extern "C" PONDEL32_API int32_t BarcodeVersion(void) {
    return kBarcodeVersion;
}
