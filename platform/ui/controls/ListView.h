/*
 * Turns list-view calls into window messages and defines the structures that travel with them.
 * Requests go from CListCtrl to the window as LVM_ messages, and the inline methods cast the
 * LRESULT back to the type the caller wants. News and questions go the other way, as WM_NOTIFY
 * with a structure that starts with an NMHDR, directly or through a nested NMCUSTOMDRAW, so a
 * handler reads the code first and then casts to the full type. The wrapper adds no fields of its
 * own: rows, columns and selection live in the window, which therefore has to exist before a
 * method is of use.
 */
#pragma once
// The list-view control ("SysListView32"): its messages, notifications and
// the class library's wrapper. The window layer draws the report view
// itself (header row, rows, icons from a small image list, selection),
// asks owner-data and callback items for their texts with LVN_GETDISPINFO,
// lets the parent draw cells through NM_CUSTOMDRAW, edits labels in place
// and selects rows with a rubber band. Other views show the items as one
// column; controls that paint and hit-test themselves use only the window.
#include "platform/ui/ResourceStyles.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/ImageList.h"

#include <string>

// The fixed UINT type lets these values go to SendMessage without a cast. Each one is written as
// an explicit offset because the numbering has gaps (12 is followed by 14), so a new entry can't
// shift its neighbours. LVM_GETITEMTEXT, for example, is 0x1000 + 45 = 0x102D. The numbers are
// those of the platform's narrow-character messages, which fits the char* texts below.
enum : UINT {
    LVM_FIRST = 0x1000,
    LVM_GETBKCOLOR = LVM_FIRST + 0,
    LVM_SETBKCOLOR = LVM_FIRST + 1,
    LVM_GETIMAGELIST = LVM_FIRST + 2,
    LVM_SETIMAGELIST = LVM_FIRST + 3,
    LVM_GETITEMCOUNT = LVM_FIRST + 4,
    LVM_GETITEM = LVM_FIRST + 5,
    LVM_SETITEM = LVM_FIRST + 6,
    LVM_INSERTITEM = LVM_FIRST + 7,
    LVM_DELETEITEM = LVM_FIRST + 8,
    LVM_DELETEALLITEMS = LVM_FIRST + 9,
    LVM_GETCALLBACKMASK = LVM_FIRST + 10,
    LVM_SETCALLBACKMASK = LVM_FIRST + 11,
    LVM_GETNEXTITEM = LVM_FIRST + 12,
    LVM_GETITEMRECT = LVM_FIRST + 14,
    LVM_GETSTRINGWIDTH = LVM_FIRST + 17,
    LVM_HITTEST = LVM_FIRST + 18,
    LVM_ENSUREVISIBLE = LVM_FIRST + 19,
    LVM_SCROLL = LVM_FIRST + 20,
    LVM_REDRAWITEMS = LVM_FIRST + 21,
    LVM_EDITLABEL = LVM_FIRST + 23,
    LVM_GETEDITCONTROL = LVM_FIRST + 24,
    LVM_GETCOLUMN = LVM_FIRST + 25,
    LVM_SETCOLUMN = LVM_FIRST + 26,
    LVM_INSERTCOLUMN = LVM_FIRST + 27,
    LVM_DELETECOLUMN = LVM_FIRST + 28,
    LVM_GETCOLUMNWIDTH = LVM_FIRST + 29,
    LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,
    LVM_GETHEADER = LVM_FIRST + 31,
    LVM_GETTOPINDEX = LVM_FIRST + 39,
    LVM_GETCOUNTPERPAGE = LVM_FIRST + 40,
    LVM_UPDATE = LVM_FIRST + 42,
    LVM_SETITEMSTATE = LVM_FIRST + 43,
    LVM_GETITEMSTATE = LVM_FIRST + 44,
    LVM_GETITEMTEXT = LVM_FIRST + 45,
    LVM_SETITEMTEXT = LVM_FIRST + 46,
    LVM_SETITEMCOUNT = LVM_FIRST + 47,
    LVM_GETSELECTEDCOUNT = LVM_FIRST + 50,
    LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,
    LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55,
    LVM_GETSUBITEMRECT = LVM_FIRST + 56,
    LVM_SUBITEMHITTEST = LVM_FIRST + 57,
    LVM_CANCELEDITLABEL = LVM_FIRST + 179,
};

