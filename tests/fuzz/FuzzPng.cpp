// fuzz-deps: images
// The PNG reader takes a path: every input is written to a private file and
// loaded; the picture handed out is checked against its header.
#include <cstdint>

#include "images/Png.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    const std::string& path = fuzz::WriteTemp(data, size);
    CVRNPNG png;
    HGLOBAL dib = png.LoadDIB(path.c_str());
    fuzz::CheckPackedDib(dib);
    if (dib) GlobalFree(dib);
    return 0;
}
