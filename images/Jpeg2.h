#pragma once
// JPEG through libjpeg: the whole file is decoded from memory into a 24-bit
// bottom-up picture. The guarded read asks the library for speed (thumbnails),
// the plain body read keeps the library's accurate defaults.
#include <cstddef>

#include "images/Jpeg.h"

class CJpeg2 : public CJpeg {
public:
    BOOL ReadBody(int reserved, RECT* rect) override;
    BOOL Read(int reserved, RECT* rect) override;

    // Decodes [start, start + length) into a new movable global block holding
    // a packed 24-bit picture; null on any failure (nothing is reported).
    static HGLOBAL DecompressToDib(const unsigned char* start, size_t length, bool accurate);

private:
    BOOL Install(HGLOBAL dib, RECT* rect);

    BOOL m_fastRead = FALSE;
};
