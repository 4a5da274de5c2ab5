/*
 * Keeps pens, brushes, bitmaps, palettes and other GDI-style objects behind opaque handles and
 * stores their pixels in QImages or raw DIB bytes. A creation function builds a data object and
 * passes it to GdiRegister, whose table holds a shared pointer to it; later calls turn the handle
 * back into a share with GdiLookup until DeleteObject drops the entry. Pixel traffic in every
 * format goes through BitmapData::Read and Write, which present 32-bit RGB whatever the storage.
 * The CGdiObject classes wrap handles: a second table maps each handle to the wrapper that owns it
 * or to a temporary one, and DeleteObject updates both tables under one mutex.
 */
#include "platform/gdi/GdiObject.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/DibCodec.h"

// ---- the object table ------------------------------------------------------
namespace {

// Guards the object table and both wrapper maps, but not the contents of the objects. It is
// recursive so that the make callback, which FromHandleAs runs under the lock, may itself call
// functions that take it.
std::recursive_mutex& TableMutex() {
    static std::recursive_mutex m;
    return m;
}
// Allocated once and never freed, so the table still exists when destructors of other static
// objects release their handles at exit. GdiWrapperTable::Get does the same.
std::unordered_map<GdiObjectData*, std::shared_ptr<GdiObjectData>>& Table() {
    static auto* t = new std::unordered_map<GdiObjectData*, std::shared_ptr<GdiObjectData>>();
    return *t;
}

} // namespace

// The permanent map points to wrappers owned by the program and must be cleared of them before
// they die; the temporary map owns its wrappers. Access both only while holding TableMutex.
struct GdiWrapperTable {
    std::unordered_map<HGDIOBJ, CGdiObject*> permanent;
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporary;
    static GdiWrapperTable& Get() {
        static auto* t = new GdiWrapperTable();
        return *t;
    }
};

// The handle is the object's own address, so it is unique among live objects but may come back for
// a new object once the old one is freed.
HGDIOBJ GdiRegister(std::shared_ptr<GdiObjectData> obj) {
    if (!obj) return nullptr;
    std::lock_guard lock(TableMutex());
    // Read the address before the move below empties obj.
    HGDIOBJ h = obj.get();
    Table()[h] = std::move(obj);
    return h;
}

// The handle serves only as a search key and is not dereferenced, so a stale or unknown value
// gives null. The returned share keeps the object alive for the caller even if the handle is
// deleted meanwhile.
std::shared_ptr<GdiObjectData> GdiLookup(HGDIOBJ h) {
    if (!h) return nullptr;
    std::lock_guard lock(TableMutex());
    auto it = Table().find(h);
    return it == Table().end() ? nullptr : it->second;
}

// Stock objects are left out because they stay registered for the life of the process.
size_t GdiLiveObjectCount() {
    std::lock_guard lock(TableMutex());
    size_t n = 0;
    for (auto& [k, v] : Table())
        if (!v->stock) ++n;
    return n;
}

// Removes the handle from both tables. Stock objects report success and stay; a bitmap still
// selected into a DC is refused and stays too. Data that others still share, for example through
// GdiLookup, lives on until the last share goes.
BOOL DeleteObject(HGDIOBJ h) {
    // Both are declared outside the locked block so that the object and its wrapper are destroyed
    // after the mutex is released.
    std::shared_ptr<GdiObjectData> keep;
    std::unique_ptr<CGdiObject> wrapper;
    {
        std::lock_guard lock(TableMutex());
        auto it = Table().find(h);
        if (it == Table().end()) return FALSE;
        if (it->second->stock) return TRUE;
        // A bitmap selected into a DC cannot be deleted.
        if (it->second->kind == GdiObjectData::Kind::Bitmap &&
            static_cast<BitmapData*>(it->second.get())->selectedInto)
            return FALSE;
        keep = std::move(it->second);
        Table().erase(it);
        auto& wt = GdiWrapperTable::Get();
        auto t = wt.temporary.find(h);
        if (t != wt.temporary.end()) {
            wrapper = std::move(t->second);
            wt.temporary.erase(t);
        }
        auto p = wt.permanent.find(h);
        if (p != wt.permanent.end()) {
            // The program's wrapper outlives the handle. Without this reset its destructor would
            // later delete the same address, which by then might belong to a new object.
            p->second->m_hObject = nullptr;
            wt.permanent.erase(p);
        }
    }
    if (wrapper) wrapper->m_hObject = nullptr;
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
    auto p = GdiLookup(h);
    if (!p) return 0;
    switch (p->kind) {
    case GdiObjectData::Kind::Pen:
        return static_cast<PenData*>(p.get())->extended ? OBJ_EXTPEN : OBJ_PEN;
    case GdiObjectData::Kind::Brush:
        return OBJ_BRUSH;
    case GdiObjectData::Kind::Bitmap:
        return OBJ_BITMAP;
    case GdiObjectData::Kind::Region:
        return OBJ_REGION;
    case GdiObjectData::Kind::Palette:
        return OBJ_PAL;
    case GdiObjectData::Kind::Font:
        return OBJ_FONT;
    }
    return 0;
}

