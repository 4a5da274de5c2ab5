#pragma once
// The class library's command targets and window objects over window handles.
// Handlers are virtual functions that fall back to the window's default
// procedure (Default()), and per-object tables stand for the message maps:
// a class adds its entries in its constructor, and entries added by a more
// derived class are found first.
#include "platform/core/Geometry.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/WinApi.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CDataExchange;
class CScrollBar;

// Modes of the bar layout pass (CWnd::RepositionBars).
enum : UINT {
    reposDefault = 0,
    reposQuery = 1,
    reposExtra = 2,
    reposNoPosLeftOver = 0x8000,
};

struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object attached to a window, or a temporary wrapper that lives until
    // the window is destroyed.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL Create(const char* className, const char* windowName, DWORD style,
                        const RECT& rect, CWnd* parent, UINT id, void* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                          int x, int y, int cx, int cy, HWND parent, HMENU idOrMenu,
                          void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();

    // ---- messages ----
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Hands the message being handled to the default procedure.
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Offers a message to every window from its target up to (not past) stop.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification reflected to the control that sent it; TRUE stops it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL deep = TRUE, BOOL permanentOnly = FALSE);
    // Sends WM_IDLEUPDATECMDUI to the descendants (the idle update pass).
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

    // Message-map entries for plain messages and for notifications reflected
    // to this control.
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    void MapMessage(UINT message, MessageHandler fn);
    void MapReflect(UINT code, std::function<void()> fn);
    void MapReflectEx(UINT code, std::function<BOOL()> fn);
    void MapNotifyReflect(UINT code, NotifyHandler fn);

    // ---- data exchange ----
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // ---- handlers; each base version runs the default procedure ----
    virtual int OnCreate(CREATESTRUCT* cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnSetFocus(CWnd* old);
    virtual void OnKillFocus(CWnd* next);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnEnable(BOOL enable);
    virtual BOOL OnHelpInfo(HELPINFO* info);
    virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnMouseMove(UINT flags, CPoint pt);
    virtual void OnLButtonDown(UINT flags, CPoint pt);
    virtual void OnLButtonUp(UINT flags, CPoint pt);
    virtual void OnLButtonDblClk(UINT flags, CPoint pt);
    virtual void OnRButtonDown(UINT flags, CPoint pt);
    virtual void OnRButtonUp(UINT flags, CPoint pt);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnContextMenu(CWnd* wnd, CPoint pt);
    virtual void OnCaptureChanged(CWnd* wnd);
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* dis);
    virtual void OnMeasureItem(int id, MEASUREITEMSTRUCT* mis);
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual UINT OnGetDlgCode();
    virtual void OnDropFiles(HANDLE drop);

    // ---- the window ----
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner);
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    void GetDlgItem(int id, HWND* out) const;
    int GetDlgCtrlID() const;
    CWnd* GetWindow(UINT cmd) const;
    CWnd* GetNextWindow(UINT cmd = GW_HWNDNEXT) const;
    BOOL IsChild(const CWnd* wnd) const;
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL ShowWindow(int cmd);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetCapture();
    CWnd* SetCapture();
    CWnd* SetActiveWindow();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void SetWindowText(const char* text);
    void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
    int GetWindowText(char* buffer, int size) const;
    std::string GetWindowText() const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, const char* text);
    void SetDlgItemText(int id, const std::string& text) { SetDlgItemText(id, text.c_str()); }
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int check);
    int GetCheckedRadioButton(int first, int last) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* pt) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* pt) const;
    void ScreenToClient(RECT* rect) const;
    void MapWindowPoints(CWnd* to, RECT* rect) const;
    void MapWindowPoints(CWnd* to, POINT* pts, UINT count) const;
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_ERASE);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    void ScrollWindow(int dx, int dy, const RECT* scroll = nullptr, const RECT* clip = nullptr);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc);
    BOOL KillTimer(UINT_PTR id);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);
    void CenterWindow(CWnd* alternate = nullptr);
    // Lays out the children with ids in [first, last]: each control bar takes
    // its edge of the free area (WM_SIZEPARENT) and the rest goes to the child
    // with id leftOver. reposQuery only measures (the free area comes back in
    // rectParam); reposExtra keeps rectParam's sides as extra borders.
    void RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags = reposDefault,
                        RECT* rectParam = nullptr, const RECT* rectClient = nullptr,
                        BOOL stretch = TRUE);
    BOOL IsIconic() const { return FALSE; }
    BOOL IsZoomed() const { return FALSE; }
    void DragAcceptFiles(BOOL accept = TRUE);
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = 0);
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);

    // The procedure the object's window had before it was subclassed.
    WNDPROC m_pfnSuper = nullptr;

    // The window procedure of windows with an object attached.
    static LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Forgets the temporary wrapper of a destroyed window.
    static void ForgetTemporary(HWND hwnd);

protected:
    BOOL ReflectLastMsg(HWND child, LRESULT* result);
    BOOL HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    struct MsgEntry {
        UINT message;
        MessageHandler fn;
    };
    struct ReflectEntry {
        UINT code;
        bool notify;
        std::function<BOOL()> fn;
        NotifyHandler nm;
    };
    std::vector<MsgEntry> m_msgMap;
    std::vector<ReflectEntry> m_reflectMap;
};

// The window handle of a window object that may be absent.
inline HWND SafeHwnd(const CWnd* wnd) {
    return wnd ? wnd->m_hWnd : nullptr;
}

// A window class with the default procedure for the given class style, cursor,
// background and icon, registered on first use; the same four give the same
// name ("Afx:..."). The name stays valid for the life of the program.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr,
                                HBRUSH background = nullptr, HICON icon = nullptr);
// Registers a class of that name with the default procedure once; the name.
const char* AfxRegisterNamedClass(const char* name, UINT classStyle, HBRUSH background);

// The main window of the application (the frame, or a dialog in small programs).
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* wnd);
