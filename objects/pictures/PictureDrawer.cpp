#include "objects/pictures/PictureDrawer.h"
#include "objects/pictures/ScaledPictureCache.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "merge/LinkType.h"
#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "objects/drawing/DrawUtil.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/pictures/Dib.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/RotateAndInvert.h"
#include "objects/pictures/VRNBitmap.h"
#include "objects/shapes/ObjShape.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// Pattern OR source: the picture over the halftone checkerboard.
constexpr DWORD ROP_PATTERN_OR_SOURCE = 0xFC008A;
// Source AND NOT destination... as the picture composer uses it: D AND NOT S.
constexpr DWORD ROP_DEST_AND_NOT_SOURCE = 0x220326;

// The device size of a logical rectangle, never negative.
SIZE DeviceSize(CDC* dc, const RECT& r) {
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    dc->LPtoDP(p, 2);
    return SIZE{std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y)};
}

POINT DeviceOrigin(CDC* dc, const RECT& r) {
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    dc->LPtoDP(p, 2);
    return POINT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y)};
}

// Brush origin that puts the checkerboard on the target's device pixels
// although it is painted in an off-screen copy starting at origin.
POINT CheckerPhase(POINT origin) {
    return POINT{((-origin.x) % 8 + 8) % 8, ((-origin.y) % 8 + 8) % 8};
}

// An off-screen picture mapped like the target over a rectangle.
struct OffScreen {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    ~OffScreen() {
        if (old) dc.SelectObject(old);
    }
    bool Make(CDC* target, const RECT& logical, SIZE device, bool mono) {
        if (!dc.CreateCompatibleDC(target)) return false;
        CopyMapping(target, &dc, logical, nullptr);
        if (mono) {
            if (!IsSaneBitmapSize(device.cx, device.cy) ||
                !bitmap.CreateBitmap(device.cx, device.cy, 1, 1, nullptr))
                return false;
        } else if (!bitmap.Attach(CreateDibSection24(target, device.cx, device.cy))) {
            return false;
        }
        old = dc.SelectObject(&bitmap);
        return true;
    }
};

int StretchWhole(CDC* dc, CDib* dib, int width, int height, DWORD rop) {
    const CSize size = dib->GetSize();
    return TiledStretchDIBits(dc, 0, 0, width, height, 0, 0, size.cx, std::abs(size.cy),
                              dib->GetBits(), dib->GetInfo(), DIB_RGB_COLORS, rop);
}

} // namespace

void ShowOutOfMemoryMessage() {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONERROR);
}

int GetWindowsKind() {
    return 4;
}

int CopyMapping(CDC* source, CDC* mem, const RECT& logical, SIZE* deviceSize) {
    const SIZE device = DeviceSize(source, logical);
    const int old = mem->SetMapMode(source->GetMapMode());
    mem->SetWindowExt(std::abs(logical.right - logical.left),
                      std::abs(logical.bottom - logical.top));
    mem->SetWindowOrg(0, 0);
    mem->SetViewportExt(device.cx, device.cy);
    mem->SetViewportOrg(0, 0);
    if (deviceSize) *deviceSize = device;
    return old;
}

BOOL DrawDibWithOptions(CDC* dc, CDib* dib, int x, int y, int width, int height,
                        COLORREF transparent, BOOL faint) {
    const RECT r{x, y, x + width, y + height};
    if (transparent == 0xFFFFFF) return DrawTransparentDib(dc, r, faint, dib);
    return DrawFaintDib(dc, r, dib);
}

BOOL DrawFaintDib(CDC* dc, const RECT& rect, CDib* dib) {
    if (!dc || !dib || !dib->GetHeader() || !dib->GetBits()) return TRUE;
    CRect d(rect);
    d.NormalizeRect();
    const SIZE device = DeviceSize(dc, d);
    if (d.IsRectEmpty() || device.cx == 0 || device.cy == 0) return TRUE;
    // The picture over the checkerboard is made off screen and copied: ORing
    // it onto the target would need the target's pixels, which a printer
    // cannot give back.
    OffScreen f;
    if (!f.Make(dc, d, device, false)) {
        ShowOutOfMemoryMessage();
        return FALSE;
    }
    f.dc.SetTextColor(RGB(0, 0, 0));
    f.dc.SetBkColor(RGB(255, 255, 255));
    f.dc.SetStretchBltMode(COLORONCOLOR);
    f.dc.SetBrushOrg(CheckerPhase(DeviceOrigin(dc, d)));
    CBrush* oldBrush = f.dc.SelectObject(CBrush::GetHalftoneBrush());
    f.dc.PatBlt(0, 0, d.Width(), d.Height(), PATCOPY);
    const int rows = StretchWhole(&f.dc, dib, d.Width(), d.Height(), SRCPAINT);
    if (oldBrush) f.dc.SelectObject(oldBrush);
    if (rows == -1) {
        ShowOutOfMemoryMessage();
        return FALSE;
    }
    dc->BitBlt(d.left, d.top, d.Width(), d.Height(), &f.dc, 0, 0, SRCCOPY);
    return TRUE;
}

