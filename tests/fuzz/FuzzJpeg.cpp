// fuzz-deps: images
// The JPEG readers over a file in memory: the header check with the guarded
// (fast) decode, then the accurate body read for pictures the guard lets
// through (an unguarded decode of a forged 30000 x 14000 frame would only
// measure libjpeg's patience), and the picture handed out is checked against
// its header.
#include <cstdint>
#include <vector>

#include "images/Jpeg2.h"
#include "platform/archive/MemFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    std::vector<BYTE> bytes(data, data + size);
    bool small = false;
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CJpeg2 codec;
        codec.SetFile(&file);
        codec.SetCloseFile(FALSE);
        if (codec.Read(0, nullptr)) fuzz::CheckPackedDib(codec.GetDib(FALSE));
        small = codec.GetWidth() > 0 && codec.GetHeight() > 0 && codec.IsSizeAllowed();
        codec.SetFile(nullptr);
    }
    if (small) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CJpeg2 codec;
        codec.SetFile(&file);
        codec.SetCloseFile(FALSE);
        if (codec.ReadBody(0, nullptr)) fuzz::CheckPackedDib(codec.GetDib(FALSE));
        codec.SetFile(nullptr);
    }
    return 0;
}
