#pragma once
// What a GDI handle points at. Code outside platform/gdi treats handles as
// opaque; the DC code, the font and metafile code read these records.
//
// Every live object sits in one table (GdiRegister); a handle is valid while
// it is in the table. A DC keeps a shared reference to what is selected into
// it, so deleting a selected object never leaves the DC with a dangling one.
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class CGdiObject;

struct GdiObjectData {
    enum class Kind { Pen, Brush, Bitmap, Region, Palette, Font };
    explicit GdiObjectData(Kind k) : kind(k) {}
    virtual ~GdiObjectData() = default;
    GdiObjectData(const GdiObjectData&) = delete;
    GdiObjectData& operator=(const GdiObjectData&) = delete;

    const Kind kind;
    bool stock = false; // stock objects ignore DeleteObject

    // GetObject for kinds this file does not describe (fonts: LOGFONT).
    // Returns the bytes written, or the size needed when out is null.
    virtual int GetObjectData(int bytes, void* out) const {
        (void)bytes;
        (void)out;
        return 0;
    }
};

struct PenData : GdiObjectData {
    PenData() : GdiObjectData(Kind::Pen) {}
    UINT style = PS_SOLID; // the whole style word (type, caps, joins, style)
    int width = 0;         // logical units; 0 = one device pixel
    COLORREF color = 0;
    bool extended = false; // made by ExtCreatePen
    UINT brushStyle = BS_SOLID;
    ULONG_PTR hatch = 0;
    std::vector<DWORD> userStyle;

    UINT BaseStyle() const { return style & PS_STYLE_MASK; }
    bool IsGeometric() const { return extended && (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct BrushData : GdiObjectData {
    BrushData() : GdiObjectData(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    // Pattern brushes: the pattern as 0xFFRRGGBB pixels; a monochrome pattern
    // keeps its bits (0 = black, 1 = white) and takes the DC's text and
    // background colours when it is used.
    QImage pattern;
    bool monoPattern = false;
};

struct PaletteData : GdiObjectData {
    PaletteData() : GdiObjectData(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct RegionData : GdiObjectData {
    RegionData() : GdiObjectData(Kind::Region) {}
    QRegion region; // device units
};

// A bitmap. Device-dependent bitmaps keep their pixels as a QImage of
// Format_RGB32 (monochrome ones hold only black and white pixels); DIB
// sections keep the caller-visible bits in the DIB layout and are decoded
// and encoded around every drawing operation, so that writes to the bits and
// colour-table changes between draws are always honoured.
struct BitmapData : GdiObjectData {
    BitmapData() : GdiObjectData(Kind::Bitmap) {}

    int width = 0;
    int height = 0;
    bool mono = false; // one bit per pixel (DDB or 1-bit DIB section)
    bool dibSection = false;
    struct HDC__* selectedInto = nullptr; // the memory DC holding it

    // DDB pixels (also the storage of image DCs over a caller's QImage).
    QImage image;
    QImage* external = nullptr;

    // DIB-section layout.
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colors; // colour table (<= 256)
    DWORD masks[3] = {0, 0, 0};  // BI_BITFIELDS masks (16 and 32 bits)
    std::vector<uint8_t> bits;   // owned pixel rows
    int stride = 0;
    bool topDown = false;

    int BitCount() const { return dibSection ? header.biBitCount : (mono ? 1 : 32); }
    // The directly paintable pixels, or null for DIB sections.
    QImage* Native() { return external ? external : (dibSection ? nullptr : &image); }
    // Pixels of r (clipped to the bitmap) as Format_RGB32.
    QImage Read(const QRect& r) const;
    // Writes an RGB32 block back at r.topLeft(), mapping colours to the
    // bitmap's format (nearest palette entry, black or white for mono).
    void Write(const QImage& img, const QPoint& at);
    // Runs of one colour into a DIB section's rows (other bitmaps are
    // painted in place), mapped as Write maps it, without reading them or
    // any other pixel; the colour is encoded once.
    class SolidRuns {
    public:
        SolidRuns(BitmapData& bm, QRgb color);
        // Pixels x0..x1-1 of row y, clipped to the bitmap.
        void Fill(int y, int x0, int x1);

    private:
        BitmapData& m_bm;
        QRgb m_color;
        int m_bytes = 0; // bytes a pixel, or 0: packed pixels, encoded run by run
        uint8_t m_pixel[4] = {0, 0, 0, 0};
    };
    // Pixels x0..x0+n-1 of a DIB section's row y set to in[0..n-1]
    // (clipped to the bitmap).
    void WriteRun(int y, int x0, int n, const QRgb* in);
    QRect Bounds() const { return QRect(0, 0, width, height); }
};

// The object table.
HGDIOBJ GdiRegister(std::shared_ptr<GdiObjectData> obj);
std::shared_ptr<GdiObjectData> GdiLookup(HGDIOBJ h);
template <class T> std::shared_ptr<T> GdiLookupAs(HGDIOBJ h, GdiObjectData::Kind k) {
    auto p = GdiLookup(h);
    if (!p || p->kind != k) return nullptr;
    return std::static_pointer_cast<T>(p);
}
// The 1x1 monochrome bitmap that a new memory DC starts with.
HBITMAP GdiStockBitmap();
// Number of live objects, stock objects excluded (leak checks in tests).
size_t GdiLiveObjectCount();

// Monochrome rule used when a colour is drawn on a one-bit surface.
inline bool GdiIsLight(COLORREF c) {
    return GetRValue(c) + GetGValue(c) + GetBValue(c) >= 384;
}
inline QRgb GdiToRgb(COLORREF c) {
    return 0xFF000000u | (static_cast<QRgb>(GetRValue(c)) << 16) |
           (static_cast<QRgb>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF GdiFromRgb(QRgb p) {
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
