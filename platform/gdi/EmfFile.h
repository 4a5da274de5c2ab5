#pragma once
// Enhanced metafiles: the file held in memory with its records located and
// checked, the handle functions the program opens, inspects and plays them
// with, and a recorder that writes one.
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct HENHMETAFILE__* HENHMETAFILE;

struct RECTL {
    LONG left, top, right, bottom;
};
struct SIZEL {
    LONG cx, cy;
};
struct POINTL {
    LONG x, y;
};

struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds; // device pixels of the reference device, inclusive
    RECTL rclFrame;  // 0.01 mm, inclusive
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZEL szlDevice;
    SIZEL szlMillimeters;
};
static_assert(sizeof(ENHMETAHEADER) == 88);

constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520; // " EMF"

// Record types.
enum : DWORD {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_SETBRUSHORGEX = 13,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPPERFLAGS = 16,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22,
    EMR_SETCOLORADJUSTMENT = 23,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_OFFSETCLIPRGN = 26,
    EMR_MOVETOEX = 27,
    EMR_SETMETARGN = 28,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ANGLEARC = 41,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_SELECTPALETTE = 48,
    EMR_CREATEPALETTE = 49,
    EMR_SETPALETTEENTRIES = 50,
    EMR_RESIZEPALETTE = 51,
    EMR_REALIZEPALETTE = 52,
    EMR_EXTFLOODFILL = 53,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_POLYDRAW = 56,
    EMR_SETARCDIRECTION = 57,
    EMR_SETMITERLIMIT = 58,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_FLATTENPATH = 65,
    EMR_WIDENPATH = 66,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_GDICOMMENT = 70,
    EMR_FILLRGN = 71,
    EMR_FRAMERGN = 72,
    EMR_INVERTRGN = 73,
    EMR_PAINTRGN = 74,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_MASKBLT = 78,
    EMR_PLGBLT = 79,
    EMR_SETDIBITSTODEVICE = 80,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_POLYDRAW16 = 92,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_POLYTEXTOUTA = 96,
    EMR_POLYTEXTOUTW = 97,
};

// A parsed enhanced metafile. Records are located once; a record whose size
// is not a multiple of four, is shorter than its own header or runs past the
// end ends the list there (what came before still plays).
class EnhMetaFile {
public:
    struct Record {
        DWORD type;
        const uint8_t* data; // the whole record, type and size included
        size_t size;
    };

    // Nothing when the bytes do not start with a valid header.
    static std::unique_ptr<EnhMetaFile> FromBytes(std::vector<uint8_t> bytes);
    static std::unique_ptr<EnhMetaFile> FromFile(const std::string& path);

    const ENHMETAHEADER& Header() const { return m_header; }
    const std::vector<Record>& Records() const { return m_records; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    // The description (two zero-terminated UTF-16 strings) as UTF-8, if any.
    std::string Description() const;

private:
    std::vector<uint8_t> m_bytes;
    ENHMETAHEADER m_header{};
    std::vector<Record> m_records;
};

struct HENHMETAFILE__ {
    std::unique_ptr<EnhMetaFile> file;
};

// Handle functions. Invalid or deleted handles are refused, never followed.
HENHMETAFILE GetEnhMetaFile(const char* path); // UTF-8 path
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT size, BYTE* data);
UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT size, ENHMETAHEADER* header);
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE h, const char* path);
BOOL DeleteEnhMetaFile(HENHMETAFILE h);
// Plays into a rectangle of the DC in logical units (defined with the player):
// the header's frame fills the rectangle; a reversed rectangle mirrors.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE h, const RECT* rect);
class CDC;
class EnhMetaFile;
bool PlayEnhMetaFileOn(CDC& dc, const EnhMetaFile& emf, const RECT& rect);
// The parsed file behind a live handle, or null.
const EnhMetaFile* EnhMetaFileOf(HENHMETAFILE h);

