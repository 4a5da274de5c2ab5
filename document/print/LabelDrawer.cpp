/*
 * Draws label outlines on a device context as the walk of CLabelIterater reaches them.
 * CLabelPrintDrawer first asks its views whether the cell is printed, then either blanks the cell
 * or passes on to the plain outline.
 */
#include "document/print/LabelDrawer.h"

#include "platform/gdi/DC.h"

CLabelDrawer::CLabelDrawer(CVRNDoc* doc, CDC* dc, int page, const POINT* origin)
    : CLabelIterater(doc, page), m_dc(dc), m_origin(origin ? *origin : POINT{0, 0}) {
    m_outlineDraw.SetOrigin(m_origin);
}

void CLabelDrawer::VisitLabel(int, int, int, CLabelObj* outline, const CRect&) {
    if (!m_dc) return;
    // A null region lifts the clipping, so the outline is not cut by a clip set earlier.
    m_dc->SelectClipRgn(nullptr);
    m_outlineDraw.DrawOutline(m_dc, outline, nullptr);
}

CLabelPrintDrawer::CLabelPrintDrawer(ICellPrintView* printView, ICellPrintView* configView,
                                     CVRNDoc* doc, CDC* dc, int page, const POINT* origin)
    : CLabelDrawer(doc, dc, page, origin), m_printView(printView), m_configView(configView) {}

void CLabelPrintDrawer::VisitLabel(int position, int number, int cell, CLabelObj* outline,
                                   const CRect& rect) {
    if (!m_dc) return;
    BOOL printed = TRUE;
    if (m_printView) printed = m_printView->IsCellPrinted(cell);
    // With both views given the configuration view's answer wins; with neither the cell counts as
    // printed.
    if (m_configView) printed = m_configView->IsCellPrinted(cell);
    const BOOL printer = m_dc->IsPrinting();
    if (m_whiteOut) {
        if (printer && !printed) {
            CBrush white;
            white.CreateStockObject(WHITE_BRUSH);
            m_dc->FillRect(&rect, &white);
        }
        return;
    }
    // On screen each outline is drawn, on a printer only those of printed cells.
    if (!printer || printed) CLabelDrawer::VisitLabel(position, number, cell, outline, rect);
}
