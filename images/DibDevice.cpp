/*
 * Does the picture work that needs a device context. A resize turns the DIB into a device bitmap,
 * stretches that into a second bitmap and reads the result back as a new DIB, with a palette from
 * the octree or the colour table selected on the way. The 24-bit sections, the tiled stretch and
 * the transparent drawing stand apart from that path and share no state with it. Palettes and
 * bitmaps selected along the way are put back before they are deleted, because GDI does not
 * reliably delete an object still in use.
 */
#include "images/DibDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "images/ImageBase.h"
#include "platform/gdi/ScreenDC.h"

// Entries follow the order in which OctreeGetColors walks the leaves, so the paletteIndex it
// stores in a leaf is also that leaf's index here. More than 256 leaves are refused, not cut
// short.
HPALETTE OctreeCreatePalette(OctreeNode* root, UINT leafCount) {
    if (!root || leafCount == 0 || leafCount > 256) return nullptr;
    std::vector<RGBQUAD> colors(leafCount);
    const UINT n = OctreeGetColors(root, colors.data(), leafCount);
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * leafCount);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(n);
    for (UINT i = 0; i < n; ++i)
        lp->palPalEntry[i] =
            PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
    return CreatePalette(lp);
}

namespace {

// Up to 8 bits the table belongs to the picture; a deeper picture has one only if biClrUsed says
// so. Null means no usable table, and the caller then goes on without a palette.
HPALETTE PaletteFromTable(const BYTE* dib) {
    const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    const DWORD n = bih->biBitCount <= 8 ? PictureColorCount(*bih) : bih->biClrUsed;
    if (n == 0 || n > 256) return nullptr;
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * n);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(n);
    const auto* table = reinterpret_cast<const RGBQUAD*>(dib + 40);
    for (DWORD i = 0; i < n; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    return CreatePalette(lp);
}

// The device bitmap of a bitmap back into a picture: 1, 4 or 8 bits as the
// bitmap has them, 24 for anything deeper.
HGLOBAL PictureFromBitmap(HDC dc, HBITMAP bitmap) {
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    const int depth = bm.bmPlanes * bm.bmBitsPixel;
    // A 32-bit bitmap becomes 24 bits without a table, so front is 40. An 8-bit one gets 256
    // entries and front is 40 + 4 * 256 = 1064; GetDIBits fills that table as well as the rows, so
    // the room must be there.
    const WORD bits = depth < 2 ? 1 : depth < 5 ? 4 : depth < 9 ? 8 : 24;
    const DWORD colours = bits <= 8 ? 1u << bits : 0;
    const size_t stride = static_cast<size_t>(DibRowBytes(bm.bmWidth, bits));
    const size_t front = 40 + 4 * colours;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, front + stride * bm.bmHeight);
    if (!h) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(p);
    bih->biSize = 40;
    bih->biWidth = bm.bmWidth;
    bih->biHeight = bm.bmHeight;
    bih->biPlanes = 1;
    bih->biBitCount = bits;
    bih->biCompression = BI_RGB;
    bih->biSizeImage = static_cast<DWORD>(stride * bm.bmHeight);
    const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), p + front,
                                reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS);
    GlobalUnlock(h);
    if (lines == 0) {
        GlobalFree(h);
        return nullptr;
    }
    return h;
}

} // namespace

