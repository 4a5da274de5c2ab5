// fuzz-deps: images objects
// The picture loaders by extension: the same bytes as a BMP, JPEG, TIFF, PNG
// and EMF file through both picture loaders and the thumbnail loader. Every
// failure must be a null result, never a crash, a leak or a hang.
#include <cstdint>
#include <cstdio>
#include <string>

#include "images/BitmapFunctions.h"
#include "images/PictureLoaders.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "tests/fuzz/FuzzSupport.h"
#include "util/PathUtil.h"

namespace {

void Write(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static CDC screen;
    static const bool made = screen.CreateCompatibleDC(nullptr) != FALSE;
    (void)made;
    const std::string& base = fuzz::TempPath();
    for (const char* ext : {"bmp", "jpg", "tif", "png", "emf"}) {
        const std::string path = base + "." + ext;
        Write(path, data, size);
        HGLOBAL full = LoadImageFileAsDIB(path.c_str());
        fuzz::CheckPackedDib(full);
        if (full) GlobalFree(full);
        HGLOBAL typed =
            LoadImageTypeAsDIB(PackStringCode(AsciiToUpper(std::string_view(ext))), base.c_str());
        fuzz::CheckPackedDib(typed);
        if (typed) GlobalFree(typed);
        if (HBITMAP thumb = LoadThumbnailDIB(path.c_str(), 48, 32, nullptr, &screen)) {
            const CSize s = GetBitmapSize(thumb);
            if (s.cx < 1 || s.cy < 1 || s.cx > 48 || s.cy > 32) std::abort();
            ::DeleteObject(thumb);
        }
        std::remove(path.c_str());
    }
    return 0;
}
