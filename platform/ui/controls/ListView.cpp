// The list-view control. A window that paints itself: the report view's
// header row and rows are drawn here through a DC, so that the parent's
// custom drawing (NM_CUSTOMDRAW) lands on the same pixels as the default
// drawing. Owner-data lists keep only their row count and each row's
// selection and focus; everything shown is asked of the parent.
#include "platform/ui/controls/ListView.h"
#include "platform/core/TextCodec.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/controls/DrawControls.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace winlayer {
namespace {

constexpr int kDragThreshold = 4;  // pixels the pointer moves before a press becomes a drag
constexpr UINT kEditDelayMs = 500; // the double-click time: a second click is not an edit
// Tells the delayed label edit apart from other timers in WM_TIMER.
constexpr UINT_PTR kEditTimer = 0x4C45;
constexpr int kTextBuffer = 1024; // bytes offered to LVN_GETDISPINFO
constexpr int kCellPadding = 6;   // text inset of sub-item cells

// With callback set, text is empty and Display asks the parent for it each time it is needed.
struct LvText {
    std::string text;
    bool callback = false;
};

// texts may be shorter than the list has columns; Display shows a missing entry as empty. image,
// param and state belong to the whole row.
struct LvItem {
    std::vector<LvText> texts; // per column
    int image = 0;
    LPARAM param = 0;
    UINT state = 0;
};

// Cells are matched to columns by position. subItem is just stored and handed back by
// LVM_GETCOLUMN; drawing doesn't use it.
struct LvColumn {
    std::string text;
    int width = 60;
    int fmt = LVCFMT_LEFT;
    int subItem = 0;
};

// The state of one list window, kept in its control pointer. Either items or the pair ownerCount
// and ownerStates is in use, as LVS_OWNERDATA decides, and ownerStates has exactly ownerCount
// entries. Code reaches both through Count and StateRef rather than directly.
struct ListViewState : ControlState {
    std::vector<LvItem> items;     // lists that keep their items
    int ownerCount = 0;            // owner-data lists
    std::vector<UINT> ownerStates; // owner-data lists: selection and focus per row
    std::vector<LvColumn> columns;
    // Indexed by the LVSIL_ values. Measuring and drawing use the LVSIL_SMALL entry; the lists are
    // not deleted here.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    // State bits the parent supplies; when it isn't zero, Display asks for the state as well.
    UINT callbackMask = 0;
    DWORD exStyle = 0;
    int top = 0;     // first row shown
    int hScroll = 0; // pixels scrolled to the left
    // -1 when there is none. Inserting and deleting rows shift it so that it stays on the same
    // row.
    int anchor = -1; // the fixed end of a Shift selection
    // Mouse: the press, and the rubber band it may become.
    bool pressed = false;
    bool pressOnItem = false;
    int pressItem = -1;
    int pressSub = -1;
    POINT pressPoint{0, 0};
    bool marquee = false;
    POINT bandEnd{0, 0};
    std::vector<UINT> bandBase; // selection before the band (Ctrl adds to it)
    bool editOnRelease = false;
    // The row to edit when the delay timer runs out; it is checked against the count again then.
    int editCandidate = -1;
    // The in-place edit.
    HWND edit = nullptr;
    int editItem = -1;
    // Set while EndEdit runs, because its notification or the loss of focus can lead back into it.
    bool ending = false;
};

// What EditHookProc needs for one edit window: the list to report to and the procedure it
// replaced. Entries are keyed by the edit's handle and leave the map at WM_NCDESTROY.
struct EditHook {
    HWND list;
    WNDPROC proc;
};

std::map<HWND, EditHook>& EditHooks() {
    static std::map<HWND, EditHook> hooks;
    return hooks;
}

// Creates the state at first use, so no message has to come first. The reference lives as long as
// the window does, which is why code that notifies the parent tests IsWindow before using it
// again.
ListViewState& LvOf(HWND h) {
    if (!h->control) h->control = std::make_unique<ListViewState>();
    return static_cast<ListViewState&>(*h->control);
}

bool OwnerData(HWND h) {
    return (h->style & LVS_OWNERDATA) != 0;
}
bool Report(HWND h) {
    return (h->style & LVS_TYPEMASK) == LVS_REPORT;
}
int Count(HWND h) {
    const ListViewState& s = LvOf(h);
    return OwnerData(h) ? s.ownerCount : static_cast<int>(s.items.size());
}
// The index must lie in 0 to Count - 1; it isn't checked here. The reference holds until rows are
// added or removed.
UINT& StateRef(HWND h, int i) {
    ListViewState& s = LvOf(h);
    return OwnerData(h) ? s.ownerStates[static_cast<size_t>(i)]
                        : s.items[static_cast<size_t>(i)].state;
}

HFONT FontOf(HWND h) {
    return h->font ? h->font : FontForTemplate(nullptr, 9);
}

struct Metrics {
    int header = 0;
    int row = 16;
    int iconWidth = 0;
};

// Works out the sizes anew at each call, so a changed font or image list needs no cached values
// refreshed. With text 15 high and icons 16 high, a row is 16 + 2 = 18 and the header 15 + 6 = 21.
// Without a DC the text counts as 12 high.
Metrics Measure(HWND h) {
    const ListViewState& s = LvOf(h);
    Metrics m;
    int textHeight = 12;
    if (HDC hdc = GetDC(h)) {
        if (CDC* dc = CDC::FromHandle(hdc)) {
            HGDIOBJ old = ::SelectObject(hdc, FontOf(h));
            textHeight = dc->GetTextExtent("Ag").cy;
            ::SelectObject(hdc, old);
        }
        ReleaseDC(h, hdc);
    }
    int iconHeight = 0;
    // Leaves both sizes at 0 when there is no small image list, so the text alone sets the row
    // height.
    ImageList_GetIconSize(s.images[LVSIL_SMALL], &m.iconWidth, &iconHeight);
    m.row = std::max(textHeight, iconHeight) + 2;
    if (Report(h) && !(h->style & LVS_NOCOLUMNHEADER)) m.header = textHeight + 6;
    return m;
}

RECT Client(HWND h) {
    RECT rc{0, 0, 0, 0};
    GetClientRect(h, &rc);
    return rc;
}

// Counts rows that fit completely: a client height of 200 less a header of 21 leaves 179, and at
// 18 a row that is 9. It can be 0 in a small window, so callers that divide into pages raise it to
// 1.
int PerPage(HWND h, const Metrics& m) {
    return std::max(0, (Client(h).bottom - m.header) / std::max(m.row, 1));
}

// Outside the report view there is one column as wide as the client area, so horizontal scrolling
// has nothing to do.
int TotalWidth(HWND h) {
    if (!Report(h)) return Client(h).right;
    int w = 0;
    for (const LvColumn& c : LvOf(h).columns)
        w += c.width;
    return w;
}

// The horizontal span of a column on the client area.
void ColumnSpan(HWND h, int column, int* left, int* right) {
    const ListViewState& s = LvOf(h);
    if (!Report(h)) {
        *left = 0;
        *right = Client(h).right;
        return;
    }
    // Adds up the widths before the column, starting left of the window by the scrolled distance.
    // With widths 60, 80 and 100 and hScroll 30, column 2 spans 110 to 210. A column past the end
    // gets an empty span at the right edge.
    int x = -s.hScroll;
    for (int c = 0; c < column && c < static_cast<int>(s.columns.size()); ++c)
        x += s.columns[static_cast<size_t>(c)].width;
    *left = x;
    *right = x + (column < static_cast<int>(s.columns.size())
                      ? s.columns[static_cast<size_t>(column)].width
                      : 0);
}

int ColumnCount(HWND h) {
    return Report(h) ? static_cast<int>(LvOf(h).columns.size()) : 1;
}

// Rows above the first one shown get a top above the header's lower edge. With a header of 21,
// rows of 18 and top at 5, item 7 spans 57 to 75.
RECT RowRect(HWND h, int item, const Metrics& m) {
    const ListViewState& s = LvOf(h);
    const int top = m.header + (item - s.top) * m.row;
    return RECT{-s.hScroll, top, TotalWidth(h) - s.hScroll, top + m.row};
}

// The parts of an item: LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS.
RECT ItemPart(HWND h, int item, int sub, UINT code, const Metrics& m) {
    RECT row = RowRect(h, item, m);
    int l = 0, r = 0;
    ColumnSpan(h, sub, &l, &r);
    // For the first column LVIR_BOUNDS means the whole row, not just its cell.
    if (sub == 0 && code == LVIR_BOUNDS) return row;
    RECT cell{l, row.top, r, row.bottom};
    // Other columns have no icon part, so the full cell is returned whatever the code.
    if (sub > 0) return cell;
    // The icon starts 2 pixels into the column. At l = 0 with 16-pixel icons it spans 2 to 18 and
    // the label starts at 20; without icons it is empty and the label starts at 2.
    RECT icon{l + 2, row.top, l + 2 + m.iconWidth, row.bottom};
    RECT label{icon.right + (m.iconWidth ? 2 : 0), row.top, std::max(r, icon.right), row.bottom};
    switch (code) {
    case LVIR_ICON:
        return icon;
    case LVIR_LABEL:
        return label;
    default:
        return RECT{icon.left, row.top, label.right, row.bottom};
    }
}

// item and sub stay -1 when the point meets no row or column.
struct Hit {
    int item = -1;
    int sub = -1;
    UINT flags = LVHT_NOWHERE;
};

// The row and column under a client point; onItem says whether it lies on
// the item itself (the first column, or anywhere with full-row selection).
Hit HitAt(HWND h, POINT pt, bool* onItem = nullptr) {
    const ListViewState& s = LvOf(h);
    const Metrics m = Measure(h);
    Hit hit;
    if (onItem) *onItem = false;
    // Points on the header or left of the window miss before the division, which would otherwise
    // round a small negative distance to row s.top.
    if (pt.y < m.header || pt.x < 0) return hit;
    const int row = s.top + (pt.y - m.header) / std::max(m.row, 1);
    if (row >= Count(h)) {
        // The space under the last row still reports no item, but is told apart by its flag.
        hit.flags = LVHT_BELOW;
        return hit;
    }
    for (int c = 0; c < ColumnCount(h); ++c) {
        int l = 0, r = 0;
        ColumnSpan(h, c, &l, &r);
        if (pt.x >= l && pt.x < r) hit.sub = c;
    }
    // Right of the last column is a miss even at the height of a row.
    if (hit.sub < 0) return hit;
    hit.item = row;
    const RECT icon = ItemPart(h, row, 0, LVIR_ICON, m);
    // Whatever lies left of the icon's right edge in the first column counts as the icon, its
    // 2-pixel margin included.
    hit.flags = pt.x < icon.right && hit.sub == 0 ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    if (onItem) *onItem = hit.sub == 0 || (s.exStyle & LVS_EX_FULLROWSELECT);
    return hit;
}

// ---- what a row shows ----------------------------------------------------------------------
struct Shown {
    std::string text;
    int image = -1;
    LPARAM param = 0;
    UINT state = 0;
};

// Collects what one cell shows: stored values first, then a single LVN_GETDISPINFO for the parts
// the parent keeps. Painting, label editing, text queries and column autosizing all come through
// here. The item must be a valid row.
Shown Display(HWND h, int item, int sub) {
    ListViewState& s = LvOf(h);
    Shown shown;
    shown.state = StateRef(h, item);
    UINT ask = 0;
    if (OwnerData(h)) {
        // An owner-data list stores no text, so it is asked for in each cell; the image is asked
        // for in the first column only.
        ask = LVIF_TEXT | LVIF_PARAM | (sub == 0 ? LVIF_IMAGE : 0);
        if (s.callbackMask) ask |= LVIF_STATE;
    } else {
        const LvItem& it = s.items[static_cast<size_t>(item)];
        shown.param = it.param;
        // A row may hold fewer texts than there are columns; the cell is then empty and the parent
        // isn't asked for it.
        if (static_cast<size_t>(sub) < it.texts.size()) {
            if (it.texts[static_cast<size_t>(sub)].callback)
                ask |= LVIF_TEXT;
            else
                shown.text = it.texts[static_cast<size_t>(sub)].text;
        }
        if (sub == 0) {
            if (it.image == I_IMAGECALLBACK)
                ask |= LVIF_IMAGE;
            else
                shown.image = it.image;
        }
        if (s.callbackMask) ask |= LVIF_STATE;
    }
    // With everything stored there is nothing to ask, and the parent gets no message.
    if (!ask) return shown;
    std::vector<char> buffer(kTextBuffer, 0);
    NMLVDISPINFO di{};
    di.item.mask = ask;
    di.item.iItem = item;
    di.item.iSubItem = sub;
    di.item.stateMask = s.callbackMask;
    di.item.pszText = buffer.data();
    di.item.cchTextMax = kTextBuffer;
    // Stays -1, meaning no icon, if the parent doesn't fill it in.
    di.item.iImage = -1;
    di.item.lParam = shown.param;
    NotifyParentNm(h, LVN_GETDISPINFO, &di.hdr);
    // The parent may answer more than it was asked, and may point the text
    // at its own buffer instead of filling ours.
    if ((di.item.mask & LVIF_TEXT) && di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACK) {
        const char* text = di.item.pszText;
        // Our own buffer is read up to 1023 bytes, so the text ends even if the parent filled it
        // to the brim. The parent's own string is read to its null.
        const size_t limit = text == buffer.data() ? buffer.size() - 1 : std::strlen(text);
        shown.text.assign(text, strnlen(text, limit));
    }
    if (di.item.mask & LVIF_IMAGE) shown.image = di.item.iImage;
    if (di.item.mask & LVIF_PARAM) shown.param = di.item.lParam;
    if (di.item.mask & LVIF_STATE) {
        // Shown selection comes from the answer; focus stays the control's.
        const UINT bits = di.item.stateMask & ~static_cast<UINT>(LVIS_FOCUSED);
        // Bits named by the answer's stateMask replace the stored ones; the others stay. A row
        // stored as selected is thus shown unselected if the parent answers for that bit with 0.
        shown.state = (shown.state & ~bits) | (di.item.state & bits);
    }
    return shown;
}

// ---- scrolling -------------------------------------------------------------------------------
// A bar over total units of which page show; none when everything shows.
void SetBar(HWND h, int bar, int total, int page, int pos) {
    // A range and page of zero stand for "no bar". Otherwise the range runs to total - 1: 100 rows
    // with 10 to a page give 0 to 99, and the last position is 90, the same limit ScrollToRow
    // uses.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, pos, 0};
    if (total > page) {
        si.nMax = total - 1;
        si.nPage = static_cast<UINT>(std::max(page, 1));
    }
    SetScrollInfo(h, bar, &si, TRUE);
}

void UpdateScrollBars(HWND h) {
    if (!Report(h) || (h->style & LVS_NOSCROLL)) return;
    ListViewState& s = LvOf(h);
    // Twice: a bar that appears narrows or shortens the client area.
    for (int pass = 0; pass < 2; ++pass) {
        const Metrics m = Measure(h);
        const int perPage = PerPage(h, m);
        const int count = Count(h);
        // Deleted rows or a taller window can leave top too far down: with 100 rows and 9 to a
        // page it is pulled back to 91 at most.
        s.top = std::clamp(s.top, 0, std::max(0, count - std::max(perPage, 1)));
        SetBar(h, SB_VERT, count, perPage, s.top);
        const int width = TotalWidth(h);
        const int clientWidth = Client(h).right;
        s.hScroll = std::clamp(s.hScroll, 0, std::max(0, width - clientWidth));
        SetBar(h, SB_HORZ, width, clientWidth, s.hScroll);
    }
}

void Repaint(HWND h) {
    InvalidateRect(h, nullptr, TRUE);
}

// Declared early because the two depend on each other: scrolling ends an edit, and BeginEdit
// scrolls its row into view.
void EndEdit(HWND h, bool commit);

void ScrollToRow(HWND h, int top) {
    ListViewState& s = LvOf(h);
    const Metrics m = Measure(h);
    const int limit = std::max(0, Count(h) - std::max(PerPage(h, m), 1));
    top = std::clamp(top, 0, limit);
    // Without an actual move an open edit stays open and nothing is repainted.
    if (top == s.top) return;
    // The edit window sits at fixed coordinates over its label, so it is closed, and its text
    // kept, before the rows move from under it.
    if (s.edit) EndEdit(h, true);
    s.top = top;
    SetScrollPos(h, SB_VERT, top, TRUE);
    Repaint(h);
}

bool EnsureVisible(HWND h, int item, bool partialOk) {
    ListViewState& s = LvOf(h);
    if (item < 0 || item >= Count(h)) return false;
    const Metrics m = Measure(h);
    // Scrolls by the least that brings the row in: with 9 rows to a page and top at 0, item 12
    // needs top 4. partialOk accepts the row just after the last full one, which may be cut off at
    // the bottom.
    const int perPage = std::max(PerPage(h, m), 1);
    if (item < s.top)
        ScrollToRow(h, item);
    else if (item >= s.top + perPage && !(partialOk && item == s.top + perPage))
        ScrollToRow(h, item - perPage + 1);
    return true;
}

// ---- selection ---------------------------------------------------------------------------
void NotifyChanged(HWND h, int item, UINT oldState, UINT newState) {
    if (oldState == newState) return;
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    if (!OwnerData(h) && item >= 0 && item < Count(h))
        nm.lParam = LvOf(h).items[static_cast<size_t>(item)].param;
    NotifyParentNm(h, LVN_ITEMCHANGED, &nm.hdr);
}

// Sets the bits of mask on one item (-1: every item) to those of state.
void SetState(HWND h, int item, UINT state, UINT mask) {
    const int count = Count(h);
    // The row that loses the focus here gets no LVN_ITEMCHANGED of its own. The same goes for the
    // selection taken away in a single-selection list below.
    if (mask & LVIS_FOCUSED && state & LVIS_FOCUSED) {
        // One item has the focus.
        for (int i = 0; i < count; ++i) {
            if (i != item) StateRef(h, i) &= ~static_cast<UINT>(LVIS_FOCUSED);
        }
    }
    if ((h->style & LVS_SINGLESEL) && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED) &&
        item >= 0) {
        for (int i = 0; i < count; ++i) {
            if (i != item) StateRef(h, i) &= ~static_cast<UINT>(LVIS_SELECTED);
        }
    }
    const int first = item < 0 ? 0 : item, last = item < 0 ? count - 1 : item;
    for (int i = first; i <= last && i < count; ++i) {
        const UINT old = StateRef(h, i);
        // Replaces just the masked bits: old 0011 with mask 0010 and state 0000 gives 0001.
        StateRef(h, i) = (old & ~mask) | (state & mask);
        if (!OwnerData(h) && IsWindow(h)) NotifyChanged(h, i, old, StateRef(h, i));
        // The parent may destroy the list while handling the notification, and the state would go
        // with it.
        if (!IsWindow(h)) return;
    }
    // Owner-data lists get one message for the whole range instead of one per row, so clearing a
    // large selection costs a single notification.
    if (OwnerData(h) && count > 0) {
        NMLVODSTATECHANGE nm{};
        nm.iFrom = first;
        nm.iTo = std::min(last, count - 1);
        nm.uNewState = state & mask;
        NotifyParentNm(h, LVN_ODSTATECHANGED, &nm.hdr);
    }
    if (IsWindow(h)) Repaint(h);
}

