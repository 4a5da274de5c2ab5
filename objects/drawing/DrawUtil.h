#pragma once
// Small drawing utilities: even integer steps along a line, a guard that
// puts back what a DC had selected, and the tiled stretch of device-
// independent bitmaps.
#include <cstdint>

#include "platform/core/BitmapTypes.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
class CPen;
class CBrush;
class CFont;

class CDoubleLine {
public:
    CDoubleLine(int x0, int y0, int x1, int y1);
    virtual ~CDoubleLine() = default;

    void Reset();
    // One step further; stays at the end point once the count is reached.
    void Next();
    // Steps this line with the other line's count.
    void CopyCount(const CDoubleLine& other) { m_count = other.m_count; }

    POINT Current() const { return m_current; }
    int Step() const { return m_step; }
    int Count() const { return m_count; }
    BOOL IsXMajor() const { return m_xMajor; }
    double Length() const { return m_length; }
    double StepX() const { return m_stepX; }
    double StepY() const { return m_stepY; }

private:
    POINT m_current;
    int32_t m_step = 0;
    int32_t m_count = 0;
    int32_t m_xMajor = 1;
    POINT m_end;
    POINT m_start;
    double m_length = 0;
    double m_stepY = 0;
    double m_stepX = 0;
};

// Selects a pen, brush or font and puts the previous one back when it goes
// out of scope; the guarded object is deleted then (it belongs to the guard
// once selected).
class CGdiSelectGuard {
public:
    CGdiSelectGuard(CDC* dc, CPen* pen);
    CGdiSelectGuard(CDC* dc, CBrush* brush);
    CGdiSelectGuard(CDC* dc, CFont* font);
    ~CGdiSelectGuard();
    CGdiSelectGuard(const CGdiSelectGuard&) = delete;
    CGdiSelectGuard& operator=(const CGdiSelectGuard&) = delete;

private:
    CDC* m_dc;
    CPen* m_savedPen = nullptr;
    CBrush* m_savedBrush = nullptr;
    CFont* m_savedFont = nullptr;
};

// The tile side for a stretch: 100 when either ratio exceeds 99, 150 when
// one exceeds 49, else 200.
int TiledStretchTileSide(int destWidth, int destHeight, int srcWidth, int srcHeight);

// StretchDIBits in tiles, skipping the tiles outside the DC's clip box.
// Returns the source rows of all tiles (skipped ones included), 0 for a
// missing argument or a size below 1, -1 when a transfer failed.
int TiledStretchDIBits(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                       int ySrc, int srcWidth, int srcHeight, const void* bits,
                       const BITMAPINFO* info, UINT usage, DWORD rop);

// Off-screen pictures larger than this many pixels are refused rather than
// allocated (a damaged document must not ask for gigabytes).
bool IsSaneBitmapSize(int width, int height);
// A bottom-up 24-bit DIB section for off-screen drawing; null for an
// unreasonable size or when the section cannot be made. The caller deletes it.
HBITMAP CreateDibSection24(CDC* dc, int width, int height);
// The header of a top-down 32-bit picture (0x00RRGGBB words, first row on
// top), for reading and writing pixels as words.
BITMAPINFO TopDownInfo32(int width, int height);

class CRgn;
// FillRgn of a region already in device units, whatever the DC's mapping:
// drawers that build their regions at device precision fill them this way.
BOOL FillDeviceRgn(CDC* dc, CRgn* rgn, CBrush* brush);
// Fills a frame of thickness pixels inside the rectangle (logical units,
// moved by the four edge offsets in device pixels) with the 50 % halftone
// pattern, aligned on the rectangle's corner; the DC is left as it was.
void DrawHatchedFrame(CDC* dc, const RECT& rect, int thickness, const RECT& edgeOffsets);
