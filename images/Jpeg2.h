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
    static HGLOBAL DecompressToDib(const unsigned char* start, size_t length, bool accurate,
                                   int scaleDenom = 1);
    // The thumbnail read: like the guarded read, but a picture over the
    // pixel limit is decoded at the library's 1/2, 1/4 or 1/8 scale that
    // brings it under (FALSE when even 1/8 does not).
    BOOL OpenAndReadReduced(const char* path, double pixelLimit);

private:
    BOOL Install(HGLOBAL dib, RECT* rect);

    BOOL m_fastRead = FALSE;
    int m_scaleDenom = 1;
};