// start itself isn't looked at: -1 begins at row 0, and LVNI_ABOVE from 5 tries 4 down to 0. With
// both the selected and focused flags a row must have both; with neither, the next row matches as
// it is. Returns -1 when there is none.
int NextItem(HWND h, int start, UINT flags) {
    const int count = Count(h);
    const UINT want =
        (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
    if (flags & LVNI_ABOVE) {
        for (int i = std::min(start, count) - 1; i >= 0; --i) {
            if ((StateRef(h, i) & want) == want) return i;
        }
        return -1;
    }
    for (int i = std::max(start + 1, 0); i < count; ++i) {
        if ((StateRef(h, i) & want) == want) return i;
    }
    return -1;
}

// A user's choice of an item (click or key): focus it and select it alone,
// toggle it with Ctrl, or select the range from the anchor with Shift.
void Choose(HWND h, int item, bool ctrl, bool shift) {
    ListViewState& s = LvOf(h);
    if (item < 0 || item >= Count(h)) return;
    // A Shift choice needs a valid anchor and leaves it in place, so the next one pivots on the
    // same row. Without an anchor it falls through to the cases below, which set one.
    if (shift && !(h->style & LVS_SINGLESEL) && s.anchor >= 0 && s.anchor < Count(h)) {
        const int a = std::min(s.anchor, item), b = std::max(s.anchor, item);
        for (int i = 0; i < Count(h) && IsWindow(h); ++i) {
            // With the anchor at 3 and item 6, rows 3 to 6 end up selected and the others not.
            // Rows already right are skipped, so the parent hears just of real changes.
            const bool in = i >= a && i <= b;
            if (((StateRef(h, i) & LVIS_SELECTED) != 0) != in)
                SetState(h, i, in ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
    } else if (ctrl && !(h->style & LVS_SINGLESEL)) {
        SetState(h, item, StateRef(h, item) ^ LVIS_SELECTED, LVIS_SELECTED);
        s.anchor = item;
    } else {
        // The other rows are cleared before the chosen one is selected, so the parent sees
        // deselections first. A row already selected alone causes no notification.
        for (int i = 0; i < Count(h) && IsWindow(h); ++i) {
            if (i != item && (StateRef(h, i) & LVIS_SELECTED)) SetState(h, i, 0, LVIS_SELECTED);
        }
        if (IsWindow(h) && !(StateRef(h, item) & LVIS_SELECTED))
            SetState(h, item, LVIS_SELECTED, LVIS_SELECTED);
        s.anchor = item;
    }
    // The focus follows in all three cases, even when Ctrl has just deselected the row.
    if (IsWindow(h) && !(StateRef(h, item) & LVIS_FOCUSED))
        SetState(h, item, LVIS_FOCUSED, LVIS_FOCUSED);
    if (IsWindow(h)) EnsureVisible(h, item, false);
}

// ---- label editing --------------------------------------------------------------------------
LRESULT EditHookProc(HWND e, UINT m, WPARAM w, LPARAM l) {
    auto it = EditHooks().find(e);
    if (it == EditHooks().end()) return DefWindowProc(e, m, w, l);
    // A copy is needed, since EndEdit destroys the edit, and its WM_NCDESTROY erases the map entry
    // while this call is still running.
    const EditHook hook = it->second;
    switch (m) {
    case WM_GETDLGCODE:
        // Asks for all keys, so that a dialog doesn't take Enter and Esc for its own buttons.
        return DLGC_WANTALLKEYS | CallWindowProc(hook.proc, e, m, w, l);
    case WM_KEYDOWN:
        if (w == VK_RETURN || w == VK_ESCAPE) {
            EndEdit(hook.list, w == VK_RETURN);
            return 0;
        }
        break;
    case WM_CHAR:
        // The key press has already dealt with Enter and Esc; their characters must not reach the
        // edit as well.
        if (w == '\r' || w == 27) return 0;
        break;
    case WM_KILLFOCUS: {
        const LRESULT r = CallWindowProc(hook.proc, e, m, w, l);
        // EndEdit clears the list's edit handle before it destroys the window, so the focus lost
        // through that doesn't commit a second time.
        if (IsWindow(hook.list) && LvOf(hook.list).edit == e) EndEdit(hook.list, true);
        return r;
    }
    case WM_NCDESTROY:
        // The entry goes before the last message is passed on, as the handle may be reused later.
        EditHooks().erase(e);
        return CallWindowProc(hook.proc, e, m, w, l);
    default:
        break;
    }
    return CallWindowProc(hook.proc, e, m, w, l);
}

// Opens an edit over the label of a row: scroll to it, ask the parent, create the window, hook it,
// then focus it. Returns null for a bad row or when the parent refuses.
HWND BeginEdit(HWND h, int item) {
    ListViewState& s = LvOf(h);
    if (s.edit) EndEdit(h, true);
    if (!IsWindow(h) || item < 0 || item >= Count(h)) return nullptr;
    // The row must be in place before the label's rectangle is measured.
    EnsureVisible(h, item, false);
    const Shown shown = Display(h, item, 0);
    std::vector<char> buffer(shown.text.begin(), shown.text.end());
    buffer.push_back(0);
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    di.item.iItem = item;
    di.item.pszText = buffer.data();
    di.item.cchTextMax = static_cast<int>(buffer.size());
    di.item.lParam = shown.param;
    di.item.state = shown.state;
    // A nonzero answer from the parent forbids the edit.
    if (NotifyParentNm(h, LVN_BEGINLABELEDIT, &di.hdr) || !IsWindow(h)) return nullptr;
    const Metrics m = Measure(h);
    const RECT label = ItemPart(h, item, 0, LVIR_LABEL, m);
    // The edit is 1 pixel higher than the label at the top and bottom to make room for its border,
    // and at least 40 wide so that a narrow column can still be edited.
    HWND edit = CreateWindowEx(0, "Edit", shown.text.c_str(),
                               WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left,
                               label.top - 1, std::max<int>(label.right - label.left, 40),
                               label.bottom - label.top + 2, h, nullptr, nullptr, nullptr);
    if (!edit) return nullptr;
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(h)), FALSE);
    // The entry must exist before the procedure is swapped: EditHookProc sends windows it doesn't
    // find to DefWindowProc.
    EditHooks()[edit] =
        EditHook{h, reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit, GWLP_WNDPROC))};
    SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditHookProc));
    // Recorded before the focus moves, so that EditHookProc can recognise this edit if it loses
    // the focus again.
    s.edit = edit;
    s.editItem = item;
    SendMessage(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return edit;
}

