#pragma once
// The tool bar: the "ToolbarWindow32" control (buttons over one picture
// strip, separators, states) and the class library's bar over it, loaded
// from a TOOLBAR resource and kept current by the update-UI pass.
#include "platform/ui/bars/ControlBar.h"

#include <memory>
#include <string>
#include <vector>

class CToolTipCtrl;

enum : UINT {
    TB_ENABLEBUTTON = WM_USER + 1,
    TB_CHECKBUTTON = WM_USER + 2,
    TB_PRESSBUTTON = WM_USER + 3,
    TB_HIDEBUTTON = WM_USER + 4,
    TB_INDETERMINATE = WM_USER + 5,
    TB_ISBUTTONENABLED = WM_USER + 9,
    TB_ISBUTTONCHECKED = WM_USER + 10,
    TB_ISBUTTONPRESSED = WM_USER + 11,
    TB_ISBUTTONHIDDEN = WM_USER + 12,
    TB_SETSTATE = WM_USER + 17,
    TB_GETSTATE = WM_USER + 18,
    TB_ADDBITMAP = WM_USER + 19,
    TB_ADDBUTTONSA = WM_USER + 20,
    TB_INSERTBUTTONA = WM_USER + 21,
    TB_DELETEBUTTON = WM_USER + 22,
    TB_GETBUTTON = WM_USER + 23,
    TB_BUTTONCOUNT = WM_USER + 24,
    TB_COMMANDTOINDEX = WM_USER + 25,
    TB_GETITEMRECT = WM_USER + 29,
    TB_BUTTONSTRUCTSIZE = WM_USER + 30,
    TB_SETBUTTONSIZE = WM_USER + 31,
    TB_SETBITMAPSIZE = WM_USER + 32,
    TB_AUTOSIZE = WM_USER + 33,
    TB_SETPARENT = WM_USER + 37,
    TB_GETBUTTONSIZE = WM_USER + 58,
    TB_ADDBUTTONS = TB_ADDBUTTONSA,
    TB_INSERTBUTTON = TB_INSERTBUTTONA,

    TBSTATE_CHECKED = 0x01,
    TBSTATE_PRESSED = 0x02,
    TBSTATE_ENABLED = 0x04,
    TBSTATE_HIDDEN = 0x08,
    TBSTATE_INDETERMINATE = 0x10,
    TBSTYLE_BUTTON = 0x00,
    TBSTYLE_SEP = 0x01,
    TBSTYLE_CHECK = 0x02,
    TBSTYLE_GROUP = 0x04,
    TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK,
    TBSTYLE_TOOLTIPS = 0x0100,
    TBSTYLE_WRAPABLE = 0x0200,
    TBSTYLE_FLAT = 0x0800,
    TBSTYLE_LIST = 0x1000,
    TBSTYLE_TRANSPARENT = 0x8000,
};

// Button styles of the class library's bar: the control's style in the low
// word, its state in the high word.
enum : UINT {
    TBBS_BUTTON = TBSTYLE_BUTTON,
    TBBS_SEPARATOR = TBSTYLE_SEP,
    TBBS_CHECKBOX = TBSTYLE_CHECK,
    TBBS_GROUP = TBSTYLE_GROUP,
    TBBS_CHECKGROUP = TBSTYLE_CHECKGROUP,
    TBBS_CHECKED = MAKELONG(0, TBSTATE_CHECKED),
    TBBS_PRESSED = MAKELONG(0, TBSTATE_PRESSED),
    TBBS_DISABLED = MAKELONG(0, TBSTATE_ENABLED), // inverted: set when not enabled
    TBBS_INDETERMINATE = MAKELONG(0, TBSTATE_INDETERMINATE),
    TBBS_HIDDEN = MAKELONG(0, TBSTATE_HIDDEN),
};

struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
};

// TB_ADDBITMAP: with a null hInst, nID carries the bitmap handle.
struct TBADDBITMAP {
    HINSTANCE hInst;
    UINT_PTR nID;
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    // The TOOLBAR resource with that id: its buttons, sizes and picture strip
    // (the BITMAP of the same id). FALSE when either is missing.
    BOOL LoadToolBar(UINT id);
    BOOL LoadBitmap(UINT id);
    BOOL SetBitmap(HBITMAP bitmap);
    // Button ids in order, ID_SEPARATOR for a gap; pictures are numbered in
    // order over the buttons.
    BOOL SetButtons(const UINT* ids, int count);
    // Button size (picture plus 7 × 7 of face) and picture size.
    void SetSizes(SIZE button, SIZE image);

    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, RECT* rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The tip of the button at that index: the part of its command's string
    // after the line break (the part before it is the status-bar prompt);
    // empty for a separator or a command without one.
    std::string GetButtonTip(int index) const;
    // The tip control that CBRS_TOOLTIPS shows over the buttons, made at the
    // first pointer move; null before or without that style.
    CToolTipCtrl* GetToolTip() const { return m_tip.get(); }

    SIZE m_sizeButton{23, 22};
    SIZE m_sizeImage{16, 15};
    HBITMAP m_hbmImageWell = nullptr; // owned

protected:
    UINT m_lastHot = 0; // the button whose prompt the status bar shows (fly-by)

private:
    // Keeps one tool per button, on the button's rectangle, current with the
    // buttons as they are laid out now.
    void SyncToolTips();
    std::unique_ptr<CToolTipCtrl> m_tip;
    std::vector<RECT> m_tipRects; // the rectangles the tools were made for
};
