#pragma once
// The frame window: a top-level window with a menu bar, control bars along
// its edges (tool bar, status bar), the view panes in the rest, and the
// routing of commands through the active view and its document, the frame
// itself and the application. Prompts of menu items and tool buttons show
// in the status bar's first pane.
#include "platform/ui/bars/ControlBar.h"

#include <string>

class CView;
class CDocument;

// Frame styles beside the window style.
enum : DWORD {
    FWS_ADDTOTITLE = 0x00008000,
    FWS_PREFIXTITLE = 0x00004000,
    FWS_SNAPTOBARS = 0x00002000,
};

// Commands and help ids the frame handles itself.
enum : UINT {
    ID_VIEW_TOOLBAR = 0xE800,
    ID_VIEW_STATUS_BAR = 0xE801,
    ID_APP_EXIT = 0xE141,
    ID_HELP_INDEX = 0xE142,
    ID_HELP_FINDER = 0xE143,
    ID_HELP_USING = 0xE144,
    ID_CONTEXT_HELP = 0xE145,
    ID_HELP = 0xE146,
    ID_DEFAULT_HELP = 0xE147,
    HID_BASE_COMMAND = 0x00010000,
};

// What a frame needs to make its first view: the view's class, the
// document it shows, and the frame.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    void* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const RECT rectDefault;

    // Creates the frame; menuId names its MENU resource (0: none).
    BOOL Create(const char* className, const char* title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* parent = nullptr, UINT menuId = 0,
                DWORD exStyle = 0, CCreateContext* context = nullptr);
    // Creates the frame from the resources with that id: the MENU, the
    // ACCELERATORS and the title (the string's text up to its first "\n").
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // ---- views ----
    virtual BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
    // A view of the context's class as a child with that id, joined to the
    // context's document; the view object deletes itself with its window.
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    // Sends every view its initial update, makes the first pane active when
    // none is, and shows the frame.
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    // Shows the frame (SW_SHOW, or the given show command; a minimised frame
    // is restored) and brings it to the front.
    virtual void ActivateFrame(int cmdShow = -1);

    // ---- bars and layout ----
    virtual void RecalcLayout(BOOL notify = TRUE);
    // The area the layout pass hands out: the client area below the menu bar.
    void GetLayoutRect(RECT* rect) const;
    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
    CControlBar* GetControlBar(UINT id);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    // ID_VIEW_TOOLBAR and ID_VIEW_STATUS_BAR: show or hide the bar with that id.
    BOOL OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* ui);

    // ---- the message line ----
    CWnd* GetMessageBar();
    void SetMessageText(const char* text);
    void SetMessageText(UINT id);
    // The prompt of a command: its string's text up to the first "\n".
    virtual void GetMessageString(UINT id, std::string& message) const;

    // ---- title, menus, idle ----
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void UpdateFrameTitleForDocument(const char* docName);
    void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
    void DelayRecalcLayout(BOOL notify = TRUE) {
        m_nIdleFlags |= idleLayout | (notify ? UINT(idleNotify) : 0);
    }
    // Runs the update-UI of the frame's bars and the pending idle work.
    void OnIdleUpdateCmdUI();
    HMENU GetMenuBar() const;
    // The accelerators key presses are translated with.
    virtual HACCEL GetDefaultAccelerator();

    // ---- overrides ----
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* old) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    void PostNcDestroy() override;
    // Frames made with new delete themselves with their window.
    BOOL m_bAutoDelete = TRUE;

    enum : UINT { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    UINT m_nIdleFlags = 0;
    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    HMENU m_hMenuDefault = nullptr; // owned
    HACCEL m_hAccelTable = nullptr;
    RECT m_rectBorder{0, 0, 0, 0};
    DWORD m_dwDockStyle = 0;

protected:
    virtual void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    std::string m_strTitle;
    CView* m_pViewActive = nullptr;
    BOOL m_bInRecalcLayout = FALSE;
    UINT m_nIDHelp = 0; // the resource id the frame was loaded from
};

// The frame a command is passing through now, or null.
CFrameWnd* GetRoutingFrame();
// Makes the frame the routing frame; returns the one before (frames that
// route commands their own way set and restore it around the routing).
CFrameWnd* SetRoutingFrame(CFrameWnd* frame);
// The frame a window lives in (the nearest frame at or above it), or null.
CFrameWnd* GetParentFrame(const CWnd* wnd);
// What the application does when its queue runs dry: the update-UI pass over
// a frame, its bars and its idle work.
void AfxUpdateFrameIdle(CWnd* mainWnd);
