/*
 * Plays an enhanced metafile as a silhouette and turns it into a two-colour picture, a mask bitmap
 * or a shape filled with a pattern. The metafile is played into one-bit canvases that start white,
 * so its dark parts become black; later blits recolour or invert them, which makes masks white
 * inside the shape. Such bitmaps can be turned pixel by pixel, and their white pixels can become a
 * region in device units. Bitmaps and regions returned from here belong to the caller, who must
 * expect null.
 */
#include "objects/drawing/DrawEmf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "objects/drawing/DrawUtil.h"
#include "objects/drawing/PatternFill.h"
#include "objects/model/VRNException.h"
#include "objects/shapes/RectRotor.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/EmfFile.h"

namespace {

// Pixels of a bitmap as top-down 0x00RRGGBB words.
bool ReadPixels(HBITMAP bmp, int* width, int* height, std::vector<uint32_t>& out) {
    BITMAP bm{};
    if (!bmp || ::GetObject(bmp, sizeof bm, &bm) == 0 ||
        !IsSaneBitmapSize(bm.bmWidth, bm.bmHeight)) {
        return false;
    }
    BITMAPINFO info = TopDownInfo32(bm.bmWidth, bm.bmHeight);
    out.assign(size_t(bm.bmWidth) * bm.bmHeight, 0);
    if (::GetDIBits(nullptr, bmp, 0, bm.bmHeight, out.data(), &info, DIB_RGB_COLORS) !=
        bm.bmHeight) {
        return false;
    }
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return true;
}

bool WritePixels(HBITMAP bmp, int width, int height, const std::vector<uint32_t>& in) {
    const BITMAPINFO info = TopDownInfo32(width, height);
    return ::SetDIBits(nullptr, bmp, 0, height, in.data(), &info, DIB_RGB_COLORS) == height;
}

uint32_t Rgb32(COLORREF c) {
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// A scratch memory DC holding one bitmap, deselected on destruction.
struct MemoryCanvas {
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ old = nullptr;
    // A bitmap that is not null belongs to the canvas from here on, even when the DC then fails,
    // so the caller must not delete it after a false result. Null returns false, which lets
    // callers pass a creation call straight in.
    bool Open(CDC* like, HBITMAP bmp) {
        if (!bmp) return false;
        bitmap.Attach(bmp);
        if (!dc.CreateCompatibleDC(like)) return false;
        old = ::SelectObject(dc.GetSafeHdc(), bmp);
        return true;
    }
    // GDI does not delete a bitmap that is still selected, so the old one goes back before the
    // members are destroyed.
    ~MemoryCanvas() {
        if (old) ::SelectObject(dc.GetSafeHdc(), old);
    }
};

HBITMAP NewMono(int w, int h) {
    return IsSaneBitmapSize(w, h) ? ::CreateBitmap(w, h, 1, 1, nullptr) : nullptr;
}

// Only the distance between the mapped corners counts: the mapping's origins cancel out, and a
// flipped axis still gives a positive size.
CSize DeviceSize(CDC* dc, const RECT& r) {
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    dc->LPtoDP(p, 2);
    return CSize(std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y));
}

} // namespace

// Turns clockwise for positive angles into a new bitmap large enough for the whole turned source,
// with the background in the uncovered corners. A 100 x 40 source turned by 90 gives 40 x 100. The
// source is left for the caller to delete.
HBITMAP RotateBitmapDegrees(HBITMAP source, int angle, COLORREF background) {
    int w = 0, h = 0;
    std::vector<uint32_t> src;
    if (!ReadPixels(source, &w, &h, src)) return nullptr;
    BITMAP bm{};
    ::GetObject(source, sizeof bm, &bm);
    angle %= 360;
    if (angle < 0) angle += 360;

    const double rad = angle * kPi / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    // The cosine of 90 degrees comes out as a tiny non-zero number; rounding makes quarter turns
    // exact, so pixels are neither lost nor doubled.
    if (angle % 90 == 0) {
        c = std::lround(c);
        s = std::lround(s);
    }
    // Taking off 1e-9 keeps floating-point noise from adding a row or column: 40.0000000001 gives
    // 40, not 41.
    const int nw = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-9));
    const int nh = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-9));
    if (!IsSaneBitmapSize(nw, nh)) return nullptr;
    std::vector<uint32_t> dst(size_t(nw) * nh, Rgb32(background));
    // Pixel centres of the result are turned back into the source.
    const double cx = w / 2.0, cy = h / 2.0, ncx = nw / 2.0, ncy = nh / 2.0;
    for (int y = 0; y < nh; ++y) {
        for (int x = 0; x < nw; ++x) {
            // Walking the result rather than the source leaves no holes. For a 2 x 1 source turned
            // by 90, result pixel (0, 0) has dx 0 and dy -0.5, which leads to source point (0.5,
            // 0.5), so the left pixel ends up on top.
            const double dx = x + 0.5 - ncx, dy = y + 0.5 - ncy;
            const double sx = cx + dx * c + dy * s;
            const double sy = cy - dx * s + dy * c;
            const int ix = static_cast<int>(std::floor(sx));
            const int iy = static_cast<int>(std::floor(sy));
            if (ix >= 0 && ix < w && iy >= 0 && iy < h)
                dst[size_t(y) * nw + x] = src[size_t(iy) * w + ix];
        }
    }
    // A one-bit source stays one-bit, so later blits still colour it through the text and
    // background colours of the target DC.
    HBITMAP out = bm.bmBitsPixel == 1 ? NewMono(nw, nh) : ::CreateBitmap(nw, nh, 1, 32, nullptr);
    if (!out) return nullptr;
    if (!WritePixels(out, nw, nh, dst)) {
        ::DeleteObject(out);
        return nullptr;
    }
    return out;
}