// Notifications (WM_NOTIFY codes) of list views and the common ones they send.
enum : UINT {
    // Notification codes are negative numbers kept in the unsigned code field of NMHDR, hence the
    // casts: -12 is stored as 0xFFFFFFF4. Compare them as UINT for equality, not as signed values
    // or ranges.
    NM_CUSTOMDRAW = static_cast<UINT>(-12),
    LVN_ITEMCHANGING = static_cast<UINT>(-100),
    LVN_ITEMCHANGED = static_cast<UINT>(-101),
    LVN_BEGINLABELEDIT = static_cast<UINT>(-105),
    LVN_ENDLABELEDIT = static_cast<UINT>(-106),
    LVN_COLUMNCLICK = static_cast<UINT>(-108),
    LVN_ITEMACTIVATE = static_cast<UINT>(-114),
    LVN_ODSTATECHANGED = static_cast<UINT>(-115),
    LVN_HOTTRACK = static_cast<UINT>(-121),
    LVN_GETDISPINFO = static_cast<UINT>(-150),
    LVN_KEYDOWN = static_cast<UINT>(-155),
    LVN_MARQUEEBEGIN = static_cast<UINT>(-156),
};

// The view kind is a two-bit number from 0 to 3, not a set of flags, so mask the style first and
// then compare for equality.
inline constexpr UINT LVS_TYPEMASK = 0x0003;
// Extended styles are a separate word from the window style and reuse its bits: 0x0001 here also
// lies inside LVS_TYPEMASK. Pass them through SetExtendedStyle, not in the style given at
// creation.
inline constexpr UINT LVS_EX_GRIDLINES = 0x0001;
inline constexpr UINT LVS_EX_FULLROWSELECT = 0x0020;
// LVM_SETITEMCOUNT flags.
inline constexpr UINT LVSICF_NOINVALIDATEALL = 0x0001;
inline constexpr UINT LVSICF_NOSCROLL = 0x0002;
// LVIF_ bits go in LVITEM::mask and tell which of its fields carry a value; a field without its
// bit is to be ignored.
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIF_DI_SETITEM = 0x1000;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;
// Zero means no filter, so it can't be tested with &. The next two bits have the same values as
// LVIS_FOCUSED and LVIS_SELECTED.
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr UINT LVNI_ABOVE = 0x0100;
inline constexpr UINT LVNI_BELOW = 0x0200;
// Consecutive codes that name one rectangle each; they can't be combined with |.
inline constexpr UINT LVIR_BOUNDS = 0;
inline constexpr UINT LVIR_ICON = 1;
inline constexpr UINT LVIR_LABEL = 2;
inline constexpr UINT LVIR_SELECTBOUNDS = 3;
inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
// Covers 0x02, 0x04 and 0x08, so flags & LVHT_ONITEM is non-zero for a hit on the icon as well as
// on the label. Comparing with == would miss both.
inline constexpr UINT LVHT_ONITEM = 0x000E;
inline constexpr UINT LVHT_BELOW = 0x0010;
inline constexpr UINT LVSIL_NORMAL = 0;
inline constexpr UINT LVSIL_SMALL = 1;
inline constexpr UINT LVSIL_STATE = 2;
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr UINT LVCFMT_LEFT = 0x0000;
inline constexpr UINT LVCFMT_RIGHT = 0x0001;
inline constexpr UINT LVCFMT_CENTER = 0x0002;
// Custom-draw stages and answers.
inline constexpr UINT CDDS_PREPAINT = 0x00000001;
inline constexpr UINT CDDS_POSTPAINT = 0x00000002;
inline constexpr UINT CDDS_ITEM = 0x00010000;
// Stages are combined bits, so compare the whole value. A cell's prepaint stage is
// CDDS_ITEMPREPAINT | CDDS_SUBITEM = 0x30001, and testing it with & CDDS_ITEMPREPAINT would take
// it for the row's own stage, 0x10001.
inline constexpr UINT CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr UINT CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
inline constexpr UINT CDDS_SUBITEM = 0x00020000;
inline constexpr UINT CDRF_DODEFAULT = 0x00000000;
inline constexpr UINT CDRF_NEWFONT = 0x00000002;
inline constexpr UINT CDRF_SKIPDEFAULT = 0x00000004;
inline constexpr UINT CDRF_NOTIFYPOSTPAINT = 0x00000010;
inline constexpr UINT CDRF_NOTIFYITEMDRAW = 0x00000020;
// Same value as CDRF_NOTIFYITEMDRAW on purpose of the protocol: the stage being answered decides
// the meaning. Given at CDDS_PREPAINT it asks for a call per row, given at CDDS_ITEMPREPAINT for a
// call per cell.
inline constexpr UINT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;
inline constexpr UINT CDIS_SELECTED = 0x0001;
inline constexpr UINT CDIS_DISABLED = 0x0004;
inline constexpr UINT CDIS_FOCUS = 0x0010;
enum : int {
    // Two unrelated pairs share the values -1 and -2: the first pair is for column widths, the
    // second for LVITEM::iImage.
    LVSCW_AUTOSIZE = -1,
    LVSCW_AUTOSIZE_USEHEADER = -2,
    I_IMAGECALLBACK = -1,
    I_IMAGENONE = -2,
};
// An item text the parent supplies on demand (LVN_GETDISPINFO).
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(static_cast<intptr_t>(-1));

