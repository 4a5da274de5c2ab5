#include "platform/gdi/PolyDraw.h"

#include "platform/gdi/DC.h"

BOOL PolyDrawCompat(CDC* dc, const POINT* points, const BYTE* types, int count) {
    if (!dc || !points || !types || count <= 0) return TRUE;
    POINT start = points[0];
    // On a pixel device whose calls nobody logs, a run of lines goes into
    // the path as one PolylineTo: the same path, without a call per point.
    const bool batch = dc->DrawsPixels() && !dc->IsRecording() && dc->IsPathOpen();
    for (int i = 0; i < count; ++i) {
        switch (types[i]) {
        case PT_LINETO:
            if (batch) {
                int end = i + 1;
                while (end < count && types[end] == PT_LINETO)
                    ++end;
                // A closing line ends the run (the figure is closed below).
                if (end < count && types[end] == (PT_LINETO | PT_CLOSEFIGURE)) ++end;
                if (end - i > 1) {
                    dc->PolylineTo(points + i, end - i);
                    i = end - 1;
                    break;
                }
            }
            dc->LineTo(points[i]);
            break;
        case PT_LINETO | PT_CLOSEFIGURE:
            dc->LineTo(points[i]);
            break;
        case PT_BEZIERTO:
        case PT_BEZIERTO | PT_CLOSEFIGURE:
            // A Bézier needs this point and the next two; a short tail is dropped.
            if (i + 2 < count) {
                dc->PolyBezierTo(points + i, 3);
                i += 2;
            } else {
                i = count - 1;
            }
            break;
        case PT_MOVETO:
            dc->MoveTo(points[i]);
            start = points[i];
            break;
        default:
            break;
        }
        if (types[i] == (PT_LINETO | PT_CLOSEFIGURE) ||
            types[i] == (PT_BEZIERTO | PT_CLOSEFIGURE)) {
            // In a path the figure is closed, so that a wide pen joins its
            // ends instead of capping them; outside a path a line goes back.
            if (dc->IsPathOpen())
                dc->CloseFigure();
            else
                dc->LineTo(start);
        }
    }
    return TRUE;
}