// Closes the edit, reporting its text when commit is set. Without an edit, or while one is already
// ending, it does nothing, so callers needn't check first.
void EndEdit(HWND h, bool commit) {
    if (!IsWindow(h)) return;
    ListViewState& s = LvOf(h);
    if (!s.edit || s.ending) return;
    s.ending = true;
    HWND edit = s.edit;
    const int item = s.editItem;
    std::string text = IsWindow(edit) ? GetWindowTextUtf8(edit) : std::string();
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT | LVIF_PARAM;
    di.item.iItem = item;
    // A null text tells the parent that the edit was cancelled.
    di.item.pszText = commit ? buffer.data() : nullptr;
    di.item.cchTextMax = static_cast<int>(buffer.size());
    if (!OwnerData(h) && item >= 0 && item < Count(h))
        di.item.lParam = s.items[static_cast<size_t>(item)].param;
    const LRESULT accepted = NotifyParentNm(h, LVN_ENDLABELEDIT, &di.hdr);
    if (!IsWindow(h)) return;
    // The text is stored only if the parent accepted it and the list keeps its items. A callback
    // label isn't overwritten, as its text belongs to the parent.
    if (commit && accepted && !OwnerData(h) && item >= 0 && item < Count(h)) {
        LvItem& it = s.items[static_cast<size_t>(item)];
        if (!it.texts.empty() && !it.texts[0].callback) it.texts[0].text = text;
    }
    // Cleared before DestroyWindow, so the hook's focus handler no longer takes the edit for the
    // current one.
    s.edit = nullptr;
    s.editItem = -1;
    // Read before the edit is destroyed. The list takes the focus back only from its own edit, not
    // from a window the user has moved on to.
    const bool hadFocus = GetFocus() == edit;
    if (IsWindow(edit)) DestroyWindow(edit);
    if (hadFocus && IsWindow(h)) SetFocus(h);
    if (IsWindow(h)) {
        LvOf(h).ending = false;
        Repaint(h);
    }
}