// ---- pens and brushes -------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF color) {
    // Styles beyond PS_INSIDEFRAME, such as PS_USERSTYLE, need ExtCreatePen. Negative widths
    // become 0, and the top byte of the colour is dropped. A dashed pen of width 3 ends up as a
    // solid pen of width 3 through the rule below.
    if (style < 0 || style > int(PS_INSIDEFRAME)) return nullptr;
    auto p = std::make_shared<PenData>();
    p->style = UINT(style);
    p->width = width < 0 ? 0 : width;
    p->color = color & 0xFFFFFF;
    // Only solid, null and inside-frame pens may be wider than one pixel.
    if (p->width > 1 && style != int(PS_SOLID) && style != int(PS_NULL) &&
        style != int(PS_INSIDEFRAME))
        p->style = PS_SOLID;
    return GdiRegister(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    return lp ? CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

// Rejected arguments return before GdiRegister, so the half-filled pen is simply freed. Colour,
// brush style and hatch are copied from lb, which need not outlive the call.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount,
                  const DWORD* styles) {
    if (!lb) return nullptr;
    auto p = std::make_shared<PenData>();
    p->extended = true;
    p->style = style;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // Cosmetic pens must be asked for with width 1 and are stored with width 0; GetObject turns
    // that back into 1. The next check keeps a geometric width within the range of int.
    if (!geometric && width != 1) return nullptr;
    if (width > 0x7FFFFFF) return nullptr;
    p->width = geometric ? int(width) : 0;
    p->color = lb->lbColor & 0xFFFFFF;
    p->brushStyle = lb->lbStyle;
    p->hatch = lb->lbHatch;
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE) {
        // A user style needs 1 to 16 dash lengths, which are copied into the pen.
        if (!styles || styleCount == 0 || styleCount > 16) return nullptr;
        p->userStyle.assign(styles, styles + styleCount);
    }
    return GdiRegister(p);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<BrushData>();
    b->style = BS_SOLID;
    b->color = color & 0xFFFFFF;
    return GdiRegister(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto b = std::make_shared<BrushData>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color & 0xFFFFFF;
    return GdiRegister(b);
}

// The brush takes a copy of the pixels, so the bitmap may be changed or deleted afterwards.
// GetHalftoneBrush depends on this.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto bm = GdiLookupAs<BitmapData>(bitmap, GdiObjectData::Kind::Bitmap);
    if (!bm || bm->width <= 0 || bm->height <= 0) return nullptr;
    auto b = std::make_shared<BrushData>();
    b->style = BS_PATTERN;
    b->pattern = bm->Read(bm->Bounds());
    // Device-dependent monochrome bitmaps take the DC's colours; a one-bit DIB
    // section brings its own colour table.
    b->monoPattern = bm->mono && !bm->dibSection;
    return GdiRegister(b);
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
    if (!packed) return nullptr;
    DibFormat f;
    auto* bmi = static_cast<const BITMAPINFO*>(packed);
    if (!f.FromHeader(bmi, usage)) return nullptr;
    // The pixel rows follow the header and either the colour table, at 4 bytes an entry, or the
    // three 4-byte masks. With a 40-byte header, 16 colours put them at 40 + 64 = 104, and a
    // BI_BITFIELDS image at 40 + 12 = 52.
    const uint8_t* bits =
        reinterpret_cast<const uint8_t*>(packed) + bmi->bmiHeader.biSize +
        (f.bpp <= 8 ? f.colorCount * 4 : (bmi->bmiHeader.biCompression == BI_BITFIELDS ? 12 : 0));
    auto b = std::make_shared<BrushData>();
    b->style = BS_DIBPATTERNPT;
    // Decoding to RGB here means the packed memory is not needed after the call.
    b->pattern = QImage(f.width, f.height, QImage::Format_RGB32);
    for (int y = 0; y < f.height; ++y)
        DecodeDibRow(f, bits + f.RowOffset(y), 0, f.width,
                     reinterpret_cast<QRgb*>(b->pattern.scanLine(y)));
    return GdiRegister(b);
}

// The style decides what the other fields mean: lbHatch is a hatch index, a bitmap handle or a
// pointer to a packed DIB, and for the DIB case lbColor carries the colour usage.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_NULL:
        // This is the shared stock brush rather than a new one; deleting it is harmless because
        // DeleteObject leaves stock objects in place.
        return GetStockObject(NULL_BRUSH);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT:
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor);
    default:
        return nullptr;
    }
}

// Built on first use and shared from then on. The stock mark keeps a caller's DeleteObject from
// removing it.
HBRUSH GetHalftoneBrush() {
    static HBRUSH h = [] {
        // One WORD per row because CreateBitmap expects rows padded to 16 bits. The pattern byte
        // is the low one, which comes first in little-endian memory; 0xAA lights pixels 0, 2, 4
        // and 6, and 0x55 the odd ones.
        WORD rows[8];
        for (int i = 0; i < 8; ++i)
            rows[i] = (i & 1) ? 0x55 : 0xAA;
        HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
        HBRUSH b = CreatePatternBrush(bm);
        DeleteObject(bm);
        if (auto p = GdiLookup(b)) p->stock = true;
        return b;
    }();
    return h;
}

