// fuzz-deps: images
// The TIFF reader opens its file by path: every input is written to a private
// file and read through the codec's guarded read and the plain reading steps.
// The strip decoders also get the raw input, with the first two bytes as the
// row width and the output size.
#include <cstdint>
#include <memory>

#include "images/Tiff.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    const std::string& path = fuzz::WriteTemp(data, size);
    {
        CTiff codec;
        if (codec.OpenAndRead(path.c_str())) fuzz::CheckPackedDib(codec.GetDib(FALSE));
    }
    BITMAPINFOHEADER bih;
    if (TiffReadHeader(path, bih)) {
        HGLOBAL dib = TiffReadFile(path);
        fuzz::CheckPackedDib(dib);
        if (dib) GlobalFree(dib);
    }
    if (size >= 2) {
        const int width = 1 + data[0] * 8;
        const int rows = 1 + data[1] % 16;
        const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
        const size_t outSize = rowBytes * rows;
        // Exactly sized heap blocks: a write past either shows at once.
        auto out = std::make_unique<BYTE[]>(outSize);
        auto in = std::make_unique<BYTE[]>(size - 2);
        std::copy(data + 2, data + size, in.get());
        TiffDecodePackBits(in.get(), size - 2, out.get(), outSize);
        std::fill(out.get(), out.get() + outSize, 0);
        TiffDecodeModifiedHuffman(in.get(), size - 2, out.get(), width, rows);
    }
    return 0;
}
