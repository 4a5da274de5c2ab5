#pragma once
// An owner-drawn list box with two text columns split at the middle; the
// subclass supplies each cell's text and may prepare a cell itself (a
// disabled entry drawn in its own colours).
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/controls/OwnerDraw.h"

#include <string>

class CMultiColListBox : public COwnerDrawn<CListBox> {
public:
    virtual std::string GetColumnText(int item, int column) = 0;
    // True when the cell was prepared here and must not be filled with the
    // background colour.
    virtual bool IsEntryDisabled(CDC* dc, int item, const RECT& cell);

    void DrawItem(DRAWITEMSTRUCT* dis) override;
    void MeasureItem(MEASUREITEMSTRUCT* mis) override;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
};
