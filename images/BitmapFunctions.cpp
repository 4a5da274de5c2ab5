/*
 * Scales, copies, masks and tiles GDI bitmaps through memory DCs. Functions that return an HBITMAP
 * make a new bitmap that the caller has to delete, and return null on failure; the Into variants
 * hand that bitmap to a CBitmap instead. Holder keeps a bitmap selected for the length of a copy
 * and lets it go afterwards, which the deletions and handovers here depend on. Drawing with a mask
 * first builds the finished picture off-screen in ComposeMaskedBitmap.
 */
#include "images/BitmapFunctions.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/MulDiv.h"
#include "platform/gdi/GdiObject.h"

CSize FitSizeKeepAspect(int boxWidth, int boxHeight, int sourceWidth, int sourceHeight,
                        double* scale, BOOL) {
    // Nothing can be fitted here, and the caller's scale is left unwritten.
    if ((boxWidth < 1 && boxHeight < 1) || sourceWidth <= 0 || sourceHeight <= 0)
        return CSize(0, 0);
    const int scaledWidth = MulDiv(sourceWidth, boxHeight, sourceHeight);
    // Height decides when the width it implies fits. A 400 x 200 source in a 100 x 100 box would
    // need a width of 200, so the width decides instead: 100 x 50 at scale 0.25. A box of 0 x 50
    // sets no limit on the width and gives 100 x 50.
    if (boxWidth == 0 || boxWidth >= scaledWidth) {
        if (scale) *scale = static_cast<double>(boxHeight) / sourceHeight;
        return CSize(std::max(scaledWidth, 1), std::max(boxHeight, 1));
    }
    if (scale) *scale = static_cast<double>(boxWidth) / sourceWidth;
    return CSize(std::max(boxWidth, 1), std::max(MulDiv(sourceHeight, boxWidth, sourceWidth), 1));
}

CSize GetBitmapSize(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !::GetObject(bitmap, sizeof bm, &bm)) return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

namespace {

// A memory DC holding one bitmap for the length of a call.
struct Holder {
    CDC dc;
    HGDIOBJ old = nullptr;
    bool Open(CDC* like, HBITMAP bitmap) {
        if (!dc.CreateCompatibleDC(like)) return false;
        old = dc.SelectObject(static_cast<HGDIOBJ>(bitmap));
        return true;
    }
    // Runs before dc is destroyed. GDI lets a bitmap be selected into one DC at a time and does
    // not delete a selected one, so it must be released here.
    ~Holder() {
        if (old) dc.SelectObject(old);
    }
};

// The new bitmap takes the source's planes and bits per pixel, so the copy keeps its colour
// format; its pixels are undefined until something is drawn.
HBITMAP NewLike(HBITMAP source, int width, int height) {
    BITMAP bm{};
    if (!::GetObject(source, sizeof bm, &bm) || width <= 0 || height <= 0) return nullptr;
    return ::CreateBitmap(width, height, bm.bmPlanes, bm.bmBitsPixel, nullptr);
}

} // namespace

HBITMAP StretchBitmapWithPalette(HBITMAP bitmap, HPALETTE palette, int width, int height,
                                 int stretchMode) {
    if (!bitmap || (width == 0 && height == 0)) return nullptr;
    const CSize size = GetBitmapSize(bitmap);
    if (width == 0 || height == 0) {
        const CSize fit = FitSizeKeepAspect(width, height, size.cx, size.cy);
        width = fit.cx;
        height = fit.cy;
    }
    HBITMAP out = NewLike(bitmap, width, height);
    if (!out) return nullptr;
    Holder from, to;
    if (!from.Open(nullptr, bitmap) || !to.Open(&from.dc, out)) {
        ::DeleteObject(out);
        return nullptr;
    }
    CPalette* fromPalette = nullptr;
    CPalette* toPalette = nullptr;
    // Both DCs use the same palette, so that a colour index means the same colour on either side
    // of the copy.
    if (palette) {
        fromPalette = from.dc.SelectPalette(CPalette::FromHandle(palette), FALSE);
        toPalette = to.dc.SelectPalette(CPalette::FromHandle(palette), FALSE);
        from.dc.RealizePalette();
        to.dc.RealizePalette();
    }
    from.dc.SetStretchBltMode(stretchMode);
    // StretchBlt goes by the mode of the destination DC.
    to.dc.SetStretchBltMode(stretchMode);
    to.dc.StretchBlt(0, 0, width, height, &from.dc, 0, 0, size.cx, size.cy, SRCCOPY);
    if (fromPalette) from.dc.SelectPalette(fromPalette, TRUE);
    if (toPalette) to.dc.SelectPalette(toPalette, TRUE);
    // The holders release both bitmaps on return, so the caller gets one that is selected nowhere.
    return out;
}