// ---- stock objects ----------------------------------------------------------
HGDIOBJ GetStockObject(int index) {
    // The first call builds the whole set, and call_once makes other threads wait until it is
    // complete. Slots that are not filled below stay null, so their indexes return null just like
    // those outside 0 to 19.
    static std::once_flag once;
    static HGDIOBJ stock[20] = {};
    std::call_once(once, [] {
        // Sets the flag that makes DeleteObject ignore the object and GdiLiveObjectCount skip it.
        auto mark = [](HGDIOBJ h) {
            if (auto p = GdiLookup(h)) p->stock = true;
            return h;
        };
        stock[WHITE_BRUSH] = mark(CreateSolidBrush(RGB(255, 255, 255)));
        stock[LTGRAY_BRUSH] = mark(CreateSolidBrush(RGB(192, 192, 192)));
        stock[GRAY_BRUSH] = mark(CreateSolidBrush(RGB(128, 128, 128)));
        stock[DKGRAY_BRUSH] = mark(CreateSolidBrush(RGB(64, 64, 64)));
        stock[BLACK_BRUSH] = mark(CreateSolidBrush(RGB(0, 0, 0)));
        {
            // No creation function makes a null brush, and CreateBrushIndirect gets its null brush
            // from here, so it is registered by hand.
            auto b = std::make_shared<BrushData>();
            b->style = BS_NULL;
            stock[NULL_BRUSH] = mark(GdiRegister(b));
        }
        stock[WHITE_PEN] = mark(CreatePen(PS_SOLID, 0, RGB(255, 255, 255)));
        stock[BLACK_PEN] = mark(CreatePen(PS_SOLID, 0, RGB(0, 0, 0)));
        stock[NULL_PEN] = mark(CreatePen(PS_NULL, 0, 0));
        {
            auto p = std::make_shared<PaletteData>();
            RGBQUAD t[16];
            DefaultColorTable(4, t);
            for (auto& q : t)
                p->entries.push_back(PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
            stock[DEFAULT_PALETTE] = mark(GdiRegister(p));
        }
        // These two slots share the handles of the white brush and the black pen and are not
        // objects of their own.
        stock[DC_BRUSH] = stock[WHITE_BRUSH];
        stock[DC_PEN] = stock[BLACK_PEN];
    });
    if (index < 0 || index >= 20) return nullptr;
    return stock[index];
}

HBITMAP GdiStockBitmap() {
    static HBITMAP h = [] {
        HBITMAP b = CreateBitmap(1, 1, 1, 1, nullptr);
        if (auto p = GdiLookup(b)) p->stock = true;
        return b;
    }();
    return h;
}

// ---- bitmaps ----------------------------------------------------------------
namespace {

bool SizeOk(int w, int h) {
    // The product is limited to 2^27 pixels, which is 512 MiB at 4 bytes each: 65536 x 2048 just
    // passes. It is computed in 64 bits because 65536 x 65536 would overflow an int.
    return w > 0 && h > 0 && w <= 65536 && h <= 65536 && int64_t(w) * h <= (int64_t(1) << 27);
}

// Describes a DIB section's layout for the row codec. The result borrows the colour table of b, so
// it must not outlive b or a change in the size of that table.
DibFormat FormatOf(const BitmapData& b) {
    DibFormat f;
    f.width = b.width;
    f.height = b.height;
    f.bpp = b.header.biBitCount;
    f.topDown = b.topDown;
    f.stride = b.stride;
    f.colors = b.colors.empty() ? nullptr : b.colors.data();
    f.colorCount = int(b.colors.size());
    std::memcpy(f.masks, b.masks, sizeof f.masks);
    return f;
}

// Monochrome bitmaps also get 32-bit storage; the mono flag makes Write reduce their pixels to
// black or white. The image starts opaque black, and null is returned if Qt cannot allocate it.
std::shared_ptr<BitmapData> MakeDdb(int w, int h, bool mono) {
    auto b = std::make_shared<BitmapData>();
    b->width = w;
    b->height = h;
    b->mono = mono;
    b->image = QImage(w, h, QImage::Format_RGB32);
    if (b->image.isNull()) return nullptr;
    b->image.fill(0xFF000000u);
    return b;
}

} // namespace

// Returns a copy of the part of r0 inside the bitmap, so the result can be smaller than asked and
// its pixel (0, 0) is the corner of the clipped area. No overlap gives a null image. An external
// image, when set, stands in for the bitmap's own.
QImage BitmapData::Read(const QRect& r0) const {
    QRect r = r0.intersected(Bounds());
    if (r.isEmpty()) return QImage();
    if (!dibSection) {
        const QImage& src = external ? *external : image;
        return src.copy(r);
    }
    QImage out(r.size(), QImage::Format_RGB32);
    DibFormat f = FormatOf(*this);
    for (int y = 0; y < r.height(); ++y)
        DecodeDibRow(f, bits.data() + f.RowOffset(r.top() + y), r.left(), r.width(),
                     reinterpret_cast<QRgb*>(out.scanLine(y)));
    return out;
}

// Stores img with its top left corner at the given point, clipped to the bitmap. The rows of img
// are read as QRgb, so it must be in a 32-bit format.
void BitmapData::Write(const QImage& img, const QPoint& at) {
    QRect r = QRect(at, img.size()).intersected(Bounds());
    if (r.isEmpty()) return;
    // Offset of the first visible source pixel: with at.x() = -3 the clipped area starts at 0 and
    // sx is 3.
    int sx = r.left() - at.x(), sy = r.top() - at.y();
    if (!dibSection) {
        QImage& dst = external ? *external : image;
        for (int y = 0; y < r.height(); ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(sy + y)) + sx;
            QRgb* d = reinterpret_cast<QRgb*>(dst.scanLine(r.top() + y)) + r.left();
            if (mono) {
                for (int x = 0; x < r.width(); ++x)
                    d[x] = GdiIsLight(GdiFromRgb(s[x])) ? 0xFFFFFFFFu : 0xFF000000u;
            } else {
                for (int x = 0; x < r.width(); ++x)
                    d[x] = s[x] | 0xFF000000u;
            }
        }
        return;
    }
    DibFormat f = FormatOf(*this);
    std::unordered_map<QRgb, int> cache;
    for (int y = 0; y < r.height(); ++y)
        EncodeDibRow(f, bits.data() + f.RowOffset(r.top() + y), r.left(), r.width(),
                     reinterpret_cast<const QRgb*>(img.constScanLine(sy + y)) + sx, cache);
}

