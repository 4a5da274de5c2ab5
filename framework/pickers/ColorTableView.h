#pragma once
// The colour table as a 16 × 16 grid in a scroll view embedded in a pane.
// Every left click ends with WM_COMMAND (code 0x0401) to the parent, which
// then reads GetSelColor.
#include "platform/gdi/GdiObject.h"
#include "platform/ui/docview/View.h"

constexpr UINT CTVN_CLICKED = 0x0401;

class CColorTableView : public CScrollView {
    DECLARE_DYNCREATE(CColorTableView)
public:
    CColorTableView();

    COLORREF m_background;
    int m_selection = -1;
    CPalette m_palette;
    int m_columns = 16;
    int m_rows = 16;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_offset = 0;

    void SelectColor(COLORREF color);
    COLORREF GetSelColor() const;
    RECT CellRect(int index) const;
    // The entry under a point in scrolled (logical) coordinates, or -1.
    int HitTest(POINT pt) const;
    void RecalcLayout();

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

protected:
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void DrawSelection(CDC* dc, int index);
};
