#pragma once
// Monitors and their work areas, from the screens the window system reports.
#include "platform/core/Geometry.h"
#include "platform/ui/WinMessages.h"

typedef struct HMONITOR__* HMONITOR;

enum : DWORD {
    MONITOR_DEFAULTTONULL = 0,
    MONITOR_DEFAULTTOPRIMARY = 1,
    MONITOR_DEFAULTTONEAREST = 2,
    MONITORINFOF_PRIMARY = 1,
};

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

enum : UINT {
    SPI_GETWORKAREA = 0x0030,
};

HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
// SPI_GETWORKAREA: the primary monitor's work area.
BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT flags);
