#pragma once
// Cursors and icons: the system's shapes by id, CURSOR and ICON resources
// (icon-directory files whose cursor entries carry the hot spot), the
// current cursor, confining it, and the wait cursor. A window's class cursor
// is set when the mouse moves over its client area unless the window or a
// parent answers WM_SETCURSOR with TRUE.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WinMessages.h"

// System cursors (LoadCursor with a null instance).
enum : UINT {
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_UPARROW = 32516,
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_SIZEALL = 32646,
    IDC_NO = 32648,
    IDC_HAND = 32649,
    IDC_APPSTARTING = 32650,
    IDC_HELP = 32651,
};

// System icons (LoadIcon with a null instance).
enum : UINT {
    IDI_APPLICATION = 32512,
    IDI_HAND = 32513,
    IDI_QUESTION = 32514,
    IDI_EXCLAMATION = 32515,
    IDI_ASTERISK = 32516,
    IDI_ERROR = IDI_HAND,
    IDI_WARNING = IDI_EXCLAMATION,
    IDI_INFORMATION = IDI_ASTERISK,
};

// Hit-test codes WM_SETCURSOR carries.
enum : int {
    HTERROR = -2,
    HTTRANSPARENT = -1,
    HTNOWHERE = 0,
    HTCLIENT = 1,
};

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;  // 1 bit: set where the picture is transparent
    HBITMAP hbmColor; // 32 bits
};

// A system shape (null instance) or a resource; null when there is none.
// Resource cursors and icons are shared: they live as long as the program.
HCURSOR LoadCursor(HINSTANCE instance, UINT id);
HICON LoadIcon(HINSTANCE instance, UINT id);
// The image of an icon-directory file (".ico" type 1, ".cur" type 2) whose
// entry is nearest to cx × cy (0: the system size); null when malformed.
HICON CreateIconFromFileBytes(const BYTE* data, size_t size, BOOL icon, int cx, int cy);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// The caller deletes the two bitmaps.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL GetCursorHotSpot(HCURSOR cursor, POINT* hotSpot);
// Draws the picture with its transparency at (x, y), scaled to cx × cy (0: its own size).
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker,
                UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// The cursor shown now; SetCursor answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
// Confines the cursor to a screen rectangle (null frees it).
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);

// The hourglass for the life of the object; nested ones keep it up.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Sets the hourglass again after something changed the cursor.
    void Restore();
};
// Whether a wait cursor is up (tests).
bool IsWaitCursorShown();

// A cursor as icons and cursors are the same kind of handle.
inline HICON CursorAsIcon(HCURSOR cursor) {
    return reinterpret_cast<HICON>(cursor);
}
