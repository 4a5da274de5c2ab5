// fuzz-deps: images
// The JPEG readers: the header check with the guarded (fast) decode, then the
// accurate body read for pictures the guard lets through (an unguarded decode
// of a forged 30000 x 14000 frame would only measure libjpeg's patience), and
// the picture handed out is checked against its header. Every input is read
// from memory, as pictures stored inside documents are.
#include <cstdint>

#include "images/Jpeg2.h"
#include "platform/archive/MemFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    // The memory file never writes to a fixed-size buffer it was given.
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    bool small = false;
    {
        CJpeg2 codec;
        codec.SetFile(&file);
        if (codec.Read(0, nullptr)) fuzz::CheckPackedDib(codec.GetDib(FALSE));
        small = codec.GetWidth() > 0 && codec.GetHeight() > 0 && codec.IsSizeAllowed();
        codec.SetFile(nullptr);
    }
    if (small) {
        CJpeg2 codec;
        codec.SetFile(&file);
        if (codec.ReadBody(0, nullptr)) fuzz::CheckPackedDib(codec.GetDib(FALSE));
        codec.SetFile(nullptr);
    }
    return 0;
}
