#pragma once
// PNG pictures are only read: transparency is flattened onto the file's own
// background or white, with gamma correction for a screen gamma of 2.2.
#include <cstddef>

#include "platform/core/GlobalMemory.h"
#include "platform/core/WinTypes.h"

class CVRNPNG {
public:
    virtual ~CVRNPNG() = default;
    // The picture in memory owned by the caller, or null (nothing is shown).
    HGLOBAL LoadDIB(const char* path);
};

// The converter behind CVRNPNG: a context with options and one run.
struct PngConverter;

constexpr int PNGCONV_PNG_TO_DIB = 2;

enum PngConvError {
    PNGCONV_OK = 0,
    PNGCONV_UNKNOWN = 1,
    PNGCONV_VERSION = 2,
    PNGCONV_NOMEMORY = 3,
    PNGCONV_UNSUPPORTED = 4,
    PNGCONV_LIBPNG = 5,
    PNGCONV_BADBMP = 6,
    PNGCONV_BADPNG = 7,
    PNGCONV_READ = 8,
    PNGCONV_WRITE = 9,
};

PngConverter* PngConvCreate(int kind, int interfaceVersion);
BOOL PngConvSetFileName(PngConverter* ctx, const char* path);
void PngConvSetUseFileBackground(PngConverter* ctx, BOOL use);
void PngConvSetBackground(PngConverter* ctx, BYTE red, BYTE green, BYTE blue);
void PngConvSetGamma(PngConverter* ctx, BOOL correct, double screenGamma);
int PngConvRun(PngConverter* ctx);
BOOL PngConvGetDib(PngConverter* ctx, BYTE** dib, size_t* size);
BOOL PngConvGetBits(PngConverter* ctx, BYTE** bits, size_t* offset, size_t* bitsSize);
BOOL PngConvGetBackground(PngConverter* ctx, BYTE* red, BYTE* green, BYTE* blue);
// The run's error text (empty after a successful run).
const char* PngConvGetErrorText(PngConverter* ctx);
void PngConvFreeDib(PngConverter* ctx, BYTE* dib);
BOOL PngConvFree(PngConverter* ctx);
// Copies the code's text into buffer (at least 40 bytes); other codes leave it.
void PngConvErrorText(int code, char* buffer);
void PngConvGammaCorrect(double screenGamma, double fileGamma, BYTE* red, BYTE* green, BYTE* blue);
