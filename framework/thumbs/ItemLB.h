#pragma once
// The program's own owner-drawn list: a grid of equal cells in a fixed number
// of columns, scrolled vertically, with a selection, a keyboard caret and a
// pressed item. It paints within a time budget, so that a list of slow cells
// stays responsive: the cells left over are painted by later paints, after
// the messages that wait.
#include <functional>
#include <string>
#include <vector>

#include "framework/WindowUtil.h"
#include "platform/ui/Wnd.h"

class CDC;
class CPalette;

// Notification codes sent to the parent in WM_COMMAND.
enum : UINT {
    ILBN_SELCHANGE = 1,
    ILBN_DBLCLK = 2,
    ILBN_BACK = 3,
};

constexpr DWORD kItemListPaintBudget = 50;

class CItemLB : public CWnd {
public:
    CItemLB();
    ~CItemLB() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    virtual void SetPalette(CPalette* palette);
    virtual void SetItemHeight(int height);
    virtual void SetColumns(int columns);
    virtual void SetAltLayout(BOOL alternative);
    virtual int AddItem(void* item);
    virtual void InsertItem(int index, void* item);
    virtual void DeleteItem(int index);
    virtual void* GetItem(int index) const;
    virtual void SetItem(int index, void* item);
    virtual void* CreateItem() { return nullptr; }
    virtual void DeleteItemData(int, void*) {}
    virtual void ResetContent();
    virtual int GetCount() const { return static_cast<int>(m_items.size()); }
    virtual void GetViewRect(RECT* rect) const;
    virtual void GetItemRect(int index, RECT* rect) const;
    virtual int HitTest(int x, int y) const;
    virtual void InvalidateItem(int index);
    virtual void InvalidateFrom(int index);
    virtual int GetFirstVisible() const;
    // Exclusive.
    virtual int GetLastVisible() const;
    virtual void SetCurSel(int index);
    virtual int GetCurSel() const { return m_selection; }
    virtual void SetHotItem(int index);
    virtual int GetHotItem() const { return m_pressed; }
    virtual void SetCaret(int index);
    virtual int GetCaret() const { return m_caret; }
    virtual void UpdateLayout();
    virtual void Scroll(UINT code, int position);
    virtual BOOL OnKey(UINT key);
    virtual void Reserved() {}
    virtual void GetItemState(int index, BOOL* focus, BOOL* selected, BOOL* pressed) const;
    virtual void DrawItem(CDC* dc, int index);
    virtual void PaintDeferred();

    int GetItemHeight() const { return m_itemHeight; }
    int GetColumns() const { return m_columns; }
    int GetScrollPosition() const { return m_position; }
    int GetMaxScrollPosition() const { return m_maxPosition; }

    // What each paint did, for the checks of responsiveness: "begin", "draw"
    // with the cell's index, "defer" with the index, "end".
    using PaintTrace = std::function<void(const char* what, int index)>;
    void SetPaintTrace(PaintTrace trace) { m_trace = std::move(trace); }
    // The millisecond clock of the budget (tests set one of their own).
    static void SetPaintClock(std::function<DWORD()> clock);

    static UINT GetBackActionMessage();
    static UINT GetDeferredPaintMessage();

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnLButtonDblClk(UINT flags, CPoint pt) override;
    void OnCaptureChanged(CWnd* wnd) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;
    void OnSize(UINT type, int cx, int cy) override;
    UINT OnGetDlgCode() override;

    void Notify(UINT code);
    void RedrawCaretNow();
    void ScrollIntoView(int index);
    void Trace(const char* what, int index) const {
        if (m_trace) m_trace(what, index);
    }

    int m_itemHeight = 128;
    int m_columns = 3;
    BOOL m_altLayout = FALSE;
    HFONT m_font = nullptr;
    BOOL m_redraw = TRUE;
    CPaletteSelect m_palette;
    int m_selection = -1;
    int m_pressed = -1;
    int m_caret = 0;
    int m_unit = 1;
    int m_position = 0;
    int m_page = 0;
    int m_lineStep = 128;
    int m_clientHeight = 0;
    int m_maxPosition = 0;
    int m_total = -1;
    std::vector<void*> m_items;
    std::vector<RECT> m_deferred;
    PaintTrace m_trace;

private:
    void MapOwnMessages();
};
