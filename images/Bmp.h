/*
 * Reads a bitmap file into one memory block of header, colour table and rows: the header's size
 * field picks Core or Info, the checked header picks the body reader, and the result is installed
 * as the picture.
 */
#pragma once
// Windows (info header) and OS/2 (core header) bitmap files.
#include "images/ImageBase.h"

class CBmp : public CImageBase {
public:
    BOOL ReadBody(int reserved, RECT* rect) override;
    BOOL CheckSignature(CFile& file) override;
    BOOL Read(int reserved, RECT* rect) override;

    enum class HeaderKind { None, Core, Info };
    static DWORD ColorCountOf(int bitCount);

private:
    HeaderKind ReadHeaderKind();
    bool ReadInfoHeader(HeaderKind kind, BITMAPINFOHEADER& bih);
    HGLOBAL ReadUncompressed(const BITMAPINFOHEADER& bih, bool bitfields);
    HGLOBAL ReadRle8(const BITMAPINFOHEADER& bih);
    HGLOBAL ReadCore(const BITMAPINFOHEADER& bih);
    bool ReadFileHeader(BITMAPFILEHEADER& bfh);
};