// ---- painting ------------------------------------------------------------------------------
LRESULT CustomDraw(HWND h, NMLVCUSTOMDRAW& cd, DWORD stage, HDC hdc, const RECT& rc, int item,
                   int sub, UINT state, LPARAM param) {
    // Fills every field used here again except the colours, so what the parent set in one stage is
    // still there for the drawing and for later stages. The return value is the parent's CDRF_
    // answer.
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = hdc;
    cd.nmcd.rc = rc;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item < 0 ? 0 : item);
    // Translates the row's state into the CDIS_ bits that custom drawing expects.
    cd.nmcd.uItemState = (state & LVIS_SELECTED ? CDIS_SELECTED : 0) |
                         (state & LVIS_FOCUSED ? CDIS_FOCUS : 0) |
                         (IsWindowEnabled(h) ? 0 : CDIS_DISABLED);
    cd.nmcd.lItemlParam = param;
    cd.iSubItem = sub;
    return NotifyParentNm(h, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

void DrawHeader(HWND h, CDC& dc, const Metrics& m) {
    const ListViewState& s = LvOf(h);
    const RECT client = Client(h);
    // The band covers the full client width, so the space right of the last column has the face
    // colour too.
    RECT band{0, 0, client.right, m.header};
    dc.FillSolidRect(&band, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c) {
        int l = 0, r = 0;
        ColumnSpan(h, c, &l, &r);
        RECT cell{l, 0, r, m.header};
        DrawEdge(dc.GetSafeHdc(), &cell, EDGE_RAISED, BF_RECT);
        RECT text{l + kCellPadding, 0, r - kCellPadding, m.header};
        // The low two bits hold the alignment; other format bits would spoil the comparisons
        // below.
        const int fmt = s.columns[static_cast<size_t>(c)].fmt & 3;
        dc.DrawText(s.columns[static_cast<size_t>(c)].text, &text,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                        (fmt == LVCFMT_RIGHT    ? DT_RIGHT
                         : fmt == LVCFMT_CENTER ? DT_CENTER
                                                : 0));
    }
}

// The default drawing of one cell; colours as custom drawing left them.
void DrawCell(HWND h, CDC& dc, int item, int sub, const Shown& shown, const Metrics& m,
              const NMLVCUSTOMDRAW& cd) {
    const ListViewState& s = LvOf(h);
    const bool focused = GetFocusWithin(h);
    const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
    // Without full-row selection just the first column shows it. A list without the focus shows it
    // only with LVS_SHOWSELALWAYS, and then in the button colours.
    const bool selected = (shown.state & LVIS_SELECTED) && (sub == 0 || fullRow) &&
                          (focused || (h->style & LVS_SHOWSELALWAYS));
    COLORREF text = cd.clrText == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : cd.clrText;
    COLORREF back = cd.clrTextBk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : cd.clrTextBk;
    // Selection colours override those the parent set.
    if (selected) {
        text = focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNTEXT);
        back = focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
    }
    RECT label = ItemPart(h, item, sub, LVIR_LABEL, m);
    if (sub == 0 && shown.image >= 0 && s.images[LVSIL_SMALL]) {
        // The icon is centred in the row: 16 high in a row of 18 starts 1 pixel down.
        const RECT icon = ItemPart(h, item, 0, LVIR_ICON, m);
        int iw = 0, ih = 0;
        ImageList_GetIconSize(s.images[LVSIL_SMALL], &iw, &ih);
        ImageList_Draw(s.images[LVSIL_SMALL], shown.image, dc.GetSafeHdc(), icon.left,
                       icon.top + (icon.bottom - icon.top - ih) / 2, ILD_TRANSPARENT);
    }
    RECT fill = label;
    if (sub == 0) {
        // The highlight covers the text, not the whole column.
        const int width = dc.GetTextExtent(shown.text).cx + 4;
        // The 4 extra pixels are the 2-pixel inset on either side of the text; a long text stops
        // at the column's edge.
        fill.right = std::min<LONG>(label.right, label.left + width);
    }
    // Paint has already filled the client area in the window colour, so an ordinary cell needs no
    // fill.
    if (selected || back != GetSysColor(COLOR_WINDOW)) dc.FillSolidRect(&fill, back);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(text);
    RECT area = label;
    area.left += sub == 0 ? 2 : kCellPadding;
    area.right -= sub == 0 ? 2 : kCellPadding;
    const int fmt = Report(h) && sub < static_cast<int>(s.columns.size())
                        ? s.columns[static_cast<size_t>(sub)].fmt & 3
                        : LVCFMT_LEFT;
    dc.DrawText(shown.text, &area,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                    (fmt == LVCFMT_RIGHT    ? DT_RIGHT
                     : fmt == LVCFMT_CENTER ? DT_CENTER
                                            : 0));
    // The focus frame follows the highlight's rectangle, so it encloses the text and not the whole
    // row.
    if (sub == 0 && (shown.state & LVIS_FOCUSED) && focused) dc.DrawFocusRect(&fill);
}