// Writes an enhanced metafile from drawing calls, in the metafile's own
// logical units (MM_TEXT of a reference device unless a mapping is set).
// The project makes its masks, sample shapes and paper backgrounds with it.
class CEmfRecorder {
public:
    // Reference device: pixels per millimetre from `dpi`; `frame` (0.01 mm,
    // inclusive) may be null: the frame then follows the drawn bounds.
    explicit CEmfRecorder(int dpi = 96, const RECTL* frame = nullptr,
                          std::string_view description = {});

    // Mapping and state.
    void SetMapMode(int mode);
    void SetWindowOrg(int x, int y);
    void SetWindowExt(int cx, int cy);
    void SetViewportOrg(int x, int y);
    void SetViewportExt(int cx, int cy);
    void SetPolyFillMode(int mode);
    void SetBkMode(int mode);
    void SetBkColor(COLORREF c);
    void SetTextColor(COLORREF c);
    void SetTextAlign(UINT align);
    void SetROP2(int rop);
    void SaveDC();
    void RestoreDC(int relative = -1);
    void IntersectClipRect(int l, int t, int r, int b);
    void ExcludeClipRect(int l, int t, int r, int b);
    // A clip region of rectangles in reference-device pixels combined by
    // `mode`; no rectangles with RGN_COPY removes the clip.
    void SelectClipRects(const RECT* rects, size_t count, int mode);

    // Objects: the index returned is the metafile's handle index.
    DWORD CreatePen(UINT style, int width, COLORREF color);
    DWORD CreateBrush(UINT style, COLORREF color, int hatch = 0);
    DWORD CreateFont(const LOGFONT& lf);
    // A pattern brush from a packed DIB (header, colours, bits).
    DWORD CreateDIBPatternBrush(const void* packedDib, size_t dibBytes);
    void SelectObject(DWORD index);
    void SelectStockObject(int stock);
    void DeleteObject(DWORD index);

    // Drawing.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const POINT* pts, int count);
    void Polygon(const POINT* pts, int count);
    void PolyPolygon(const POINT* pts, const INT* counts, int polyCount);
    void PolyBezier(const POINT* pts, int count);
    void PolyBezierTo(const POINT* pts, int count);
    void Rectangle(int l, int t, int r, int b);
    void RoundRect(int l, int t, int r, int b, int w, int h);
    void Ellipse(int l, int t, int r, int b);
    void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void BeginPath();
    void EndPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void SelectClipPath(int mode);
    void TextOut(int x, int y, std::string_view utf8);
    // A packed DIB (header, colours, bits) stretched over the destination.
    void StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                       const void* packedDib, size_t dibBytes, DWORD rop);

    // The finished file (EOF and header written). The recorder can not be
    // used after this.
    std::vector<uint8_t> Finish();
    // Finish and write through a temporary file renamed over `path`.
    bool Save(const std::string& path);
    // Finish and open as a handle.
    HENHMETAFILE Close();

private:
    void Begin(DWORD type, size_t payloadBytes);
    void Put32(uint32_t v);
    void PutBytes(const void* p, size_t n);
    void Pad();
    void Bound(double x, double y);
    void BoundLogical(int x, int y);
    void PutPoints(DWORD type, const POINT* pts, int count);
    void PutBox(DWORD type, int l, int t, int r, int b);
    DWORD NewHandle();
    std::vector<DWORD> m_freeHandles;

    std::vector<uint8_t> m_out;
    DWORD m_records = 0;
    WORD m_nextHandle = 1;
    std::vector<bool> m_handleUsed;
    int m_dpi;
    bool m_fixedFrame = false;
    RECTL m_frame{};
    bool m_haveBounds = false;
    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    std::u16string m_description;
    // Enough of the mapping to keep the bounds in device pixels.
    int m_mapMode = MM_TEXT;
    POINT m_winOrg{0, 0}, m_vpOrg{0, 0};
    SIZE m_winExt{1, 1}, m_vpExt{1, 1};
    bool m_finished = false;
};
