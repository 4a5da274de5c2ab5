#pragma once
// The tooltip control ("tooltips_class32"): a list of tools (a window, or a
// rectangle of one) with their texts, and a small popup that shows a tool's
// text after the pointer rested on it. The owner passes its mouse messages on
// with TTM_RELAYEVENT; the delays run on the window layer's timers.
#include "platform/ui/Wnd.h"

#include <string>

enum : UINT {
    TTM_ACTIVATE = WM_USER + 1,
    TTM_SETDELAYTIME = WM_USER + 3,
    TTM_ADDTOOL = WM_USER + 4,
    TTM_DELTOOL = WM_USER + 5,
    TTM_NEWTOOLRECT = WM_USER + 6,
    TTM_RELAYEVENT = WM_USER + 7,
    TTM_GETTOOLINFO = WM_USER + 8,
    TTM_SETTOOLINFO = WM_USER + 9,
    TTM_GETTEXT = WM_USER + 11,
    TTM_UPDATETIPTEXT = WM_USER + 12,
    TTM_GETTOOLCOUNT = WM_USER + 13,
    TTM_GETCURRENTTOOL = WM_USER + 15,
    TTM_GETDELAYTIME = WM_USER + 21,
    TTM_SETMAXTIPWIDTH = WM_USER + 24,
    TTM_GETMAXTIPWIDTH = WM_USER + 25,
    TTM_POP = WM_USER + 28,
    TTM_UPDATE = WM_USER + 29,
    TTS_ALWAYSTIP = 0x01,
    TTS_NOPREFIX = 0x02,
    TTF_IDISHWND = 0x0001,
    TTF_CENTERTIP = 0x0002,
    TTF_SUBCLASS = 0x0010,
    TTDT_AUTOMATIC = 0,
    TTDT_RESHOW = 1,
    TTDT_AUTOPOP = 2,
    TTDT_INITIAL = 3,
    TTN_GETDISPINFO = static_cast<UINT>(-520),
    TTN_NEEDTEXT = TTN_GETDISPINFO,
    TTN_SHOW = static_cast<UINT>(-521),
    TTN_POP = static_cast<UINT>(-522),
};

struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    char* lpszText; // UTF-8, LPSTR_TEXTCALLBACK, or a string id with hinst
    LPARAM lParam;
};

struct NMTTDISPINFO {
    NMHDR hdr;
    char* lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};

class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool for the whole window (toolId 0) or for a rectangle of it; text
    // null asks the window for it (TTN_GETDISPINFO).
    BOOL AddTool(CWnd* wnd, const char* text = nullptr, const RECT* rect = nullptr,
                 UINT_PTR toolId = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, const RECT* rect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId = 0);
    std::string GetText(CWnd* wnd, UINT_PTR toolId = 0) const;
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate, 0); }
    void Pop() { SendMessage(TTM_POP, 0, 0); }
    void Update() { SendMessage(TTM_UPDATE, 0, 0); }
    int SetMaxTipWidth(int width) {
        return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
    }
    void SetDelayTime(UINT ms) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, ms); }
    void SetDelayTime(DWORD which, int ms) {
        SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(static_cast<WORD>(ms), 0));
    }
    int GetDelayTime(DWORD which) const {
        return static_cast<int>(::SendMessage(m_hWnd, TTM_GETDELAYTIME, which, 0));
    }
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    int GetToolCount() const {
        return static_cast<int>(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
    }

protected:
    static TOOLINFO ToolInfoFor(CWnd* wnd, UINT_PTR toolId);
};
