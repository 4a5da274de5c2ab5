/*
 * Keeps the last request's flags in one atomic, so any thread may store or read them.
 */
#include "platform/sys/Shutdown.h"

#include <atomic>

namespace {
std::atomic<int> g_request{-1};
}

BOOL ExitWindowsEx(UINT flags, DWORD) {
    g_request.store(static_cast<int>(flags));
    return TRUE;
}

int LastExitWindowsRequest() {
    return g_request.load();
}

void ResetExitWindowsRequest() {
    g_request.store(-1);
}
