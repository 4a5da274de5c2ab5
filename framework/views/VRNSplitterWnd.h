#pragma once
// The main frame's splitter: the first column is the property pane, which
// can be collapsed and restored to its open width (300 pixels unless the
// frame asks for more).
#include "platform/ui/docview/SplitterWnd.h"

class CVRNSplitterWnd : public CSplitterWnd {
    DECLARE_DYNCREATE(CVRNSplitterWnd)
public:
    // Sent to the parent when the property column ends up collapsed.
    static constexpr UINT kColumnCollapsedMessage = 0x806B;
    static constexpr int kOpenWidth = 300;

    // Written when the first column is collapsed or restored.
    int m_rememberedWidth = 0;
    // What the first column opens at.
    int m_openWidth = kOpenWidth;

    // A width of -1 asks for the open width; a pane already at row, column is replaced.
    BOOL CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                    CCreateContext* context) override;
    void TrackColumnSize(int x, int column) override;
    // Collapses an open property column or opens a collapsed one at the open width.
    void TogglePane();
};
