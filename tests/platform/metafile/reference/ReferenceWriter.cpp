// Writes a small enhanced metafile with libEMF, a GDI-like writer that this
// project did not write: argv[1] is the output file.
//
// The picture (frame 20 x 10 mm, MM_HIMETRIC, y up): the left half filled
// black and a red circle of 3 mm radius centred in the right half, both
// without an outline.
#include <libEMF/emf.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    RECT frame = {0, 0, 2000, 1000}; // 0.01 mm
    HDC dc = CreateEnhMetaFileA(0, argv[1], &frame, "reference\0picture\0");
    if (!dc) return 1;
    SetMapMode(dc, MM_HIMETRIC);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 1000, -1000);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    Ellipse(dc, 1200, -200, 1800, -800);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    if (!emf) return 1;
    DeleteEnhMetaFile(emf);
    return 0;
}
