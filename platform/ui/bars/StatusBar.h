#pragma once
// The status bar: the "msctls_statusbar32" control (parts with right edges,
// texts, icons) and the class library's bar over it, whose panes carry
// indicator ids and widths and take their texts from the update-UI pass.
#include "platform/ui/bars/ControlBar.h"

#include <string>
#include <vector>

// Messages and styles of the status bar control.
enum : UINT {
    SB_SETTEXTA = WM_USER + 1,
    SB_GETTEXTA = WM_USER + 2,
    SB_GETTEXTLENGTHA = WM_USER + 3,
    SB_SETPARTS = WM_USER + 4,
    SB_GETPARTS = WM_USER + 6,
    SB_GETBORDERS = WM_USER + 7,
    SB_SETMINHEIGHT = WM_USER + 8,
    SB_SIMPLE = WM_USER + 9,
    SB_GETRECT = WM_USER + 10,
    SB_ISSIMPLE = WM_USER + 14,
    SB_SETICON = WM_USER + 15,
    SB_GETICON = WM_USER + 20,
    SB_SETTEXT = SB_SETTEXTA,
    SB_GETTEXT = SB_GETTEXTA,
    SB_GETTEXTLENGTH = SB_GETTEXTLENGTHA,
    SB_SIMPLEID = 0x00FF,
    SBT_OWNERDRAW = 0x1000,
    SBT_NOBORDERS = 0x0100,
    SBT_POPOUT = 0x0200,
    SBT_RTLREADING = 0x0400,
    SBT_NOTABPARSING = 0x0800,
    SBARS_SIZEGRIP = 0x0100,
    CCS_TOP = 0x0001,
    CCS_NOMOVEY = 0x0002,
    CCS_BOTTOM = 0x0003,
    CCS_NORESIZE = 0x0004,
    CCS_NOPARENTALIGN = 0x0008,
    CCS_ADJUSTABLE = 0x0020,
    CCS_NODIVIDER = 0x0040,
};

// Pane styles of the class library's bar.
enum : UINT {
    SBPS_NORMAL = 0x0000,
    SBPS_NOBORDERS = SBT_NOBORDERS,
    SBPS_POPOUT = SBT_POPOUT,
    SBPS_OWNERDRAW = SBT_OWNERDRAW,
    SBPS_DISABLED = 0x04000000,
    SBPS_STRETCH = 0x08000000,
};

// Indicator ids and the texts the frame shows in the first pane.
enum : UINT {
    ID_SEPARATOR = 0,
    ID_INDICATOR_EXT = 0xE700,
    ID_INDICATOR_CAPS = 0xE701,
    ID_INDICATOR_NUM = 0xE702,
    ID_INDICATOR_SCRL = 0xE703,
    ID_INDICATOR_OVR = 0xE704,
    ID_INDICATOR_REC = 0xE705,
    ID_INDICATOR_KANA = 0xE706,
    AFX_IDS_IDLEMESSAGE = 0xE001,
    AFX_IDS_HELPMODEMESSAGE = 0xE002,
};

// The control's messages as calls, over any status bar window.
class CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetParts(int count, const int* rights);
    int GetParts(int count, int* rights) const;
    BOOL SetText(const char* text, int pane, int type);
    std::string GetText(int pane, int* type = nullptr) const;
    int GetTextLength(int pane, int* type = nullptr) const;
    BOOL GetRect(int pane, RECT* rect) const;
    BOOL SetIcon(int pane, HICON icon);
    HICON GetIcon(int pane) const;
    void SetMinHeight(int height);
    void SetSimple(BOOL simple = TRUE);
    BOOL IsSimple() const;
    BOOL GetBorders(int* horz, int* vert, int* between) const;
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id: an id other than ID_SEPARATOR takes the text of the
    // string with that id and is as wide as that text. The first pane stretches.
    BOOL SetIndicators(const UINT* ids, int count);

    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, RECT* rect) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    std::string GetPaneText(int index) const;
    BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
    BOOL SetPaneText(int index, const std::string& text, BOOL update = TRUE) {
        return SetPaneText(index, text.c_str(), update);
    }
    // The control under the bar (the same window).
    CStatusBarCtrl& GetStatusBarCtrl() const;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;
    // Hands the control the parts for the panes' widths; the stretching pane
    // takes what the others leave of the client width.
    void UpdateAllPanes(BOOL updateRects, BOOL updateText);

protected:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int cxText = 0;
        std::string text;
    };
    std::vector<Pane> m_panes;
    mutable CStatusBarCtrl m_ctrl; // borrows the bar's window
    int TextWidth(const std::string& text) const;
};
