// Encoders and helpers behind the Pondel32 exports. Nothing here is exported
// from the shared library; the static library offers it to the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace barcodelib {

constexpr int32_t kEndMark = -255;

// Library types of CheckBarcode and BarEncode.
enum BarcodeType : int32_t {
    kTypeEanAuto = 0,
    kTypeNW7 = 1,
    kTypeCode39 = 2,
    kTypeITF = 3,
    kTypeCode128B = 4,
    kTypeCode128Hex = 5,
    kTypeCode93 = 6,
    kTypeCode128C = 7,
    kTypeEan13 = 50,
    kTypeEan8 = 51,
    kTypeUpcE = 52,
    kTypeUpcEAddOn2 = 53,
    kTypeEan8AddOn2 = 54,
    kTypeEan13AddOn2 = 55,
    kTypeUpcEAddOn5 = 56,
    kTypeEan8AddOn5 = 57,
    kTypeEan13AddOn5 = 58,
    kTypeCompoundFirst = 59,
    kTypeCompoundLast = 63,
};

constexpr int32_t kBarcodeVersion = 305;

// Bounded writer over a caller's int32 array. Writes past the capacity are
// dropped and remembered, so no encoder can ever run past the array that the
// caller sized from CheckBarcode's element count.
class WidthSink {
public:
    WidthSink(int32_t* data, size_t capacity) : m_data(data), m_capacity(data ? capacity : 0) {}

    void Put(int32_t value) {
        if (m_count < m_capacity)
            m_data[m_count] = value;
        else
            m_overflow = true;
        ++m_count;
    }
    // Writes the end mark after the last element; false when there was no room.
    bool Finish() {
        Put(kEndMark);
        return !m_overflow;
    }
    // Steps back over the end mark, so that a following part continues there.
    void Rewind() {
        if (m_count > 0) --m_count;
    }
    size_t Count() const { return m_count; }
    bool Overflowed() const { return m_overflow; }

private:
    int32_t* m_data;
    size_t m_capacity;
    size_t m_count = 0;
    bool m_overflow = false;
};

// A sink that only counts; for a caller that passed no parity array.
inline WidthSink NullSink() {
    return WidthSink(nullptr, 0);
}

// --- front (CheckBarcode) ---------------------------------------------------

bool IsEncodableType(int32_t type);
// The element count that CheckBarcode reports for a completed text of `length`
// characters, without the end mark; -1 when the text cannot give a symbol.
int64_t ExpectedElementCount(int32_t type, size_t length);
// Room the parity array of `type` needs, end mark included (0 for non-EAN types).
size_t ParityCapacity(int32_t type);
// The code of the first character that does not belong to the type's set, 0 when all do.
int32_t ValidateBarcodeText(int32_t type, std::string_view text);
// Resolves the EAN/UPC form of a type-0 text from its length and '.' positions; -3 when none fits.
int32_t ResolveEanForm(std::string_view text);

// --- EAN/UPC family ---------------------------------------------------------

// GS1 modulus-10 check digit; with `endsWithCheckPosition` the last digit is left out.
// -1 when a character that counts is not a digit.
int EanCheckDigit(std::string_view digits, bool endsWithCheckPosition);
// Splits at the first '.'; false without one.
bool SplitAddOn(std::string_view text, std::string_view& main, std::string_view& addOn);
// Writes the check digit of every part of a compound form (types 59-63) into `text`.
void WriteStepPartCheckDigit(int32_t type, char* text, size_t length);
// Number of parity entries of a compound type and its constant parity row.
std::string_view CompoundParities(int32_t type);

int32_t EncodeEan13(std::string_view text, int32_t guard, WidthSink& widths, WidthSink& parities);
int32_t EncodeEan8(std::string_view text, int32_t guard, WidthSink& widths, WidthSink& parities);
int32_t EncodeUpcE(std::string_view text, int32_t guard, WidthSink& widths, WidthSink& parities);
int32_t EncodeAddOn2(std::string_view text, WidthSink& widths, WidthSink& parities);
int32_t EncodeAddOn5(std::string_view text, WidthSink& widths, WidthSink& parities);
int32_t EncodeWithAddOn2(int32_t type, std::string_view text, int32_t guard, WidthSink& widths,
                         WidthSink& parities);
int32_t EncodeWithAddOn5(int32_t type, std::string_view text, int32_t guard, WidthSink& widths,
                         WidthSink& parities);
int32_t EncodeEanSteps(int32_t type, std::string_view text, int32_t guard, WidthSink& widths,
                       WidthSink& parities);

// --- two-width symbologies --------------------------------------------------

// Check characters for CheckBarcode; -1 when a character has no value.
int NW7CheckChar(std::string_view text);
int Code39CheckChar(std::string_view text);
int ITFCheckDigit(std::string_view digits);

int32_t EncodeNW7(std::string_view text, int32_t wide, int32_t gap, WidthSink& widths);
int32_t EncodeCode39(std::string_view text, int32_t wide, int32_t gap, WidthSink& widths);
int32_t EncodeITF(std::string_view text, int32_t wide, WidthSink& widths);

// --- module symbologies -----------------------------------------------------

int32_t EncodeCode128B(std::string_view text, WidthSink& widths);
int32_t EncodeCode128C(std::string_view text, WidthSink& widths);
int32_t EncodeCode128Hex(std::string_view text, WidthSink& widths);
// The symbol value of two hexadecimal digits (either case), -1 when one is not hexadecimal.
int HexPairValue(char high, char low);
int32_t EncodeCode93(std::string_view text, WidthSink& widths);

// The symbol value of a Code 93 character (a-d are the four shift characters), -1 without one.
int Code93Value(char c);

// The symbol's value-to-pattern tables, exposed for table tests.
const char* Code128Pattern(int value); // 0-105 and 106 (stop, 7 elements)
const char* Code93Pattern(int value);  // 0-46 and 47 (start/stop)
const char* Code39Pattern(char c);     // upper-case character or '*', 'n'/'w' per element
const char* NW7Pattern(char c);        // upper-case character, 'n'/'w' per element
const char* ITFPattern(int digit);     // 'n'/'w' per element

} // namespace barcodelib