// Paints everything between BeginPaint and EndPaint: background, header, rows with their
// custom-draw stages, then the rubber band. The parent can destroy the list in any notification,
// hence the repeated IsWindow tests.
void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(h, &ps);
    CDC* dcp = CDC::FromHandle(hdc);
    if (!dcp) {
        EndPaint(h, &ps);
        return;
    }
    CDC& dc = *dcp;
    // RestoreDC at the end undoes the font, colours and clip set here and by the parent's custom
    // drawing.
    const int saved = dc.SaveDC();
    ::SelectObject(hdc, FontOf(h));
    const RECT client = Client(h);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    const Metrics m = Measure(h);
    if (m.header) DrawHeader(h, dc, m);
    // Keeps the rows, and whatever the parent paints, off the header drawn before.
    dc.IntersectClipRect(0, m.header, client.right, client.bottom);

    NMLVCUSTOMDRAW cd{};
    cd.clrText = CLR_DEFAULT;
    cd.clrTextBk = CLR_DEFAULT;
    const LRESULT whole = CustomDraw(h, cd, CDDS_PREPAINT, hdc, client, -1, 0, 0, 0);
    if (IsWindow(h) && !(whole & CDRF_SKIPDEFAULT)) {
        const ListViewState& s = LvOf(h);
        // One row more than fits is drawn, for the one cut off at the bottom: with top 10 and 9 to
        // a page, rows 10 to 19.
        const int last = std::min(Count(h), s.top + PerPage(h, m) + 1);
        for (int i = s.top; i < last && IsWindow(h); ++i) {
            const Shown row = Display(h, i, 0);
            if (!IsWindow(h)) break;
            const RECT bounds = RowRect(h, i, m);
            // Back to the defaults for each row, or the colours set for one would carry over to
            // the next.
            cd.clrText = CLR_DEFAULT;
            cd.clrTextBk = CLR_DEFAULT;
            LRESULT itemAnswer = CDRF_DODEFAULT;
            if (whole & CDRF_NOTIFYITEMDRAW)
                itemAnswer =
                    CustomDraw(h, cd, CDDS_ITEMPREPAINT, hdc, bounds, i, 0, row.state, row.param);
            // Skipping the default drawing also passes over the row's cells and its post-paint
            // stage.
            if (!IsWindow(h) || (itemAnswer & CDRF_SKIPDEFAULT)) continue;
            const NMLVCUSTOMDRAW itemColours = cd;
            for (int c = 0; c < ColumnCount(h) && IsWindow(h); ++c) {
                const Shown cell = c == 0 ? row : Display(h, i, c);
                // Each cell starts from the row's colours in a copy of its own, so a colour set
                // for one cell doesn't reach its neighbour.
                NMLVCUSTOMDRAW sub = itemColours;
                LRESULT cellAnswer = CDRF_DODEFAULT;
                if ((itemAnswer & CDRF_NOTIFYSUBITEMDRAW) && Report(h)) {
                    // For the first column the parent gets the label's rectangle, without the
                    // icon; for the others the full cell.
                    const RECT rc = ItemPart(h, i, c, c == 0 ? LVIR_LABEL : LVIR_BOUNDS, m);
                    cellAnswer = CustomDraw(h, sub, CDDS_ITEMPREPAINT | CDDS_SUBITEM, hdc, rc, i, c,
                                            row.state, row.param);
                }
                if (!IsWindow(h)) break;
                if (!(cellAnswer & CDRF_SKIPDEFAULT)) {
                    Shown drawn = cell;
                    // The first column's answer decides the state for the whole row, so its cells
                    // can't disagree about the selection.
                    drawn.state = row.state;
                    DrawCell(h, dc, i, c, drawn, m, sub);
                }
                if (cellAnswer & CDRF_NOTIFYPOSTPAINT) {
                    const RECT rc = ItemPart(h, i, c, LVIR_BOUNDS, m);
                    CustomDraw(h, sub, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, hdc, rc, i, c, row.state,
                               row.param);
                }
            }
            if (IsWindow(h) && (itemAnswer & CDRF_NOTIFYPOSTPAINT))
                CustomDraw(h, cd, CDDS_ITEMPOSTPAINT, hdc, bounds, i, 0, row.state, row.param);
        }
        if (IsWindow(h) && LvOf(h).marquee) {
            const ListViewState& st = LvOf(h);
            // The user may drag in any direction, so the corners are sorted first.
            RECT band{
                std::min(st.pressPoint.x, st.bandEnd.x), std::min(st.pressPoint.y, st.bandEnd.y),
                std::max(st.pressPoint.x, st.bandEnd.x), std::max(st.pressPoint.y, st.bandEnd.y)};
            dc.DrawFocusRect(&band);
        }
    }
    if (IsWindow(h) && (whole & CDRF_NOTIFYPOSTPAINT))
        CustomDraw(h, cd, CDDS_POSTPAINT, hdc, client, -1, 0, 0, 0);
    dc.RestoreDC(saved);
    EndPaint(h, &ps);
}

// ---- mouse and keys -------------------------------------------------------------------------
void SendClick(HWND h, UINT code, const Hit& hit, POINT pt) {
    NMITEMACTIVATE nm{};
    nm.iItem = hit.item;
    // A click that met no column is reported as sub-item 0, while iItem stays -1.
    nm.iSubItem = hit.sub < 0 ? 0 : hit.sub;
    nm.ptAction = pt;
    nm.uKeyFlags =
        (GetKeyState(VK_CONTROL) < 0 ? 0x0001 : 0) | (GetKeyState(VK_SHIFT) < 0 ? 0x0002 : 0);
    NotifyParentNm(h, code, &nm.hdr);
}

void UpdateBand(HWND h) {
    ListViewState& s = LvOf(h);
    const Metrics m = Measure(h);
    // The added 1 makes the far edges inclusive, so a band without width or height still touches
    // the row it lies on.
    const RECT band{std::min(s.pressPoint.x, s.bandEnd.x), std::min(s.pressPoint.y, s.bandEnd.y),
                    std::max(s.pressPoint.x, s.bandEnd.x) + 1,
                    std::max(s.pressPoint.y, s.bandEnd.y) + 1};
    for (int i = 0; i < Count(h); ++i) {
        const RECT r = ItemPart(h, i, 0, LVIR_BOUNDS, m);
        const bool inside = r.left < band.right && band.left < r.right && r.top < band.bottom &&
                            band.top < r.bottom;
        const UINT base =
            i < static_cast<int>(s.bandBase.size()) ? s.bandBase[static_cast<size_t>(i)] : 0;
        // Rows the band has left go back to what they were before it: selected if Ctrl had kept
        // them in bandBase, otherwise not.
        const UINT want = inside ? LVIS_SELECTED : (base & LVIS_SELECTED);
        // Just the rows that change are set, so the parent isn't notified of the others at each
        // mouse move.
        if ((StateRef(h, i) & LVIS_SELECTED) != want) {
            SetState(h, i, want, LVIS_SELECTED);
            if (!IsWindow(h)) return;
        }
    }
    Repaint(h);
}

void OnButtonDown(HWND h, WPARAM keys, POINT pt) {
    ListViewState& s = LvOf(h);
    // An open edit is committed before the click takes effect; the parent may destroy the list in
    // reply.
    if (s.edit) EndEdit(h, true);
    if (!IsWindow(h)) return;
    SetFocus(h);
    // A new press calls off a label edit still waiting for its delay.
    KillTimer(h, kEditTimer);
    const Metrics m = Measure(h);
    // Clicks on the header report the column and start no press, so neither a band nor NM_CLICK
    // follows from them.
    if (Report(h) && pt.y < m.header) {
        const Hit hit = [&] {
            Hit c;
            for (int col = 0; col < ColumnCount(h); ++col) {
                int l = 0, r = 0;
                ColumnSpan(h, col, &l, &r);
                if (pt.x >= l && pt.x < r) c.sub = col;
            }
            return c;
        }();
        if (hit.sub >= 0 && !(h->style & LVS_NOSORTHEADER)) {
            NMLISTVIEW nm{};
            nm.iItem = -1;
            nm.iSubItem = hit.sub;
            NotifyParentNm(h, LVN_COLUMNCLICK, &nm.hdr);
        }
        return;
    }
    bool onItem = false;
    const Hit hit = HitAt(h, pt, &onItem);
    const bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
    // The press is recorded before the selection changes, so the state is complete when Choose
    // notifies the parent.
    s.pressed = true;
    s.pressOnItem = onItem;
    s.pressItem = hit.item;
    s.pressSub = hit.sub;
    s.pressPoint = pt;
    s.bandEnd = pt;
    s.marquee = false;
    s.editOnRelease = false;
    if (onItem) {
        // Read before Choose, which would focus and select the row and so make a first click look
        // like a second one.
        const UINT state = StateRef(h, hit.item);
        // A click on the label of the one item already chosen edits it, unless
        // a second click makes it a double click.
        s.editOnRelease = (h->style & LVS_EDITLABELS) && !ctrl && !shift &&
                          hit.flags == LVHT_ONITEMLABEL && (state & LVIS_FOCUSED) &&
                          (state & LVIS_SELECTED) && NextItem(h, -1, LVNI_SELECTED) == hit.item &&
                          NextItem(h, hit.item, LVNI_SELECTED) < 0;
        s.editCandidate = hit.item;
        Choose(h, hit.item, ctrl, shift);
    } else if (!ctrl && !shift) {
        // A plain click beside the items clears the selection; with Ctrl or Shift it is kept, so
        // that a band can add to it.
        SetState(h, -1, 0, LVIS_SELECTED);
    }
    // Capture brings the moves and the release here even when the pointer leaves the window.
    if (IsWindow(h)) SetCapture(h);
}

