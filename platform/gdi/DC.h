#pragma once
// CDC: the device context the drawing code works through, with GDI's rules
// (mapping modes and their rounding, right/bottom exclusion, regions and
// clipping in device units, ROP2/ROP3, mono/colour conversion, paths).
//
// A CDC is a thin wrapper of an HDC; the HDC (struct HDC__) holds the state
// and the device it draws on:
//   - memory DC (CreateCompatibleDC) drawing into its selected bitmap;
//   - CImageDC over a caller's QImage (ImageDC.h);
//   - CScreenDC, a screen of configurable DPI (96 by default; ScreenDC.h);
//   - printer DCs (platform/print), drawing vectors into PDF or the printer;
//   - CRecordingDC, which logs every call with its arguments (RecordingDC.h).
// Raster devices are painted with aliased QPainter coverage and own
// per-pixel code (no antialiasing anywhere).
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QTransform>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/GdiObject.h"

class QPainter;
namespace gdi {
struct Coverage;
struct VectorBatch;
} // namespace gdi
class CFont;
class CDC;
struct TEXTMETRIC;   // declared by the font code
struct ABC;          // declared by the font code
struct GLYPHMETRICS; // declared by the font code
struct MAT2;         // declared by the font code
typedef struct HENHMETAFILE__* HENHMETAFILE;

struct DOCINFO {
    int cbSize;
    const char* lpszDocName; // UTF-8
    const char* lpszOutput;  // UTF-8 file name, or null
    const char* lpszDatatype;
    DWORD fwType;
};
constexpr int SP_ERROR = -1;

// ---- device back ends -------------------------------------------------------
class GdiDevice {
public:
    virtual ~GdiDevice() = default;
    virtual int Technology() const { return DT_RASDISPLAY; }
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // Printable area in device pixels (HORZRES, VERTRES).
    virtual QSize Size() const = 0;
    virtual QSize PhysicalSize() const { return Size(); }
    virtual QPoint PhysicalOffset() const { return QPoint(); }
    virtual int BitsPixel() const { return 32; }
    // The raster target, or null (vector device, or no page open).
    virtual BitmapData* Raster() = 0;
    // The vector target, or null.
    virtual QPainter* Vector() { return nullptr; }
    virtual bool IsPrinting() const { return false; }
    virtual bool IsMemory() const { return false; }
    // Vector devices may keep a low-resolution picture of the page, painted
    // along with the vectors, so that a transfer from the device reads what
    // was drawn (a painter set up for device coordinates), or null.
    virtual QPainter* Shadow() { return nullptr; }
    // The device's pixels of a device rectangle at that rectangle's size
    // (Format_RGB32), or a null image when the device cannot be read.
    virtual QImage ReadBack(const QRect&) { return QImage(); }
    // Whether the pages to come keep that picture. A job none of whose
    // drawings reads its page back does without: it costs a raster drawing
    // of everything and a page-sized picture.
    virtual void KeepPageShadow(bool) {}
    // The clip the vector painter holds outside any one drawing. It is set
    // again only when the DC's clip changes: a PDF page would otherwise repeat
    // the clip path, and the whole graphics state after it, for every glyph
    // and every bar. A device whose painter starts over forgets it.
    struct VectorClip {
        bool known = false;
        std::optional<QRegion> region;
    };
    VectorClip vectorClip;
    // Drawings held back from the vector painter so that neighbours of one
    // kind go in as one: the glyphs of a line as one text object, the bars
    // of a barcode as one path. Given to the painter before anything else
    // is drawn and at the end of the page (gdi::FlushVectorBatch).
    std::shared_ptr<gdi::VectorBatch> vectorBatch;
    virtual int StartDoc(const DOCINFO*) { return SP_ERROR; }
    virtual int StartPage() { return SP_ERROR; }
    virtual int EndPage() { return SP_ERROR; }
    virtual int EndDoc() { return SP_ERROR; }
    virtual int AbortDoc() { return SP_ERROR; }
};

// The call log of a recording DC or recording printer.
struct GdiCallLog {
    std::vector<std::string> calls;
    void Clear() { calls.clear(); }
    // Index of the first call starting with prefix at or after from, or -1.
    int Find(const std::string& prefix, size_t from = 0) const;
};

// A path in device coordinates with GDI's point types.
struct GdiPath {
    std::vector<POINT> pts;
    std::vector<BYTE> types;
    bool Empty() const { return pts.empty(); }
    void Clear() {
        pts.clear();
        types.clear();
    }
};

