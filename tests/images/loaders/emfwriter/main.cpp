// Writes a metafile with libEMF, a writer we did not make: a frame of
// 4000 x 3000 (0.01 mm) with a black rectangle over its left half.
//
//     emfwrite FILE
#include <libEMF/emf.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: emfwrite FILE\n");
        return 2;
    }
    RECT frame = {0, 0, 4000, 3000};
    HDC dc = CreateEnhMetaFileA(0, argv[1], &frame, nullptr);
    if (dc == 0) return 1;
    // libEMF's reference device has 1024 x 768 pixels over 320 x 240 mm: the
    // 40 x 30 mm frame is 128 x 96 of its pixels.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 400, 300, nullptr);
    SetViewportExtEx(dc, 128, 96, nullptr);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 200, 300);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    if (emf == 0) return 1;
    DeleteEnhMetaFile(emf);
    return 0;
}
