/*
 * Replaces the views in the splitter's panes and collapses or reopens the first column, telling
 * the parent when its width ends at 0.
 */
#include "framework/views/VRNSplitterWnd.h"

IMPLEMENT_DYNCREATE(CVRNSplitterWnd, CSplitterWnd)

BOOL CVRNSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                                 CCreateContext* context) {
    if (initial.cx == -1) initial.cx = m_openWidth;
    // The base class expects an empty pane, so the old view has to go first.
    if (GetPane(row, column)) DestroyPane(row, column);
    return CSplitterWnd::CreateView(row, column, viewClass, initial, context);
}

void CVRNSplitterWnd::TrackColumnSize(int x, int column) {
    CSplitterWnd::TrackColumnSize(x, column);
    if (column == 0 && x == 0)
        if (CWnd* parent = GetParent()) parent->SendMessage(kColumnCollapsedMessage);
}

void CVRNSplitterWnd::TogglePane() {
    int current = 0, minimum = 0;
    GetColumnInfo(0, current, minimum);
    int width = m_openWidth;
    if (current != 0) {
        // Only kept for readers of the field: reopening uses m_openWidth.
        m_rememberedWidth = current;
        width = 0;
    }
    TrackColumnSize(width, 0);
    RecalcLayout();
    if (width != 0)
        if (CWnd* pane = GetPane(0, 0)) pane->Invalidate(TRUE);
    // Read back after the layout, since the splitter decides the width the column really gets.
    GetColumnInfo(0, current, minimum);
    if (current == 0)
        if (CWnd* parent = GetParent()) parent->SendMessage(kColumnCollapsedMessage);
}
