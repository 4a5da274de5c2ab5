#pragma once
// The input method's open status. Like the system's default input context,
// one status serves the whole program; windows read and set it through the
// context they get for their handle. Every change, whether a window's or the
// user's (the Kanji or Hankaku/Zenkaku key), reaches the window holding the
// keyboard focus as WM_IME_NOTIFY with IMN_SETOPENSTATUS.
//
// Closed means plain keys only: the focused text widget stops offering its
// keys to the desktop's input method until the status opens again. The
// status starts open, which leaves every widget as the desktop made it.
#include "platform/ui/WinApi.h"

class QWidget;

struct ImeContext;
typedef ImeContext* HIMC;

enum : UINT { WM_IME_NOTIFY = 0x0282 };
enum : WPARAM { IMN_SETOPENSTATUS = 0x0008 };

HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);

// Gives a text widget that has no window of its own (an in-place editor) the
// current status, as a window's edit control would have it.
void ApplyImeOpenStatus(QWidget* widget);
