#pragma once
// The record behind a window handle and the pieces of the window layer that
// share it. Internal to platform/ui.
#include "platform/ui/WinApi.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class CDC;

// What a window class knows: its procedure, and how its widget is made.
struct WindowClassInfo {
    std::string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    // Makes the widget of a new window; null for windows that paint themselves.
    std::function<QWidget*(HWND, QWidget* parent)> make;
};

// Per-class state of the built-in controls.
struct ControlState {
    virtual ~ControlState() = default;
};

struct DialogState {
    DLGPROC proc = nullptr;
    LONG_PTR msgResult = 0;
    LONG_PTR user = 0;
    SIZE baseUnits{8, 16};
    INT_PTR endCode = 0;
    bool ended = false;
    bool inModalLoop = false;
    HWND lastFocus = nullptr;
    UINT templateId = 0;
};

struct ScrollBarState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int track = 0;
    bool visible = false;
};

// Whether a ready-made control whose procedure was replaced draws itself in
// its WM_PAINT: learnt at its first paint, from whether the message got
// through to the control's own procedure.
enum class OwnPaint : unsigned char { Unknown, Trying, Yes, No };

struct HWND__ {
    QPointer<QWidget> widget;
    const WindowClassInfo* cls = nullptr;
    std::string text; // the caption of windows whose widget holds no text
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    WNDPROC proc = nullptr;
    CWnd* wnd = nullptr;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children; // creation order = z-order = tab order
    HFONT font = nullptr;
    bool paintsItself = false;
    OwnPaint ownPaint = OwnPaint::Unknown;
    // The widget repaints only to show the buffer the program just drew in.
    bool showBufferOnly = false;
    // Inside the widget's paint event, which shows the buffer when done.
    bool paintingOver = false;
    // A top-level window minimised from the maximised state comes back maximised.
    bool restoreToMaximized = false;
    QImage backBuffer; // RGB32, the client size (see BackBuffer)
    // The size a window made while the program shows nothing will take: its
    // buffer is made when something first draws in it or shows it, so a
    // frame that never shows (a shell print) holds no pictures.
    QSize pendingBuffer;
    QRegion dirty;
    bool eraseNeeded = false;
    std::unique_ptr<DialogState> dialog;
    std::unique_ptr<ControlState> control;
    ScrollBarState scroll[2];
    bool destroying = false;
    bool wantsAllKeys = false;
    HMENU menu = nullptr;
    HWND upDown = nullptr; // the up-down control whose buddy this window is
    // A top-level disabled under a modal window: the control that had its
    // focus, which gets it back once the window is enabled again.
    QPointer<QWidget> keptFocus;
};

namespace winlayer {

// The handle of a widget that is a window itself, or null.
HWND HandleOf(const QWidget* widget);
// The nearest window at or above a widget (internal parts of a control map
// to the control), or null.
HWND NearestHandle(const QWidget* widget);
const WindowClassInfo* FindClass(const std::string& name);
void RegisterBuiltInClass(WindowClassInfo info);
void EnsureBuiltInClasses();
void EnsureInputFilter();
// Qt's translations and the program's font names, once per application.
void EnsureJapaneseUi();

// Whether the message being handled came from a Qt event whose own handling
// waits on the default procedure; the default procedure says it was reached.
void MarkDefaultReached(HWND hwnd, UINT message);

// Parent notification of a control: WM_COMMAND with its id and code.
void NotifyParent(HWND control, UINT code);
LRESULT NotifyParentNm(HWND control, UINT code, NMHDR* header);

// The window manager's close of a top-level window: the system menu's Close
// once the window may go, that is when no handler of the window runs (a
// pop-up menu or dialog opened from it), no other window is modal (its own
// dialogs included), and it is enabled. A pop-up menu open at the time is ended; the
// close is kept until then, never dropped.
void RequestWindowClose(QWidget* window);
// Keeps the window manager's close of a window that a modal window blocks,
// which the toolkit drops, for RequestWindowClose. Once per application.
void EnsureBlockedCloseFilter();

// Paints a window that paints itself when part of it is invalid.
void PaintIfDirty(HWND hwnd);
// A WM_PAINT reached the default painting of a control being tried for a
// paint of its own: the control is left to the toolkit.
void NoteDefaultPaint(HWND hwnd);
// The paint event of a ready-made control whose program paints it: the
// back buffer instead of the toolkit's picture. False when the toolkit paints.
bool PaintOverControl(HWND hwnd, const QRegion& exposed);
void ResizeBackBuffer(HWND hwnd, const QSize& size);
// The scroll bars of a window that paints itself (WS_VSCROLL/WS_HSCROLL):
// toolkit bars along its right and bottom edges, outside its client area,
// shown while its scroll state says so and sending it WM_VSCROLL/WM_HSCROLL.
void SyncWindowScrollBars(HWND hwnd);
// Whether the widget is one of those bars (its mouse is its own).
bool IsWindowScrollBar(const QObject* widget);
// The window's buffer, made now if it was put off.
QImage& BackBuffer(HWND hwnd);
// The buffer's size, made or not.
QSize BackBufferSize(HWND hwnd);
// Qt key to virtual key (0 when there is none).
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
void UpdateKeyState(UINT vk, bool down);

// The window a dialog box of the template font gets, and the font itself.
HFONT FontForTemplate(const char* face, int pointSize);
QFont QtFontOf(HFONT font);

// The next window created gets the hook called before its first message
// (a window object attaching itself).
void SetCreateHook(std::function<void(HWND)> hook);
// Delivers a message that stands for a Qt event; true when it reached the
// default procedure, so that Qt's own handling should run.
bool DeliverForQt(MSG* msg);
bool SendForQt(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Focus changes that Qt reports, or that SetFocus makes itself.
void ChangeFocus(HWND from, HWND to);
// While set, SetFocus counts as a keyboard move (the focus cue shows).
void SetKeyboardFocusReason(bool keyboard);
// The push button that looks the default in the dialog holding the focus.
void ShowDefaultButtonFor(HWND focus);

void RegisterTabControlClass();
void RegisterTrackbarClass();
void RegisterStatusBarClass();
void RegisterToolbarClass();
void RegisterReBarClass();
void RegisterListViewClass();
void RegisterToolTipClass();
// The height of a top-level window's menu bar row (0 without a menu).
int MenuBarHeight(HWND hwnd);
// The character after the single "&" of a caption, ASCII upper-cased; 0 for none.
char32_t MnemonicOf(const std::string& text);
// The height a status bar control takes for its font.
int StatusBarHeight(HWND hwnd);
// The picture of an icon or cursor handle, or null.
const QImage* IconImageOf(HICON icon);
// Runs a created dialog through the modal responder and destroys it; the end code.
INT_PTR RunDialogModally(HWND dialog, UINT templateId);
bool GetFocusWithin(HWND hwnd);
void SetComboDroppedHeight(HWND hwnd, int height);
// The scroll code a toolkit scroll bar's action stands for; false for none.
bool ScrollCodeOf(int action, UINT& code);

} // namespace winlayer
