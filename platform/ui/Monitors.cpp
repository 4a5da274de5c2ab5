/*
 * Answers Win32-style monitor queries from Qt's screen list. Point and rectangle lookups yield a
 * handle that encodes a list position, and GetMonitorInfo resolves it against a freshly read list,
 * so a handle kept across a screen change may name another screen or none. Nothing is cached here.
 */
#include "platform/ui/Monitors.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <climits>

namespace {

// A monitor handle is its index + 1 in the screen list.
QScreen* ScreenOf(HMONITOR m) {
    const auto screens = QGuiApplication::screens();
    // A null handle becomes -1 and fails the range check below, which is why the first screen is
    // 1.
    const auto i = reinterpret_cast<intptr_t>(m) - 1;
    return i >= 0 && i < screens.size() ? screens[static_cast<int>(i)] : nullptr;
}

HMONITOR HandleOf(int index) {
    return reinterpret_cast<HMONITOR>(static_cast<intptr_t>(index + 1));
}

long long DistanceSquared(const QRect& r, const QPoint& p) {
    const long long dx =
        p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const long long dy =
        p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    return dx * dx + dy * dy;
}

// QRect::right() is left + width - 1, while RECT edges are exclusive: a 1920-wide screen at 0
// gives 1920, not 1919.
RECT ToRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
    if (!QGuiApplication::instance()) return nullptr;
    const auto screens = QGuiApplication::screens();
    const QPoint p(pt.x, pt.y);
    int best = -1;
    long long bestDistance = LLONG_MAX;
    for (int i = 0; i < screens.size(); ++i) {
        const long long d = DistanceSquared(screens[i]->geometry(), p);
        // Zero means the point is inside; otherwise the strict comparison below keeps the lowest
        // index on a tie.
        if (d == 0) return HandleOf(i);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (flags == MONITOR_DEFAULTTONEAREST && best >= 0) return HandleOf(best);
    // A primary screen absent from the list has index -1, which HandleOf turns into null.
    if (flags == MONITOR_DEFAULTTOPRIMARY && !screens.isEmpty())
        return HandleOf(static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen())));
    return nullptr;
}

HMONITOR MonitorFromRect(const RECT* r, DWORD flags) {
    if (!r) return nullptr;
    return MonitorFromPoint(POINT{(r->left + r->right) / 2, (r->top + r->bottom) / 2}, flags);
}

BOOL GetMonitorInfo(HMONITOR m, MONITORINFO* info) {
    QScreen* s = ScreenOf(m);
    // The caller must fill in cbSize before the call.
    if (!s || !info || info->cbSize < sizeof(MONITORINFO)) return FALSE;
    info->rcMonitor = ToRect(s->geometry());
    info->rcWork = ToRect(s->availableGeometry());
    info->dwFlags = s == QGuiApplication::primaryScreen() ? DWORD(MONITORINFOF_PRIMARY) : 0;
    return TRUE;
}

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
    if (action != SPI_GETWORKAREA || !out) return FALSE;
    QScreen* s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    *static_cast<RECT*>(out) = s ? ToRect(s->availableGeometry()) : RECT{0, 0, 1024, 768};
    return TRUE;
}
