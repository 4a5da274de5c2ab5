#pragma once
// A static splitter of one row and a few columns: each column holds a pane
// window side by side with a bar between them, and a column can be tracked
// to a width (0 collapses it). The frame's property pane and label view sit
// in one.
#include "platform/ui/Wnd.h"

#include <memory>
#include <vector>

class CDocument;

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

class CSplitterWnd : public CWnd {
public:
    static constexpr int kBarWidth = 6;

    CSplitterWnd() = default;
    ~CSplitterWnd() override;

    BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                            CCreateContext* context);
    // Makes column's width x (a width below the minimum collapses it).
    virtual void TrackColumnSize(int x, int column);
    virtual void RecalcLayout();

    void GetColumnInfo(int column, int& current, int& minimum) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    CWnd* GetPane(int row, int column) const;
    static UINT IdFromRowCol(int row, int column) {
        return AFX_IDW_PANE_FIRST + static_cast<UINT>(row * 16 + column);
    }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

    struct Column {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    std::vector<Column> m_columns;
    int m_rows = 1;
    int m_rowIdeal = 0;
    std::vector<std::unique_ptr<CObject>> m_owned;
};

// The splitter of the main frame: the first column is the property pane,
// which can be collapsed and restored to 300 pixels.
class CVRNSplitterWnd : public CSplitterWnd {
public:
    static constexpr UINT kColumnCollapsedMessage = 0x806B;
    int m_rememberedWidth = 0;

    BOOL CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                    CCreateContext* context) override;
    void TrackColumnSize(int x, int column) override;
    void TogglePane();
};
