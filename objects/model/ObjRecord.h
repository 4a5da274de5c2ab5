#pragma once
// Helpers shared by the kinds' record readers and writers: the schema
// thresholds at which layouts change and raw blocks in record byte order.
#include <bit>
#include <cstring>
#include <string>

#include "platform/archive/Archive.h"

static_assert(std::endian::native == std::endian::little, "records are little-endian");

// Schema thresholds of the object records; the program writes kRecordSchemaCurrent.
constexpr UINT kSchemaDummyString = 80; // the text's dummy string from here
constexpr UINT kSchemaAlignFull = 81;   // the full alignment byte from here
constexpr UINT kSchema112 = 112;        // line words, shape path, background scale
constexpr UINT kSchemaLineWords = 113;  // the line's arrow words as stored
constexpr UINT kSchemaLinks = 128;      // link columns, barcode and QR records
constexpr UINT kSchemaCurrent = 144;    // font size in 0.1 pt, rectangle's 28 bytes

// The schema of the records being read, without consuming it.
inline UINT RecordSchema(const CArchive& ar) {
    return ar.PeekObjectSchema();
}

template <class T> void WriteRaw(CArchive& ar, const T& block) {
    ar.Write(&block, sizeof block);
}
template <class T> void ReadRaw(CArchive& ar, T& block) {
    ar.ReadExact(&block, sizeof block);
}

// Texts of at most this many CP932 bytes; longer ones are cut at a whole
// character, as CObjText::SetText cuts.
constexpr size_t kMaxTextBytes = 800;
