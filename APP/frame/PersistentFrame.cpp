#include "APP/frame/PersistentFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/MultiMonitor.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CPersistentFrame, CFrameWnd)

namespace {

constexpr const char* kSection = "Window size";

// atoi of the text from that offset: blanks, a sign, digits; 0 for none.
// Values far outside any screen are cut so the arithmetic below stays sane.
long FieldAt(const std::string& text, size_t offset) {
    if (offset >= text.size()) return 0;
    const long v = std::strtol(text.c_str() + offset, nullptr, 10);
    return std::clamp(v, -1000000L, 1000000L);
}

} // namespace

BOOL CPersistentFrame::RestoreRect(const std::string& stored, RECT& rect) {
    if (stored.empty()) return FALSE;
    RECT r{static_cast<LONG>(FieldAt(stored, 0)), static_cast<LONG>(FieldAt(stored, 5)),
           static_cast<LONG>(FieldAt(stored, 10)), static_cast<LONG>(FieldAt(stored, 15))};
    // The text holds workspace coordinates: move them by the work area's
    // offset inside the monitor at the rectangle's corner.
    CMultiMonitor monitors;
    monitors.Init();
    RECT work{}, monitor{};
    monitors.GetWorkArea(r.left, r.top, &work);
    monitors.GetMonitorRect(r.left, r.top, &monitor);
    const LONG dx = work.left - monitor.left, dy = work.top - monitor.top;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;

    // Kept within the work area of the monitor it is now nearest to.
    monitors.GetWorkArea(r.left, r.top, &work);
    const LONG workW = work.right - work.left, workH = work.bottom - work.top;
    LONG w = std::clamp<LONG>(r.right - r.left, 1, std::max<LONG>(1, workW));
    LONG h = std::clamp<LONG>(r.bottom - r.top, 1, std::max<LONG>(1, workH));
    if (workW > 0 && workH > 0) {
        r.left = std::clamp<LONG>(r.left, work.left, work.right - w);
        r.top = std::clamp<LONG>(r.top, work.top, work.bottom - h);
    }
    rect = {r.left, r.top, r.left + w, r.top + h};
    return TRUE;
}

RECT CPersistentFrame::FirstRect() {
    // A fixed 800 x 600 is the whole of a small screen, its lower edge under
    // the task bar, and a postage stamp on a large one: the first window
    // takes nine tenths of the primary work area, centred on it.
    RECT work{0, 0, 800, 600};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const LONG w = std::max<LONG>(1, (work.right - work.left) * 9 / 10);
    const LONG h = std::max<LONG>(1, (work.bottom - work.top) * 9 / 10);
    const LONG x = work.left + (work.right - work.left - w) / 2;
    const LONG y = work.top + (work.bottom - work.top - h) / 2;
    return RECT{x, y, x + w, y + h};
}

BOOL CPersistentFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    CWinApp* app = AfxGetApp();
    const std::string stored = app ? app->GetProfileString(kSection, "Rect", "") : std::string();
    RECT r{};
    if (!RestoreRect(stored, r)) {
        const RECT first = FirstRect();
        cs.x = first.left;
        cs.y = first.top;
        cs.cx = first.right - first.left;
        cs.cy = first.bottom - first.top;
        return TRUE;
    }
    cs.x = r.left;
    cs.y = r.top;
    cs.cx = r.right - r.left;
    cs.cy = r.bottom - r.top;
    return TRUE;
}

int CPersistentFrame::OnCreate(CREATESTRUCT* cs) {
    return CFrameWnd::OnCreate(cs) == -1 ? -1 : 0;
}

void CPersistentFrame::OnDestroy() {
    WINDOWPLACEMENT wp;
    if (::GetWindowPlacement(m_hWnd, &wp)) {
        int icon = 0, max = 0;
        if (wp.showCmd == SW_SHOWMAXIMIZED) {
            max = 1;
        } else if (wp.showCmd == SW_SHOWMINIMIZED) {
            icon = 1;
            max = (wp.flags & WPF_RESTORETOMAXIMIZED) ? 1 : 0;
        }
        char text[64];
        std::snprintf(
            text, sizeof text, "%04d %04d %04d %04d", static_cast<int>(wp.rcNormalPosition.left),
            static_cast<int>(wp.rcNormalPosition.top), static_cast<int>(wp.rcNormalPosition.right),
            static_cast<int>(wp.rcNormalPosition.bottom));
        if (CWinApp* app = AfxGetApp()) {
            app->WriteProfileString(kSection, "Rect", text);
            app->WriteProfileInt(kSection, "icon", icon);
            app->WriteProfileInt(kSection, "max", max);
        }
    }
    CFrameWnd::OnDestroy();
}