void OnMouseMove(HWND h, POINT pt) {
    ListViewState& s = LvOf(h);
    if (!s.pressed) return;
    if (s.marquee) {
        s.bandEnd = pt;
        UpdateBand(h);
        return;
    }
    // A press on an item starts no band, and in a single-selection list a band would have nothing
    // to collect.
    if (s.pressOnItem || (h->style & LVS_SINGLESEL)) return;
    // Moving 3 pixels both ways is still a click; 4 in either direction starts the band.
    if (std::abs(pt.x - s.pressPoint.x) < kDragThreshold &&
        std::abs(pt.y - s.pressPoint.y) < kDragThreshold)
        return;
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.ptAction = s.pressPoint;
    // A nonzero answer refuses the band. The press ends with it, so the parent isn't asked again
    // at the next move and no click follows the release.
    if (NotifyParentNm(h, LVN_MARQUEEBEGIN, &nm.hdr) || !IsWindow(h)) {
        if (IsWindow(h)) LvOf(h).pressed = false;
        return;
    }
    ListViewState& st = LvOf(h);
    st.marquee = true;
    st.bandEnd = pt;
    // The old selection counts for nothing unless Ctrl is down; then it is remembered here and the
    // band adds to it.
    st.bandBase.assign(static_cast<size_t>(Count(h)), 0);
    if (GetKeyState(VK_CONTROL) < 0) {
        for (int i = 0; i < Count(h); ++i)
            st.bandBase[static_cast<size_t>(i)] = StateRef(h, i);
    }
    if (GetCapture() != h) SetCapture(h);
    UpdateBand(h);
}

void OnButtonUp(HWND h, POINT pt) {
    ListViewState& s = LvOf(h);
    if (!s.pressed) return;
    const bool wasBand = s.marquee;
    // Cleared before ReleaseCapture, so WM_CAPTURECHANGED finds no press to cancel.
    s.pressed = false;
    s.marquee = false;
    s.bandBase.clear();
    // The click goes to the row and column pressed, even if the pointer has moved to another
    // since.
    const Hit hit{s.pressItem, s.pressSub, LVHT_ONITEMLABEL};
    // The edit waits for the double-click time; WM_LBUTTONDBLCLK stops the timer if a second click
    // comes.
    if (s.editOnRelease && !wasBand) SetTimer(h, kEditTimer, kEditDelayMs, nullptr);
    if (GetCapture() == h) ReleaseCapture();
    if (wasBand) Repaint(h);
    // After a band the click is reported without an item.
    SendClick(h, NM_CLICK, wasBand ? Hit{} : hit, pt);
}

