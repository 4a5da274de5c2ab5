/*
 * Sets up the bitmap in the constructor and copies and frees it in the destructor; an empty size
 * makes no bitmap, and then nothing is copied.
 */
#include "framework/views/MemDC.h"

CMemDC::CMemDC(CDC* target, int width, int height)
    : m_target(target), m_width(width), m_height(height) {
    m_dc.CreateCompatibleDC(target);
    if (width > 0 && height > 0 && m_bitmap.CreateCompatibleBitmap(target, width, height))
        m_previous = m_dc.SelectObject(&m_bitmap);
}

CMemDC::~CMemDC() {
    if (m_target && m_bitmap.GetSafeHandle())
        m_target->BitBlt(0, 0, m_width, m_height, &m_dc, 0, 0, SRCCOPY);
    if (m_previous) m_dc.SelectObject(m_previous);
    m_bitmap.DeleteObject();
    m_dc.DeleteDC();
}
