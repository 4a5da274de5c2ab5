/*
 * Create pairs a memory DC with a bitmap, callers draw into it, and BlitTo copies the result in
 * the target's logical units. Release undoes Create and may be called repeatedly, which the two
 * destructors rely on.
 */
#include "framework/controls/BufferDC.h"

CBufferDC::~CBufferDC() {
    Release();
}

BOOL CBufferDC::Create(int width, int height) {
    Release();
    m_width = width;
    m_height = height;
    if (!CreateCompatibleDC(m_target)) return FALSE;
    if (!m_bitmap.CreateCompatibleBitmap(m_target, width, height)) {
        DeleteDC();
        return FALSE;
    }
    m_previous = SelectObject(static_cast<CGdiObject*>(&m_bitmap));
    return TRUE;
}

void CBufferDC::Release() {
    if (!GetSafeHdc()) return;
    // A bitmap still selected into a DC cannot be deleted.
    if (m_previous) SelectObject(m_previous);
    m_bitmap.DeleteObject();
    DeleteDC();
    m_previous = nullptr;
}

BOOL CBufferDC::BlitTo(CDC* target) {
    if (!target || !GetSafeHdc()) return FALSE;
    POINT size{m_width, m_height};
    target->DPtoLP(&size);
    const CPoint from = GetWindowOrg();
    const CPoint to = target->GetWindowOrg();
    const int mode = target->GetMapMode();
    // In the two scalable modes the copy takes the target's window extent as its size instead of
    // the converted pixels.
    if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
        const CSize extent = target->GetWindowExt();
        size = POINT{extent.cx, extent.cy};
    }
    return target->BitBlt(to.x, to.y, size.x, size.y, this, from.x, from.y, SRCCOPY);
}

void CBufferDC::CopyToTargetAndRelease() {
    BlitTo(m_target);
    Release();
}

CBufferDCAuto::~CBufferDCAuto() {
    if (GetTarget()) CopyToTargetAndRelease();
}

BOOL CDibWnd::DrawDib(CDC* dc, HBITMAP dib, int left, int top, int right, int bottom, int srcLeft,
                      int srcTop, int srcRight, int srcBottom) {
    DIBSECTION ds{};
    // GetObject fills a whole DIBSECTION only for DIB sections, so the returned size tells them
    // apart.
    if (!dc || !dib || ::GetObject(dib, sizeof ds, &ds) != static_cast<int>(sizeof ds))
        return FALSE;
    BITMAPINFO info{};
    info.bmiHeader = ds.dsBmih;
    // The source origin is counted from the bottom row: in a 100-row DIB, rows 10 to 30 start at
    // 100 - 30 = 70.
    dc->StretchDIBits(left, top, right - left, bottom - top, srcLeft,
                      ds.dsBmih.biHeight - srcBottom, srcRight - srcLeft, srcBottom - srcTop,
                      ds.dsBm.bmBits, &info, DIB_RGB_COLORS, SRCCOPY);
    return TRUE;
}