// Turns each horizontal run of white into a rectangle one pixel high, with right and bottom
// exclusive. With origin (10, 20), white at x 5 to 7 in row 3 becomes (15, 23, 18, 24).
HRGN CreateRegionFromWhitePixels(HBITMAP bitmap, POINT origin) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    if (!ReadPixels(bitmap, &w, &h, px)) return nullptr;
    std::vector<RECT> runs;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = &px[size_t(y) * w];
        for (int x = 0; x < w;) {
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && (row[x] & 0xFFFFFF) == 0xFFFFFF)
                ++x;
            runs.push_back(RECT{origin.x + start, origin.y + y, origin.x + x, origin.y + y + 1});
        }
    }
    // An all-black bitmap gives null just like an unreadable one, so callers cannot tell the two
    // apart.
    if (runs.empty()) return nullptr;
    std::vector<char> block(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    RGNDATAHEADER head{};
    head.dwSize = sizeof(RGNDATAHEADER);
    head.iType = RDH_RECTANGLES;
    head.nCount = static_cast<DWORD>(runs.size());
    head.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    head.rcBound = RECT{origin.x, origin.y, origin.x + w, origin.y + h};
    std::copy_n(reinterpret_cast<const char*>(&head), sizeof head, block.data());
    std::copy_n(reinterpret_cast<const char*>(runs.data()), runs.size() * sizeof(RECT),
                block.data() + sizeof head);
    return ::ExtCreateRegion(nullptr, static_cast<DWORD>(block.size()),
                             reinterpret_cast<const RGNDATA*>(block.data()));
}

// ---- CDrawEmf ------------------------------------------------------------------

CDrawEmf::CDrawEmf(const std::string& fileName, BYTE background, const int32_t* dpiPair,
                   int32_t scale)
    : m_fileName(fileName), m_scale(scale),
      m_background(background), m_dpi{dpiPair ? dpiPair[0] : 96, dpiPair ? dpiPair[1] : 96} {
    // A file that cannot be opened leaves m_emf null; the drawing methods test for that and do
    // nothing.
    if (!m_fileName.empty()) m_emf = ::GetEnhMetaFile(m_fileName.c_str());
}

CDrawEmf::~CDrawEmf() {
    if (m_emf) ::DeleteEnhMetaFile(m_emf);
}

// The canvas has one pixel per logical unit of the target, and the final blit scales it to the
// device. The target's colours and background mode are restored afterwards.
void CDrawEmf::Draw(CDC* dc, const RECT& rect, COLORREF drawColor, COLORREF emptyColor, DWORD rop) {
    if (!m_emf || !dc || !dc->GetSafeHdc()) return;
    CRect r(rect);
    r.NormalizeRect();
    const int w = r.Width();
    const int h = r.Height();
    MemoryCanvas mem;
    if (!mem.Open(dc, NewMono(w, h))) return;
    mem.dc.PatBlt(0, 0, w, h, WHITENESS);

    const COLORREF oldText = dc->SetTextColor(drawColor);
    const COLORREF oldBack = dc->SetBkColor(emptyColor);
    const int oldMode = dc->SetBkMode(OPAQUE);
    // One unit per pixel; a rectangle given backwards plays mirrored inside
    // the same box.
    const RECT play{rect.left <= rect.right ? 0 : w, rect.top <= rect.bottom ? 0 : h,
                    rect.left <= rect.right ? w : 0, rect.top <= rect.bottom ? h : 0};
    ::PlayEnhMetaFile(mem.dc.GetSafeHdc(), m_emf, &play);
    // When a one-bit source goes to a colour target, black bits take the text colour and white
    // bits the background colour. Drawn parts therefore get drawColor and the rest emptyColor
    // before rop is applied.
    dc->BitBlt(r.left, r.top, w, h, &mem.dc, 0, 0, rop);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
}