// Encodes the colour once so that Fill can copy bytes. Below 8 bits a pixel is not a whole byte,
// so m_bytes is not set and Fill encodes each run instead.
BitmapData::SolidRuns::SolidRuns(BitmapData& bm, QRgb color) : m_bm(bm), m_color(color) {
    if (!bm.dibSection) return;
    const DibFormat f = FormatOf(bm);
    if (f.bpp < 8) return;
    std::unordered_map<QRgb, int> cache;
    EncodeDibRow(f, m_pixel, 0, 1, &color, cache);
    m_bytes = f.bpp / 8;
}

// Fills x0 up to but not including x1 on row y, counted from the top, after clipping to the
// bitmap. Bitmaps that are not DIB sections are left unchanged.
void BitmapData::SolidRuns::Fill(int y, int x0, int x1) {
    BitmapData& b = m_bm;
    if (y < 0 || y >= b.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, b.width);
    if (x0 >= x1 || !b.dibSection) return;
    // Bottom-up sections store the last row first: with height 10, row 0 lies at 9 strides from
    // the start.
    uint8_t* row = b.bits.data() + size_t(b.topDown ? y : b.height - 1 - y) * size_t(b.stride);
    if (m_bytes == 0) {
        // Pixels that share a byte with neighbours outside the run need the row encoder, which is
        // given the start x and the pixel count.
        const std::vector<QRgb> run(size_t(x1 - x0), m_color);
        std::unordered_map<QRgb, int> cache;
        EncodeDibRow(FormatOf(b), row, x0, x1 - x0, run.data(), cache);
        return;
    }
    // The first pixel, then the run doubled from what is already there.
    const size_t bytes = size_t(m_bytes), total = size_t(x1 - x0) * bytes;
    uint8_t* p = row + size_t(x0) * bytes;
    std::memcpy(p, m_pixel, bytes);
    // The filled part doubles each round. Ten 24-bit pixels are 30 bytes, reached as 3, 6, 12, 24
    // and 30. The chunk is never larger than what is filled, so source and target do not overlap,
    // as memcpy requires.
    for (size_t filled = bytes; filled < total;) {
        const size_t chunk = std::min(filled, total - filled);
        std::memcpy(p + filled, p, chunk);
        filled += chunk;
    }
}

// Writes n pixels, in[0] belonging to x0, into a DIB section; other bitmaps are ignored. Clipping
// on the left also advances the input: x0 = -2 and n = 5 write columns 0 to 2 from in[2] to in[4].
void BitmapData::WriteRun(int y, int x0, int n, const QRgb* in) {
    if (y < 0 || y >= height) return;
    const int from = std::max(x0, 0), to = std::min(x0 + n, width);
    if (from >= to) return;
    if (!dibSection) return;
    in += from - x0;
    const DibFormat f = FormatOf(*this);
    std::unordered_map<QRgb, int> cache;
    EncodeDibRow(f, bits.data() + f.RowOffset(y), from, to - from, in, cache);
}

// A zero width or height gives a 1 x 1 bitmap, while negative sizes fail in SizeOk. Depth 1 makes
// a monochrome bitmap; other accepted depths all share the same 32-bit storage.
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitCount, const void* bits) {
    if (w == 0 || h == 0) {
        w = 1;
        h = 1;
    }
    if (!SizeOk(w, h) || planes != 1 || bitCount > 32) return nullptr;
    bool mono = bitCount == 1;
    std::shared_ptr<BitmapData> b;
    try {
        b = MakeDdb(w, h, mono);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!b) return nullptr;
    // The huge byte count is cut down by SetBitmapBits to the size of the bitmap, so bits must
    // hold every row, each padded to 2 bytes. The object is registered first because SetBitmapBits
    // finds it by handle.
    if (bits)
        SetBitmapBits(GdiRegister(b), 0x7FFFFFFF, bits);
    else
        GdiRegister(b);
    return b.get();
}

HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h) {
    if (!dc) return nullptr;
    if (w == 0 || h == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
    if (!SizeOk(w, h)) return nullptr;
    bool mono = false;
    // Only a memory DC holding a monochrome device-dependent bitmap gives a monochrome result;
    // with a one-bit DIB section selected the new bitmap is in colour.
    if (dc->memory) mono = dc->s.bitmap && dc->s.bitmap->mono && !dc->s.bitmap->dibSection;
    std::shared_ptr<BitmapData> b;
    try {
        b = MakeDdb(w, h, mono);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return b ? GdiRegister(b) : nullptr;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared first so that the caller sees null on each failure path.
    if (bits) *bits = nullptr;
    DibFormat f;
    if (!f.FromHeader(bmi, usage)) return nullptr;
    auto b = std::make_shared<BitmapData>();
    try {
        // The caller writes pixels straight into this buffer through *bits, and GetObject hands
        // out the same pointer, so the vector must not be resized during the bitmap's life.
        b->bits.assign(f.ImageBytes(), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    b->dibSection = true;
    b->width = f.width;
    b->height = f.height;
    b->mono = f.bpp == 1;
    b->header = bmi->bmiHeader;
    // Only the basic header is kept, so its size field is reset even if the caller passed a longer
    // one. The image size and colour count are likewise replaced by the values worked out from the
    // format.
    b->header.biSize = sizeof(BITMAPINFOHEADER);
    b->header.biSizeImage = DWORD(f.ImageBytes());
    b->header.biClrUsed = DWORD(f.colorCount);
    b->stride = f.stride;
    b->topDown = f.topDown;
    b->colors.assign(f.colors, f.colors + f.colorCount);
    std::memcpy(b->masks, f.masks, sizeof f.masks);
    if (bits) *bits = b->bits.data();
    return GdiRegister(b);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* bmi, UINT usage) {
    // INT_MIN is refused because the negation on the next line would overflow.
    if (!header || header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT_MIN)
        return nullptr;
    int w = header->biWidth, h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // Compatible with the DC (colour); a monochrome DC gives a monochrome bitmap.
    HBITMAP bm = dc ? CreateCompatibleBitmap(dc, w, h) : CreateBitmap(w, h, 1, 1, nullptr);
    if (!bm) return nullptr;
    // The pixels are optional: without CBM_INIT, or if SetDIBits copies nothing, the new bitmap is
    // returned with its initial black.
    if ((init & CBM_INIT) && bits && bmi) SetDIBits(dc, bm, 0, UINT(h), bits, bmi, usage);
    return bm;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi,
              UINT usage) {
    auto b = GdiLookupAs<BitmapData>(bitmap, GdiObjectData::Kind::Bitmap);
    DibFormat f;
    if (!b || !bits || !f.FromHeader(bmi, usage)) return 0;
    if (start >= UINT(f.height)) return 0;
    lines = std::min<UINT>(lines, UINT(f.height) - start);
    int w = std::min(f.width, b->width);
    QImage row(w, 1, QImage::Format_RGB32);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    int done = 0;
    for (UINT i = 0; i < lines; ++i) {
        // Line start + i of the DIB, counted from its bottom (top for top-down).
        int dibRowFromTop = f.topDown ? int(start + i) : f.height - 1 - int(start + i);
        if (dibRowFromTop >= b->height) continue;
        const uint8_t* p = src + size_t(i) * f.stride;
        DecodeDibRow(f, p, 0, w, reinterpret_cast<QRgb*>(row.scanLine(0)));
        b->Write(row, QPoint(0, dibRowFromTop));
        ++done;
    }
    return done;
}

// Works in three ways: a zero biBitCount only describes the bitmap, null bits fill in the header
// and colour table, and otherwise the rows are encoded too. Descriptions return 1, copies the
// number of lines.
int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* bmi,
              UINT usage) {
    auto b = GdiLookupAs<BitmapData>(bitmap, GdiObjectData::Kind::Bitmap);
    if (!b || !bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biBitCount == 0) {
        // Describe the bitmap.
        h.biWidth = b->width;
        h.biHeight = b->dibSection && b->topDown ? -b->height : b->height;
        h.biPlanes = 1;
        h.biBitCount = WORD(b->BitCount());
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(DibRowBytes(b->width, h.biBitCount)) * DWORD(b->height);
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return 1;
    }
    // The caller's header describes the wanted layout; the size comes from the bitmap.
    if (h.biWidth != b->width) h.biWidth = b->width;
    // The sign of the caller's height is kept because it selects top-down or bottom-up output.
    if ((h.biHeight < 0 ? -h.biHeight : h.biHeight) != b->height)
        h.biHeight = h.biHeight < 0 ? -b->height : b->height;
    // The table is written before FromHeader parses the header, so that the rows are encoded
    // against these very colours. The caller must leave room for 2^biBitCount entries after the
    // header, for example 256 for 8 bits, even when bits is null.
    if (h.biBitCount <= 8 && usage == DIB_RGB_COLORS) {
        RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(bmi) + h.biSize);
        int n = 1 << h.biBitCount;
        // A DIB section of the same depth passes on its own colours, with unused entries zeroed;
        // other bitmaps get the default table for that depth.
        if (b->dibSection && b->header.biBitCount == h.biBitCount && !b->colors.empty()) {
            std::memset(table, 0, size_t(n) * 4);
            std::memcpy(table, b->colors.data(), std::min<size_t>(b->colors.size(), size_t(n)) * 4);
        } else {
            DefaultColorTable(h.biBitCount, table);
        }
        h.biClrUsed = 0;
    }
    DibFormat f;
    if (!f.FromHeader(bmi, usage)) return 0;
    h.biSizeImage = DWORD(f.ImageBytes());
    if (!bits) return 1;
    if (start >= UINT(f.height)) return 0;
    lines = std::min<UINT>(lines, UINT(f.height) - start);
    uint8_t* dst = static_cast<uint8_t*>(bits);
    std::unordered_map<QRgb, int> cache;
    for (UINT i = 0; i < lines; ++i) {
        int fromTop = f.topDown ? int(start + i) : f.height - 1 - int(start + i);
        QImage row = b->Read(QRect(0, fromTop, b->width, 1));
        EncodeDibRow(f, dst + size_t(i) * f.stride, 0, f.width,
                     reinterpret_cast<const QRgb*>(row.constScanLine(0)), cache);
    }
    return int(lines);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits) {
    auto b = GdiLookupAs<BitmapData>(bitmap, GdiObjectData::Kind::Bitmap);
    if (!b || bytes <= 0 || !bits) return 0;
    // Device-dependent layout: rows padded to 2 bytes, top row first.
    int bpp = b->BitCount();
    // Rounds the row up to whole 16-bit words: 10 one-bit pixels take (10 + 15) / 16 * 2 = 2
    // bytes, and 17 take 4.
    size_t stride = size_t((b->width * bpp + 15) / 16 * 2);
    uint8_t* out = static_cast<uint8_t*>(bits);
    size_t total = std::min(size_t(bytes), stride * size_t(b->height));
    // Needed because the monochrome loop only sets the bits of light pixels.
    std::memset(out, 0, total);
    QImage img = b->Read(b->Bounds());
    for (int y = 0; y < b->height && size_t(y) * stride < total; ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        uint8_t* row = out + size_t(y) * stride;
        // The buffer may end inside a row. A pixel is stored only if all its bytes fit, and the
        // rest of the row stays zero.
        size_t avail = std::min(stride, total - size_t(y) * stride);
        for (int x = 0; x < b->width; ++x) {
            if (bpp == 1) {
                if (size_t(x >> 3) < avail && GdiIsLight(GdiFromRgb(s[x])))
                    row[x >> 3] |= uint8_t(0x80 >> (x & 7));
            } else if (size_t(x) * 4 + 4 <= avail) {
                QRgb c = s[x];
                row[4 * x] = uint8_t(qBlue(c));
                row[4 * x + 1] = uint8_t(qGreen(c));
                row[4 * x + 2] = uint8_t(qRed(c));
                row[4 * x + 3] = 0;
            }
        }
    }
    return LONG(total);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
    auto b = GdiLookupAs<BitmapData>(bitmap, GdiObjectData::Kind::Bitmap);
    if (!b || !bits) return 0;
    int bpp = b->BitCount();
    // Same row layout as GetBitmapBits, so a full buffer from there can be written back here.
    size_t stride = size_t((b->width * bpp + 15) / 16 * 2);
    size_t total = std::min(size_t(bytes), stride * size_t(b->height));
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    QImage img(b->width, b->height, QImage::Format_RGB32);
    img.fill(0xFF000000u);
    for (int y = 0; y < b->height; ++y) {
        size_t off = size_t(y) * stride;
        QRgb* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < b->width; ++x) {
            if (bpp == 1) {
                size_t i = off + size_t(x >> 3);
                if (i < total) d[x] = (in[i] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
            } else {
                size_t i = off + size_t(x) * 4;
                // Only the three colour bytes, in blue, green, red order, have to be present; the
                // fourth is not read.
                if (i + 3 <= total) d[x] = qRgb(in[i + 2], in[i + 1], in[i]);
            }
        }
    }
    b->Write(img, QPoint(0, 0));
    return LONG(total);
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
    if (!dc || !dc->s.bitmap || !dc->s.bitmap->dibSection || !colors) return 0;
    auto& t = dc->s.bitmap->colors;
    if (start >= t.size()) return 0;
    count = std::min<UINT>(count, UINT(t.size()) - start);
    std::memcpy(colors, t.data() + start, size_t(count) * 4);
    return count;
}

// Replaces colours only and leaves the pixel indexes alone, so existing pixels show the new
// colours from the next Read. Entries past the end of the table are dropped, since the table does
// not grow.
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
    if (!dc || !dc->s.bitmap || !dc->s.bitmap->dibSection || !colors) return 0;
    auto& t = dc->s.bitmap->colors;
    if (start >= t.size()) return 0;
    count = std::min<UINT>(count, UINT(t.size()) - start);
    std::memcpy(t.data() + start, colors, size_t(count) * 4);
    return count;
}

// ---- palettes ---------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* lp) {
    if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 1024) return nullptr;
    auto p = std::make_shared<PaletteData>();
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return GdiRegister(p);
}