// Used for both setting and reading. The mask selects the fields, iItem and iSubItem select the
// cell, and subitem 0 is the item itself.
struct LVITEM {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    // Selects the bits of state that count. To clear the selection, for example, state is 0 and
    // stateMask is LVIS_SELECTED.
    UINT stateMask;
    char* pszText; // UTF-8
    // Capacity of the caller's pszText buffer when text is read, with room for the closing zero.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};

struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;
    char* pszText; // UTF-8
    int cchTextMax;
    int iSubItem;
};

// The caller fills in pt, in client coordinates; the other fields are the answer.
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};

// Has the fields of NMLISTVIEW in the same order and adds uKeyFlags at the end. Keep the common
// part aligned, so that a handler reading it as either type finds the same values.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};

// A question and its answer in one structure: item.mask says what the control wants, and the
// parent writes the values into the same item before it returns.
struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

// Reports one state change for a whole run of owner-data rows, iFrom to iTo with both ends
// included, in place of one notification per row.
struct NMLVODSTATECHANGE {
    NMHDR hdr;
    int iFrom;
    int iTo;
    UINT uNewState;
    UINT uOldState;
};

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};

// Begins with the general structure, so one pointer serves for both types. The parent recolours a
// cell by writing clrText and clrTextBk before it returns; iSubItem has a meaning in the
// CDDS_SUBITEM stages.
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};

