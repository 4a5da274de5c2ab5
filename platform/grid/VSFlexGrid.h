#pragma once
// The merge table's grid control: a fixed title row and row-number column,
// editable cells, a current cell with the other end of the selection, and the
// events the grid window listens to. Only the cells in sight are painted, so
// 1000 rows by 28 columns scroll and edit without lag.
//
// Row 0 and column 0 are the fixed ones; they show as the view's headers.
// Column widths are in pixels, as documents store them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/WinApi.h"

class CWnd;
class QPainter;
class QRect;
class QWidget;
class QTableView;

class CVSFlexGrid {
public:
    // Mouse buttons as the events report them.
    enum : int { LeftButton = 1, RightButton = 2 };
    // Shift states of the events: 1 Shift, 2 Ctrl.
    enum : int { ShiftMask = 1, CtrlMask = 2 };

    struct Events {
        std::function<void()> click;
        std::function<void()> dblClick;
        // Zero the key to keep the grid from acting on it.
        std::function<void(short& key, int shift)> keyDown;
        std::function<void(int button, int shift, int x, int y)> mouseDown;
        std::function<void(int button, int shift, int x, int y)> mouseUp;
        std::function<void()> rowColChange;
        std::function<void(int row, int column)> afterColResize;
        std::function<void(int row, int column, bool& cancel)> startEdit;
        std::function<void(int row, int column)> afterEdit;
        // Files dragged from the shell over the grid (local paths, in the
        // drag's order); the mouse row and column are those under the cursor.
        std::function<void(const std::vector<std::string>& files, bool& accept)> oleDragOver;
        std::function<void(const std::vector<std::string>& files)> oleDragDrop;
        // Draws a cell itself; true when it did.
        std::function<bool(QPainter& painter, int row, int column, const QRect& rect)> drawCell;
    };

    CVSFlexGrid();
    ~CVSFlexGrid();
    CVSFlexGrid(const CVSFlexGrid&) = delete;
    CVSFlexGrid& operator=(const CVSFlexGrid&) = delete;

    // A child of the window, covering rect (client coordinates).
    BOOL Create(CWnd* parent, const RECT& rect);
    void Destroy();
    bool IsCreated() const;
    void MoveWindow(const RECT& rect);
    QTableView* GetView() const;
    QWidget* GetViewport() const;

    void SetRows(int rows);
    void SetCols(int columns);
    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }

    // The current cell; setting it collapses the selection onto it.
    int GetRow() const { return m_row; }
    int GetCol() const { return m_col; }
    void SetRow(int row);
    void SetCol(int column);
    // The other end of the selection.
    int GetRowSel() const { return m_rowSel; }
    int GetColSel() const { return m_colSel; }
    void SetRowSel(int row);
    void SetColSel(int column);
    void Select(int row1, int column1, int row2, int column2);

    // While off, cell changes are kept without repainting.
    void SetRedraw(bool on);
    int GetMouseRow() const { return m_mouseRow; }
    int GetMouseCol() const { return m_mouseCol; }

    std::string GetTextMatrix(int row, int column) const;
    void SetTextMatrix(int row, int column, const std::string& text);
    // Empties the texts of the selection's cells outside the fixed ones.
    void ClearSelection();

    void SetEditMaxLength(int characters) { m_editMax = characters; }
    void EditCell();
    bool IsEditing() const;

    int GetColWidth(int column) const;
    void SetColWidth(int column, int width);
    // Widths of the columns to their texts.
    void AutoSizeColumns(int first, int last);

    double GetFontSize() const { return m_fontSize; }
    void SetFontSize(double points);

    Events events;

    // Used by the view's parts.
    struct Parts;
    Parts& GetParts() { return *m_parts; }
    int& MouseRowRef() { return m_mouseRow; }
    int& MouseColRef() { return m_mouseCol; }
    void SetCurrentFromUser(int row, int column, bool extend);
    void RepaintSelection();

private:
    void ClampSelection();
    // The fixed title row has no cells of the view; its editor sits over the header.
    void EditTitle(int column);
    std::unique_ptr<Parts> m_parts;
    int m_rows = 2, m_cols = 2;
    int m_row = 1, m_col = 1, m_rowSel = 1, m_colSel = 1;
    int m_mouseRow = -1, m_mouseCol = -1;
    int m_editMax = 0;
    double m_fontSize = 9;
    bool m_redraw = true;
};