// The input block is only read; the result is a new block that the caller frees. Its depth comes
// from the device and not from the source: an 8-bit run-length picture on a 32-bit screen comes
// back with 24 bits.
HGLOBAL StretchDibThroughBitmap(HGLOBAL dib, CDC* dc, int newWidth, int newHeight) {
    if (!dib || newWidth <= 0 || newHeight <= 0 || !PictureSizeSane(newWidth, newHeight, 32))
        return nullptr;
    GlobalLockGuard lock(dib);
    if (!lock.get() || lock.size() < 40) return nullptr;
    const BYTE* p = lock.as<BYTE>();
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, p, 40);
    // Run-length pictures (the only compressed ones that arrive here) carry
    // their size in biSizeImage; everything else must fill its rows.
    if (bih.biCompression == BI_RLE8 || bih.biCompression == BI_RLE4) {
        if (bih.biWidth <= 0 || bih.biHeight <= 0 ||
            !PictureSizeSane(bih.biWidth, bih.biHeight, bih.biBitCount) ||
            DibFrontBytes(bih) + bih.biSizeImage > lock.size())
            return nullptr;
    } else if (!DibBlockHolds(bih, lock.size())) {
        return nullptr;
    }

    HPALETTE palette = nullptr;
    if (bih.biBitCount >= 16) {
        UINT leaves = 0;
        OctreeNode* tree =
            BuildOctree(lock.as<BITMAPINFOHEADER>(), kOctreeMaxColors, kOctreeLeafDepth, &leaves);
        if (tree) palette = OctreeCreatePalette(tree, leaves);
        OctreeFree(&tree);
    }
    if (!palette) palette = PaletteFromTable(p);

    HDC screen = dc ? dc->GetSafeHdc() : GdiDesktopDC();
    // CreateDIBitmap matches colours against the palette selected in the context, so on a palette
    // device this has to come first.
    HPALETTE oldPalette = palette ? SelectPalette(screen, palette, FALSE) : nullptr;
    if (palette) RealizePalette(screen);
    HBITMAP source = CreateDIBitmap(screen, &bih, CBM_INIT, p + DibFrontBytes(bih),
                                    reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS);
    if (palette) SelectPalette(screen, oldPalette, FALSE);
    HGLOBAL result = nullptr;
    if (source) {
        BITMAP bm{};
        GetObject(source, sizeof(bm), &bm);
        HDC from = CreateCompatibleDC(screen);
        HDC to = CreateCompatibleDC(screen);
        // Made compatible with the screen and not with the new memory context, which still holds
        // its initial monochrome bitmap and would give a one-bit target.
        HBITMAP target = CreateCompatibleBitmap(screen, newWidth, newHeight);
        if (from && to && target) {
            HGDIOBJ oldFrom = SelectObject(from, source);
            HGDIOBJ oldTo = SelectObject(to, target);
            HPALETTE oldTarget = palette ? SelectPalette(to, palette, FALSE) : nullptr;
            if (palette) RealizePalette(to);
            const int oldMode = SetStretchBltMode(to, COLORONCOLOR);
            StretchBlt(to, 0, 0, newWidth, newHeight, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
            SetStretchBltMode(to, oldMode);
            if (palette) SelectPalette(to, oldTarget, FALSE);
            SelectObject(from, oldFrom);
            SelectObject(to, oldTo);
            // GetDIBits requires that the bitmap is not selected in a context, so this waits until
            // both old bitmaps are back.
            result = PictureFromBitmap(screen, target);
        }
        if (target) DeleteObject(target);
        if (from) DeleteDC(from);
        if (to) DeleteDC(to);
        DeleteObject(source);
    }
    if (palette) DeleteObject(palette);
    return result;
}

// The width loses its sign but the height keeps it, so a negative height gives a top-down section.
// The pixels belong to the bitmap: the pointer stored in bits is good only until the bitmap is
// deleted.
HBITMAP CreateDIBSection24(CDC* dc, int width, int height, BITMAPINFO* info, void** bits) {
    if (!info) return nullptr;
    std::memset(info, 0, sizeof(BITMAPINFO));
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = width < 0 ? -width : width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 24;
    info->bmiHeader.biCompression = BI_RGB;
    void* local = nullptr;
    return CreateDIBSection(dc ? dc->GetSafeHdc() : nullptr, info, DIB_RGB_COLORS,
                            bits ? bits : &local, nullptr, 0);
}

HBITMAP CreateDIBSection24Ex(CDC* dc, int width, int height) {
    BITMAPINFO info;
    void* bits = nullptr;
    return CreateDIBSection24(dc, width, height, &info, &bits);
}

