#pragma once
// The trackbar ("msctls_trackbar32"): a thumb on a channel between a range's
// ends, moved by the mouse and the keys. Every move reaches the parent as
// WM_HSCROLL (WM_VSCROLL with TBS_VERT) with a TB_* code in the low word and,
// for the thumb codes, the position in the high word; the control's handle
// is the lParam. A gesture ends with TB_ENDTRACK (button or key released).
#include "platform/ui/Wnd.h"

enum : UINT {
    TBM_GETPOS = WM_USER,
    TBM_GETRANGEMIN = WM_USER + 1,
    TBM_GETRANGEMAX = WM_USER + 2,
    TBM_SETPOS = WM_USER + 5,
    TBM_SETRANGE = WM_USER + 6,
    TBM_SETRANGEMIN = WM_USER + 7,
    TBM_SETRANGEMAX = WM_USER + 8,
    TBM_CLEARTICS = WM_USER + 9,
    TBM_GETNUMTICS = WM_USER + 16,
    TBM_SETTICFREQ = WM_USER + 20,
    TBM_SETPAGESIZE = WM_USER + 21,
    TBM_GETPAGESIZE = WM_USER + 22,
    TBM_SETLINESIZE = WM_USER + 23,
    TBM_GETLINESIZE = WM_USER + 24,
    TBM_GETTHUMBRECT = WM_USER + 25,
    TBM_GETCHANNELRECT = WM_USER + 26,
};

enum : UINT {
    TB_LINEUP = 0,
    TB_LINEDOWN = 1,
    TB_PAGEUP = 2,
    TB_PAGEDOWN = 3,
    TB_THUMBPOSITION = 4,
    TB_THUMBTRACK = 5,
    TB_TOP = 6,
    TB_BOTTOM = 7,
    TB_ENDTRACK = 8,
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int low, int high, BOOL redraw = FALSE) {
        SendMessage(TBM_SETRANGEMIN, FALSE, low);
        SendMessage(TBM_SETRANGEMAX, redraw, high);
    }
    void GetRange(int& low, int& high) const {
        low = static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0));
        high = static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0));
    }
    int GetRangeMin() const {
        return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0));
    }
    int GetRangeMax() const {
        return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0));
    }
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    int GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPOS, 0, 0)); }
    void SetTicFreq(int freq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(freq), 0); }
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int GetPageSize() const {
        return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPAGESIZE, 0, 0));
    }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
    int GetLineSize() const {
        return static_cast<int>(::SendMessage(m_hWnd, TBM_GETLINESIZE, 0, 0));
    }
    int GetNumTics() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETNUMTICS, 0, 0)); }
    void GetThumbRect(RECT* r) const {
        ::SendMessage(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(r));
    }
    void GetChannelRect(RECT* r) const {
        ::SendMessage(m_hWnd, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(r));
    }
};
