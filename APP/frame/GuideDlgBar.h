#pragma once
// The column of large picture buttons at the left edge of the main frame:
// one per guide step, plus the start menu and save. A click posts the
// button's command to the main window; the current step's button is lit.
#include <memory>
#include <vector>

#include "framework/controls/BmpWnd.h"
#include "platform/ui/bars/DialogBar.h"

struct GuideItem {
    UINT normalBitmap;
    UINT secondBitmap;
    UINT currentBitmap;
    UINT command; // also the control id
    UINT tooltip; // string id, 0 for none
    int kind;     // 1 button, 2 or 4 picture, 3 nothing, 0 end
    int width;
    int height;
    int group; // 1 or 3
    CWnd* window = nullptr;
    int x = 0;
    int y = 0;
};

class CGuideDlgBar : public CDialogBar, public IGuideBackground {
public:
    static constexpr UINT IDD_GUIDE_BAR = 164;
    static constexpr UINT IDB_GUIDE_BACKGROUND = 491;

    CGuideDlgBar();
    ~CGuideDlgBar() override;
    BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id) override;
    void Initialize();
    // The buttons of the vertical table (the horizontal one only gives sizes
    // and tooltips).
    static std::vector<GuideItem> VerticalItems();
    static std::vector<GuideItem> HorizontalItems();
    // Places the rows: vertical, one under the other; horizontal, group 1
    // from the left and group 3 against the right edge of the rectangle.
    static SIZE LayoutGuideItems(std::vector<GuideItem>& items, const RECT* area, bool horizontal);
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    // Lights the button of the command; every other button goes out.
    void HighlightItem(UINT command);
    // The tooltip string of a control, 0 when it has none.
    static UINT TooltipFor(UINT command);
    void TileBackground(CDC* dc, CWnd* child) override;
    const std::vector<GuideItem>& GetItems() const { return m_items; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT, int, int) override {}
    void OnDestroy() override;

private:
    void BuildChildren();
    HBITMAP Bitmap(UINT id);
    std::vector<GuideItem> m_items;
    std::vector<std::unique_ptr<CWnd>> m_children;
    HBITMAP m_background = nullptr; // owned
};