// Everything SaveDC saves.
struct DCState {
    int mapMode = MM_TEXT;
    POINT winOrg{0, 0};
    POINT vpOrg{0, 0};
    SIZE winExt{1, 1};
    SIZE vpExt{1, 1};
    std::shared_ptr<PenData> pen;
    std::shared_ptr<BrushData> brush;
    std::shared_ptr<GdiObjectData> font;
    std::shared_ptr<BitmapData> bitmap; // memory DCs
    std::shared_ptr<PaletteData> palette;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    POINT brushOrg{0, 0};
    POINT curPos{0, 0};
    std::optional<QRegion> clip; // device units; none = the whole device
    GdiPath path;
    int pathState = 0; // 0 none, 1 open (BeginPath), 2 closed (EndPath)
    // Text state, owned by the font code but saved with the rest.
    UINT textAlign = 0;
    int charExtra = 0;
    int textJustifyExtra = 0;
    int textJustifyBreaks = 0;
};

struct HDC__ {
    DCState s;
    // The part of a window being painted, in device units: the clip calls
    // work within it and none reaches past it, as a window's visible region
    // bounds every clip of its paint.
    std::optional<QRegion> system;
    std::vector<DCState> saved;
    std::unique_ptr<GdiDevice> device;
    std::shared_ptr<GdiCallLog> log;
    bool memory = false;
};

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC hdc);
    HDC Detach();
    // The wrapper of a handle: the CDC that owns it, or a temporary one.
    static CDC* FromHandle(HDC hdc);

    BOOL CreateCompatibleDC(CDC* dc);
    // Printer DCs by device name (defined in platform/print).
    BOOL CreateDC(const char* driver, const char* device, const char* output, const void* devMode);
    BOOL CreateIC(const char* driver, const char* device, const char* output, const void* devMode) {
        return CreateDC(driver, device, output, devMode);
    }
    BOOL DeleteDC();

    // ---- state ----
    int SaveDC();
    BOOL RestoreDC(int saved);
    int GetDeviceCaps(int index) const;
    BOOL IsPrinting() const;
    int StartDoc(const DOCINFO* di);
    int StartDoc(const char* docName);
    int StartPage();
    // A printer page is also painted into a low-resolution picture, so that
    // a transfer from the printer reads what was drawn. A job that never
    // reads its pages back (no masked drawing) turns that off for the pages
    // to come; a transfer from such a page reads white paper.
    void KeepPageShadow(BOOL keep);
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // ---- coordinates ----
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    // Only in MM_ISOTROPIC and MM_ANISOTROPIC; the isotropic mode then shrinks
    // one viewport extent so that both axes have the same scale.
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize GetViewportExt() const;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    void LPtoDP(POINT* pts, int count = 1) const;
    void LPtoDP(RECT* r) const { LPtoDP(reinterpret_cast<POINT*>(r), 2); }
    void LPtoDP(SIZE* s) const;
    void DPtoLP(POINT* pts, int count = 1) const;
    void DPtoLP(RECT* r) const { DPtoLP(reinterpret_cast<POINT*>(r), 2); }
    void DPtoLP(SIZE* s) const;

    // ---- objects ----
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Selects a copy of the region as the clip; returns the region type.
    int SelectObject(CRgn* rgn);
    CGdiObject* SelectObject(CGdiObject* obj);
    HGDIOBJ SelectObject(HGDIOBJ obj);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CBitmap* GetCurrentBitmap() const;
    HGDIOBJ GetCurrentObject(UINT objType) const;
    CPalette* SelectPalette(CPalette* pal, BOOL forceBackground);
    UINT RealizePalette();

    // ---- attributes ----
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetROP2(int mode);
    int GetROP2() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetArcDirection(int dir);
    int GetArcDirection() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    CPoint GetBrushOrg() const;

    // ---- lines and shapes (logical units) ----
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* pts, int count);
    BOOL PolylineTo(const POINT* pts, int count);
    BOOL PolyPolyline(const POINT* pts, const DWORD* counts, int polyCount);
    BOOL Polygon(const POINT* pts, int count);
    BOOL PolyPolygon(const POINT* pts, const INT* counts, int polyCount);
    BOOL PolyBezier(const POINT* pts, int count);
    BOOL PolyBezierTo(const POINT* pts, int count);
    BOOL PolyDraw(const POINT* pts, const BYTE* types, int count);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int w, int h);
    BOOL RoundRect(const RECT* r, POINT p) {
        return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(const RECT* r, POINT s, POINT e) {
        return Arc(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
    }
    BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(const RECT* r, POINT s, POINT e) {
        return Chord(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
    }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(const RECT* r, POINT s, POINT e) {
        return Pie(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y);
    }
    void FillRect(const RECT* r, CBrush* brush);
    void FillRect(const RECT* r, HBRUSH brush);
    void FillSolidRect(const RECT* r, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void FrameRect(const RECT* r, CBrush* brush);
    void InvertRect(const RECT* r);
    void Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const RECT* r);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c);
    // CLR_INVALID outside the device or the clip.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

    // ---- regions and clipping (regions in device units) ----
    BOOL FillRgn(CRgn* rgn, CBrush* brush);
    BOOL PaintRgn(CRgn* rgn);
    // w and h are logical units.
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h);
    BOOL InvertRgn(CRgn* rgn);
    // The part of the device that a paint may touch (device units); set
    // once, by the window's paint, before anything is drawn.
    void SetSystemClip(const RECT& device);
    // Null resets the clip.
    int SelectClipRgn(CRgn* rgn);
    int SelectClipRgn(CRgn* rgn, int mode);
    int ExtSelectClipRgn(CRgn* rgn, int mode) { return SelectClipRgn(rgn, mode); }
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(const RECT* r) {
        return IntersectClipRect(r->left, r->top, r->right, r->bottom);
    }
    int ExcludeClipRect(int l, int t, int r, int b);
    int ExcludeClipRect(const RECT* r) {
        return ExcludeClipRect(r->left, r->top, r->right, r->bottom);
    }
    int OffsetClipRgn(int dx, int dy);
    // Logical bounds of the visible area; the region type.
    int GetClipBox(RECT* r) const;
    BOOL RectVisible(const RECT* r) const;
    BOOL PtVisible(int x, int y) const;
    // 1 and the clip copied into rgn (device units), 0 without a clip.
    int GetClipRgn(CRgn* rgn) const;

    // ---- paths ----
    BOOL BeginPath();
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    BOOL StrokePath();
    BOOL FillPath();
    BOOL StrokeAndFillPath();
    BOOL FlattenPath();
    BOOL SelectClipPath(int mode);
    // Logical points and PT_* types; with count 0 returns the number needed.
    int GetPath(POINT* pts, BYTE* types, int count) const;
    // The closed path as a region (device units); consumes the path.
    HRGN PathToRegion();

    // ---- bitmaps ----
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                    DWORD rop);
    // ySrc counts from the bottom row of a bottom-up DIB.
    int StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                      const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
    int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                          UINT scanLines, const void* bits, const BITMAPINFO* bmi, UINT usage);

    // =========================================================================
    // Text, fonts and metafiles. DECLARED here, DEFINED by the font, text and
    // metafile code of platform/gdi (Font*.cpp, Text*.cpp, Glyph*.cpp, Emf*.cpp,
    // Metafile*.cpp). Text state lives in DCState (textAlign, charExtra, font).
    // =========================================================================
    CFont* SelectObject(CFont* font);
    BOOL TextOut(int x, int y, const std::string& text);
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, const std::string& text,
                    const int* dx);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, const char* text, UINT count,
                    const int* dx);
    int DrawText(const std::string& text, RECT* r, UINT format);
    int DrawText(const char* text, int count, RECT* r, UINT format);
    CSize GetTextExtent(const std::string& text) const;
    CSize GetTextExtent(const char* text, int count) const;
    BOOL GetTextExtentPoint32(const char* text, int count, SIZE* size) const;
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;
    BOOL GetCharWidth(UINT first, UINT last, int* widths) const;
    BOOL GetCharABCWidths(UINT first, UINT last, ABC* abc) const;
    int GetTextFace(int count, char* face) const;
    std::string GetTextFace() const;
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    DWORD GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* gm, DWORD bufSize, void* buffer,
                          const MAT2* mat) const;
    BOOL PlayMetaFile(HENHMETAFILE emf, const RECT* bounds);
    CFont* GetCurrentFont() const;
    // ============================ end of the reserved block =================

    // ---- low-level access for the font, text and metafile code ----
    // The logical-to-device transform (exact, before GDI's integer rounding).
    QTransform LogicalToDevice() const;
    // The current clip in device units, or the whole device when none is set.
    QRegion DeviceClip() const;
    // The box round DeviceClip(), without making the region.
    QRect DeviceClipBox() const;
    bool HasClip() const;
    // The device area (0, 0, HORZRES, VERTRES) as a region.
    QRect DeviceRect() const;
    // Adds a logical-unit path to the open path bracket; false when no
    // BeginPath is open. Closed subpaths get PT_CLOSEFIGURE.
    bool AddToPath(const QPainterPath& logical);
    bool IsPathOpen() const;
    // Fills a device-space path with a colour through the current ROP2 and the
    // clip (the text renderer's way of putting glyphs on any device).
    void FillDevicePath(const QPainterPath& device, COLORREF color,
                        Qt::FillRule rule = Qt::WindingFill);
    // True when the device is a raster one: fills become pixels (a vector
    // device takes paths).
    bool DrawsPixels() const;
    // Fills device pixels given as runs with a colour through the current
    // ROP2 and the clip (raster devices; the text renderer's glyph pixels).
    // `grey`: the runs' values are coverages blended over the pixels.
    void FillDeviceRuns(const gdi::Coverage& runs, COLORREF color, bool grey = false);
    // Fills a device-space path with the selected brush (honouring bk mode).
    void FillDevicePathWithBrush(const QPainterPath& device, Qt::FillRule rule = Qt::WindingFill);
    // Strokes a device-space path with the selected pen.
    void StrokeDevicePath(const QPainterPath& device);
    // Draws an RGB32 image over a device rectangle (nearest sampling) with a
    // ROP3 and the clip.
    void DrawDeviceImage(const QRect& device, const QImage& img, DWORD rop = SRCCOPY);
    // The selected font object (null for none); the font code owns its kind.
    std::shared_ptr<GdiObjectData> CurrentFontData() const;
    DCState& State();
    const DCState& State() const;
    GdiDevice* Device() const;
    // Recording: true when calls are logged; Record adds one formatted line.
    bool IsRecording() const;
    void Record(const std::string& line) const;
    template <class... A> void RecordCall(const char* name, const A&... args) const {
        if (!IsRecording()) return;
        std::ostringstream os;
        os << name << '(';
        int i = 0;
        ((os << (i++ ? "," : ""), FormatArg(os, args)), ...);
        os << ')';
        Record(os.str());
    }

    // Argument formatting of recorded calls.
    static void FormatArg(std::ostream& os, int v) { os << v; }
    static void FormatArg(std::ostream& os, long v) { os << v; }
    static void FormatArg(std::ostream& os, unsigned v) { os << v; }
    static void FormatArg(std::ostream& os, unsigned long v) { os << v; }
    static void FormatArg(std::ostream& os, double v) { os << v; }
    static void FormatArg(std::ostream& os, const std::string& v) { os << '"' << v << '"'; }
    static void FormatArg(std::ostream& os, const char* v) { os << '"' << (v ? v : "") << '"'; }
    static void FormatArg(std::ostream& os, const POINT& p) {
        os << '(' << p.x << ',' << p.y << ')';
    }
    static void FormatArg(std::ostream& os, const RECT& r) {
        os << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
    }
    struct Hex {
        DWORD v;
    };
    static void FormatArg(std::ostream& os, Hex h);
    struct Points {
        const POINT* p;
        int n;
    };
    static void FormatArg(std::ostream& os, Points pts);

protected:
    // Wraps a DC state that this object owns (the kinds' constructors).
    void AdoptHdc(std::unique_ptr<HDC__> hdc);

private:
    std::unique_ptr<HDC__> m_owned;
    bool m_temporary = false;
    friend struct DCWrapperTable;
};

// ---- handle functions -------------------------------------------------------
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int GetClipBox(HDC dc, RECT* r);
int GetClipRgn(HDC dc, HRGN rgn);
HRGN PathToRegion(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
int SetMapMode(HDC dc, int mode);
BOOL LPtoDP(HDC dc, POINT* pts, int count);
BOOL DPtoLP(HDC dc, POINT* pts, int count);
COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF SetBkColor(HDC dc, COLORREF c);
int SetBkMode(HDC dc, int mode);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HDC dc);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);
int StretchDIBits(HDC dc, int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* bmi, UINT usage);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);
