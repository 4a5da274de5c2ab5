#pragma once
// Pictures of windows as the screen shows them, for tests and checks.
#include "platform/ui/WinApi.h"

#include <QtGui/QImage>

#include <string>

// Stops the caret from blinking so that two grabs of the same state agree.
void SteadyCaret();
// The window's picture, children included (RGB32); null for no window.
QImage GrabWindowImage(HWND hwnd);
bool GrabWindowToPng(HWND hwnd, const std::string& path);
// The back buffer of a window that paints itself (a copy), after painting.
QImage BackBufferOf(HWND hwnd);
// The widget of a window, for code that works Qt directly (tests, responders).
class QWidget;
QWidget* WidgetOfWindow(HWND hwnd);
HWND WindowOfWidget(const QWidget* widget);