BOOL DrawTransparentDib(CDC* dc, const RECT& rect, BOOL faint, CDib* dib) {
    if (!dc || !dib || !dib->GetHeader() || !dib->GetBits()) return TRUE;
    CRect d(rect);
    d.NormalizeRect();
    const SIZE device = DeviceSize(dc, d);
    if (device.cx == 0 || device.cy == 0) return TRUE;
    const int oldStretch = dc->SetStretchBltMode(COLORONCOLOR);
    struct RestoreStretch {
        CDC* dc;
        int mode;
        ~RestoreStretch() { dc->SetStretchBltMode(mode); }
    } restore{dc, oldStretch};

    // P: the picture stretched to the target's pixels (over the checkerboard
    // when faint).
    OffScreen p;
    if (!p.Make(dc, d, device, false)) {
        ShowOutOfMemoryMessage();
        return FALSE;
    }
    p.dc.SetTextColor(RGB(0, 0, 0));
    p.dc.SetBkColor(RGB(255, 255, 255));
    p.dc.SetStretchBltMode(COLORONCOLOR);
    p.dc.SetBrushOrg(CheckerPhase(DeviceOrigin(dc, d)));
    CBrush* oldBrush = p.dc.SelectObject(CBrush::GetHalftoneBrush());
    const int rows =
        StretchWhole(&p.dc, dib, d.Width(), d.Height(), faint ? ROP_PATTERN_OR_SOURCE : SRCCOPY);
    if (oldBrush) p.dc.SelectObject(oldBrush);
    if (rows == -1) {
        ShowOutOfMemoryMessage();
        return FALSE;
    }

    // M: white where the picture is pure white, black elsewhere (colour to
    // monochrome: the source's background colour becomes white).
    OffScreen m;
    if (!m.Make(dc, d, device, true)) {
        ShowOutOfMemoryMessage();
        return FALSE;
    }
    m.dc.SetTextColor(RGB(0, 0, 0));
    m.dc.SetBkColor(RGB(255, 255, 255));
    m.dc.BitBlt(0, 0, d.Width(), d.Height(), &p.dc, 0, 0, SRCCOPY);
    // P AND NOT M: the transparent pixels of the picture become black.
    p.dc.BitBlt(0, 0, d.Width(), d.Height(), &m.dc, 0, 0, ROP_DEST_AND_NOT_SOURCE);

    // On the target in place: what lies under the picture's opaque pixels
    // is blackened through M, then the picture is ORed in.
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
    dc->BitBlt(d.left, d.top, d.Width(), d.Height(), &m.dc, 0, 0, SRCAND);
    dc->BitBlt(d.left, d.top, d.Width(), d.Height(), &p.dc, 0, 0, SRCPAINT);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
    return TRUE;
}

// --- linked pictures ---------------------------------------------------------------------

namespace {

CDMDGraphicObjDrawer::DocumentFolderSource& DocumentFolder() {
    static CDMDGraphicObjDrawer::DocumentFolderSource source;
    return source;
}

std::string& UserDataFolder() {
    static std::string folder;
    return folder;
}

int FoldAngle(int angle) {
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

// Only a regular file is opened: a FIFO or a device named by a cell must not
// block or feed a print run.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FindRegularFile(const std::string& path) {
    const std::string found = FindPathCaseInsensitive(path);
    return IsRegularFile(found) ? found : std::string();
}

} // namespace

void CDMDGraphicObjDrawer::SetDocumentFolderSource(DocumentFolderSource source) {
    DocumentFolder() = std::move(source);
}

void CDMDGraphicObjDrawer::SetUserDataFolder(const std::string& nativeFolder) {
    UserDataFolder() = nativeFolder;
}