void OnKeyDown(HWND h, WPARAM key) {
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    // The parent sees the key first and may even destroy the list, so everything else is read
    // afterwards.
    NotifyParentNm(h, LVN_KEYDOWN, &nm.hdr);
    if (!IsWindow(h)) return;
    const int count = Count(h);
    if (count == 0) return;
    // -1 when no row has the focus; the limits below then make both Up and Down go to row 0.
    const int focus = NextItem(h, -1, LVNI_FOCUSED);
    const Metrics m = Measure(h);
    const int page = std::max(PerPage(h, m), 1);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    int target = -1;
    switch (key) {
    case VK_UP:
        target = std::max(focus - 1, 0);
        break;
    case VK_DOWN:
        target = std::min(focus + 1, count - 1);
        break;
    case VK_PRIOR:
        // Paging moves by one row less than a page, which keeps a row in common: from 20 with 9 to
        // a page, up goes to 12 and down to 28.
        target = std::max(focus - page + 1, 0);
        break;
    case VK_NEXT:
        target = std::min(std::max(focus, 0) + page - 1, count - 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_SPACE:
        // Space acts on the focused row itself: with Ctrl it toggles, otherwise it selects the row
        // alone.
        if (focus >= 0) Choose(h, focus, ctrl, false);
        return;
    case VK_F2:
        if ((h->style & LVS_EDITLABELS) && focus >= 0) BeginEdit(h, focus);
        return;
    default:
        return;
    }
    // Ctrl is left out here, so moving with the keys selects the new row; Shift extends from the
    // anchor.
    Choose(h, target, false, shift);
}

// ---- items of lists that keep them ---------------------------------------------------------
void StoreText(LvText& t, const char* text) {
    // LPSTR_TEXTCALLBACK is a marker and not a string, so it is recognised by its value and not
    // read. A null text is stored as empty.
    t.callback = text == LPSTR_TEXTCALLBACK;
    t.text = t.callback || !text ? std::string() : std::string(text);
}

// Writes the masked fields of a row, for both inserting and changing. iItem must already name an
// existing row, which is why LVM_INSERTITEM adds an empty one first.
BOOL ApplyItem(HWND h, const LVITEM& in, bool inserting) {
    ListViewState& s = LvOf(h);
    if (OwnerData(h)) {
        // An owner-data list has just selection and focus to change; other fields are accepted and
        // ignored.
        if (inserting) return FALSE;
        if (in.mask & LVIF_STATE) SetState(h, in.iItem, in.state, in.stateMask);
        return TRUE;
    }
    if (in.iItem < 0 || in.iItem >= Count(h) || in.iSubItem < 0) return FALSE;
    LvItem& it = s.items[static_cast<size_t>(in.iItem)];
    if (it.texts.size() <= static_cast<size_t>(in.iSubItem))
        it.texts.resize(static_cast<size_t>(in.iSubItem) + 1);
    if (in.mask & LVIF_TEXT) StoreText(it.texts[static_cast<size_t>(in.iSubItem)], in.pszText);
    // Image, param and state belong to the row, so they are taken only with sub-item 0.
    if (in.iSubItem == 0) {
        if (in.mask & LVIF_IMAGE) it.image = in.iImage;
        if (in.mask & LVIF_PARAM) it.param = in.lParam;
        // A change goes through SetState, which notifies the parent; a new row gets its state
        // quietly.
        if ((in.mask & LVIF_STATE) && !inserting) SetState(h, in.iItem, in.state, in.stateMask);
        if ((in.mask & LVIF_STATE) && inserting) it.state = in.state & in.stateMask;
    }
    if (IsWindow(h)) Repaint(h);
    return TRUE;
}

void CopyOut(const std::string& text, char* buffer, int size) {
    // A size of zero or less writes nothing.
    if (size > 0) CopyUtf8ToBuffer(text, buffer, static_cast<size_t>(size));
}

void SetCount(HWND h, int count, LPARAM flags) {
    ListViewState& s = LvOf(h);
    count = std::max(count, 0);
    // An open edit is cancelled, as its row may no longer exist under the new count.
    if (s.edit) EndEdit(h, false);
    if (!IsWindow(h)) return;
    if (OwnerData(h)) {
        s.ownerCount = count;
        // Rows that remain keep their selection and focus; new ones start with neither.
        s.ownerStates.resize(static_cast<size_t>(count), 0);
    } else {
        // Only a capacity hint for lists that keep their items.
        return;
    }
    if (s.anchor >= count) s.anchor = -1;
    // The rows shown stay where they are; only a top row beyond the new end moves.
    UpdateScrollBars(h);
    if (!(flags & LVSICF_NOINVALIDATEALL)) Repaint(h);
}

// Handles the window's messages and the LVM_ requests. A case that returns is finished; one that
// breaks also gets the default handling at the end. pt means something just for the mouse
// messages.
LRESULT ListViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    ListViewState& s = LvOf(h);
    const POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    switch (m) {
    case WM_PAINT:
        Paint(h);
        return 0;
    // Reports the background as done, since Paint fills the whole client area itself.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE:
        UpdateScrollBars(h);
        Repaint(h);
        break;
    case WM_SETFONT:
        // The default handling comes first, so that the sizes are then measured with the new font.
        DefWindowProc(h, m, w, l);
        UpdateScrollBars(h);
        Repaint(h);
        return 0;
    // Focus changes how the selection and the focus frame are drawn.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Repaint(h);
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        OnButtonDown(h, w, pt);
        return 0;
    case WM_LBUTTONDBLCLK: {
        // The second click of a double click must not end up as a label edit.
        KillTimer(h, kEditTimer);
        s.editOnRelease = false;
        bool onItem = false;
        const Hit hit = HitAt(h, pt, &onItem);
        SendClick(h, NM_DBLCLK, hit, pt);
        // Activation needs a point on the item itself. The parent may have destroyed the list
        // while handling NM_DBLCLK.
        if (IsWindow(h) && onItem) SendClick(h, LVN_ITEMACTIVATE, hit, pt);
        return 0;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(h, pt);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(h, pt);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the press and band end without a click, and the selection
        // stays as the band left it.
        if (s.pressed && reinterpret_cast<HWND>(l) != h) {
            s.pressed = false;
            if (s.marquee) {
                s.marquee = false;
                Repaint(h);
            }
        }
        return 0;
    case WM_TIMER:
        if (w == kEditTimer) {
            // The timer would repeat, so it is stopped at its first message.
            KillTimer(h, kEditTimer);
            // Rows may have been deleted during the delay.
            if (s.editCandidate >= 0 && s.editCandidate < Count(h)) BeginEdit(h, s.editCandidate);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        OnKeyDown(h, w);
        return 0;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: {
        const Metrics mt = Measure(h);
        const int page = std::max(PerPage(h, mt), 1);
        int top = s.top;
        if (m == WM_MOUSEWHEEL) {
            // A wheel step of 120 moves 3 rows, upwards when positive; a delta below 120 divides
            // to 0 and doesn't move.
            top -= static_cast<short>(HIWORD_W(w)) / 120 * 3;
        } else {
            switch (LOWORD_W(w)) {
            case SB_LINEUP:
                --top;
                break;
            case SB_LINEDOWN:
                ++top;
                break;
            case SB_PAGEUP:
                top -= page;
                break;
            case SB_PAGEDOWN:
                top += page;
                break;
            case SB_TOP:
                top = 0;
                break;
            case SB_BOTTOM:
                // One page too far, but ScrollToRow limits it to the last full page.
                top = Count(h);
                break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK:
                top = static_cast<short>(HIWORD_W(w));
                break;
            default:
                break;
            }
        }
        ScrollToRow(h, top);
        return 0;
    }
    case WM_HSCROLL: {
        int x = s.hScroll;
        const int clientWidth = Client(h).right;
        switch (LOWORD_W(w)) {
        case SB_LINEUP:
            x -= 8;
            break;
        case SB_LINEDOWN:
            x += 8;
            break;
        case SB_PAGEUP:
            x -= clientWidth;
            break;
        case SB_PAGEDOWN:
            x += clientWidth;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            x = static_cast<short>(HIWORD_W(w));
            break;
        default:
            break;
        }
        // Limited so that the right end of the columns doesn't come further left than the window's
        // edge.
        s.hScroll = std::clamp(x, 0, std::max(0, TotalWidth(h) - clientWidth));
        SetScrollPos(h, SB_HORZ, s.hScroll, TRUE);
        Repaint(h);
        return 0;
    }
    case LVM_GETITEMCOUNT:
        return Count(h);
    case LVM_SETITEMCOUNT:
        SetCount(h, static_cast<int>(w), l);
        return TRUE;
    case LVM_INSERTITEM: {
        const auto* in = reinterpret_cast<const LVITEM*>(l);
        if (!in || OwnerData(h) || in->iSubItem != 0) return -1;
        // An index past the end appends, and a negative one inserts at the front.
        const int at = std::clamp(in->iItem, 0, Count(h));
        s.items.insert(s.items.begin() + at, LvItem{});
        s.items[static_cast<size_t>(at)].texts.resize(1);
        // The caller's structure is const and may name an index beyond the end, so a copy carries
        // the real position.
        LVITEM copy = *in;
        copy.iItem = at;
        ApplyItem(h, copy, true);
        // A row inserted at or before the anchor pushes it down by one.
        if (s.anchor >= at) ++s.anchor;
        UpdateScrollBars(h);
        return at;
    }
    case LVM_SETITEM:
        return l ? ApplyItem(h, *reinterpret_cast<const LVITEM*>(l), false) : FALSE;
    case LVM_GETITEM: {
        auto* out = reinterpret_cast<LVITEM*>(l);
        if (!out || out->iItem < 0 || out->iItem >= Count(h)) return FALSE;
        if (OwnerData(h)) {
            // An owner-data list knows just the state; the other fields are left as the caller
            // passed them.
            if (out->mask & LVIF_STATE) out->state = StateRef(h, out->iItem) & out->stateMask;
            return TRUE;
        }
        const LvItem& it = s.items[static_cast<size_t>(out->iItem)];
        if (out->mask & LVIF_TEXT) {
            const size_t sub = static_cast<size_t>(std::max(out->iSubItem, 0));
            const LvText t = sub < it.texts.size() ? it.texts[sub] : LvText{};
            // Hands back the marker instead of asking the parent; LVM_GETITEMTEXT is the request
            // that fetches the text.
            if (t.callback)
                out->pszText = LPSTR_TEXTCALLBACK;
            else
                CopyOut(t.text, out->pszText, out->cchTextMax);
        }
        if (out->mask & LVIF_IMAGE) out->iImage = it.image;
        if (out->mask & LVIF_PARAM) out->lParam = it.param;
        if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
        return TRUE;
    }
    case LVM_SETITEMTEXT: {
        auto* in = reinterpret_cast<LVITEM*>(l);
        if (!in) return FALSE;
        LVITEM copy = *in;
        copy.iItem = static_cast<int>(w);
        copy.mask = LVIF_TEXT;
        return ApplyItem(h, copy, false);
    }
    case LVM_GETITEMTEXT: {
        auto* out = reinterpret_cast<LVITEM*>(l);
        const int item = static_cast<int>(w);
        if (!out || item < 0 || item >= Count(h)) return 0;
        // Goes through Display, so callback and owner-data texts are asked of the parent here too.
        const std::string text = Display(h, item, std::max(out->iSubItem, 0)).text;
        CopyOut(text, out->pszText, out->cchTextMax);
        // The length of what was copied, which may be shorter than the full text.
        return out->pszText ? static_cast<LRESULT>(std::strlen(out->pszText)) : 0;
    }
    case LVM_DELETEITEM: {
        const int item = static_cast<int>(w);
        if (OwnerData(h) || item < 0 || item >= Count(h)) return FALSE;
        // Cancelled first, because the edit's row index would point at another row after the
        // deletion.
        if (s.edit) EndEdit(h, false);
        if (!IsWindow(h)) return FALSE;
        s.items.erase(s.items.begin() + item);
        // Keeps the anchor on its row: with the anchor at 5, deleting row 2 makes it 4, and
        // deleting row 5 leaves none.
        if (s.anchor == item)
            s.anchor = -1;
        else if (s.anchor > item)
            --s.anchor;
        UpdateScrollBars(h);
        Repaint(h);
        return TRUE;
    }
    case LVM_DELETEALLITEMS:
        if (s.edit) EndEdit(h, false);
        if (!IsWindow(h)) return FALSE;
        s.items.clear();
        s.ownerCount = 0;
        s.ownerStates.clear();
        s.anchor = -1;
        s.top = 0;
        UpdateScrollBars(h);
        Repaint(h);
        return TRUE;
    case LVM_GETITEMSTATE: {
        const int item = static_cast<int>(w);
        return item >= 0 && item < Count(h) ? StateRef(h, item) & static_cast<UINT>(l) : 0;
    }
    case LVM_SETITEMSTATE: {
        const auto* in = reinterpret_cast<const LVITEM*>(l);
        // The index passes through intptr_t so that -1, meaning every row, survives the unsigned
        // WPARAM.
        const int item = static_cast<int>(static_cast<intptr_t>(w));
        if (!in || item < -1 || item >= Count(h)) return FALSE;
        SetState(h, item, in->state, in->stateMask);
        return TRUE;
    }
    case LVM_GETNEXTITEM:
        return NextItem(h, static_cast<int>(static_cast<intptr_t>(w)), static_cast<UINT>(l));
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (int i = 0; i < Count(h); ++i)
            n += (StateRef(h, i) & LVIS_SELECTED) ? 1 : 0;
        return n;
    }
    case LVM_GETCALLBACKMASK:
        return s.callbackMask;
    case LVM_SETCALLBACKMASK:
        s.callbackMask = static_cast<UINT>(w);
        return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s.exStyle;
        // A zero mask means all bits: the new styles then replace the old ones altogether.
        const DWORD mask = w ? static_cast<DWORD>(w) : 0xFFFFFFFFu;
        s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(l) & mask);
        Repaint(h);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return s.exStyle;
    case LVM_SETIMAGELIST: {
        // images has entries up to LVSIL_STATE, so a larger kind is turned away before it is used
        // as an index.
        if (w > LVSIL_STATE) return 0;
        HIMAGELIST old = s.images[w];
        s.images[w] = reinterpret_cast<HIMAGELIST>(l);
        // Icons of another size change the row height, and with it how many rows fit.
        UpdateScrollBars(h);
        Repaint(h);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return w <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s.images[w]) : 0;
    case LVM_INSERTCOLUMN: {
        const auto* in = reinterpret_cast<const LVCOLUMN*>(l);
        if (!in) return -1;
        const int at = std::clamp(static_cast<int>(w), 0, static_cast<int>(s.columns.size()));
        LvColumn c;
        if ((in->mask & LVCF_TEXT) && in->pszText) c.text = in->pszText;
        if (in->mask & LVCF_WIDTH) c.width = std::max(in->cx, 0);
        // The first column is left-aligned whatever format is asked for.
        if (in->mask & LVCF_FMT) c.fmt = at == 0 ? LVCFMT_LEFT : in->fmt;
        c.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
        s.columns.insert(s.columns.begin() + at, c);
        UpdateScrollBars(h);
        Repaint(h);
        return at;
    }
    case LVM_SETCOLUMN:
    case LVM_GETCOLUMN: {
        auto* io = reinterpret_cast<LVCOLUMN*>(l);
        const int c = static_cast<int>(w);
        if (!io || c < 0 || c >= static_cast<int>(s.columns.size())) return FALSE;
        LvColumn& col = s.columns[static_cast<size_t>(c)];
        if (m == LVM_SETCOLUMN) {
            if ((io->mask & LVCF_TEXT) && io->pszText) col.text = io->pszText;
            if (io->mask & LVCF_WIDTH) col.width = std::max(io->cx, 0);
            if (io->mask & LVCF_FMT) col.fmt = io->fmt;
            UpdateScrollBars(h);
            Repaint(h);
        } else {
            if (io->mask & LVCF_TEXT) CopyOut(col.text, io->pszText, io->cchTextMax);
            if (io->mask & LVCF_WIDTH) io->cx = col.width;
            if (io->mask & LVCF_FMT) io->fmt = col.fmt;
            if (io->mask & LVCF_SUBITEM) io->iSubItem = col.subItem;
        }
        return TRUE;
    }
    case LVM_DELETECOLUMN: {
        const int c = static_cast<int>(w);
        if (c < 0 || c >= static_cast<int>(s.columns.size())) return FALSE;
        s.columns.erase(s.columns.begin() + c);
        UpdateScrollBars(h);
        Repaint(h);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        const int c = static_cast<int>(w);
        if (!Report(h)) return Client(h).right;
        return c >= 0 && c < static_cast<int>(s.columns.size())
                   ? s.columns[static_cast<size_t>(c)].width
                   : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const int c = static_cast<int>(w);
        if (c < 0 || c >= static_cast<int>(s.columns.size())) return FALSE;
        // The width is the signed low word, so the negative autosize values keep their sign.
        int width = static_cast<short>(LOWORD(static_cast<DWORD>(l)));
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
            // As wide as the widest text of the column (and its title).
            HDC hdc = GetDC(h);
            CDC* dc = CDC::FromHandle(hdc);
            ::SelectObject(hdc, FontOf(h));
            width = width == LVSCW_AUTOSIZE_USEHEADER && dc
                        ? dc->GetTextExtent(s.columns[static_cast<size_t>(c)].text).cx
                        : 0;
            // Measures the text of each row in turn, which in an owner-data list means a message
            // to the parent per row.
            for (int i = 0; dc && i < Count(h) && IsWindow(h); ++i)
                width =
                    std::max(width, static_cast<int>(dc->GetTextExtent(Display(h, i, c).text).cx));
            ReleaseDC(h, hdc);
            // Padding on both sides, as DrawCell insets the text: a text 88 wide gives a column of
            // 100.
            width += 2 * kCellPadding;
        }
        s.columns[static_cast<size_t>(c)].width = std::max(width, 0);
        UpdateScrollBars(h);
        Repaint(h);
        return TRUE;
    }
    case LVM_GETHEADER:
        // The header row is drawn by the list itself: there is no header window.
        return 0;
    case LVM_GETSTRINGWIDTH: {
        const char* text = reinterpret_cast<const char*>(l);
        if (!text) return 0;
        HDC hdc = GetDC(h);
        CDC* dc = CDC::FromHandle(hdc);
        ::SelectObject(hdc, FontOf(h));
        const int width = dc ? dc->GetTextExtent(text).cx : 0;
        ReleaseDC(h, hdc);
        return width;
    }
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(l);
        const int item = static_cast<int>(w);
        // The rectangle's left holds the LVIR_ code on entry and is read before the result
        // overwrites it.
        if (!r || item < 0 || item >= Count(h)) return FALSE;
        *r = ItemPart(h, item, 0, static_cast<UINT>(r->left), Measure(h));
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(l);
        const int item = static_cast<int>(w);
        // Here top holds the column and left the code; both are inputs until the result is
        // written.
        if (!r || item < 0 || item >= Count(h) || r->top < 0 || r->top >= ColumnCount(h))
            return FALSE;
        *r = ItemPart(h, item, r->top, static_cast<UINT>(r->left), Measure(h));
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(l);
        if (!info) return -1;
        bool onItem = false;
        Hit hit = HitAt(h, info->pt, &onItem);
        // LVM_HITTEST treats a point beside the item itself as a miss, while LVM_SUBITEMHITTEST
        // reports the row and column under it.
        if (m == LVM_HITTEST && !onItem && hit.item >= 0) hit = Hit{};
        info->flags = hit.flags;
        info->iItem = hit.item;
        info->iSubItem = std::max(hit.sub, 0);
        return hit.item;
    }
    case LVM_ENSUREVISIBLE:
        return EnsureVisible(h, static_cast<int>(w), l != 0);
    case LVM_SCROLL: {
        const Metrics mt = Measure(h);
        // The vertical distance is in pixels and rounds towards zero to whole rows: 40 with rows
        // of 18 moves 2.
        ScrollToRow(h, s.top + static_cast<int>(l) / std::max(mt.row, 1));
        s.hScroll = std::clamp(s.hScroll + static_cast<int>(w), 0,
                               std::max(0, TotalWidth(h) - Client(h).right));
        Repaint(h);
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        return s.top;
    case LVM_GETCOUNTPERPAGE:
        return PerPage(h, Measure(h));
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        Repaint(h);
        return TRUE;
    case LVM_EDITLABEL:
        return reinterpret_cast<LRESULT>(BeginEdit(h, static_cast<int>(w)));
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s.edit);
    case LVM_CANCELEDITLABEL:
        EndEdit(h, false);
        return 0;
    case LVM_GETBKCOLOR:
        return GetSysColor(COLOR_WINDOW);
    case WM_DESTROY:
        // The edit goes with the list, unannounced: the parent may be going too.
        KillTimer(h, kEditTimer);
        s.edit = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

