#pragma once
// Label walks that draw: the outlines of a page, and the frames or blanks
// over printed pages. The views that print answer per cell through
// ICellPrintView.
#include "document/LabelObjDraw.h"
#include "document/print/LabelIterater.h"

class CDC;

// What a preview, printing or print-configuration view answers per cell.
class ICellPrintView {
public:
    virtual ~ICellPrintView() = default;
    virtual BOOL IsCellPrinted(int cell) = 0;
    // Turned by 180 degrees.
    virtual BOOL IsCellTurned(int cell) = 0;
    // A label number printed in every cell, or -1.
    virtual int GetSelectedDesign() = 0;
    // The configuration view's mode; 3 is its highlight mode.
    virtual int GetViewMode() { return 0; }
};

class CLabelDrawer : public CLabelIterater {
public:
    CLabelDrawer(CVRNDoc* doc, CDC* dc, int page, const POINT* origin = nullptr);
    void VisitLabel(int position, int number, int cell, CLabelObj* outline,
                    const CRect& rect) override;
    void SetPen(COLORREF colour, int style) { m_outlineDraw.SetPen(colour, style); }
    CLabelObjDraw& GetOutlineDrawer() { return m_outlineDraw; }

protected:
    CDC* m_dc;
    CPoint m_origin;
    CLabelObjDraw m_outlineDraw;
};

// Cut lines over printed or previewed pages, or (white-out) blanks over the
// cells that are not printed.
class CLabelPrintDrawer : public CLabelDrawer {
public:
    CLabelPrintDrawer(ICellPrintView* printView, ICellPrintView* configView, CVRNDoc* doc, CDC* dc,
                      int page, const POINT* origin = nullptr);
    void VisitLabel(int position, int number, int cell, CLabelObj* outline,
                    const CRect& rect) override;

    BOOL m_whiteOut = FALSE;

private:
    ICellPrintView* m_printView;
    ICellPrintView* m_configView;
};
