// fuzz-deps: images
// The BMP reader: the guarded read (header checks and the pixel guard first)
// and the plain body read, then the picture it hands out is checked against
// its own header. The codecs take a CFile but only read one that is open on
// a file (a CMemFile reads as empty), so every input goes through a private
// file on disk, as the loaders hand pictures over.
#include <cstdint>

#include "images/Bmp.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    const std::string& path = fuzz::WriteTemp(data, size);
    {
        CBmp codec;
        if (codec.OpenAndRead(path.c_str())) fuzz::CheckPackedDib(codec.GetDib(FALSE));
    }
    {
        CBmp codec;
        if (codec.OpenAndReadBody(path.c_str())) fuzz::CheckPackedDib(codec.GetDib(FALSE));
    }
    return 0;
}
