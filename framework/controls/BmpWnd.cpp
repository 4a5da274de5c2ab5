/*
 * Shows a borrowed bitmap: SetBitmap records its handle and size, and OnPaint has the virtual
 * OnDrawBackground fill the buffer before the bitmap goes over it.
 */
#include "framework/controls/BmpWnd.h"

#include "framework/views/MemDC.h"
#include "images/DibDevice.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/PaintDC.h"

CBmpWnd::CBmpWnd(HBITMAP bitmap) {
    if (bitmap) SetBitmap(bitmap);
}

void CBmpWnd::SetBitmap(HBITMAP bitmap) {
    m_bitmap = bitmap;
    m_bitmapWidth = m_bitmapHeight = 0;
    BITMAP bm{};
    if (bitmap && CBitmap::FromHandle(bitmap)->GetBitmap(&bm)) {
        m_bitmapWidth = bm.bmWidth;
        m_bitmapHeight = bm.bmHeight;
    }
}

void CBmpWnd::OnPaint() {
    CPaintDC dc(this);
    if (!m_bitmap) return;
    RECT client;
    GetClientRect(&client);
    CMemDC mem(&dc, client.right, client.bottom);
    OnDrawBackground(&mem.m_dc);
    // A 40-pixel bitmap in a 100-pixel client starts at 30; a bitmap larger than the client gets a
    // negative start and loses both edges equally.
    const int left = (client.right - m_bitmapWidth) / 2;
    const int top = (client.bottom - m_bitmapHeight) / 2;
    DrawTransparentBitmap(&mem.m_dc, RECT{left, top, left + m_bitmapWidth, top + m_bitmapHeight},
                          CBitmap::FromHandle(m_bitmap), RGB(255, 0, 255), nullptr);
}

void CBmpGuideBar::OnDrawBackground(CDC* dc) {
    // A parent without a permanent wrapper gives null, and the cast then skips the tiling.
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (auto* bar = dynamic_cast<IGuideBackground*>(parent)) bar->TileBackground(dc, this);
}
