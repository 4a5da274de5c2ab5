// fuzz-deps: images
// The BMP reader over a file in memory: the guarded read (header checks and
// the pixel guard first) and the plain body read, then the picture it hands
// out is checked against its own header.
#include <cstdint>
#include <vector>

#include "images/Bmp.h"
#include "platform/archive/MemFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
void ReadOnce(const uint8_t* data, size_t size, bool guarded)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CBmp codec;
    codec.SetFile(&file);
    codec.SetCloseFile(FALSE);
    const BOOL ok = guarded ? codec.Read(0, nullptr) : codec.ReadBody(0, nullptr);
    codec.SetFile(nullptr);
    if (ok) fuzz::CheckPackedDib(codec.GetDib(FALSE));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24)) return 0;
    ReadOnce(data, size, true);
    ReadOnce(data, size, false);
    return 0;
}
