/*
 * Walks the labels of one page and hands each to VisitLabel, which derived classes override. Walk
 * picks the free or the grid form from what the form manager said at construction. The grid form
 * takes its cell order from CLabelNumberIterator and, in link mode while printing, skips cells
 * whose merge row lies outside the chosen range.
 */
#include "document/print/LabelIterater.h"

#include <memory>

#include "document/VRNDoc.h"

CLabelIterater::CLabelIterater(CVRNDoc* doc, int page)
    : m_doc(doc), m_formDoc(doc ? doc->GetFormDoc() : nullptr),
      m_formManager(doc ? doc->GetFormManager() : nullptr),
      m_isGrid(m_formManager && m_formManager->IsGrid()), m_page(page) {}

CLabelIterater::~CLabelIterater() = default;

void CLabelIterater::Walk() {
    if (!m_formManager) return;
    if (m_isGrid)
        WalkGrid();
    else
        WalkFree();
}

void CLabelIterater::VisitLabel(int, int, int, CLabelObj*, const CRect&) {}

void CLabelIterater::WalkFree() {
    const int n = m_formManager->GetLabelCount();
    const int base = m_page * n;
    int left = n;
    // Slots can be empty, so the loop counts the labels found and ends early once all have been
    // visited.
    for (int j = 0; j < CLabelObjManager::kSlots && left > 0; ++j) {
        CLabelObj* outline = m_formManager->m_freeManager.GetSlot(j);
        if (!outline) continue;
        VisitLabel(base + j, j, j, outline, outline->GetBleedRect());
        --left;
    }
}

void CLabelIterater::WalkGrid() {
    const CTackObjManager& grid = m_formManager->m_gridManager;
    const CLabelObj* current = grid.GetOutline();
    if (!current) return;
    // The walk moves a copy from cell to cell, so the grid's own outline keeps its rectangle.
    std::unique_ptr<CLabelObj> work = CLabelObj::Create(current->GetKind(), current);
    if (!work) return;
    const int columns = grid.GetTackInfo().m_columns, rows = grid.GetTackInfo().m_rows;
    const int n = grid.GetCellCount();
    // With 10 cells, page 5 is the back (side 1) of sheet 2: sheetBase is 20 and sideOffset 10, so
    // cell 3 has position 23 and number 13.
    const int side = m_page % 2;
    const int sheetBase = n * (m_page / 2);
    const int sideOffset = n * side;
    int first = 0, last = 0;
    m_doc->GetPrintConfig().GetRowRange(first, last);
    const bool filterRows = m_doc->IsLinkMode() && m_printMode;
    CLabelNumberIterator cells(columns, rows, side);
    while (cells.Next()) {
        const int f = cells.Current();
        const int number = m_fixedLabel != -1 ? m_fixedLabel + sideOffset : sideOffset + f;
        work->SetRect(grid.GetLabelRect(sideOffset + f, FALSE));
        const CRect visited = work->GetBleedRect();
        if (filterRows) {
            const CPrintConfig& pc = m_doc->GetPrintConfig();
            const int row = m_doc->GetMergeTable().GetPrintRow(f + sheetBase, pc.GetCopiesPerRow(),
                                                               pc.GetStartPosition(), side, 1);
            if (row < first || row > last) continue;
        }
        // The same work object serves each cell and dies with the walk, so a visitor must not keep
        // the pointer.
        VisitLabel(f + sheetBase, number, f, work.get(), visited);
    }
}

CLabelNumberIterator::CLabelNumberIterator(int columns, int rows, BOOL reversed)
    : m_current(-1), m_column(-1), m_rows(rows), m_columns(columns), m_reversed(reversed) {
    // Starts one past the last column, as the forward order starts at -1, so that the first Next
    // lands on a real cell.
    if (reversed) m_column = m_current = columns;
}

BOOL CLabelNumberIterator::Next() {
    if (m_columns <= 0 || m_row >= m_rows) return FALSE;
    if (m_reversed) {
        // With 3 columns the reversed order is 2, 1, 0, then 5, 4, 3.
        if (--m_column < 0) {
            m_column = m_columns - 1;
            ++m_row;
        }
    } else if (++m_column >= m_columns) {
        m_column = 0;
        ++m_row;
    }
    if (m_row >= m_rows) return FALSE;
    m_current = m_row * m_columns + m_column;
    return TRUE;
}
