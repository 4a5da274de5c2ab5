#pragma once
// Control bars: the strips a frame lays out along its edges (tool bar, status
// bar, dialog bars), and the layout pass that hands each bar its edge and
// the rest of the client area to one left-over window.
#include "platform/ui/Wnd.h"

class CFrameWnd;

// Bar styles, kept in the bar object beside the window style.
enum : DWORD {
    CBRS_FLOATING = 0x0001,
    CBRS_SIZE_FIXED = 0x0002,
    CBRS_SIZE_DYNAMIC = 0x0004,
    CBRS_HIDE_INPLACE = 0x0008,
    CBRS_TOOLTIPS = 0x0010,
    CBRS_FLYBY = 0x0020,
    CBRS_FLOAT_MULTI = 0x0040,
    CBRS_BORDER_3D = 0x0080,
    CBRS_BORDER_LEFT = 0x0100,
    CBRS_BORDER_TOP = 0x0200,
    CBRS_BORDER_RIGHT = 0x0400,
    CBRS_BORDER_BOTTOM = 0x0800,
    CBRS_BORDER_ANY = 0x0F00,
    CBRS_ALIGN_LEFT = 0x1000,
    CBRS_ALIGN_TOP = 0x2000,
    CBRS_ALIGN_RIGHT = 0x4000,
    CBRS_ALIGN_BOTTOM = 0x8000,
    CBRS_ALIGN_ANY = 0xF000,
    CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
    CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT,
    CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT,
    CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
    CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
    CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT,
    CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
    CBRS_NOALIGN = 0x00000000,
    CBRS_GRIPPER = 0x00400000,
    CBRS_ALL = 0x0040FFFF,
};

// Child ids the frame gives its bars and panes.
enum : UINT {
    AFX_IDW_CONTROLBAR_FIRST = 0xE800,
    AFX_IDW_CONTROLBAR_LAST = 0xE8FF,
    AFX_IDW_TOOLBAR = 0xE800,
    AFX_IDW_STATUS_BAR = 0xE801,
    AFX_IDW_PREVIEW_BAR = 0xE802,
    AFX_IDW_RESIZE_BAR = 0xE803,
    AFX_IDW_REBAR = 0xE804,
    AFX_IDW_DIALOGBAR = 0xE805,
    AFX_IDW_DOCKBAR_TOP = 0xE81B,
    AFX_IDW_DOCKBAR_LEFT = 0xE81C,
    AFX_IDW_DOCKBAR_RIGHT = 0xE81D,
    AFX_IDW_DOCKBAR_BOTTOM = 0xE81E,
    AFX_IDW_DOCKBAR_FLOAT = 0xE81F,
    AFX_IDW_PANE_FIRST = 0xE900,
    AFX_IDW_PANE_LAST = 0xE9FF,
    AFX_IDW_SIZE_BOX = 0xEA20,
    AFX_IDW_PANE_SAVE = 0xEA21,
};

// A batch of window moves made together (the layout pass collects them).
typedef struct HDWP__* HDWP;
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                    UINT flags);
BOOL EndDeferWindowPos(HDWP batch);

// What WM_SIZEPARENT carries: the area still free, the bars' total size,
// and the batch of moves (null when the pass only measures).
struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP = nullptr;
    RECT rect{0, 0, 0, 0};
    SIZE sizeTotal{0, 0};
    BOOL bStretch = TRUE;
};

// Moves a window within a layout pass (into the batch, or at once).
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* layout, HWND hwnd, const RECT* rect);

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    // The size the bar wants along its edge: stretched bars span the whole edge.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    // The update-UI pass over the bar's items, with the frame as the target.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD style);
    void EnableDocking(DWORD dockStyle);
    BOOL IsFloating() const { return FALSE; }
    BOOL IsVisible() const;
    int GetCount() const { return m_nCount; }
    CFrameWnd* GetDockingFrame() const;
    void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
    CRect GetBorders() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Takes the bar's strip of the free area (WM_SIZEPARENT).
    virtual LRESULT OnSizeParent(AFX_SIZEPARENTPARAMS* layout);
    // The borders inside the bar's window that CBRS_BORDER_* ask for.
    virtual void CalcInsideRect(CRect& rect, BOOL horz) const;

    DWORD m_dwStyle = 0;     // CBRS_* of the bar
    DWORD m_dwDockStyle = 0; // the edges it may dock on
    CFrameWnd* m_pDockSite = nullptr;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 1;
    int m_cyBottomBorder = 1;
    int m_cxDefaultGap = 2;
    int m_nCount = 0;
    BOOL m_bAutoDelete = FALSE;

protected:
    void PostNcDestroy() override;
    // Splits a style passed to Create into the window part and the bar part.
    static DWORD WindowStyleOf(DWORD style) { return style & ~CBRS_ALL; }
};
