// The sheet thumbnail of the label document: the whole paper, centred.
#include "document/LabelObjDrawer.h"
#include "document/VRNDoc.h"
#include "document/print/LabelDrawer.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WinApi.h"

BOOL CVRNDoc::RenderThumbnail(CBitmap* bitmap, int cx, int cy, CDC* referenceDC) {
    CDC mem;
    if (!bitmap || !mem.CreateCompatibleDC(referenceDC)) return FALSE;
    // The reference DC supplies the colour format; a fresh memory DC holds a one-pixel monochrome
    // bitmap and would make the thumbnail monochrome.
    if (!bitmap->CreateCompatibleBitmap(referenceDC, cx, cy)) return FALSE;
    CBitmap* oldBitmap = mem.SelectObject(bitmap);
    mem.FillSolidRect(0, 0, cx, cy, GetSysColor(COLOR_WINDOW));
    const CSize paper = GetPaperSize();
    const int oldMode = mem.SetMapMode(MM_ISOTROPIC);
    mem.SetWindowExt(paper.cx > 0 ? paper.cx : 1, paper.cy > 0 ? paper.cy : 1);
    mem.SetViewportExt(cx, cy);
    // MM_ISOTROPIC shrinks one side of the viewport to keep the paper's proportions, so the real
    // size is read back: if 100 x 100 settles to 70 x 100, the origin moves 15 to the right.
    const CSize settled = mem.GetViewportExt();
    mem.SetViewportOrg((cx - settled.cx) / 2, (cy - settled.cy) / 2);
    const CRect sheet(0, 0, paper.cx, paper.cy);
    mem.FillSolidRect(&sheet, RGB(255, 255, 255));
    SIZE hundred{100, 0};
    mem.LPtoDP(&hundred);
    const POINT origin{0, 0};
    {
        CLabelObjDrawer objects(this, &mem, TRUE, 0, &origin, hundred.cx);
        objects.Walk();
    }
    mem.SelectClipRgn(nullptr);
    {
        CLabelDrawer outlines(this, &mem, 0, &origin);
        outlines.Walk();
    }
    if (m_formDoc) m_formDoc->DrawBackground(&mem, 0, sheet, 0, 0, 0);
    mem.SetMapMode(oldMode);
    // Deselected before mem goes, so the caller gets a bitmap that no DC still holds.
    mem.SelectObject(oldBitmap);
    return TRUE;
}