// With e null the result is the total number of entries. Otherwise the count is cut at the end of
// the palette: start 250 and count 10 on 256 entries copy 6.
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* e) {
    auto p = GdiLookupAs<PaletteData>(pal, GdiObjectData::Kind::Palette);
    if (!p) return 0;
    if (!e) return UINT(p->entries.size());
    if (start >= p->entries.size()) return 0;
    count = std::min<UINT>(count, UINT(p->entries.size()) - start);
    std::memcpy(e, p->entries.data() + start, size_t(count) * sizeof(PALETTEENTRY));
    return count;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* e) {
    auto p = GdiLookupAs<PaletteData>(pal, GdiObjectData::Kind::Palette);
    if (!p || !e || start >= p->entries.size()) return 0;
    count = std::min<UINT>(count, UINT(p->entries.size()) - start);
    std::memcpy(p->entries.data() + start, e, size_t(count) * sizeof(PALETTEENTRY));
    return count;
}

// ---- GetObject ----------------------------------------------------------------
int GetObject(HGDIOBJ h, int bytes, void* out) {
    // A null out asks for the size needed. A buffer that is too small returns 0 and is left
    // untouched, as no structure is copied in part.
    auto p = GdiLookup(h);
    if (!p) return 0;
    switch (p->kind) {
    case GdiObjectData::Kind::Pen: {
        auto* pen = static_cast<PenData*>(p.get());
        if (pen->extended) {
            EXTLOGPEN e{};
            e.elpPenStyle = pen->style;
            e.elpWidth = DWORD(pen->IsGeometric() ? pen->width : 1);
            e.elpBrushStyle = pen->brushStyle;
            e.elpColor = pen->color;
            e.elpHatch = pen->hatch;
            if (!out) return int(sizeof e);
            if (bytes < int(sizeof e)) return 0;
            std::memcpy(out, &e, sizeof e);
            return int(sizeof e);
        }
        LOGPEN lp{pen->style, POINT{pen->width, 0}, pen->color};
        if (!out) return int(sizeof lp);
        if (bytes < int(sizeof lp)) return 0;
        std::memcpy(out, &lp, sizeof lp);
        return int(sizeof lp);
    }
    case GdiObjectData::Kind::Brush: {
        auto* b = static_cast<BrushData*>(p.get());
        LOGBRUSH lb{b->style, b->color, ULONG_PTR(b->hatch)};
        if (!out) return int(sizeof lb);
        if (bytes < int(sizeof lb)) return 0;
        std::memcpy(out, &lb, sizeof lb);
        return int(sizeof lb);
    }
    case GdiObjectData::Kind::Bitmap: {
        auto* b = static_cast<BitmapData*>(p.get());
        BITMAP bm{};
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = WORD(b->BitCount());
        bm.bmWidthBytes = b->dibSection ? b->stride : (b->width * bm.bmBitsPixel + 15) / 16 * 2;
        // Points at the live pixels of the section and is valid only until the bitmap is deleted;
        // other bitmaps report null.
        bm.bmBits = b->dibSection ? b->bits.data() : nullptr;
        if (!out) return int(sizeof bm);
        // A buffer of at least DIBSECTION size gets the larger structure, a smaller one just the
        // BITMAP. The size query above reports only the BITMAP.
        if (b->dibSection && bytes >= int(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = b->header;
            std::memcpy(ds.dsBitfields, b->masks, sizeof ds.dsBitfields);
            std::memcpy(out, &ds, sizeof ds);
            return int(sizeof ds);
        }
        if (bytes < int(sizeof bm)) return 0;
        std::memcpy(out, &bm, sizeof bm);
        return int(sizeof bm);
    }
    case GdiObjectData::Kind::Palette: {
        auto* pal = static_cast<PaletteData*>(p.get());
        if (!out) return int(sizeof(WORD));
        if (bytes < int(sizeof(WORD))) return 0;
        WORD n = WORD(pal->entries.size());
        std::memcpy(out, &n, sizeof n);
        return int(sizeof n);
    }
    default:
        return p->GetObjectData(bytes, out);
    }
}

// ---- wrappers -----------------------------------------------------------------
CGdiObject::~CGdiObject() {
    // A temporary wrapper does not own its handle, so only permanent ones delete it. Detaching
    // first takes this object out of the permanent map, which would otherwise keep a pointer to a
    // destroyed wrapper.
    if (m_temporary || !m_hObject) return;
    HGDIOBJ h = Detach();
    ::DeleteObject(h);
}

// Fails on null and leaves the wrapper as it was, which lets the Create methods pass on a failed
// creation directly. The wrapper should be empty beforehand, as Attach overwrites m_hObject
// without deleting the old handle.
BOOL CGdiObject::Attach(HGDIOBJ h) {
    if (!h) return FALSE;
    std::lock_guard lock(TableMutex());
    m_hObject = h;
    if (!m_temporary) GdiWrapperTable::Get().permanent[h] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    std::lock_guard lock(TableMutex());
    HGDIOBJ h = m_hObject;
    auto& wt = GdiWrapperTable::Get();
    auto it = wt.permanent.find(h);
    // Several wrappers can hold the same stock handle, and the map remembers the last one
    // attached. The entry is removed only if it is this wrapper's.
    if (it != wt.permanent.end() && it->second == this) wt.permanent.erase(it);
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // The wrapper lets go before the deletion and is therefore empty whatever the result.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ h = GetStockObject(index);
    if (!h) return FALSE;
    // Stock objects survive DeleteObject, so holding one permanently is safe.
    return Attach(h);
}

// Looks for the program's own wrapper first, then for an existing temporary one, and builds a new
// one only for a handle still in the object table. Repeated calls thus give the same pointer,
// valid for a temporary until DeleteObject removes the handle.
CGdiObject* CGdiObject::FromHandleAs(HGDIOBJ h,
                                     const std::function<std::unique_ptr<CGdiObject>()>& make) {
    if (!h) return nullptr;
    std::lock_guard lock(TableMutex());
    auto& wt = GdiWrapperTable::Get();
    auto p = wt.permanent.find(h);
    if (p != wt.permanent.end()) return p->second;
    auto t = wt.temporary.find(h);
    if (t != wt.temporary.end()) return t->second.get();
    if (!Table().count(h)) return nullptr;
    auto w = make();
    // Marks the wrapper as not owning the handle, so its destructor will not delete it.
    w->m_temporary = true;
    w->m_hObject = h;
    CGdiObject* raw = w.get();
    wt.temporary[h] = std::move(w);
    return raw;
}

// Chooses the class from the object's kind, so that a temporary first created here can later be
// cast by the typed FromHandle functions.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    auto p = GdiLookup(h);
    if (!p) return nullptr;
    switch (p->kind) {
    case GdiObjectData::Kind::Pen:
        return CPen::FromHandle(h);
    case GdiObjectData::Kind::Brush:
        return CBrush::FromHandle(h);
    case GdiObjectData::Kind::Bitmap:
        return CBitmap::FromHandle(h);
    case GdiObjectData::Kind::Region:
        return CRgn::FromHandle(h);
    case GdiObjectData::Kind::Palette:
        return CPalette::FromHandle(h);
    default:
        return FromHandleAs(h, [] { return std::make_unique<CGdiObject>(); });
    }
}

