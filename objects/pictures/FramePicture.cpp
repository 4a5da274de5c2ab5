/*
 * Draws a numbered bitmap over an object and lets the destination show through its white pixels.
 * Draw gets the bitmap from LoadFrame, which gets its path from GetFileName. A packed copy is then
 * mirrored, turned, locked and painted in two raster passes. The passes recolour the colour table
 * in place, so the table is saved before them and written back afterwards.
 */
#include "objects/pictures/FramePicture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "objects/pictures/BmpRotor.h"
#include "objects/pictures/Dib.h"
#include "objects/shapes/ObjShape.h"
#include "objects/shapes/RectRotor.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// A packed DIB in a global block, freed with the holder.
struct PackedDib {
    HGLOBAL h = nullptr;
    ~PackedDib() {
        if (h) GlobalFree(h);
    }
    // The held block is freed first, so other must be a different block; the holder owns it from
    // here on.
    void Replace(HGLOBAL other) {
        if (h) GlobalFree(h);
        h = other;
    }
};

} // namespace

// TRUE only says that the number was accepted: without a program folder out stays empty, which is
// why LoadFrame tests the name as well. Number 7 in the fallback format ends in FRM0007.BMP.
BOOL CDMDObjFramePat::GetFileName(std::string& out, int number) {
    out.clear();
    if (number < 1) return FALSE;
    std::string format = LoadResourceString(IDS_FRAME_FILE_FORMAT);
    if (format.find("%s") == std::string::npos || format.find("%04d") == std::string::npos)
        format = "%s\\サンプル画像\\フレーム\\FRM%04d.BMP";
    std::vector<char> text(format.size() + 32);
    std::snprintf(text.data(), text.size(), format.c_str(), "", number);
    // Formatted without the program folder, the name starts with the
    // separator the folder's own one doubles; it is relative to the folder.
    std::string relative = text.data();
    while (!relative.empty() && (relative[0] == '\\' || relative[0] == '/'))
        relative.erase(0, 1);
    const std::string& folder = CObjShapeSmpl::GetAppFolder();
    if (folder.empty()) return TRUE;
    out = FindPathCaseInsensitive(StoredPathToNative(Utf8ToCp932(relative), folder));
    return TRUE;
}

BOOL CDMDObjFramePat::LoadFrame(CDib& out, int number) {
    std::string name;
    if (!GetFileName(name, number) || name.empty()) return FALSE;
    return out.LoadFile(name);
}

BOOL CDMDObjFramePat::Draw(const RECT& rect, int number, int angle, int options) {
    if (!m_dc) return FALSE;
    PackedDib packed;
    {
        CDib loaded;
        if (!LoadFrame(loaded, number)) return FALSE;
        packed.h = loaded.CreatePackedDib();
        if (!packed.h) return FALSE;
    }
    // The bitmap is turned after it is mirrored, and a mirroring reverses the sense of a turn. An
    // angle of 30 becomes -30 with one option bit set and is 30 again with both.
    if (options & 2) {
        MirrorDIB(&packed.h, TRUE);
        angle = -angle;
    }
    if (options & 1) {
        MirrorDIB(&packed.h, FALSE);
        angle = -angle;
    }
    CRect r(rect);
    if (angle != 0) {
        // The fill is white because the passes below leave white out, so the corners added by the
        // turn stay transparent.
        HGLOBAL turned = CBmpRotor::RotateDib(packed.h, angle, RGB(255, 255, 255));
        if (!turned) return FALSE;
        packed.Replace(turned);
        CRectRotate(rect, static_cast<int16_t>(angle)).GetBounds(&r);
    }

    GlobalLockGuard lock(packed.h);
    if (!lock.get()) return FALSE;
    CDib dib;
    dib.Attach(lock.as<BITMAPINFOHEADER>(), FALSE, nullptr);
    const int colours = dib.GetColorCount();
    RGBQUAD* table = dib.GetColorTable();
    std::vector<RGBQUAD> saved;
    if (table && colours > 0) saved.assign(table, table + colours);

    const CPoint oldOrigin = m_dc->GetBrushOrg();
    const int oldStretch = m_dc->SetStretchBltMode(HALFTONE);
    const CSize size = dib.GetSize();
    auto pass = [&](bool (*black)(const RGBQUAD&), DWORD rop) {
        for (int i = 0; i < static_cast<int>(saved.size()); ++i)
            table[i] = black(saved[i]) ? RGBQUAD{0, 0, 0, 0} : saved[i];
        // Created after the table was changed, so that the palette matches the colours of this
        // pass.
        CPalette palette;
        palette.Attach(dib.CreatePalette());
        CPalette* oldPalette =
            palette.GetSafeHandle() ? m_dc->SelectPalette(&palette, FALSE) : nullptr;
        if (oldPalette) m_dc->RealizePalette();
        dib.StretchDraw(m_dc, 0, 0, size.cx, std::abs(size.cy), r.left, r.top, r.Width(),
                        r.Height(), rop);
        if (oldPalette) m_dc->SelectPalette(oldPalette, FALSE);
    };
    // Pass 1 blackens what the frame covers; pass 2 paints the frame's
    // colours in, white left out: white stays transparent.
    pass([](const RGBQUAD& q) { return q.rgbRed != 255 && q.rgbGreen != 255 && q.rgbBlue != 255; },
         SRCAND);
    // Over any destination, a grey of 100 gives 0 in pass 1 and 100 here. Pure red (255, 0, 0) is
    // not blackened in pass 1, but ANDing and then ORing it still ends at (255, 0, 0).
    pass([](const RGBQUAD& q) { return q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255; },
         SRCPAINT);
    for (int i = 0; i < static_cast<int>(saved.size()); ++i)
        table[i] = saved[i];
    m_dc->SetStretchBltMode(oldStretch);
    m_dc->SetBrushOrg(oldOrigin);
    return TRUE;
}
