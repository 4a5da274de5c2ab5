#pragma once
// Baseline TIFF, first image only: 1, 4, 8, 15 and 24 bits; uncompressed,
// PackBits or one-dimensional Modified Huffman strips. The reader opens the
// file again by its path, so the caller's file is closed first.
#include <string>

#include "images/ImageBase.h"

class CTiff : public CImageBase {
public:
    BOOL ReadBody(int reserved, RECT* rect) override;
    BOOL CheckSignature(CFile& file) override;
    BOOL Read(int reserved, RECT* rect) override;

private:
    BOOL m_pathStored = FALSE;
    std::string m_path;
};

// The reading steps, usable without a codec object.
bool TiffReadHeader(const std::string& path, BITMAPINFOHEADER& bih);
HGLOBAL TiffReadFile(const std::string& path);

// Decoders over one strip. Output beyond outSize and input beyond inSize are
// never touched; both return the bytes produced.
size_t TiffDecodePackBits(const BYTE* in, size_t inSize, BYTE* out, size_t outSize);
// Decodes rows of width pixels (1 bit each, white 0, black 1) into rows of
// (width + 7) / 8 bytes; out must be zeroed by the caller.
size_t TiffDecodeModifiedHuffman(const BYTE* in, size_t inSize, BYTE* out, int width, int rows);
