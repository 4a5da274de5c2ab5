#pragma once
// Command targets and the update-UI item: what menus, bars, windows and
// documents share to receive commands by id. No widget header here, so a
// document may be a command target too.
#include "platform/archive/Object.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class CWnd;
class CCmdTarget;
class CMenu;
struct NMHDR;

struct AFX_CMDHANDLERINFO {
    CCmdTarget* target = nullptr;
};

// Notification codes of OnCmdMsg beyond control notifications.
enum : int {
    CN_COMMAND = 0,
    CN_UPDATE_COMMAND_UI = -1,
};

// The state of one user-interface item for a command id, as the update-UI
// pass asks every command target about it.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(const char* text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Routes the item through a target; TRUE when someone handled it.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    // What the last pass set, for items that only record it.
    BOOL m_enabled = TRUE;
    int m_check = 0;
    std::string m_text;
    bool m_textSet = false;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Commands (nCode CN_COMMAND), update-UI (CN_UPDATE_COMMAND_UI, pExtra the
    // CCmdUI) and control notifications (nCode the notification) by id.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    using CommandHandler = std::function<void()>;
    using RangeHandler = std::function<void(UINT)>;
    using UpdateHandler = std::function<void(CCmdUI*)>;
    using NotifyHandler = std::function<void(NMHDR*, LRESULT*)>;
    using ExCommandHandler = std::function<BOOL(UINT)>; // FALSE: keep routing

protected:
    // The message-map entries of this object.
    void MapCommand(UINT id, CommandHandler fn);
    void MapCommandRange(UINT first, UINT last, RangeHandler fn);
    void MapCommandEx(UINT id, ExCommandHandler fn);
    void MapUpdateUI(UINT id, UpdateHandler fn);
    void MapUpdateUIRange(UINT first, UINT last, UpdateHandler fn);
    void MapControl(UINT code, UINT id, CommandHandler fn);
    void MapNotify(UINT code, UINT id, NotifyHandler fn);

    struct CmdEntry {
        int code; // CN_COMMAND, CN_UPDATE_COMMAND_UI, a control notification
        bool notify;
        UINT first, last;
        CommandHandler command;
        RangeHandler range;
        ExCommandHandler ex;
        UpdateHandler update;
        NotifyHandler nm;
    };
    std::vector<CmdEntry> m_cmdMap;
};