void RegisterListViewClass() {
    // Null widget maker: the list paints itself into its back buffer.
    RegisterBuiltInClass({"SysListView32", &ListViewProc, CS_DBLCLKS,
                          reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)),
                          nullptr, nullptr});
}

} // namespace winlayer

// ---- CListCtrl ------------------------------------------------------------------------------
int CListCtrl::InsertItem(int item, const char* text, int image) {
    LVITEM lv{};
    lv.mask = LVIF_TEXT | LVIF_IMAGE;
    lv.iItem = item;
    lv.pszText = const_cast<char*>(text);
    lv.iImage = image;
    return InsertItem(&lv);
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
    LVITEM lv{};
    lv.iSubItem = subItem;
    lv.pszText = const_cast<char*>(text);
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    // The 1024 bytes include the null, so longer texts come back cut. The buffer starts zeroed, so
    // a row that doesn't exist gives an empty string.
    std::vector<char> buffer(1024, 0);
    LVITEM lv{};
    lv.iSubItem = subItem;
    lv.pszText = buffer.data();
    lv.cchTextMax = static_cast<int>(buffer.size());
    ::SendMessage(m_hWnd, LVM_GETITEMTEXT, static_cast<WPARAM>(item),
                  reinterpret_cast<LPARAM>(&lv));
    return std::string(buffer.data());
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEM lv{};
    lv.state = state;
    lv.stateMask = mask;
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int subItem) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = const_cast<char*>(heading);
    c.fmt = format;
    // A negative width leaves the control's default of 60 in force; a negative subItem makes it
    // use the column's position.
    if (width >= 0) {
        c.mask |= LVCF_WIDTH;
        c.cx = width;
    }
    if (subItem >= 0) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = subItem;
    }
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c)));
}

// Passes just the handle, so the CImageList must keep its list alive while the control shows it.
// Returns the handle set before.
HIMAGELIST CListCtrl::SetImageList(CImageList* list, int kind) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind),
                    reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
}

BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT code) const {
    if (!rect) return FALSE;
    // The message takes the wanted part in the rectangle's left field, so the caller's old value
    // there is overwritten.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(item),
                                           reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, RECT* rect) const {
    if (!rect) return FALSE;
    // The column goes in through top and the part through left.
    rect->top = subItem;
    rect->left = area;
    return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item),
                                           reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::HitTest(POINT pt, UINT* flags) const {
    LVHITTESTINFO info{pt, 0, -1, 0};
    const int item =
        static_cast<int>(::SendMessage(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags) *flags = info.flags;
    return item;
}
