#pragma once
// The static splitter: a grid of pane windows with bars between the rows
// and columns. Each row and column has an ideal and a minimum size; the
// layout pass gives every row and column but the last its ideal size (one
// below its minimum collapses to 0) and the last the rest. Dragging a bar
// moves it: the tracker follows the pointer and the release sets the size.
#include "platform/ui/docview/FrameWnd.h"

#include <map>
#include <memory>
#include <vector>

class CView;

class CSplitterWnd : public CWnd {
    DECLARE_DYNCREATE(CSplitterWnd)
public:
    // The width of a bar between two panes.
    static constexpr int kBarWidth = 6;
    static constexpr int kMaxRowCol = 16;

    CSplitterWnd();
    ~CSplitterWnd() override;

    // A splitter of rows × columns (1..16 each) filling the parent's client area.
    BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // Makes the pane at row, column: a view of that class joined to the
    // context's document (without a context, the document of the active
    // pane's view, and the pane gets its initial update here). FALSE when the
    // pane already exists or the object or its window cannot be made.
    virtual BOOL CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                            CCreateContext* context);
    // Sets a column's ideal size from x, the new right edge of the column in
    // the splitter's client coordinates (x below the minimum collapses it).
    virtual void TrackColumnSize(int x, int column);
    virtual void TrackRowSize(int y, int row);
    virtual void RecalcLayout();

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    void GetColumnInfo(int column, int& current, int& minimum) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    void GetRowInfo(int row, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    CWnd* GetPane(int row, int column) const;
    BOOL IsChildPane(const CWnd* wnd, int* row, int* column) const;
    // The frame's active view when it is one of the panes, else null.
    CWnd* GetActivePane(int* row = nullptr, int* column = nullptr) const;
    static UINT IdFromRowCol(int row, int column) {
        return AFX_IDW_PANE_FIRST + static_cast<UINT>(row * 16 + column);
    }

    // Where a bar is: the column (or row) whose right (or bottom) edge it is.
    enum HitKind { noHit = 0, vSplitterBar = 1, hSplitterBar = 2 };
    HitKind HitTest(CPoint pt, int* index) const;
    BOOL IsTracking() const { return m_bTracking; }
    // Destroys the window at row, column (and the object when the splitter
    // owns it; views delete themselves).
    void DestroyPane(int row, int column);

    struct RowColInfo {
        int minimum = 0;
        int ideal = 0;
        int current = 0;
    };

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnCaptureChanged(CWnd* wnd) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnDestroy() override;

    // The left (or top) edge of a column (or row) in client coordinates.
    static int StartOf(const std::vector<RowColInfo>& infos, int index);
    // A row or column's ideal size from the new position of its far edge.
    static void TrackSize(std::vector<RowColInfo>& infos, int edge, int index);
    void StopTracking(BOOL accept);

    std::vector<RowColInfo> m_rows;
    std::vector<RowColInfo> m_columns;
    // Tracking a bar: which one, and where its left (or top) edge is now.
    BOOL m_bTracking = FALSE;
    HitKind m_trackKind = noHit;
    int m_trackIndex = 0;
    int m_trackPos = 0;
    int m_trackOffset = 0; // the press's distance from the bar's edge
    // Pane objects the splitter owns (views delete themselves).
    std::map<UINT, std::unique_ptr<CObject>> m_owned;
};
