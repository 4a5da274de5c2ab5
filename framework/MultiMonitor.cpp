/*
 * Finds the work area or full rectangle of the monitor nearest a point. Init binds the two system
 * functions, and both queries then test m_bAvailable to choose between them and the single-screen
 * fallback. Code that makes its own instance gets the fallback until it calls Init;
 * GetAppMultiMonitor hands out one already bound.
 */
#include "framework/MultiMonitor.h"

#include "platform/ui/WinApi.h"

BOOL CMultiMonitor::Init() {
    // The platform always has them; the pointers stay so that a missing pair
    // still takes the fallback below.
    m_pfnMonitorFromPoint = &::MonitorFromPoint;
    m_pfnGetMonitorInfo = &::GetMonitorInfo;
    m_bAvailable = m_pfnMonitorFromPoint && m_pfnGetMonitorInfo;
    return m_bAvailable;
}

BOOL CMultiMonitor::GetWorkArea(int x, int y, RECT* out) const {
    if (!out) return FALSE;
    if (!m_bAvailable) return SystemParametersInfo(SPI_GETWORKAREA, 0, out, 0);
    // GetMonitorInfo rejects a structure whose size field is not filled in, so the size goes in
    // first.
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    HMONITOR m = m_pfnMonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    if (!m_pfnGetMonitorInfo(m, &mi)) return FALSE;
    *out = mi.rcWork;
    return TRUE;
}

BOOL CMultiMonitor::GetMonitorRect(int x, int y, RECT* out) const {
    if (!out) return FALSE;
    if (!m_bAvailable) {
        *out = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    HMONITOR m = m_pfnMonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    if (!m_pfnGetMonitorInfo(m, &mi)) return FALSE;
    *out = mi.rcMonitor;
    return TRUE;
}

CMultiMonitor& GetAppMultiMonitor() {
    static CMultiMonitor monitor;
    // A function-local static runs Init once, on the first call, even when threads race here.
    static bool bound = monitor.Init();
    (void)bound;
    return monitor;
}
