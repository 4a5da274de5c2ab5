#pragma once
// The band container: the "ReBarWindow32" control and the class library's
// bar over it. Each band holds one child window. Bands are laid out one per
// row, top to bottom, across the whole width: a band is as tall as its
// child's minimum height, and the band with a negative minimum (or, failing
// that, the maximised band) takes the height the others leave.
#include "platform/ui/bars/ControlBar.h"

#include <string>

enum : UINT {
    RB_INSERTBANDA = WM_USER + 1,
    RB_DELETEBAND = WM_USER + 2,
    RB_GETBARINFO = WM_USER + 3,
    RB_SETBARINFO = WM_USER + 4,
    RB_SETBANDINFOA = WM_USER + 6,
    RB_GETBANDCOUNT = WM_USER + 12,
    RB_GETROWCOUNT = WM_USER + 13,
    RB_GETROWHEIGHT = WM_USER + 14,
    RB_IDTOINDEX = WM_USER + 16,
    RB_SIZETORECT = WM_USER + 23,
    RB_GETBARHEIGHT = WM_USER + 27,
    RB_GETBANDINFOA = WM_USER + 29,
    RB_MAXIMIZEBAND = WM_USER + 31,
    RB_GETRECT = WM_USER + 9,
    RB_INSERTBAND = RB_INSERTBANDA,
    RB_SETBANDINFO = RB_SETBANDINFOA,
    RB_GETBANDINFO = RB_GETBANDINFOA,

    RBS_TOOLTIPS = 0x0100,
    RBS_VARHEIGHT = 0x0200,
    RBS_BANDBORDERS = 0x0400,
    RBS_FIXEDORDER = 0x0800,
    RBS_REGISTERDROP = 0x1000,
    RBS_AUTOSIZE = 0x2000,
    RBS_VERTICALGRIPPER = 0x4000,
    RBS_DBLCLKTOGGLE = 0x8000,

    RBBS_BREAK = 0x0001,
    RBBS_FIXEDSIZE = 0x0002,
    RBBS_CHILDEDGE = 0x0004,
    RBBS_HIDDEN = 0x0008,
    RBBS_NOVERT = 0x0010,
    RBBS_FIXEDBMP = 0x0020,
    RBBS_VARIABLEHEIGHT = 0x0040,
    RBBS_GRIPPERALWAYS = 0x0080,
    RBBS_NOGRIPPER = 0x0100,

    RBBIM_STYLE = 0x0001,
    RBBIM_COLORS = 0x0002,
    RBBIM_TEXT = 0x0004,
    RBBIM_IMAGE = 0x0008,
    RBBIM_CHILD = 0x0010,
    RBBIM_CHILDSIZE = 0x0020,
    RBBIM_SIZE = 0x0040,
    RBBIM_BACKGROUND = 0x0080,
    RBBIM_ID = 0x0100,
    RBBIM_IDEALSIZE = 0x0200,
    RBBIM_LPARAM = 0x0400,
    RBBIM_HEADERSIZE = 0x0800,
};

struct REBARBANDINFO {
    UINT cbSize = sizeof(REBARBANDINFO);
    UINT fMask = 0;
    UINT fStyle = 0;
    COLORREF clrFore = 0;
    COLORREF clrBack = 0;
    char* lpText = nullptr;
    UINT cch = 0;
    int iImage = 0;
    HWND hwndChild = nullptr;
    UINT cxMinChild = 0;
    UINT cyMinChild = 0;
    UINT cx = 0;
    HBITMAP hbmBack = nullptr;
    UINT wID = 0;
    UINT cyChild = 0;
    UINT cyMaxChild = 0;
    UINT cyIntegral = 0;
    UINT cxIdeal = 0;
    LPARAM lParam = 0;
    UINT cxHeader = 0;
};

// The control's messages as calls.
class CReBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CReBarCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL InsertBand(UINT index, REBARBANDINFO* info);
    BOOL DeleteBand(UINT index);
    UINT GetBandCount() const;
    BOOL GetBandInfo(UINT index, REBARBANDINFO* info) const;
    BOOL SetBandInfo(UINT index, REBARBANDINFO* info);
    UINT GetBarHeight() const;
    BOOL GetRect(UINT index, RECT* rect) const;
    int IDToIndex(UINT id) const;
    void MaximizeBand(UINT index);
    BOOL SizeToRect(CRect& rect);
};

class CReBar : public CControlBar {
    DECLARE_DYNAMIC(CReBar)
public:
    CReBar();
    ~CReBar() override;

    BOOL Create(CWnd* parent, DWORD ctrlStyle = RBS_BANDBORDERS,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                UINT id = AFX_IDW_REBAR);
    // A band for the window, with its text and the band style.
    BOOL AddBar(CWnd* bar, const char* text = nullptr, HBITMAP background = nullptr,
                DWORD style = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    // The control under the bar (the same window).
    CReBarCtrl& GetReBarCtrl() const;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    mutable CReBarCtrl m_ctrl; // borrows the bar's window
};
