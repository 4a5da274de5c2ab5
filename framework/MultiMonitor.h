#pragma once
// Which work area or monitor rectangle belongs to a point on the screen,
// with or without the system's multi-monitor functions.
#include "platform/core/Geometry.h"
#include "platform/ui/Monitors.h"

class CMultiMonitor {
public:
    CMultiMonitor() = default;
    // Binds the monitor functions; TRUE when both exist.
    BOOL Init();
    // The work area of the monitor nearest the point (bound), or the primary
    // work area (not bound); FALSE when the information cannot be read.
    BOOL GetWorkArea(int x, int y, RECT* out) const;
    // FALSE without an out rectangle; the nearest monitor's rectangle, or the
    // whole screen when not bound.
    BOOL GetMonitorRect(int x, int y, RECT* out) const;

    HMONITOR (*m_pfnMonitorFromPoint)(POINT, DWORD) = nullptr;
    BOOL (*m_pfnGetMonitorInfo)(HMONITOR, MONITORINFO*) = nullptr;
    BOOL m_bAvailable = FALSE;
};

// The application's shared, bound instance.
CMultiMonitor& GetAppMultiMonitor();