// Gives a bitmap that is white where the metafile draws and black elsewhere, sized by the mapping
// of dc. The caller deletes it; null means no metafile, a refused size or a failed turn.
HBITMAP CDrawEmf::MakeMaskBitmap(CDC* dc, const RECT& rect, int angle) {
    if (!m_emf || !dc || !dc->GetSafeHdc()) return nullptr;
    CRect r(rect);
    r.NormalizeRect();
    const CSize dev = DeviceSize(dc, r);
    if (!IsSaneBitmapSize(dev.cx, dev.cy)) return nullptr;

    CBitmap result;
    if (!result.CreateCompatibleBitmap(dc, dev.cx, dev.cy)) {
        throw CVRNException(IDS_GDI_OBJECT_FAILED);
    }
    {
        CDC mem;
        if (!mem.CreateCompatibleDC(nullptr)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
        CBitmap* old = mem.SelectObject(&result);
        mem.PatBlt(0, 0, dev.cx, dev.cy, BLACKNESS);
        mem.SetTextColor(0xFFFFFF);
        mem.SetBkColor(0x000000);
        mem.SetBkMode(OPAQUE);
        // Extents are ignored in MM_TEXT, so the mode is set first. The mapping then spreads r
        // over the whole bitmap, with its top left corner at pixel (0, 0).
        mem.SetMapMode(MM_ANISOTROPIC);
        mem.SetWindowExt(std::max(1, r.Width()), std::max(1, r.Height()));
        mem.SetWindowOrg(r.left, r.top);
        mem.SetViewportExt(std::max(1, int(dev.cx)), std::max(1, int(dev.cy)));
        mem.SetViewportOrg(0, 0);
        // The given orientation is kept, so a mirrored mask stays mirrored;
        // one unit more at the far edges closes the last pixel row.
        RECT play = rect;
        (play.left <= play.right ? play.right : play.left) += 1;
        (play.top <= play.bottom ? play.bottom : play.top) += 1;
        // Draw supplies black for drawn parts and white for the rest, and NOTSRCCOPY swaps them
        // into the white-inside form that CreateRegionFromWhitePixels looks for.
        Draw(&mem, play, 0x000000, 0xFFFFFF, NOTSRCCOPY);
        mem.SelectObject(old);
    }
    HBITMAP bmp = static_cast<HBITMAP>(result.Detach());
    // Turning enlarges the bitmap to the turned bounds; the new corners are black and so stay
    // outside the mask.
    if (angle % 360 != 0) {
        HBITMAP turned = RotateBitmapDegrees(bmp, angle, 0x000000);
        ::DeleteObject(bmp);
        bmp = turned;
    }
    return bmp;
}

// Returns 0 without a metafile or DC and 1 otherwise, even if a refused size or an empty
// silhouette means nothing was drawn. A null fill counts as black and a null pattern as solid.
int CDrawEmf::DrawFilled(CDC* dc, const RECT& rect, const COLORREF* fill, const int* pattern,
                         int angle) {
    if (!m_emf || !dc || !dc->GetSafeHdc()) return 0;
    const bool mirrorV = rect.top > rect.bottom;
    const bool mirrorH = rect.left > rect.right;
    CRect r(rect);
    r.NormalizeRect();
    CRect b;
    // The silhouette is played at the size of r, but the fill, the backdrop and the final copy
    // cover b, the bounds of the turned rectangle.
    CRectRotate(r, static_cast<int16_t>(angle % 360)).GetBounds(&b);
    const CSize devR = DeviceSize(dc, r);
    const CSize devB = DeviceSize(dc, b);
    const int wb = devB.cx, hb = devB.cy;
    if (!IsSaneBitmapSize(wb, hb) || !IsSaneBitmapSize(devR.cx, devR.cy)) return 1;

    // What lies under the shape now. A page without pixels of its own (the
    // PDF printer) cannot give it back: there the fill goes on inside the
    // shape, and what is under it stays as it was drawn.
    const bool vectorTarget = dc->Device() && !dc->Device()->Raster();
    MemoryCanvas back;
    if (!vectorTarget) {
        if (!back.Open(dc, CreateDibSection24(dc, wb, hb)))
            throw CVRNException(IDS_GDI_OBJECT_FAILED);
        back.dc.StretchBlt(0, 0, wb, hb, dc, b.left, b.top, b.Width(), b.Height(), SRCCOPY);
    }

    // The silhouette: dark where the metafile draws.
    HBITMAP shape = NewMono(devR.cx, devR.cy);
    if (!shape) throw CVRNException(IDS_GDI_OBJECT_FAILED);
    {
        MemoryCanvas s;
        if (!s.Open(dc, shape)) return 1;
        s.dc.PatBlt(0, 0, devR.cx, devR.cy, WHITENESS);
        const RECT play{mirrorH ? devR.cx : 0, mirrorV ? devR.cy : 0, mirrorH ? 0 : devR.cx,
                        mirrorV ? 0 : devR.cy};
        ::PlayEnhMetaFile(s.dc.GetSafeHdc(), m_emf, &play);
        // Detaching keeps the bitmap alive when the canvas goes; the canvas still deselects it at
        // the end of this block, before it is turned.
        shape = static_cast<HBITMAP>(s.bitmap.Detach());
    }
    // Each mirrored axis adds half a turn: angle 30 becomes 210 with one axis mirrored, and 390,
    // thus 30 again, with both.
    int turn = angle + (mirrorH ? 180 : 0) + (mirrorV ? 180 : 0);
    turn %= 360;
    if (turn < 0) turn += 360;
    if (turn != 0) {
        HBITMAP turned = RotateBitmapDegrees(shape, turn, 0xFFFFFF);
        ::DeleteObject(shape);
        shape = turned;
        if (!shape) return 1;
    }
    // The size is read again because turning may have changed it.
    BITMAP sbm{};
    ::GetObject(shape, sizeof sbm, &sbm);

    // The silhouette inverted and centred in the bounds: shape white.
    MemoryCanvas inv;
    if (!inv.Open(dc, NewMono(wb, hb))) {
        ::DeleteObject(shape);
        throw CVRNException(IDS_GDI_OBJECT_FAILED);
    }
    inv.dc.PatBlt(0, 0, wb, hb, BLACKNESS);
    {
        MemoryCanvas s;
        if (s.Open(dc, shape)) {
            // Rounding can make the turned bitmap differ slightly from wb x hb, so it is centred
            // by half the difference. The black laid down before counts as outside the shape.
            inv.dc.BitBlt((wb - sbm.bmWidth) / 2, (hb - sbm.bmHeight) / 2, sbm.bmWidth,
                          sbm.bmHeight, &s.dc, 0, 0, NOTSRCCOPY);
        }
    }

    // The fill over the whole bounds, then kept inside the shape only.
    MemoryCanvas fillCanvas;
    if (!fillCanvas.Open(dc, CreateDibSection24(dc, wb, hb)))
        throw CVRNException(IDS_GDI_OBJECT_FAILED);
    fillCanvas.dc.PatBlt(0, 0, wb, hb, WHITENESS);
    const RECT all{0, 0, wb, hb};
    FillPatternRect(&fillCanvas.dc, &all, fill ? *fill : 0, pattern ? *pattern : PATTERN_SOLID,
                    m_background, m_scale, m_dpi);
    if (vectorTarget) {
        // Clip regions are in device units, so the bounds are mapped first; the smaller
        // coordinates give the top left corner even on a flipped axis.
        POINT corners[2] = {{b.left, b.top}, {b.right, b.bottom}};
        dc->LPtoDP(corners, 2);
        CRgn inside;
        inside.Attach(CreateRegionFromWhitePixels(
            static_cast<HBITMAP>(inv.bitmap.GetSafeHandle()),
            POINT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y)}));
        if (!inside.GetSafeHandle()) return 1; // an empty silhouette
        const int saved = dc->SaveDC();
        // RGN_AND keeps the caller's own clip in force, and RestoreDC brings it back unchanged.
        dc->SelectClipRgn(&inside, RGN_AND);
        dc->StretchBlt(b.left, b.top, b.Width(), b.Height(), &fillCanvas.dc, 0, 0, wb, hb, SRCCOPY);
        dc->RestoreDC(saved);
        return 1;
    }
    // These colours make the one-bit silhouette expand to pure black and white, which the bitwise
    // steps below need as all-zero and all-one masks.
    for (CDC* target : {&fillCanvas.dc, &back.dc}) {
        target->SetTextColor(0x000000);
        target->SetBkColor(0xFFFFFF);
    }
    fillCanvas.dc.BitBlt(0, 0, wb, hb, &inv.dc, 0, 0, SRCAND);
    // Blackens the backdrop inside the shape, while the step before blackened the fill outside it.
    // Each pixel is then zero on one side, so the OR that follows yields the fill inside and the
    // untouched backdrop outside.
    back.dc.BitBlt(0, 0, wb, hb, &inv.dc, 0, 0, 0x220326); // dest AND NOT source
    back.dc.BitBlt(0, 0, wb, hb, &fillCanvas.dc, 0, 0, SRCPAINT);
    dc->StretchBlt(b.left, b.top, b.Width(), b.Height(), &back.dc, 0, 0, wb, hb, SRCCOPY);
    return 1;
}
