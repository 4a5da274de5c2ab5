// Writes metafiles with libEMF, a writer we did not make: each a frame with a
// rectangle over its left half. By default the frame is 4000 x 3000 (0.01 mm)
// and the rectangle black; a group of four arguments gives the frame's size
// and the colour (RRGGBB) of one metafile, and many groups write many files.
//
//     emfwrite FILE
//     emfwrite FILE WIDTH HEIGHT RRGGBB [FILE WIDTH HEIGHT RRGGBB]...
#include <libEMF/emf.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool Write(const char* path, int width, int height, COLORREF colour) {
    RECT frame = {0, 0, width, height};
    HDC dc = CreateEnhMetaFileA(0, path, &frame, nullptr);
    if (dc == 0) return false;
    // libEMF's reference device has 1024 x 768 pixels over 320 x 240 mm, 3.2
    // of its pixels to a millimetre; the drawing is in 0.1 mm.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, width / 10, height / 10, nullptr);
    SetViewportExtEx(dc, width * 32 / 1000, height * 32 / 1000, nullptr);
    HBRUSH brush = CreateSolidBrush(colour);
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, width / 20, height / 10);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    DeleteObject(brush);
    if (emf == 0) return false;
    DeleteEnhMetaFile(emf);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2) return Write(argv[1], 4000, 3000, RGB(0, 0, 0)) ? 0 : 1;
    if (argc < 2 || (argc - 1) % 4 != 0) {
        std::fprintf(stderr, "usage: emfwrite FILE [WIDTH HEIGHT RRGGBB]...\n");
        return 2;
    }
    for (int i = 1; i < argc; i += 4) {
        const int width = std::atoi(argv[i + 1]);
        const int height = std::atoi(argv[i + 2]);
        const unsigned long rgb = std::strtoul(argv[i + 3], nullptr, 16);
        if (width <= 0 || height <= 0) return 2;
        if (!Write(argv[i], width, height, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)))
            return 1;
    }
    return 0;
}