// Const methods call the global ::SendMessage with m_hWnd. Without the leading :: the name would
// resolve to the member function, which takes no window argument, and the call would not compile.
class CListCtrl : public CWnd {
public:
    int GetItemCount() const {
        return static_cast<int>(::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    }
    BOOL SetItemCountEx(int count, DWORD flags = LVSICF_NOINVALIDATEALL) {
        return static_cast<BOOL>(
            SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), static_cast<LPARAM>(flags)));
    }
    // Passes 0 explicitly, so it drops the LVSICF_NOINVALIDATEALL that SetItemCountEx uses by
    // default. Use this one when the rows on screen must be painted again, the other when only the
    // number of rows grows.
    void SetItemCount(int count) { SetItemCountEx(count, 0); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS, 0, 0)); }
    BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, item, 0)); }
    // The default image is index 0, the first picture of the list, and not I_IMAGENONE.
    int InsertItem(int item, const char* text, int image = 0);
    int InsertItem(const LVITEM* item) {
        return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(const LVITEM* item) {
        return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL GetItem(LVITEM* item) const {
        return static_cast<BOOL>(
            ::SendMessage(m_hWnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItemText(int item, int subItem, const char* text);
    std::string GetItemText(int item, int subItem) const;
    UINT GetItemState(int item, UINT mask) const {
        return static_cast<UINT>(::SendMessage(m_hWnd, LVM_GETITEMSTATE, item, mask));
    }
    BOOL SetItemState(int item, UINT state, UINT mask);
    // The search begins after the given item, so -1 starts at the top. To walk the selection,
    // start with -1 and feed each result back in with LVNI_SELECTED until -1 comes back. The cast
    // turns -1 into an all-ones WPARAM, which the receiver has to narrow to int again.
    int GetNextItem(int item, int flags) const {
        return static_cast<int>(
            ::SendMessage(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(item), flags));
    }
    UINT GetSelectedCount() const {
        return static_cast<UINT>(::SendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0));
    }
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column) {
        return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, column, 0));
    }
    int GetColumnWidth(int column) const {
        return static_cast<int>(::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, column, 0));
    }
    BOOL SetColumnWidth(int column, int width) {
        // Only the low 16 bits of the width travel. LVSCW_AUTOSIZE (-1) arrives as 0x0000FFFF, so
        // the receiver has to read the low word as a signed short to get -1 back.
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0)));
    }
    int GetStringWidth(const char* text) const {
        return static_cast<int>(
            ::SendMessage(m_hWnd, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text)));
    }
    // The previous list of that kind (LVSIL_NORMAL, LVSIL_SMALL), not owned.
    HIMAGELIST SetImageList(CImageList* list, int kind);
    HIMAGELIST GetImageList(int kind) const {
        return reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, LVM_GETIMAGELIST, kind, 0));
    }
    BOOL GetItemRect(int item, RECT* rect, UINT code) const;
    BOOL GetSubItemRect(int item, int subItem, int area, RECT* rect) const;
    int HitTest(POINT pt, UINT* flags = nullptr) const;
    // The structure is both input and output: set pt before the call and read flags, iItem and
    // iSubItem after it.
    int SubItemHitTest(LVHITTESTINFO* info) const {
        return static_cast<int>(
            ::SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    BOOL EnsureVisible(int item, BOOL partialOk) {
        return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, item, partialOk));
    }
    int GetTopIndex() const {
        return static_cast<int>(::SendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0));
    }
    int GetCountPerPage() const {
        return static_cast<int>(::SendMessage(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
    }
    BOOL RedrawItems(int first, int last) {
        return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, first, last));
    }
    // The in-place edit window, or null when editing was refused.
    HWND EditLabel(int item) { return reinterpret_cast<HWND>(SendMessage(LVM_EDITLABEL, item, 0)); }
    HWND GetEditControl() const {
        return reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETEDITCONTROL, 0, 0));
    }
    // The mask in wParam is 0, which means the whole extended style is replaced. To add grid lines
    // to a list with full-row selection, pass GetExtendedStyle() | LVS_EX_GRIDLINES, which is 0x20
    // | 0x01 = 0x21.
    DWORD SetExtendedStyle(DWORD style) {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
    }
    DWORD GetExtendedStyle() const {
        return static_cast<DWORD>(::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    }
    // The mask holds LVIS_ bits whose state the parent keeps itself, so the control has to ask for
    // them.
    BOOL SetCallbackMask(UINT mask) {
        return static_cast<BOOL>(SendMessage(LVM_SETCALLBACKMASK, mask, 0));
    }
};
