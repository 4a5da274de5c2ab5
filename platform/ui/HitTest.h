#pragma once
// The system's hit test: which part of a window a point is on. Only the
// windows that take part in it (labels, windows dragged by their face, the
// default procedure and the input filter) include this.
#include "platform/core/Geometry.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinMessages.h"

enum : UINT {
    WM_NCHITTEST = 0x0084,
    WM_NCLBUTTONDOWN = 0x00A1,
    SC_MOVE = 0xF010,
};

enum : int {
    HTCAPTION = 2,
};

namespace winlayer {
// The window's top-level follows the mouse until the left button is let go
// (the system's move of a window dragged by its caption).
void BeginWindowMove(HWND hwnd, POINT cursor);
} // namespace winlayer