HBITMAP StretchBitmap(HBITMAP bitmap, int width, int height, int stretchMode) {
    return StretchBitmapWithPalette(bitmap, nullptr, width, height, stretchMode);
}

bool StretchBitmapInto(CBitmap* target, CBitmap* source, int width, int height, int stretchMode) {
    if (!target || !source || !source->GetSafeHandle()) return false;
    HBITMAP made = StretchBitmap(*source, width, height, stretchMode);
    if (!made) return false;
    // The old bitmap goes only once the new one exists: a failure leaves target untouched, and
    // target and source may be the same object.
    target->DeleteObject();
    return target->Attach(made) != FALSE;
}

HBITMAP CopyBitmapRect(HBITMAP bitmap, int x, int y, int width, int height) {
    if (!bitmap) return nullptr;
    // NewLike also turns down an empty or negative size, so no separate check is needed.
    HBITMAP out = NewLike(bitmap, width, height);
    if (!out) return nullptr;
    Holder from, to;
    if (!from.Open(nullptr, bitmap) || !to.Open(&from.dc, out)) {
        ::DeleteObject(out);
        return nullptr;
    }
    to.dc.BitBlt(0, 0, width, height, &from.dc, x, y, SRCCOPY);
    return out;
}

bool CopyBitmapRectInto(CBitmap* target, CBitmap* source, int x, int y, int width, int height) {
    if (!target || !source || !source->GetSafeHandle()) return false;
    HBITMAP made = CopyBitmapRect(*source, x, y, width, height);
    if (!made) return false;
    target->DeleteObject();
    return target->Attach(made) != FALSE;
}

namespace {

// Without a rectangle the whole bitmap is meant.
CRect SourceArea(HBITMAP bitmap, const RECT* source) {
    if (source) return CRect(*source);
    const CSize size = GetBitmapSize(bitmap);
    return CRect(0, 0, size.cx, size.cy);
}

} // namespace

void DrawBitmap(CDC* dc, int x, int y, HBITMAP bitmap, const RECT* source) {
    if (!dc || !bitmap) return;
    const CRect area = SourceArea(bitmap, source);
    Holder mem;
    if (!mem.Open(dc, bitmap)) return;
    CPalette* old = nullptr;
    // A palette that comes back from this swap is returned to dc at once and lent to the memory
    // DC, so both sides of the copy share it.
    if (CPalette* current = dc->SelectPalette(nullptr, TRUE)) {
        dc->SelectPalette(current, TRUE);
        old = mem.dc.SelectPalette(current, TRUE);
        mem.dc.RealizePalette();
    }
    dc->BitBlt(x, y, area.Width(), area.Height(), &mem.dc, area.left, area.top, SRCCOPY);
    if (old) mem.dc.SelectPalette(old, TRUE);
}

