#pragma once
// A grid of equal cells, one per item, on a list-view window that paints,
// scrolls and hit-tests everything itself; the sample lists override how a
// cell is drawn. A click on another cell notifies the parent with code 0,
// every release with code 0x175.
#include "platform/ui/controls/ListView.h"
#include "resources/lumora/LumoraIds.h"

class CDC;

constexpr UINT ILCN_RELEASED = 0x175;

class CVRNImageListCtrl : public CListCtrl {
public:
    CVRNImageListCtrl();

    int m_cellWidth = 32;
    int m_cellHeight = 32;
    int m_rows = 1;
    int m_columns = 1;
    int m_count = 0;
    int m_selection = 0;
    int m_topRow = 0;
    int m_vScroll = 0;
    int m_hScroll = 0;
    int m_noneAllowed = 0;

    virtual BOOL CreateChild(const RECT& rect, CWnd* parent, UINT id);
    virtual void Enable(BOOL enable);
    virtual void DrawCell(CDC* dc, const RECT& cell, int item, int flag, BOOL selected);
    virtual void DrawCellContent(CDC* dc, const RECT& cell, int item, int unused1, int unused2);
    virtual void FitCellsToWidth();
    virtual RECT GetCellInnerRect(const RECT& cell);

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetItemCount(int count);
    void SetColumnCount(int count);
    int SetCurSel(int item);
    int GetCurSel() const { return m_selection; }
    // The cell of an item as shown now (rows above the top row lie above the
    // client area).
    RECT CellRect(int item) const;
    // The shown item under a client point, or -1.
    int HitTest(POINT pt) const;
    void Relayout();

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnMouseMove(UINT, CPoint) override {}
    // The new position of a scroll request, or the old one.
    int ScrollTarget(int bar, UINT code, int line);
    void ComputeRows();
};