// The new section is made before the old bitmap is deleted, so on failure the target keeps what it
// had. On success the target holds the new handle.
BOOL CreateDIBSection24Into(CBitmap* bitmap, CDC* dc, int width, int height, BITMAPINFO* info,
                            void** bits) {
    if (!bitmap) return FALSE;
    BITMAPINFO local;
    HBITMAP h = CreateDIBSection24(dc, width, height, info ? info : &local, bits);
    if (!h) return FALSE;
    bitmap->DeleteObject();
    bitmap->Attach(h);
    return TRUE;
}

// The stronger the scaling in either direction, the smaller the tile. Ratios are whole numbers:
// 1000 to 10 gives 100 and a tile of 200, 1000 to 20 gives 50 and 300, 1000 to 21 gives 47 and
// 400. A zero side counts as ratio 0.
int StretchTileSize(int destWidth, int destHeight, int srcWidth, int srcHeight) {
    auto ratio = [](int a, int b) {
        a = std::abs(a);
        b = std::abs(b);
        const int lo = std::min(a, b), hi = std::max(a, b);
        return lo == 0 ? 0 : hi / lo;
    };
    const int rx = ratio(destWidth, srcWidth), ry = ratio(destHeight, srcHeight);
    if (rx >= 100 || ry >= 100) return 200;
    if (rx >= 50 || ry >= 50) return 300;
    return 400;
}

// The larger of source and target sets the tile count, and both are cut into that many parts. For
// 1000 by 1000 drawn at 500 by 500 the tile is 400, so there are 3 by 3 parts, each 334 source
// pixels and 167 target pixels wide. Starts are rounded down and sizes up, so neighbours (at 0,
// 166 and 333) may overlap by a pixel but leave no gap.
int StretchDIBitsTiled(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                       int ySrc, int srcWidth, int srcHeight, const void* bits,
                       const BITMAPINFO* info, UINT usage, DWORD rop) {
    if (!dc || !bits || !info) return 0;
    const int tile = StretchTileSize(destWidth, destHeight, srcWidth, srcHeight);
    const int maxW = std::max(std::abs(destWidth), std::abs(srcWidth));
    const int maxH = std::max(std::abs(destHeight), std::abs(srcHeight));
    const int nx = std::max(1, (maxW + tile - 1) / tile);
    const int ny = std::max(1, (maxH + tile - 1) / tile);
    const float srcTileW = static_cast<float>(srcWidth) / nx;
    const float srcTileH = static_cast<float>(srcHeight) / ny;
    const float dstTileW = static_cast<float>(destWidth) / nx;
    const float dstTileH = static_cast<float>(destHeight) / ny;
    CRect clip;
    dc->GetClipBox(&clip);
    clip.NormalizeRect();
    int lines = 0;
    for (int i = 0; i < ny; ++i) {
        // Source rows of a bottom-up DIB count from the bottom, so band 0 of the source belongs in
        // the lowest band of the target.
        const int row = ny - 1 - i;
        for (int j = 0; j < nx; ++j) {
            CRect d(xDest + static_cast<int>(std::floor(j * dstTileW)),
                    yDest + static_cast<int>(std::floor(row * dstTileH)), 0, 0);
            d.right = d.left + static_cast<int>(std::ceil(dstTileW));
            d.bottom = d.top + static_cast<int>(std::ceil(dstTileH));
            // Negative target sizes mirror the picture and give a reversed rectangle. Only this
            // copy is put in order for the clip test; the drawing call needs the signed sizes.
            CRect normal = d;
            normal.NormalizeRect();
            CRect meet;
            if (!meet.IntersectRect(&normal, &clip)) continue;
            dc->StretchDIBits(d.left, d.top, d.Width(), d.Height(),
                              xSrc + static_cast<int>(std::floor(j * srcTileW)),
                              ySrc + static_cast<int>(std::floor(i * srcTileH)),
                              static_cast<int>(std::ceil(srcTileW)),
                              static_cast<int>(std::ceil(srcTileH)), bits, info, usage, rop);
        }
        // Counted for clipped bands too, and from the rounded-up height, so the 1000-row example
        // returns 3 * 334 = 1002. It is not the sum of what the drawing calls returned.
        lines += static_cast<int>(std::ceil(srcTileH));
    }
    return lines;
}

