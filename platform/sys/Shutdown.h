#pragma once
// The request to end the session or restart the machine. Programs here never
// restart the machine themselves: the request is recorded for the run's
// owner (and the tests) to see, and the call answers that it was taken.
#include "platform/core/WinTypes.h"

constexpr UINT EWX_LOGOFF = 0x0;
constexpr UINT EWX_SHUTDOWN = 0x1;
constexpr UINT EWX_REBOOT = 0x2;

BOOL ExitWindowsEx(UINT flags, DWORD reason);
// The flags of this process's last request, or -1 when there was none.
int LastExitWindowsRequest();
void ResetExitWindowsRequest();
