// The tab control: tabs painted by the control itself, so that TCS_MULTILINE
// can wrap them on rows (a QTabBar cannot).
#include "platform/ui/WindowInternal.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionTab>

#include <algorithm>
#include <cstring>

namespace winlayer {
namespace {

// Layout and painting use the text alone; image and param are stored for the caller and handed
// back by TCM_GETITEM.
struct TabItem {
    std::string text;
    int image = -1;
    LPARAM param = 0;
};

// current is an index into items, or -1 when no tab is selected. rects runs parallel to items and
// is rebuilt by LayoutTabs, so code that changes items has to lay out again before anything paints
// or hit-tests.
struct TabState : ControlState {
    std::vector<TabItem> items;
    int current = -1;
    std::vector<QRect> rects; // per item, in client coordinates
    int rows = 1;
    int rowHeight = 20;
};

// The state is created on first use, so a message may arrive before the widget exists. The cast is
// unchecked: call this only for windows of the tab class.
TabState& TabOf(HWND h) {
    if (!h->control) h->control = std::make_unique<TabState>();
    return static_cast<TabState&>(*h->control);
}

// Works in two passes: the first gives each tab its x position and its row, the second gives each
// row its y position. It needs the widget for font and width, and returns without one.
void LayoutTabs(HWND h) {
    TabState& s = TabOf(h);
    if (!h->widget) return;
    const QFontMetrics fm(h->widget->font());
    s.rowHeight = fm.height() + 8;
    const int width = std::max(h->widget->width(), 1);
    const bool multi = (h->style & TCS_MULTILINE) != 0;
    s.rects.assign(s.items.size(), QRect());
    std::vector<std::vector<size_t>> rows(1);
    int x = 2;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const int w = fm.horizontalAdvance(QString::fromStdString(s.items[i].text)) + 12;
        // With a width of 200 and tabs 90 wide, the second ends at 182 and fits below 198, while
        // the third would end at 272 and starts a new row at x = 2. The test for an empty row lets
        // a tab wider than the control stand alone instead of leaving a blank row above it.
        if (multi && x + w > width - 2 && !rows.back().empty()) {
            rows.emplace_back();
            x = 2;
        }
        s.rects[i] = QRect(x, 0, w, s.rowHeight);
        rows.back().push_back(i);
        x += w;
    }
    s.rows = static_cast<int>(rows.size());
    // The row of the selected tab sits next to the page, as the platform draws it.
    int selectedRow = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t i : rows[r]) {
            if (static_cast<int>(i) == s.current) selectedRow = static_cast<int>(r);
        }
    }
    // The selected row moves to the bottom and the rows after it move up by one. With three rows
    // and the selection in row 0, rows 0, 1, 2 are shown at 2, 0, 1. At a row height of 24 the
    // selected row's top is then 2 * 24 + 2 = 50.
    for (size_t r = 0; r < rows.size(); ++r) {
        int shown = static_cast<int>(r);
        if (shown == selectedRow)
            shown = s.rows - 1;
        else if (shown > selectedRow)
            shown -= 1;
        for (size_t i : rows[r])
            s.rects[i].moveTop(shown * s.rowHeight + 2);
    }
}

// The path for mouse and keyboard, which asks and informs the parent; TCM_SETCURSEL changes the
// tab without either. The range check also stops the arrow keys at both ends.
void SelectByUser(HWND h, int index) {
    TabState& s = TabOf(h);
    if (index == s.current || index < 0 || index >= static_cast<int>(s.items.size())) return;
    NMHDR nm{};
    // A non-zero answer from the parent keeps the old tab.
    if (NotifyParentNm(h, TCN_SELCHANGING, &nm)) return;
    // The parent's handler may have destroyed the window, and s lives in it, so check before s is
    // used again.
    if (!IsWindow(h)) return;
    s.current = index;
    LayoutTabs(h);
    if (h->widget) h->widget->update();
    // Sent last, so a parent that asks for the selection finds the new one. Nothing uses h or s
    // afterwards, because this handler too may destroy the window.
    NMHDR done{};
    NotifyParentNm(h, TCN_SELCHANGE, &done);
}

class TabWidget : public QWidget {
public:
    explicit TabWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void paintEvent(QPaintEvent*) override {
        HWND h = HandleOf(this);
        if (!h) return;
        TabState& s = TabOf(h);
        QPainter p(this);
        const int top = s.rows * s.rowHeight + 2;
        p.fillRect(rect(), palette().window());
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(QRect(0, top - 1, width() - 1, height() - top));
        for (size_t i = 0; i < s.items.size(); ++i) {
            QRect r = s.rects[i];
            const bool current = static_cast<int>(i) == s.current;
            // The frame is drawn first and the selected tab is filled over it, which opens the
            // page's upper edge under that tab. With two rows of 24 the frame line is at y = 49
            // and the tab grows from 26..49 to 24..50.
            if (current) r.adjust(-2, -2, 2, 1);
            p.fillRect(r, current ? palette().window() : palette().button());
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.drawLine(r.topRight(), r.bottomRight());
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r, Qt::AlignCenter, QString::fromStdString(s.items[i].text).remove('&'));
            p.setPen(palette().color(QPalette::Dark));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        HWND h = HandleOf(this);
        if (!h) return;
        TabState& s = TabOf(h);
        for (size_t i = 0; i < s.rects.size(); ++i) {
            if (s.rects[i].contains(e->position().toPoint())) {
                // Return at once: the selection lays out the tabs again, which replaces the rects
                // this loop walks over.
                SelectByUser(h, static_cast<int>(i));
                return;
            }
        }
    }
    void resizeEvent(QResizeEvent*) override {
        if (HWND h = HandleOf(this)) LayoutTabs(h);
    }
};

