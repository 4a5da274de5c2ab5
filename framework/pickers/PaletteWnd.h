#pragma once
// The colour popup: a small frame with the 16 × 16 colour grid that opens
// under a drop-down button, holds the pointer and reports the chosen colour
// to its opener with the registered message (wParam the tag, lParam the
// palette-relative colour).
#include "platform/gdi/GdiObject.h"
#include "platform/ui/docview/MiniFrameWnd.h"

class CDC;

class CPaletteWnd : public CMiniFrameWnd {
public:
    // Opens the popup with its top-left corner at the screen point; the opener
    // (or the popup's parent when null) receives the colour with the tag.
    static CPaletteWnd* Popup(int x, int y, COLORREF initial, CWnd* opener, int tag);

    COLORREF m_background = 0;
    CPalette m_palette;
    int m_cellWidth;
    int m_cellHeight;
    int m_selection = -1;
    CWnd* m_opener = nullptr;
    int m_tag = 0;
    bool m_pressed = false;

    RECT CellRect(int index) const;
    // The entry under a client point, or -1.
    int HitTest(POINT pt) const;
    void Close();

    CPaletteWnd();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnRButtonDown(UINT flags, CPoint pt) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* next) override;
    UINT OnGetDlgCode() override;
    void DrawCells(CDC* dc);
    void DrawSelection(CDC* dc, int index);
    void Choose(int index);
};
