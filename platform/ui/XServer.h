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

} // namespace winlayer::xserver
