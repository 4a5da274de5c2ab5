#pragma once
// GDI objects: the handle functions and the class wrappers the program uses.
// Creation functions return null on failure; callers decide what to raise.
#include <functional>
#include <memory>

#include "platform/gdi/GdiObjectData.h"

// ---- handle functions -------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount,
                  const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
// A packed DIB (header, colour table, bits) as the pattern.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
// The 8x8 50 % checkerboard (0xAA/0x55 rows) of the class library.
HBRUSH GetHalftoneBrush();

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1, 4, 8, 16, 24, 32 bits; BI_RGB, or BI_BITFIELDS for 16 and 32 bits.
// The bits stay valid until the bitmap is deleted.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* bmi, UINT usage);
// Reads scan lines (counted from the bottom for bottom-up targets) into bits in
// the format of bmi; with bits null fills in bmi's header (and colour table).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* bmi,
              UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* bmi, UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
// Colour table of the DIB section selected into a memory DC.
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);

HPALETTE CreatePalette(const LOGPALETTE* lp);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);

// Regions (device units).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
// Corner width and height are the diameters of the corner ellipses.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerW, int cornerH);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int fillMode);
HRGN ExtCreateRegion(const void* xform, DWORD bytes, const RGNDATA* data);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
int GetRgnBox(HRGN rgn, RECT* box);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
DWORD GetRegionData(HRGN rgn, DWORD bytes, RGNDATA* data);

HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ obj);
DWORD GetObjectType(HGDIOBJ obj);
// LOGPEN/EXTLOGPEN, LOGBRUSH, BITMAP/DIBSECTION, WORD entry count for palettes.
int GetObject(HGDIOBJ obj, int bytes, void* out);

// Region type of a QRegion (NULLREGION, SIMPLEREGION, COMPLEXREGION).
int GdiRegionType(const QRegion& r);

// ---- class wrappers ---------------------------------------------------------
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int bytes, void* out) const { return ::GetObject(m_hObject, bytes, out); }
    UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
    BOOL CreateStockObject(int index);

    // The wrapper of a handle: the permanent object that holds it, or a
    // temporary one that lives until the handle is deleted. `make` builds a
    // temporary of the right class (the font code passes its own).
    static CGdiObject* FromHandle(HGDIOBJ h);
    static CGdiObject* FromHandleAs(HGDIOBJ h,
                                    const std::function<std::unique_ptr<CGdiObject>()>& make);

private:
    bool m_temporary = false;
    friend struct GdiWrapperTable;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    CPen(int style, int width, const LOGBRUSH* lb, int styleCount = 0,
         const DWORD* styles = nullptr) {
        CreatePen(style, width, lb, styleCount, styles);
    }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, const LOGBRUSH* lb, int styleCount = 0,
                   const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    int GetLogPen(LOGPEN* lp) const { return GetObject(sizeof(LOGPEN), lp); }
    operator HPEN() const { return m_hObject; }
    static CPen* FromHandle(HPEN h);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(class CBitmap* bitmap);
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    BOOL CreateDIBPatternBrush(const void* packedDib, UINT usage);
    int GetLogBrush(LOGBRUSH* lb) const { return GetObject(sizeof(LOGBRUSH), lb); }
    operator HBRUSH() const { return m_hObject; }
    static CBrush* FromHandle(HBRUSH h);
    // The class library's halftone brush (not owned by the caller).
    static CBrush* GetHalftoneBrush();
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(class CDC* dc, int width, int height) {
        return CreateCompatibleBitmap(dc, width, height);
    }
    int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
    DWORD GetBitmapBits(DWORD bytes, void* bits) const {
        return static_cast<DWORD>(::GetBitmapBits(m_hObject, static_cast<LONG>(bytes), bits));
    }
    DWORD SetBitmapBits(DWORD bytes, const void* bits) {
        return static_cast<DWORD>(::SetBitmapBits(m_hObject, bytes, bits));
    }
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return m_hObject; }
    static CBitmap* FromHandle(HBITMAP h);
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* lp);
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* e) const {
        return ::GetPaletteEntries(m_hObject, start, count, e);
    }
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* e) {
        return ::SetPaletteEntries(m_hObject, start, count, e);
    }
    int GetEntryCount() const;
    operator HPALETTE() const { return m_hObject; }
    static CPalette* FromHandle(HPALETTE h);
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(const RECT* r) { return Attach(::CreateRectRgnIndirect(r)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) {
        return Attach(::CreateEllipticRgn(l, t, r, b));
    }
    BOOL CreateEllipticRgnIndirect(const RECT* r) { return Attach(::CreateEllipticRgnIndirect(r)); }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    BOOL CreatePolygonRgn(const POINT* pts, int count, int mode) {
        return Attach(::CreatePolygonRgn(pts, count, mode));
    }
    BOOL CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int n, int mode) {
        return Attach(::CreatePolyPolygonRgn(pts, counts, n, mode));
    }
    BOOL CreateFromPath(class CDC* dc);
    BOOL CreateFromData(const void* xform, int bytes, const RGNDATA* data) {
        return Attach(::ExtCreateRegion(xform, static_cast<DWORD>(bytes), data));
    }
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn(m_hObject, a ? a->m_hObject : nullptr, b ? b->m_hObject : nullptr,
                            mode);
    }
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* o) const { return ::EqualRgn(m_hObject, o->m_hObject); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(m_hObject, dx, dy); }
    int OffsetRgn(POINT p) { return ::OffsetRgn(m_hObject, p.x, p.y); }
    int GetRgnBox(RECT* r) const { return ::GetRgnBox(m_hObject, r); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(m_hObject, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(m_hObject, p.x, p.y); }
    BOOL RectInRegion(const RECT* r) const { return ::RectInRegion(m_hObject, r); }
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(m_hObject, l, t, r, b); }
    int GetRegionData(RGNDATA* d, int bytes) const {
        return static_cast<int>(::GetRegionData(m_hObject, static_cast<DWORD>(bytes), d));
    }
    operator HRGN() const { return m_hObject; }
    static CRgn* FromHandle(HRGN h);
    // The region itself (device units); empty for a wrapper without a region.
    QRegion Region() const;
};
