#pragma once
// The grids of pictures the panes pick from: the 32 text-effect samples as
// bitmaps from the "XformSmpl" folder, and the 16 sample shapes as metafiles.
#include "framework/controls/ImageListCtrl.h"

#include <string>

class CDC;

class CFreeTextSmplDrawer {
public:
    virtual ~CFreeTextSmplDrawer() = default;
    int m_setting = 0;

    // The application folder, "XformSmpl" and "QXXXS%03d.bmp" of item + 1
    // (native separators; the folder part ends with one).
    static std::string GetSamplePath(int item);
    // Stretches the item's bitmap into the rectangle; nothing for a negative
    // item or a bitmap that does not load.
    void DrawOpaque(CDC* dc, const RECT& rect, int item);
    virtual void DrawBlended(CDC*, const RECT&, int) {}
};

class CFreeTextSmplListCtrl : public CVRNImageListCtrl {
public:
    void DrawCell(CDC* dc, const RECT& cell, int item, int flag, BOOL selected) override;
    // Square cells that always leave room for a vertical scroll bar.
    void FitCellsToWidth() override;
    RECT GetCellInnerRect(const RECT& cell) override;
};

class CSampleShapeListCtrl : public CVRNImageListCtrl {
public:
    void DrawCell(CDC* dc, const RECT& cell, int item, int flag, BOOL selected) override;
};
