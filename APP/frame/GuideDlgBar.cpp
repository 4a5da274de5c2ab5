/*
 * A column of picture buttons is built from a fixed table, laid out under one another and drawn
 * over a tiled background. A click lights its button and posts the command to the main window,
 * which does the real step change and lights the button again through HighlightItem. The table
 * rows hold borrowed pointers to the button windows, while m_children owns them, so both must be
 * cleared together. A second, horizontal table lends its sizes to a horizontal layout and its
 * string ids to the tooltips.
 */
#include "APP/frame/GuideDlgBar.h"

#include "APP/app/VRNApp.h"
#include "APP/frame/MainFrame.h"
#include "framework/controls/OwnerButtons.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Images.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/controls/ToolTipCtrl.h"

CGuideDlgBar::CGuideDlgBar() : m_items(VerticalItems()) {}

CGuideDlgBar::~CGuideDlgBar() {
    // Destroying the window here lets this class's own OnDestroy still run; the base destructor
    // would be too late for that. The background goes after the window that paints with it.
    if (m_hWnd) DestroyWindow();
    if (m_background) ::DeleteObject(m_background);
}

std::vector<GuideItem> CGuideDlgBar::VerticalItems() {
    // Columns are command, normal bitmap and current bitmap, so the first row makes button 1847
    // with picture 631, shown as 624 while it is lit.
    const UINT rows[][3] = {{1847, 631, 624}, {1844, 627, 628}, {1994, 625, 626}, {1995, 629, 630},
                            {1996, 623, 632}, {1997, 633, 634}, {1993, 635, 636}, {1845, 637, 639},
                            {1846, 640, 641}, {1852, 642, 638}};
    std::vector<GuideItem> items;
    for (const auto& r : rows)
        items.push_back({r[1], 0, r[2], r[0], 0, 1, 85, 48, 1});
    return items;
}

std::vector<GuideItem> CGuideDlgBar::HorizontalItems() {
    return {
        {562, 0, 0, 129, 0, 4, 90, 58, 1},        {563, 0, 574, 1844, 12079, 1, 69, 58, 1},
        {564, 0, 575, 1994, 12087, 1, 67, 58, 1}, {565, 0, 576, 1995, 12088, 1, 57, 58, 1},
        {566, 0, 577, 1996, 12089, 1, 59, 58, 1}, {567, 0, 578, 1997, 12090, 1, 59, 58, 1},
        {568, 0, 579, 1993, 12091, 1, 59, 58, 1}, {569, 0, 580, 1845, 12080, 1, 59, 58, 1},
        {570, 0, 581, 1846, 12081, 1, 59, 58, 1}, {571, 0, 582, 1852, 12092, 1, 69, 58, 3},
        {572, 0, 583, 1847, 0, 1, 69, 58, 3},     {573, 0, 584, 1848, 0, 1, 56, 58, 3},
    };
}

// Without an area the horizontal table gives 578 for group 1 (90+69+67+57+5*59) and 194 for group
// 3, so group 3 starts at 578 and the size is 772 by 58. In an area 1000 wide group 3 starts at
// 806 instead. The ten vertical rows give 85 by 480.
SIZE CGuideDlgBar::LayoutGuideItems(std::vector<GuideItem>& items, const RECT* area,
                                    bool horizontal) {
    if (!horizontal) {
        int y = 0, width = 0;
        for (GuideItem& item : items) {
            item.x = 0;
            item.y = y;
            y += item.height;
            width = std::max(width, item.width);
        }
        return SIZE{width, y};
    }
    int x = 0, height = 0;
    for (GuideItem& item : items) {
        height = std::max(height, item.height);
        if (item.group != 1) continue;
        item.x = x;
        item.y = 0;
        x += item.width;
    }
    int right = 0;
    // Group 3 is first placed from 0, since its shift depends on its total width, known after this
    // loop.
    for (GuideItem& item : items) {
        if (item.group != 3) continue;
        item.x = right;
        item.y = 0;
        right += item.width;
    }
    if (area) {
        for (GuideItem& item : items)
            if (item.group == 3) item.x += area->right - right;
        return SIZE{area->right, height};
    }
    for (GuideItem& item : items)
        if (item.group == 3) item.x += x;
    return SIZE{x + right, height};
}