std::string CDMDGraphicObjDrawer::ResolveLinkedName(const std::string& cellText,
                                                    const SDrawContext* context) {
    // The cell text is outside input: it may only name a picture file, never
    // climb out of the folders it is looked up in, and it never moves the
    // process's current directory.
    if (cellText.empty() || cellText.find('\0') != std::string::npos) return {};
    const std::string cp932 = Utf8ToCp932(cellText);
    const bool hasDrive =
        cp932.size() >= 2 && cp932[1] == ':' &&
        ((cp932[0] >= 'A' && cp932[0] <= 'Z') || (cp932[0] >= 'a' && cp932[0] <= 'z'));
    const std::string native = StoredPathToNative(cp932);
    if (native.empty()) return {};
    if (hasDrive || IsAbsoluteNativePath(native)) return FindRegularFile(native);
    size_t start = 0;
    while (start <= native.size()) {
        const size_t end = std::min(native.find('/', start), native.size());
        if (native.compare(start, end - start, "..") == 0) return {};
        start = end + 1;
    }
    std::vector<std::string> folders;
    if (!CObjShapeSmpl::GetAppFolder().empty()) folders.push_back(CObjShapeSmpl::GetAppFolder());
    std::string second = DocumentFolder() ? DocumentFolder()(context) : std::string();
    if (second.empty()) second = UserDataFolder();
    if (!second.empty()) folders.push_back(second);
    for (const std::string& folder : folders) {
        const std::string found = FindRegularFile(folder + "/" + native);
        if (!found.empty()) return found;
    }
    return {};
}

CObjGraphic* CDMDGraphicObjDrawer::FindLinkedPicture(CTextTable* table, const std::string& cellText,
                                                     const SDrawContext* context) {
    if (!table || cellText.empty()) return nullptr;
    if (auto* cached = dynamic_cast<CObjGraphic*>(table->GetCellPicture(cellText))) return cached;
    const std::string path = ResolveLinkedName(cellText, context);
    if (path.empty()) return nullptr;
    auto picture = std::make_unique<CObjGraphic>(0, table);
    if (!picture->LoadFile(path)) return nullptr;
    // Only the pixels are drawn: the file's bytes would double what the
    // table keeps.
    picture->SetFileBytes({});
    const CSize px = picture->GetBitmap().GetSize();
    const size_t bytes = static_cast<size_t>(DibRowBytes(px.cx, 24)) * static_cast<size_t>(px.cy);
    table->SetCellPicture(cellText, std::move(picture), bytes);
    return dynamic_cast<CObjGraphic*>(table->GetCellPicture(cellText));
}

CObjGraphic* CDMDGraphicObjDrawer::LinkedPicture(bool* named) const {
    *named = false;
    const SDrawContext* context = m_obj->GetDrawContext();
    if (!context || !context->linkMode || context->labelIndex < 0) return nullptr;
    CTextTable* documentTable = m_obj->GetMergeContext();
    if (!documentTable || !documentTable->GetLinkMode()) return nullptr;
    const CTextTable* linkTable = context->linkTable;
    if (!linkTable || !linkTable->GetLinkMode()) return nullptr;
    const char* text = m_obj->GetLink().GetCellText(linkTable, context->mergeRow);
    if (!text || !*text) return nullptr;
    // A cell that names a picture which cannot be loaded leaves the label
    // without a picture, not with the object's own.
    *named = true;
    return FindLinkedPicture(documentTable, text, context);
}

CVRNBitmap* CDMDGraphicObjDrawer::PlaceLinkedPicture(CObjGraphic* linked, CObjParaGraph& g) {
    // The linked picture takes over the object's frame, turn and mirrors.
    // Only its geometry and options change, so its pixels are not copied
    // through the parameter copy and back.
    CObjParaGraph p;
    p.LoadFromObjectNoPicture(linked);
    CRect f(m_obj->GetRect());
    if (f.Width() <= 0 || f.Height() <= 0) return nullptr;
    if (m_obj->IsKeepAspect()) {
        const CSize px = linked->GetBitmap().GetSize();
        if (px.cx <= 0 || px.cy <= 0) return nullptr;
        double s = static_cast<double>(px.cx) / f.Width();
        int w = TruncToInt(px.cx / s), h = TruncToInt(px.cy / s);
        if (h > f.Height()) {
            s = static_cast<double>(px.cy) / f.Height();
            w = TruncToInt(px.cx / s);
            h = TruncToInt(px.cy / s);
        }
        if (w <= 0 || h <= 0) return nullptr;
        f.right = f.left + w;
        f.bottom = f.top + h;
    }
    p.Reset();
    p.SetRect(f, TRUE);

    CRotateAndInvertProxy<CObjParaBase> proxy(&g);
    const int a = CRotateAndInvertAngle(&proxy).Compute();
    const BYTE flags = g.GetShapeFlags();
    if (flags & SHAPE_ROTATED) {
        p.Header().angle = static_cast<int16_t>(FoldAngle(a));
        p.Rotate(static_cast<int16_t>(a), FALSE);
    }
    if (flags & SHAPE_MIRRORV) p.FlipVertical(nullptr);
    if (flags & SHAPE_MIRRORH) p.FlipHorizontal(nullptr);
    if (!(flags & SHAPE_ROTATED)) {
        p.Header().angle = static_cast<int16_t>(FoldAngle(p.GetAngle() + a));
        p.Rotate(static_cast<int16_t>(a), FALSE);
    }
    p.SetOptions(m_obj->GetOptions()[0], m_obj->GetOptions()[1]);

    if (m_obj->GetAngle() != 0) {
        const POINT from = p.GetRotor().GetCorner(0), to = m_obj->GetRotor().GetCorner(0);
        p.Offset(POINT{to.x - from.x, to.y - from.y});
        const POINT c = p.GetRotor().GetCenter(), want = m_obj->GetRotor().GetCenter();
        p.Offset(POINT{want.x - c.x, want.y - c.y});
    }
    p.StoreCommonToObject(linked);
    linked->SetOptions(m_obj->GetOptions()[0], m_obj->GetOptions()[1]);
    CVRNBitmap* bitmap = linked->GetTransformedBitmap();
    g.LoadGeometry(linked);
    return bitmap;
}

