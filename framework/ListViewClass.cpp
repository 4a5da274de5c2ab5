/*
 * Supplies the window procedure and registration of a list view class that stores just a row count
 * per window, in a map keyed by handle. The count messages read and write that map.
 */
#include "framework/ListViewClass.h"

#include "platform/ui/ListView.h"
#include "platform/ui/WinApi.h"

#include <unordered_map>

namespace {

std::unordered_map<HWND, int>& Counts() {
    static std::unordered_map<HWND, int> counts;
    return counts;
}

LRESULT ListViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case LVM_GETITEMCOUNT:
        // A window that was never given a count gets an entry of 0 here.
        return Counts()[h];
    case LVM_SETITEMCOUNT:
        // The rows only grow or shrink below the scroll position, which stays.
        Counts()[h] = std::max(0, static_cast<int>(w));
        if (!(l & LVSICF_NOINVALIDATEALL)) InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_DELETEALLITEMS:
        Counts()[h] = 0;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCDESTROY:
        // Handle values can be reused, and a new list must not inherit an old count.
        Counts().erase(h);
        break;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

void EnsureListViewClass() {
    WNDCLASS existing;
    // A class already registered under this name is kept, so repeated calls are harmless.
    if (GetClassInfo(nullptr, "SysListView32", &existing)) return;
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &ListViewProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "SysListView32";
    RegisterClass(&wc);
}
