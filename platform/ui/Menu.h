#pragma once
// Menus from resource templates and built in code; pop-up menus run through
// the modal responder, which answers the chosen command (0 for none).
#include "platform/core/Geometry.h"
#include "platform/ui/Wnd.h"

#include <string>
#include <vector>

enum : UINT {
    MF_BYCOMMAND = 0x0000,
    MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_BYPOSITION = 0x0400,
    MF_HILITE = 0x0080,
    MF_SYSMENU = 0x2000,
    MF_MOUSESELECT = 0x8000,
    TPM_LEFTALIGN = 0x0000,
    TPM_RIGHTBUTTON = 0x0002,
    TPM_NONOTIFY = 0x0080,
    TPM_RETURNCMD = 0x0100,
};

struct HMENU__ {
    struct Item {
        UINT flags;
        UINT id;
        std::string text;
        HMENU sub; // owned by this menu
    };
    std::vector<Item> items;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
// The MENU resource with that id, or null.
HMENU LoadMenu(HINSTANCE instance, UINT id);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's flags, or 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// Sends WM_INITMENUPOPUP to the owner, then asks the responder. With
// TPM_RETURNCMD the chosen id comes back; otherwise it is posted to the owner
// as WM_COMMAND and the result says whether one was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

class CMenu {
public:
    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    bool m_temporary = false;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL LoadMenu(UINT id);
    BOOL CreatePopupMenu();
    BOOL CreateMenu();
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr) {
        return ::AppendMenu(m_hMenu, flags, id, text);
    }
    CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    UINT EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
    UINT CheckMenuItem(UINT item, UINT flags) {
        return static_cast<UINT>(::CheckMenuItem(m_hMenu, item, flags));
    }
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr) {
        return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
    }
};

// The menu bar of a top-level window: a row above its children built from
// the menu's popups. Opening a popup sends WM_INITMENUPOPUP to the window
// first, pointing at an item sends WM_MENUSELECT (0xFFFF flags when the menu
// closes), and a chosen item posts WM_COMMAND.
BOOL SetMenu(HWND hwnd, HMENU menu);
// Puts a child window of a frame at the right end of the frame's menu bar,
// shown; FALSE while the frame has no menu bar.
BOOL SetMenuBarCornerWindow(HWND frame, HWND child);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
// The keyboard's way into the menu bar (SC_KEYMENU): the popup whose title
// marks the character opens with its first item highlighted; with 0, the
// first popup opens and the bar takes the keyboard. FALSE when the window
// shows no menu bar or none of its titles marks the character.
BOOL OpenMenuBarByKey(HWND hwnd, UINT ch);
// Where the menu bar shows the item at that position, in screen coordinates.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect);

// Accelerator tables of the resource modules. A key press that matches an
// entry sends WM_COMMAND with the entry's command and 1 in the high word.
HACCEL LoadAccelerators(HINSTANCE instance, UINT id);
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

// The pop-up menu shown to the user; the chosen command or 0.
int ShowPopupMenuInteractively(HMENU menu, int x, int y);

// Runs the update-UI pass over a pop-up menu's items for a command target.
void UpdateMenuItems(CMenu* popup, CCmdTarget* target, BOOL disableIfNoHandler);