// --- the drawer ----------------------------------------------------------------------------

void CDMDGraphicObjDrawer::Draw(CRgn* clip, const POINT* offset, BOOL skipOutlineClip) {
    if (!m_dc || !m_obj) return;
    const POINT o = offset ? *offset : POINT{0, 0};
    CObjParaGraph g;
    g.LoadGeometry(m_obj);

    CVRNBitmap* bitmap = nullptr;
    bool named = false;
    if (CObjGraphic* linked = LinkedPicture(&named)) {
        bitmap = PlaceLinkedPicture(linked, g);
    } else if (!named) {
        bitmap = m_obj->GetTransformedBitmap();
    }
    if (!bitmap || !bitmap->GetDib()) return;
    CDib* dib = bitmap->GetDib();
    g.Recalc();

    CRect d(g.GetRotor().GetBounds());
    d.OffsetRect(o);
    POINT outline[4];
    g.GetCornerPolygon(outline);
    for (POINT& pt : outline) {
        pt.x += o.x;
        pt.y += o.y;
    }
    m_dc->LPtoDP(outline, 4);

    CRgn region;
    if (clip && clip->GetSafeHandle()) {
        region.CreateRectRgn(0, 0, 0, 0);
        region.CopyRgn(clip);
    }
    if (!skipOutlineClip) {
        CRgn shape;
        shape.CreatePolygonRgn(outline, 4, ALTERNATE);
        if (region.GetSafeHandle())
            region.CombineRgn(&region, &shape, RGN_AND);
        else
            region.Attach(shape.Detach());
    }
    m_dc->SelectClipRgn(region.GetSafeHandle() ? &region : nullptr);
    const CPoint oldOrigin = m_dc->GetBrushOrg();
    const int oldStretch = m_dc->SetStretchBltMode(COLORONCOLOR);

    const BYTE* options = m_obj->GetOptions();
    // A damaged frame may span more than the coordinate range; the device
    // shows a part of it either way.
    const int width = ClampToInt(int64_t{d.right} - d.left);
    const int height = ClampToInt(int64_t{d.bottom} - d.top);
    if (!options[0] && !options[1]) {
        const CSize size = dib->GetSize();
        int rows = 0;
        const CDib* small = nullptr;
        POINT corners[2] = {{d.left, d.top}, {d.left + width, d.top + height}};
        if (CScaledPictureCache* cache = CScaledPictureCache::Current();
            cache && !m_dc->IsPrinting()) {
            m_dc->LPtoDP(corners, 2);
            small = cache->Find(*dib, std::abs(corners[1].x - corners[0].x),
                                std::abs(corners[1].y - corners[0].y));
        }
        if (small) {
            const CSize at = small->GetSize();
            rows = const_cast<CDib*>(small)->StretchDraw(m_dc, 0, 0, at.cx, std::abs(at.cy), d.left,
                                                         d.top, width, height, SRCCOPY);
        } else {
            rows = dib->StretchDraw(m_dc, 0, 0, size.cx, std::abs(size.cy), d.left, d.top, width,
                                    height, SRCCOPY);
        }
        if (rows == -1) ShowOutOfMemoryMessage();
    } else {
        DrawDibWithOptions(m_dc, dib, d.left, d.top, width, height, options[0] ? 0xFFFFFF : 0,
                           options[1]);
    }

    m_dc->SetStretchBltMode(oldStretch);
    m_dc->SetBrushOrg(oldOrigin);
    m_dc->SelectClipRgn(nullptr);
}
