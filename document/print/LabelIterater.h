#pragma once
// The walk over the labels of one page: for each label its position across
// all sheets (which picks the merge row), its label number (which picks its
// design, set id = number + 1) and its cell on the sheet. Grid pages are
// sheet x 2 + side; the back side walks each row from the right so that
// every back cell is visited at the mirror place of the front cell it backs.
#include "platform/core/Geometry.h"

class CVRNDoc;
class CFormEditDoc;
class CLabelFormManager;
class CLabelObj;

class CLabelIterater {
public:
    CLabelIterater(CVRNDoc* doc, int page);
    virtual ~CLabelIterater();
    CLabelIterater(const CLabelIterater&) = delete;
    CLabelIterater& operator=(const CLabelIterater&) = delete;

    virtual void Walk();
    // rect: the label's rectangle with its bleed.
    virtual void VisitLabel(int position, int number, int cell, CLabelObj* outline,
                            const CRect& rect);
    virtual void WalkFree();
    virtual void WalkGrid();

    void SetFixedLabel(int n) { m_fixedLabel = n; }
    BOOL HasFixedLabel() const { return m_fixedLabel != -1; }

    int m_startPosition = 0;
    int m_copiesPerRow = 1;
    BOOL m_printMode = FALSE;

protected:
    CVRNDoc* m_doc;
    CFormEditDoc* m_formDoc;
    CLabelFormManager* m_formManager;
    BOOL m_isGrid;
    int m_page;
    int m_fixedLabel = -1;
};

// Cell order of a grid page: row by row from the top, each row from the left
// or, reversed, from the right.
class CLabelNumberIterator {
public:
    CLabelNumberIterator(int columns, int rows, BOOL reversed);
    BOOL Next();
    int Current() const { return m_current; }

private:
    int m_current;
    int m_column;
    int m_row = 0;
    int m_rows;
    int m_columns;
    BOOL m_reversed;
};
