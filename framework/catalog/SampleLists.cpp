/*
 * Draws numbered samples into the cells of image lists. The free text list paints a grey cell,
 * lets the base class draw, and then stretches a bitmap file over the inner part; the shape list
 * plays a metafile over the base drawing in the same way. Bitmaps are loaded from disk at each
 * draw and not kept.
 */
#include "framework/catalog/SampleLists.h"

#include "objects/pictures/Dib.h"
#include "objects/shapes/ObjShape.h"
#include "objects/shapes/ShapeSmplDrawer.h"
#include "platform/core/Paths.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

#include <cstdio>

std::string CFreeTextSmplDrawer::GetSamplePath(int item) {
    std::string folder = CObjShapeSmpl::GetAppFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    char name[32];
    // Items count from 0 and files from 1, so item 0 gives QXXXS001.bmp.
    std::snprintf(name, sizeof name, "QXXXS%03d.bmp", item + 1);
    return folder + "XformSmpl/" + name;
}

void CFreeTextSmplDrawer::DrawOpaque(CDC* dc, const RECT& rect, int item) {
    if (item < 0) return;
    CDib dib;
    const std::string path = FindPathCaseInsensitive(GetSamplePath(item));
    // With no file or an unreadable one nothing is drawn, and the cell keeps its background.
    if (path.empty() || !dib.LoadFile(path)) return;
    CPalette palette;
    HPALETTE hpal = dib.CreatePalette();
    if (hpal) palette.Attach(hpal);
    CPalette* old = hpal ? dc->SelectPalette(&palette, FALSE) : nullptr;
    if (hpal) dc->RealizePalette();
    const CPoint brushOrg = dc->GetBrushOrg();
    const CSize size = dib.GetSize();
    dib.StretchDraw(dc, 0, 0, size.cx, size.cy, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, SRCCOPY);
    dc->SetBrushOrg(brushOrg);
    // The old palette goes back before the local one is destroyed, so the DC is not left holding
    // it.
    if (hpal) dc->SelectPalette(old, FALSE);
}

void CFreeTextSmplListCtrl::DrawCell(CDC* dc, const RECT& cell, int item, int flag, BOOL selected) {
    CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(LTGRAY_BRUSH));
    CPen* oldPen = static_cast<CPen*>(dc->SelectStockObject(NULL_PEN));
    // With a null pen GDI fills one pixel less each way, so the added 1 makes a cell from 0 to 10
    // fill pixels 0 to 9.
    dc->Rectangle(cell.left, cell.top, cell.right + 1, cell.bottom + 1);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    CVRNImageListCtrl::DrawCell(dc, cell, item, flag, selected);
    CFreeTextSmplDrawer drawer;
    drawer.DrawOpaque(dc, GetCellInnerRect(cell), item);
}

void CFreeTextSmplListCtrl::FitCellsToWidth() {
    if (!m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    // Cells are square, with room left for the scroll bar: 316 pixels less a 16 pixel bar over 4
    // columns gives 75. The minimum of 4 keeps the inner rectangle, 2 pixels in on each side, from
    // turning negative.
    m_cellWidth = m_cellHeight =
        std::max(4, (static_cast<int>(client.right) - GetSystemMetrics(SM_CXVSCROLL)) / m_columns);
    Relayout();
}

RECT CFreeTextSmplListCtrl::GetCellInnerRect(const RECT& cell) {
    RECT r = cell;
    InflateRect(&r, -2, -2);
    return r;
}

void CSampleShapeListCtrl::DrawCell(CDC* dc, const RECT& cell, int item, int flag, BOOL selected) {
    CVRNImageListCtrl::DrawCell(dc, cell, item, flag, selected);
    RECT inner = cell;
    InflateRect(&inner, -3, -3);
    CDMDShapeObjDrawer drawer(dc, nullptr);
    drawer.DrawEmf(dc, inner, item);
}