QWidget* MakeTab(HWND h, QWidget* parent) {
    TabOf(h);
    return new TabWidget(parent);
}

LRESULT TabProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    TabState& s = TabOf(h);
    // Taken before the message changes anything, so it is the old number of tabs in the insert and
    // delete cases.
    const int count = static_cast<int>(s.items.size());
    auto refresh = [h] {
        LayoutTabs(h);
        if (h->widget) h->widget->update();
    };
    switch (m) {
    case TCM_GETITEMCOUNT:
        return count;
    case TCM_INSERTITEM: {
        const auto* item = reinterpret_cast<const TCITEM*>(l);
        int at = static_cast<int>(w);
        if (!item || at < 0) return -1;
        at = std::min(at, count);
        TabItem t;
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_IMAGE) t.image = item->iImage;
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        s.items.insert(s.items.begin() + at, t);
        // Keeps the same tab selected when one is inserted at or before it: current 1 becomes 2
        // after an insert at 0. If nothing was selected, tab 0 becomes current, with no
        // notification to the parent.
        if (s.current >= at) ++s.current;
        if (s.current < 0) s.current = 0;
        refresh();
        return at;
    }
    case TCM_SETITEM:
    case TCM_GETITEM: {
        auto* item = reinterpret_cast<TCITEM*>(l);
        const int i = static_cast<int>(w);
        if (!item || i < 0 || i >= count) return FALSE;
        TabItem& t = s.items[static_cast<size_t>(i)];
        if (m == TCM_SETITEM) {
            if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
            if (item->mask & TCIF_IMAGE) t.image = item->iImage;
            if (item->mask & TCIF_PARAM) t.param = item->lParam;
            refresh();
        } else {
            if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                // Leaves room for the closing zero: a text of 8 bytes and a cchTextMax of 8 give 7
                // bytes and the zero.
                const size_t n = std::min(t.text.size(), static_cast<size_t>(item->cchTextMax - 1));
                std::memcpy(item->pszText, t.text.data(), n);
                item->pszText[n] = 0;
            }
            if (item->mask & TCIF_IMAGE) item->iImage = t.image;
            if (item->mask & TCIF_PARAM) item->lParam = t.param;
        }
        return TRUE;
    }
    case TCM_DELETEITEM: {
        const int i = static_cast<int>(w);
        if (i < 0 || i >= count) return FALSE;
        s.items.erase(s.items.begin() + i);
        // Deleting the selected tab leaves none selected. Deleting an earlier one shifts the
        // index, so current 3 becomes 2 when tab 1 goes.
        if (s.current == i)
            s.current = -1;
        else if (s.current > i)
            --s.current;
        refresh();
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s.items.clear();
        s.current = -1;
        refresh();
        return TRUE;
    case TCM_GETCURSEL:
        return s.current;
    case TCM_SETCURSEL: {
        const int old = s.current;
        // An index of -1 passed in WPARAM comes back as -1 here and is refused, so this message
        // can't clear the selection.
        const int i = static_cast<int>(static_cast<intptr_t>(w));
        if (i < 0 || i >= count) return -1;
        s.current = i;
        refresh();
        return old;
    }
    case TCM_GETROWCOUNT:
        LayoutTabs(h);
        return s.rows;
    case TCM_GETITEMRECT: {
        const int i = static_cast<int>(w);
        if (i < 0 || i >= count || !l) return FALSE;
        LayoutTabs(h);
        // QRect::right() is the last pixel inside, while RECT::right is one past it, so the edges
        // are computed from width and height.
        const QRect r = s.rects[static_cast<size_t>(i)];
        *reinterpret_cast<RECT*>(l) =
            RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return TRUE;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(l);
        if (!r) return 0;
        LayoutTabs(h);
        const int top = s.rows * s.rowHeight + 2;
        // Both directions use the same margins and undo each other. With one row of 24, top is 26,
        // and a window rectangle of 0,0,300,200 becomes a page of 4,28,296,196.
        if (w) { // display rectangle -> window rectangle
            r->left -= 4;
            r->right += 4;
            r->top -= top + 2;
            r->bottom += 4;
        } else {
            r->left += 4;
            r->right -= 4;
            r->top += top + 2;
            r->bottom -= 4;
        }
        return 0;
    }
    case WM_SIZE:
        refresh();
        return DefWindowProc(h, m, w, l);
    case WM_SETFONT:
        // Default handling goes first, because the layout measures with the widget's font.
        DefWindowProc(h, m, w, l);
        refresh();
        return 0;
    case WM_GETDLGCODE:
        // Without this answer a dialog would use the arrow keys to move the focus, and WM_KEYDOWN
        // below would not see them.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (w == VK_LEFT || w == VK_RIGHT) {
            SelectByUser(h, s.current + (w == VK_LEFT ? -1 : 1));
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

void RegisterTabControlClass() {
    RegisterBuiltInClass({"SysTabControl32", &TabProc, 0, nullptr, nullptr, &MakeTab});
}

} // namespace winlayer
