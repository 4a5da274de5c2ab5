// fuzz-deps: images
// The JPEG readers: the header check with the guarded (fast) decode, then the
// accurate body read for pictures the guard lets through (an unguarded decode
// of a forged 30000 x 14000 frame would only measure libjpeg's patience), and
// the picture handed out is checked against its header. The codecs only read
// a CFile open on a real file, so every input goes through a private file.
#include <cstdint>

#include "images/Jpeg2.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    const std::string& path = fuzz::WriteTemp(data, size);
    bool small = false;
    {
        CJpeg2 codec;
        if (codec.OpenAndRead(path.c_str())) fuzz::CheckPackedDib(codec.GetDib(FALSE));
        small = codec.GetWidth() > 0 && codec.GetHeight() > 0 && codec.IsSizeAllowed();
    }
    if (small) {
        CJpeg2 codec;
        if (codec.OpenAndReadBody(path.c_str())) fuzz::CheckPackedDib(codec.GetDib(FALSE));
    }
    return 0;
}
