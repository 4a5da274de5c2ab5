#pragma once
// The window functions of the platform, over window handles: creation,
// messages (sent, posted, broadcast, registered), timers, capture, focus,
// key state, geometry, painting and the dialog manager. Every window is a
// Qt widget with a record behind its handle; this header pulls in no Qt, so
// code that only talks to windows stays free of the widget toolkit.
#include "platform/core/Geometry.h"
#include "platform/ui/WinMessages.h"

#include <functional>
#include <string>
#include <vector>

struct DialogTemplate;

// ---- window classes ---------------------------------------------------------
enum : UINT {
    CS_VREDRAW = 0x0001,
    CS_HREDRAW = 0x0002,
    CS_DBLCLKS = 0x0008,
    CS_OWNDC = 0x0020,
    CS_SAVEBITS = 0x0800,
};

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr; // a brush, or (HBRUSH)(COLOR_xxx + 1)
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

// Registers a window class whose windows paint themselves through WM_PAINT
// into a back buffer. FALSE when the name is taken.
BOOL RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc);
// The class name, cut to size - 1 bytes; the number of bytes copied.
int GetClassName(HWND hwnd, char* buffer, int size);
std::string GetClassNameString(HWND hwnd);

// The module handle of the program (resources are looked up by id alone).
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// ---- creation and the window tree -------------------------------------------
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                    int y, int cx, int cy, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    void* param);
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND parent);
HWND GetWindow(HWND hwnd, UINT cmd);
// Each shown window below parent that holds no window of its own (the
// controls a user works, inside the dialogs and pages that hold them).
void ForEachShownControl(HWND parent, const std::function<void(HWND)>& visit);
HWND GetTopWindow(HWND hwnd);
HWND GetAncestorTopLevel(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
// Top-level windows in creation order.
std::vector<HWND> GetTopLevelWindows();
HWND GetDesktopWindow();

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

// ---- messages ---------------------------------------------------------------
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Runs Qt's pending events and dispatches every posted message.
void PumpMessages();
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Sends to every child (and with deep, every descendant), in creation order.
void SendMessageToDescendants(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              BOOL deep = TRUE);
// One id per name, case-insensitively, from 0xC000; 0 for an empty name.
UINT RegisterWindowMessage(const char* name);
DWORD GetMessagePos();
DWORD GetMessageTime();
// The message being handled by the innermost window procedure, or null.
const MSG* GetCurrentMessage();

// The hook that sees every key and mouse message once before it is
// dispatched (the application's pre-translation); TRUE consumes it.
using PreTranslateHook = std::function<BOOL(MSG*)>;
void SetPreTranslateHook(PreTranslateHook hook);
// Runs the pre-translation chain and dispatches, as the message pump does.
LRESULT DeliverInputMessage(MSG* msg);

// ---- timers -----------------------------------------------------------------
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetTickCount();
// Tests drive the timer clock: once called, the clock moves only when told,
// and every timer falling due within the step fires in time order.
void AdvanceTimerClock(DWORD milliseconds);
void UseManualTimerClock(bool manual);

// ---- input state ------------------------------------------------------------
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
void SetKeyDown(int virtualKey, bool down); // for code that fakes input
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// Where a top-level window sits: its show state and its normal (restored)
// rectangle in screen coordinates.
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition{-1, -1};
    POINT ptMaxPosition{-1, -1};
    RECT rcNormalPosition{0, 0, 0, 0};
};
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
void MessageBeep(UINT type);
// Every MessageBeep so far (tests read and clear it).
std::vector<UINT>& RecordedBeeps();

// ---- geometry ---------------------------------------------------------------
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count);
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
int GetSystemMetrics(int index);
enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXCURSOR = 13,
    SM_CYCURSOR = 14,
    SM_CYMENU = 15,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CXSMICON = 49,
    SM_CYSMICON = 50,
    SM_CMONITORS = 80,
};

// ---- text -------------------------------------------------------------------
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size); // UTF-8, whole characters
int GetWindowTextLength(HWND hwnd);
std::string GetWindowTextUtf8(HWND hwnd);

// ---- painting ---------------------------------------------------------------
// A window that paints itself draws into a back buffer of its client size;
// its DCs all draw there, and the screen only shows a copy.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// ---- fonts ------------------------------------------------------------------
// The font every control gets when its dialog names none.
HFONT GetDefaultGuiFont();

// ---- scroll bars ------------------------------------------------------------
struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
enum : UINT {
    SIF_RANGE = 0x0001,
    SIF_PAGE = 0x0002,
    SIF_POS = 0x0004,
    SIF_DISABLENOSCROLL = 0x0008,
    SIF_TRACKPOS = 0x0010,
    SIF_ALL = 0x0017,
};
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---- dialogs ----------------------------------------------------------------
HWND CreateDialogParam(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC proc,
                       LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND parent,
                               DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParam(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC proc,
                       LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND parent,
                               DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The classic system base units: 8 in the low word, 16 in the high word.
LONG GetDialogBaseUnits();
// The base units (width, height) of a template font, as the dialog manager
// measures them: tmHeight, and the 52 letters' extent / 26 + 1, halved.
SIZE GetFontBaseUnits(const char* face, int pointSize);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
std::string GetDlgItemTextUtf8(HWND dialog, int id);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// ---- help -------------------------------------------------------------------
// The help calls the program makes, recorded: there is no help viewer.
struct HelpCall {
    std::string file;
    UINT command;
    DWORD_PTR data;
    HWND caller;
    UINT popupStringId = 0; // text popups: the record's string id and position
    POINT popupPoint{0, 0};
};
std::vector<HelpCall>& RecordedHelpCalls();
BOOL WinHelp(HWND hwnd, const char* file, UINT command, DWORD_PTR data);
struct HH_POPUP {
    int cbStruct;
    HINSTANCE hinst;
    UINT idString;
    const char* pszText;
    POINT pt;
    COLORREF clrForeground;
    COLORREF clrBackground;
    RECT rcMargins;
    const char* pszFont;
};
// Answers a window for a text popup, null otherwise; every call is recorded.
HWND HtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data);
// Tests make the popup fail to see the fallback to the topic.
void SetHtmlHelpPopupAvailable(bool available);
// Whether the next click asks for help on the clicked control (Shift+F1).
bool IsInHelpMode();
void SetHelpMode(bool on);
