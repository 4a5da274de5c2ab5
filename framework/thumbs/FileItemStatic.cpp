/*
 * Paints a private copy of one file item on a filled background in a static control. The setters
 * only store state, and OnPaint reads it all afresh: it fills the client area, then lets the item
 * draw itself inside the margins.
 */
#include "framework/thumbs/FileItemStatic.h"

#include "framework/WindowUtil.h"
#include "framework/catalog/FileItem.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/PaintDC.h"

CFileItemStatic::CFileItemStatic() = default;

CFileItemStatic::~CFileItemStatic() = default;

void CFileItemStatic::SetItem(const CFileItem* item) {
    // The previous copy is deleted here, so a pointer from GetItem must not be kept across this
    // call.
    m_item.reset(item ? item->Clone() : nullptr);
    if (m_hWnd) Invalidate();
}

void CFileItemStatic::SetDrawFlags(UINT flags) {
    m_drawFlags = flags;
    if (m_hWnd) Invalidate();
}

void CFileItemStatic::SetMargins(int x, int y, BOOL dialogUnits) {
    m_marginX = x;
    m_marginY = y;
    m_dialogUnits = dialogUnits;
    if (m_hWnd) Invalidate();
}

void CFileItemStatic::SetBackColor(COLORREF color) {
    m_backColor = color;
    if (m_hWnd) Invalidate();
}

void CFileItemStatic::SetBackSysColor(int index) {
    // The value -1 is the mark by which OnPaint takes the system colour; a later SetBackColor wins
    // again.
    m_backSysColor = index;
    m_backColor = static_cast<COLORREF>(-1);
}

RECT CFileItemStatic::ShrunkClient(HWND fontWindow) const {
    RECT r;
    GetClientRect(&r);
    POINT margin{m_marginX, m_marginY};
    if (m_dialogUnits) DialogUnitsToPixels(GetWindowFontBaseUnits(fontWindow), &margin);
    InflateRect(&r, -margin.x, -margin.y);
    return r;
}

void CFileItemStatic::GetItemRect(RECT* rect) const {
    const CWnd* parent = GetParent();
    *rect = ShrunkClient(parent ? parent->m_hWnd : m_hWnd);
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CFileItemStatic::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CFileItemStatic::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    const COLORREF back =
        m_backColor == static_cast<COLORREF>(-1) ? GetSysColor(m_backSysColor) : m_backColor;
    dc.FillSolidRect(&client, back);
    if (!m_item) return;
    HFONT font = GetFont();
    HGDIOBJ old = font ? dc.SelectObject(font) : nullptr;
    const RECT r = ShrunkClient(m_hWnd);
    m_item->DrawItem(&dc, r, m_drawFlags);
    if (old) dc.SelectObject(old);
}
