// fuzz-deps: images
// The BMP reader: the guarded read (header checks and the pixel guard first)
// and the plain body read, then the picture it hands out is checked against
// its own header. Every input is read from memory, as pictures stored inside
// documents are.
#include <cstdint>

#include "images/Bmp.h"
#include "platform/archive/MemFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    // The memory file never writes to a fixed-size buffer it was given.
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    {
        CBmp codec;
        codec.SetFile(&file);
        if (codec.Read(0, nullptr)) fuzz::CheckPackedDib(codec.GetDib(FALSE));
        codec.SetFile(nullptr);
    }
    {
        CBmp codec;
        codec.SetFile(&file);
        if (codec.ReadBody(0, nullptr)) fuzz::CheckPackedDib(codec.GetDib(FALSE));
        codec.SetFile(nullptr);
    }
    return 0;
}
