#pragma once
// Two-colour gradients for shape, effect-text and 3-D text fills, rendered
// at device resolution into a memory DC and stretched onto the target.
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;

// Gradation directions: where the start colour sits.
enum : int {
    GRAD_NONE = 0,
    GRAD_TOPLEFT = 1,
    GRAD_TOP = 2,
    GRAD_TOPRIGHT = 3,
    GRAD_RIGHT = 4,
    GRAD_BOTTOMRIGHT = 5,
    GRAD_BOTTOM = 6,
    GRAD_BOTTOMLEFT = 7,
    GRAD_LEFT = 8,
};

class CDMDObjGradation {
public:
    CDMDObjGradation() = default;
    virtual ~CDMDObjGradation();
    CDMDObjGradation(const CDMDObjGradation&) = delete;
    CDMDObjGradation& operator=(const CDMDObjGradation&) = delete;

    // Solid one-pixel band and single pixel on the memory DC.
    virtual void FillRect(const RECT& band, COLORREF color);
    virtual void SetPixel(int x, int y, COLORREF color);

    // rect in logical units of dc. Any direction above 8 is drawn like 1.
    void Draw(CDC* dc, const RECT& rect, COLORREF start, COLORREF end, int direction, BOOL twoWay);
    // The gradient over the device rectangle (0, 0) to (right, bottom) of the
    // memory DC, through FillRect and SetPixel.
    void Fill(const RECT& device, COLORREF start, COLORREF end, int direction, BOOL twoWay);

    // The colour at parameter t (0..256) between start and end.
    static COLORREF Blend(COLORREF start, COLORREF end, int t);

protected:
    CDC* m_memDC = nullptr;

private:
    int RowOf(int y) const { return m_flipY ? m_window.bottom - 1 - y : y - m_window.top; }
    int ColumnOf(int x) const { return m_flipX ? m_window.right - 1 - x : x - m_window.left; }

    // The rows of the memory DC's 32-bit picture while Draw fills it: the
    // window of the gradient's columns and rows that can show, turned the
    // device's way up where the device runs the other way.
    uint32_t* m_rows = nullptr;
    int m_rowsW = 0;
    int m_rowsH = 0;
    RECT m_window{0, 0, 0, 0};
    bool m_flipX = false;
    bool m_flipY = false;
};
