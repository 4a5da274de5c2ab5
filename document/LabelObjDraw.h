#pragma once
// Draws label outlines on any DC and builds the region of a label's
// printable area; CLabelFrameDraw keeps the eight sizing handles of a
// selected outline.
#include "platform/core/Geometry.h"
#include "platform/gdi/GdiObject.h"

class CDC;
class CLabelObj;

class CLabelObjDraw {
public:
    CLabelObjDraw();
    CLabelObjDraw(const CLabelObjDraw&) = delete;
    CLabelObjDraw& operator=(const CLabelObjDraw&) = delete;

    void SetPen(COLORREF colour, int style);
    void SetOrigin(POINT origin) { m_origin = origin; }
    POINT GetOrigin() const { return m_origin; }
    void ShowGuides(BOOL on) { m_showGuides = on; }
    BOOL IsThick() const { return m_thick; }

    // One outline; brush null: no fill.
    void DrawOutline(CDC* dc, const CLabelObj* outline, CBrush* brush);
    // The printable area (bleed rectangle less the printable hole), in
    // device units of the DC when one is given; the region type, 0 for null
    // arguments.
    int CreateOutlineRegion(CRgn* region, const CLabelObj* outline, CDC* dc) const;

private:
    void DrawShape(CDC* dc, int kind, const CRect& r, int corner);
    void DrawCask(CDC* dc, const CRect& r, int grow, CBrush* fill, bool fillRegion);

    CPen m_pen;
    CPen m_guidePen;
    POINT m_origin{0, 0};
    int m_penStyle;
    COLORREF m_penColour = 0;
    BOOL m_showGuides = FALSE;
    BOOL m_thick = FALSE;
};

// The cursor a handle or the frame asks for.
enum class FrameCursor { None, SizeNWSE, SizeNS, SizeNESW, SizeWE, SizeAll };

class CLabelFrameDraw {
public:
    static constexpr int kNoHandle = 10;

    // Stores the frame; on a screen DC also places and draws the handles.
    void SetFrame(CDC* dc, int x1, int y1, int x2, int y2);
    // 0 top-left, 1 top-middle, 2 top-right, 3 right-middle, 4 bottom-right,
    // 5 bottom-middle, 6 bottom-left, 7 left-middle; kNoHandle elsewhere.
    int HandleAt(POINT pt) const;
    BOOL IsOnHandle(POINT pt) const { return HandleAt(pt) != kNoHandle; }
    FrameCursor CursorAt(POINT pt) const;
    BOOL FrameContains(POINT pt) const;
    const CRect& GetFrame() const { return m_frame; }
    const CRect& GetHandle(int i) const { return m_handles[i]; }

private:
    CRect m_frame;
    CRect m_handles[8];
};
