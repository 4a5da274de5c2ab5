// The C interface of the barcode encoder library Pondel32.
//
// Call CheckBarcode first: it validates the text, completes it with the start,
// stop and check characters its symbology needs and reports how many width
// elements BarEncode will write. Then call BarEncode with the type and text that
// CheckBarcode returned and a width array of (element count + 1) entries.
#pragma once

#include <stdint.h>

#if defined(PONDEL32_BUILD)
#define PONDEL32_API __attribute__((visibility("default")))
#else
#define PONDEL32_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Returns the resolved type (1-7, or 50-63 for type 0) or a negative error code.
// `out` receives the completed text: the input plus at most three characters.
PONDEL32_API int32_t CheckBarcode(int32_t type, int32_t withCheck, const char* text, char* out,
                                  int32_t* elementCount);

// Fills `widths` (element count + 1 entries, the last one -255) and, for the
// EAN/UPC family, `parities` (40 entries are always enough; may be null).
// Returns the symbol's width in modules or a negative error code.
PONDEL32_API int32_t BarEncode(int32_t type, const char* text, int32_t wide, int32_t gap,
                               int32_t* widths, int32_t* parities);

PONDEL32_API int32_t BarcodeVersion(void);

#ifdef __cplusplus
}
#endif
