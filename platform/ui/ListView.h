#pragma once
// The list-view control's messages ("SysListView32") and its wrapper.
// Controls of the program that sit on a list view but paint and hit-test
// themselves (the thumbnail grids) use only its window; the messages here
// are the ones such owners and their hosts send.
#include "platform/ui/Wnd.h"

enum : UINT {
    LVM_FIRST = 0x1000,
    LVM_GETITEMCOUNT = LVM_FIRST + 4,
    LVM_DELETEALLITEMS = LVM_FIRST + 9,
    LVM_SETITEMCOUNT = LVM_FIRST + 47,
};
// LVM_SETITEMCOUNT flags.
enum : UINT {
    LVSICF_NOINVALIDATEALL = 0x0001,
    LVSICF_NOSCROLL = 0x0002,
};

class CListCtrl : public CWnd {
public:
    int GetItemCount() const {
        return static_cast<int>(::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    }
    BOOL SetItemCountEx(int count, DWORD flags = LVSICF_NOINVALIDATEALL) {
        return static_cast<BOOL>(
            SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), static_cast<LPARAM>(flags)));
    }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS, 0, 0)); }
};