// The picture is stretched to the target size first and the mask is made from the stretched copy,
// so both line up pixel for pixel. All mixing happens in memory and the target gets one final
// copy, which avoids flicker.
void DrawTransparentBitmap(CDC* dc, const RECT& dest, CBitmap* bitmap, COLORREF transparent,
                           CPalette* palette) {
    if (!dc || !bitmap) return;
    CRect r(dest);
    r.NormalizeRect();
    const int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0) return;
    CDC imageDC, backDC, maskDC, sourceDC;
    imageDC.CreateCompatibleDC(dc);
    backDC.CreateCompatibleDC(dc);
    maskDC.CreateCompatibleDC(dc);
    CBitmap imageBm, backBm, maskBm;
    imageBm.CreateCompatibleBitmap(dc, w, h);
    backBm.CreateCompatibleBitmap(dc, w, h);
    maskBm.CreateBitmap(w, h, 1, 1, nullptr);
    CBitmap* oldImage = imageDC.SelectObject(&imageBm);
    CBitmap* oldBack = backDC.SelectObject(&backBm);
    CBitmap* oldMask = maskDC.SelectObject(&maskBm);
    CPalette* oldPal[4] = {};
    if (palette) {
        CDC* dcs[4] = {dc, &imageDC, &backDC, &maskDC};
        for (int i = 0; i < 4; ++i) {
            oldPal[i] = dcs[i]->SelectPalette(palette, FALSE);
            dcs[i]->RealizePalette();
        }
    }
    imageDC.PatBlt(0, 0, w, h, WHITENESS);
    backDC.PatBlt(0, 0, w, h, WHITENESS);
    maskDC.PatBlt(0, 0, w, h, WHITENESS);

    BITMAP bm{};
    bitmap->GetBitmap(&bm);
    sourceDC.CreateCompatibleDC(dc);
    CBitmap* oldSource = sourceDC.SelectObject(bitmap);
    const int oldMode = imageDC.SetStretchBltMode(COLORONCOLOR);
    imageDC.StretchBlt(0, 0, w, h, &sourceDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    imageDC.SetStretchBltMode(oldMode);
    sourceDC.SelectObject(oldSource);
    sourceDC.DeleteDC();

    // When a colour bitmap is copied to a monochrome one, GDI turns pixels equal to the source
    // context's background colour white and the rest black. This call therefore decides what is
    // transparent, and it must come before the mask is made.
    imageDC.SetBkColor(transparent);
    maskDC.SetBkColor(transparent);
    maskDC.BitBlt(0, 0, w, h, &imageDC, 0, 0, SRCCOPY);
    imageDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, 0x220326);
    // backDC starts out white, so the AND simply copies the target's pixels; the next AND with the
    // mask blackens them wherever the picture is opaque.
    backDC.BitBlt(0, 0, w, h, dc, r.left, r.top, SRCAND);
    backDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, SRCAND);
    // Each pixel is black in one of the two bitmaps by now, so OR joins them without mixing
    // colours.
    imageDC.BitBlt(0, 0, w, h, &backDC, 0, 0, SRCPAINT);
    dc->BitBlt(r.left, r.top, w, h, &imageDC, 0, 0, SRCCOPY);

    if (palette) {
        CDC* dcs[4] = {dc, &imageDC, &backDC, &maskDC};
        for (int i = 0; i < 4; ++i)
            dcs[i]->SelectPalette(oldPal[i], FALSE);
    }
    imageDC.SelectObject(oldImage);
    backDC.SelectObject(oldBack);
    maskDC.SelectObject(oldMask);
}
