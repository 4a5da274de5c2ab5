#include "platform/ui/dialogs/MessageLayout.h"

#include "platform/ui/WindowGrab.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cstdlib>

int MessageTextLimit(int screenWidth) {
    if (screenWidth <= 0) return 1;
    // Past this width the toolkit's message box breaks its lines anywhere,
    // even inside words: the text and the icon beside it stay inside it.
    const int hard = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    return std::max(1, std::min(screenWidth * 5 / 8, hard - 200));
}

int MessageTextLimit(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    return MessageTextLimit(screen ? screen->availableGeometry().width() : 0);
}

int MessageTextWidth(const QLabel& label, const QString& text, int limit) {
    limit = std::max(limit, 1);
    const QFontMetrics metrics(label.font());
    int widest = 1;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    if (widest >= limit) return limit;
    // The label wraps by its own measure, which can differ from the line's
    // advance by a pixel or so: the narrowest width at which it takes no
    // more lines than at the limit.
    QLabel probe;
    probe.setFont(label.font());
    probe.setTextFormat(label.textFormat());
    probe.setIndent(label.indent());
    probe.setMargin(label.margin());
    probe.setWordWrap(true);
    probe.setText(text);
    const int atLimit = probe.heightForWidth(limit);
    int low = widest, high = limit;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (probe.heightForWidth(mid) > atLimit)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

namespace {

RECT ChildRect(HWND dialog, HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

void FitDialogToMessageText(HWND dialog, int textId) {
    HWND text = ::GetDlgItem(dialog, textId);
    auto* label = qobject_cast<QLabel*>(WidgetOfWindow(text));
    if (!label) return;
    const RECT place = ChildRect(dialog, text);
    const int oldWidth = place.right - place.left, oldHeight = place.bottom - place.top;
    const int width = std::max(
        oldWidth, MessageTextWidth(*label, label->text(), MessageTextLimit(label->screen())));
    const int height = std::max(oldHeight, label->heightForWidth(width));
    const int dw = width - oldWidth, dh = height - oldHeight;
    if (dw <= 0 && dh <= 0) return;
    RECT client{};
    ::GetClientRect(dialog, &client);
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == text) continue;
        const RECT r = ChildRect(dialog, child);
        int x = r.left, y = r.top;
        // Twice the control's centre against the dialog's width: the units'
        // rounding leaves a centred button a pixel or two off.
        if (std::abs(r.left + r.right - client.right) <= 3)
            x += dw / 2;
        else if (r.left >= place.right)
            x += dw;
        if (r.top >= place.bottom) y += dh;
        if (x != r.left || y != r.top)
            ::SetWindowPos(child, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SetWindowPos(text, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT outer{};
    ::GetWindowRect(dialog, &outer);
    ::SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left + dw,
                   outer.bottom - outer.top + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