// The cast relies on h being a pen: FromHandleAs returns whatever wrapper is registered for the
// handle without checking its class. The four functions below have the same precondition.
CPen* CPen::FromHandle(HPEN h) {
    return static_cast<CPen*>(FromHandleAs(h, [] { return std::make_unique<CPen>(); }));
}
CBrush* CBrush::FromHandle(HBRUSH h) {
    return static_cast<CBrush*>(FromHandleAs(h, [] { return std::make_unique<CBrush>(); }));
}
CBitmap* CBitmap::FromHandle(HBITMAP h) {
    return static_cast<CBitmap*>(FromHandleAs(h, [] { return std::make_unique<CBitmap>(); }));
}
CPalette* CPalette::FromHandle(HPALETTE h) {
    return static_cast<CPalette*>(FromHandleAs(h, [] { return std::make_unique<CPalette>(); }));
}
CRgn* CRgn::FromHandle(HRGN h) {
    return static_cast<CRgn*>(FromHandleAs(h, [] { return std::make_unique<CRgn>(); }));
}

// If creation fails, Attach receives null and returns FALSE. The other Create methods report
// failure in the same way.
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}
BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* lb, int n, const DWORD* styles) {
    return Attach(::ExtCreatePen(DWORD(style), DWORD(width), lb, DWORD(n), styles));
}
BOOL CPen::CreatePenIndirect(const LOGPEN* lp) {
    return Attach(::CreatePenIndirect(lp));
}

