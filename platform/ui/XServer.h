#pragma once
// The few X server requests the window layer makes itself, where the
// toolkit offers no call for them. They go through the X client library
// that the toolkit's X plugin has loaded already, on the toolkit's own
// connection; on another window system there is no connection and each
// call does nothing. Internal to platform/ui.
#include <cstdint>

namespace winlayer::xserver {

// The toolkit's connection to the X server, or null.
void* Connection();
// An atom of the server; 0 when it cannot be had.
uint32_t Atom(void* connection, const char* name);
// Every other client's requests (a window manager's, a program that types)
// wait from Hold until Release; the server's own input goes on.
void Hold(void* connection);
void Release(void* connection);
// The window takes the keyboard, if the server shows it now: false for a
// window that is not viewable (one that a window manager has yet to map).
bool GiveKeyboard(void* connection, uint32_t window);

} // namespace winlayer::xserver