HBITMAP ComposeMaskedBitmap(HBITMAP bitmap, const RECT* source, HBITMAP mask, CDC* dc, int x,
                            int y) {
    if (!bitmap || !mask || !dc) return nullptr;
    const CRect area = SourceArea(bitmap, source);
    const int w = area.Width(), h = area.Height();
    if (w <= 0 || h <= 0) return nullptr;
    CBitmap a, b;
    if (!a.CreateCompatibleBitmap(dc, w, h) || !b.CreateCompatibleBitmap(dc, w, h)) return nullptr;
    {
        // The inner scope ends the selections before a is detached and handed out.
        Holder first, second, maskHolder, sourceHolder;
        if (!first.Open(dc, a) || !second.Open(dc, b) || !maskHolder.Open(dc, mask) ||
            !sourceHolder.Open(dc, bitmap))
            return nullptr;
        // White in the mask keeps the background and black shows the bitmap. With a source byte of
        // 0x40 over 0x90, a white pixel gives first 0x00 and second 0x90, together 0x90; a black
        // one gives first 0xFF and 0x40 = 0x40 and second 0x00, together 0x40.
        first.dc.BitBlt(0, 0, w, h, &maskHolder.dc, 0, 0, NOTSRCCOPY);
        second.dc.BitBlt(0, 0, w, h, &maskHolder.dc, 0, 0, SRCCOPY);
        // Reads what dc shows at x, y now, so the background has to be painted before this call.
        second.dc.BitBlt(0, 0, w, h, dc, x, y, SRCAND);
        // The source is read from the corner of its area but the mask from 0, 0, so the mask has
        // to match the area, not the whole bitmap.
        first.dc.BitBlt(0, 0, w, h, &sourceHolder.dc, area.left, area.top, SRCAND);
        first.dc.BitBlt(0, 0, w, h, &second.dc, 0, 0, SRCPAINT);
    }
    return static_cast<HBITMAP>(a.Detach());
}

void DrawBitmapMasked(CDC* dc, int x, int y, HBITMAP bitmap, const RECT* source, HBITMAP mask) {
    if (!dc || !bitmap) return;
    const CRect area = SourceArea(bitmap, source);
    HBITMAP composite = ComposeMaskedBitmap(bitmap, source, mask, dc, x, y);
    if (!composite) return;
    {
        // This scope releases the composite before it is deleted below. The single copy also
        // spares the target the intermediate steps of the masking.
        Holder mem;
        if (mem.Open(dc, composite))
            dc->BitBlt(x, y, area.Width(), area.Height(), &mem.dc, 0, 0, SRCCOPY);
    }
    ::DeleteObject(composite);
}

void TileBitmap(CDC* dc, const RECT& target, HBITMAP bitmap, HPALETTE palette, const RECT* tile,
                int startX, int startY, DWORD rop) {
    if (!dc || !bitmap) return;
    const CRect t = SourceArea(bitmap, tile);
    const int tw = t.Width(), th = t.Height();
    // An empty tile would divide by zero below and leave the loops without progress.
    if (tw <= 0 || th <= 0) return;
    const CRect r(target);
    Holder mem;
    if (!mem.Open(dc, bitmap)) return;
    CPalette* old = palette ? mem.dc.SelectPalette(CPalette::FromHandle(palette), FALSE) : nullptr;
    if (old) mem.dc.RealizePalette();
    // Offsets below zero wrap like any other: the tile simply continues.
    const int sx = ((startX % tw) + tw) % tw, sy = ((startY % th) + th) % th;
    // Only the first row and column begin inside the tile. With a start of 7 in a width of 10 the
    // first piece is 3 wide, and whole tiles follow at 3, 13 and so on; the step must use the old
    // start before it is set to 0.
    for (int y = r.top, rowStart = sy; y < r.bottom; y += th - rowStart, rowStart = 0) {
        for (int x = r.left, columnStart = sx; x < r.right; x += tw - columnStart, columnStart = 0)
            dc->BitBlt(x, y, tw - columnStart, th - rowStart, &mem.dc, t.left + columnStart,
                       t.top + rowStart, rop);
    }
    if (old) mem.dc.SelectPalette(old, TRUE);
}