// A constructor cannot return the result, so a null or unusable bitmap shows only as a null
// m_hObject.
CBrush::CBrush(CBitmap* bitmap) {
    CreatePatternBrush(bitmap);
}
BOOL CBrush::CreateSolidBrush(COLORREF c) {
    return Attach(::CreateSolidBrush(c));
}
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF c) {
    return Attach(::CreateHatchBrush(hatch, c));
}
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return bitmap ? Attach(::CreatePatternBrush(bitmap->m_hObject)) : FALSE;
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) {
    return Attach(::CreateBrushIndirect(lb));
}
BOOL CBrush::CreateDIBPatternBrush(const void* packed, UINT usage) {
    return Attach(::CreateDIBPatternBrushPt(packed, usage));
}
CBrush* CBrush::GetHalftoneBrush() {
    return CBrush::FromHandle(::GetHalftoneBrush());
}

BOOL CBitmap::CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
    return Attach(::CreateBitmap(w, h, planes, bpp, bits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
    return dc ? Attach(::CreateCompatibleBitmap(dc->m_hDC, w, h)) : FALSE;
}
CSize CBitmap::GetBitmapDimension() const {
    return CSize(0, 0);
}

BOOL CPalette::CreatePalette(const LOGPALETTE* lp) {
    return Attach(::CreatePalette(lp));
}
int CPalette::GetEntryCount() const {
    // Stays 0 when GetObject fails, so a wrapper without a palette reports no entries.
    WORD n = 0;
    GetObject(sizeof n, &n);
    return n;
}

// The lookup checks the kind, so a handle to something else also gives an empty region. The result
// is a copy, and changing it does not affect the object.
QRegion CRgn::Region() const {
    auto r = GdiLookupAs<RegionData>(m_hObject, GdiObjectData::Kind::Region);
    return r ? r->region : QRegion();
}
