#pragma once
// The clipboard, shared with the desktop: registered formats travel as
// "application/x-qt-windows-mime;value=\"<name>\"", CF_DIB as an image,
// CF_TEXT as CP932 for the program and UTF-8 text/plain for the desktop,
// CF_UNICODETEXT as UTF-16, CF_HDROP as file URLs.
#include "platform/core/GlobalMemory.h"
#include "platform/ui/WinMessages.h"

#include <string>
#include <vector>

enum : UINT {
    CF_TEXT = 1,
    CF_BITMAP = 2,
    CF_DIB = 8,
    CF_UNICODETEXT = 13,
    CF_ENHMETAFILE = 14,
    CF_HDROP = 15,
};

// One id per name, shared with the registered window messages (0xC000 up).
UINT RegisterClipboardFormat(const char* name);
int GetClipboardFormatName(UINT format, char* buffer, int size);
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the block: the caller must not free it.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The block belongs to the clipboard until it is closed; null when absent.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);

// The clipboard-viewer chain: the system knows only its first window, which
// hears WM_DRAWCLIPBOARD at every change of the clipboard (ours or the
// desktop's) and passes it on to the next viewer it keeps. SetClipboardViewer
// answers the previous first window; ChangeClipboardChain sends
// WM_CHANGECBCHAIN (removed, next) to the first window.
enum : UINT {
    WM_DRAWCLIPBOARD = 0x0308,
    WM_CHANGECBCHAIN = 0x030D,
};
HWND SetClipboardViewer(HWND viewer);
BOOL ChangeClipboardChain(HWND remove, HWND next);
HWND GetClipboardViewer();

// Dropped or pasted file lists (CF_HDROP): a DROPFILES header and UTF-8 paths.
typedef HGLOBAL HDROP;
struct DROPFILES {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};
HGLOBAL MakeDropFiles(const std::vector<std::string>& paths);
// DragQueryFile: index 0xFFFFFFFF answers the count; otherwise the path's
// length, copied (cut) into the buffer when one is given.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);
// Where the files were dropped, in the receiving window's client coordinates.
BOOL DragQueryPoint(HDROP drop, POINT* pt);