HBITMAP CGuideDlgBar::Bitmap(UINT id) {
    if (!id) return nullptr;
    if (CVRNApp* app = GetVRNApp()) return app->GetBitmaps().Get(id, 0);
    return nullptr;
}

BOOL CGuideDlgBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
    if (!CDialogBar::Create(parent, templateId, style, id)) return FALSE;
    Initialize();
    return TRUE;
}

void CGuideDlgBar::Initialize() {
    if (!m_background) m_background = ::LoadBitmap(AfxGetResourceHandle(), IDB_GUIDE_BACKGROUND);
    BuildChildren();
}

void CGuideDlgBar::BuildChildren() {
    LayoutGuideItems(m_items, nullptr, false);
    for (size_t i = 0; i < m_items.size(); ++i) {
        GuideItem& item = m_items[i];
        // Rows that already have a window are skipped, so a second Initialize makes no duplicate
        // buttons.
        if (item.window || item.kind == 3 || item.kind == 0) continue;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        const RECT r{item.x, item.y, item.x + item.width, item.y + item.height};
        const std::string text = LoadResourceString(item.command);
        if (item.kind == 1) {
            auto button = std::make_unique<CButtonGuideBar>();
            // A button that can't be made is dropped and its row keeps a null window, which the
            // other methods test for.
            if (!button->Create(text.c_str(), style | BS_OWNERDRAW | BS_BITMAP, r, this,
                                item.command))
                continue;
            button->SetBitmap(Bitmap(item.normalBitmap));
            button->SetDisabledBitmap(Bitmap(item.secondBitmap));
            button->SetPushedBitmap(Bitmap(item.currentBitmap));
            item.window = button.get();
            m_children.push_back(std::move(button));
        } else {
            auto picture = std::make_unique<CBmpGuideBar>();
            if (!picture->Create(nullptr, text.c_str(), style, r, this, item.command)) continue;
            picture->SetBitmap(Bitmap(item.normalBitmap));
            item.window = picture.get();
            m_children.push_back(std::move(picture));
        }
    }
}

CSize CGuideDlgBar::CalcFixedLayout(BOOL, BOOL horz) {
    // The horizontal table is a local copy without windows: it serves to measure, and no button is
    // moved by it.
    std::vector<GuideItem> horizontal = HorizontalItems();
    std::vector<GuideItem>& items = horz ? horizontal : m_items;
    RECT area{};
    const RECT* available = nullptr;
    CWnd* parent = GetParent();
    CWnd* grand = parent ? parent->GetParent() : nullptr;
    // The frame can be the bar's parent or, when the bar sits in a dock bar, the parent's parent.
    auto* frame = dynamic_cast<CMainFrame*>(parent) ? dynamic_cast<CMainFrame*>(parent)
                                                    : dynamic_cast<CMainFrame*>(grand);
    if (frame && frame->m_hWnd) {
        frame->GetClientRect(&area);
        available = &area;
    }
    const SIZE size = LayoutGuideItems(items, available, horz != FALSE);
    if (!horz) {
        // The shift of 2 and the 4 added to the width below leave a margin of 2 pixels on both
        // sides: 85 becomes 89.
        for (GuideItem& item : items)
            if (item.window && item.window->m_hWnd)
                item.window->SetWindowPos(nullptr, item.x + 2, item.y, item.width, item.height,
                                          SWP_SHOWWINDOW | SWP_NOACTIVATE);
    } else if (!available) {
        return CSize(776, size.cy);
    }
    return CSize(size.cx + (horz ? 0 : 4), size.cy);
}

void CGuideDlgBar::HighlightItem(UINT command) {
    // Before the buttons exist, or after OnDestroy has cleared the pointers, there is nothing to
    // light.
    if (m_items.empty() || !m_items.front().window) return;
    for (GuideItem& item : m_items) {
        if (item.kind != 1) continue;
        if (auto* button = dynamic_cast<CButtonGuideBar*>(item.window))
            button->SetState(item.command == command ? 1 : 0);
    }
}

UINT CGuideDlgBar::TooltipFor(UINT command) {
    // The tooltips are looked up in the horizontal table because the vertical rows carry 0:
    // command 1844 finds 12079, while 1847 finds none.
    for (const GuideItem& item : HorizontalItems())
        if (item.command == command && item.tooltip) return item.tooltip;
    return 0;
}

BOOL CGuideDlgBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A nonzero high word is a notification other than a click, or an accelerator, and goes to the
    // base class.
    if (HIWORD(wParam) != 0) return CDialogBar::OnCommand(wParam, lParam);
    const UINT id = LOWORD(wParam);
    HighlightItem(id);
    // Posted rather than sent, so the click's own handling is over before the frame starts to
    // rebuild its panes.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, id, 0);
    return TRUE;
}

BOOL CGuideDlgBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr && hdr->code == TTN_NEEDTEXT) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            // Without this flag idFrom would not be a window handle, and the cast below would be
            // wrong.
            if (!(info->uFlags & TTF_IDISHWND)) return FALSE;
            const UINT id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(hdr->idFrom)));
            const UINT tip = TooltipFor(id);
            if (!tip) {
                if (result) *result = FALSE;
                return TRUE;
            }
            // The string id travels in the pointer itself; together with hinst it tells the
            // tooltip control to load the string from the resources.
            info->lpszText = reinterpret_cast<char*>(static_cast<uintptr_t>(tip));
            info->hinst = AfxGetResourceHandle();
            if (result) *result = TRUE;
            return TRUE;
        }
    }
    if (message == WM_SYSCOLORCHANGE) {
        if (result) *result = 0;
        return TRUE;
    }
    return CDialogBar::OnWndMsg(message, wParam, lParam, result);
}

void CGuideDlgBar::OnPaint() {
    CPaintDC dc(this);
    TileBackground(&dc, this);
}

void CGuideDlgBar::TileBackground(CDC* dc, CWnd* window) {
    if (!dc || !m_background || !window) return;
    BITMAP bm{};
    // An empty bitmap would make the divisions by its width and height below fail.
    if (!CBitmap::FromHandle(m_background)->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    const int tw = bm.bmWidth, th = bm.bmHeight;
    CWnd* reference = window->GetParent() ? window->GetParent() : window;
    RECT r;
    reference->GetClientRect(&r);
    POINT origin{0, 0};
    ::MapWindowPoints(reference->m_hWnd, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::MapWindowPoints(reference->m_hWnd, m_hWnd, &origin, 1);
    // The tiles run as if laid over the reference window from its origin.
    const int top = th * ((r.top - th) / th), bottom = th * ((r.bottom + th) / th);
    const int left = tw * ((r.left - tw) / tw), right = tw * ((r.right + tw) / tw);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    HGDIOBJ old = mem.SelectObject(m_background);
    for (int y = top; y <= bottom; y += th)
        for (int x = left; x <= right; x += tw)
            dc->BitBlt(x - origin.x, y - origin.y, tw, th, &mem, 0, 0, SRCCOPY);
    // The background must leave the memory context before that goes, as the bitmap is used again
    // for the next paint.
    mem.SelectObject(old);
}

void CGuideDlgBar::OnDestroy() {
    if (CVRNApp* app = GetVRNApp())
        for (const GuideItem& item : m_items)
            for (UINT id : {item.normalBitmap, item.secondBitmap, item.currentBitmap})
                if (id) app->GetBitmaps().Remove(id);
    // The borrowed pointers are cleared before the windows go, so a highlight or layout call
    // during the teardown finds null and not a dead button.
    for (GuideItem& item : m_items)
        item.window = nullptr;
    for (auto& child : m_children)
        if (child->m_hWnd) child->DestroyWindow();
    m_children.clear();
    CDialogBar::OnDestroy();
}
