/*
 * Keeps one open flag and carries it over to Qt widgets by switching WA_InputMethodEnabled.
 * ImmSetOpenStatus sets the flag, adjusts the focused widget and then tells the focus window;
 * ApplyImeOpenStatus brings a single widget in line without a message.
 */
#include "platform/ui/Ime.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/ui/WindowInternal.h"

struct ImeContext {
    bool open = true;
};

namespace {

ImeContext g_context;

// Widgets this layer closed carry the mark, so that opening gives back only
// what it took: a widget that never took input method text stays without.
constexpr const char* kClosedMark = "lumoraImeClosed";

void ApplyTo(QWidget* w, bool open) {
    if (!w) return;
    if (!open) {
        if (!w->testAttribute(Qt::WA_InputMethodEnabled)) return;
        w->setProperty(kClosedMark, true);
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
    } else {
        if (!w->property(kClosedMark).toBool()) return;
        w->setProperty(kClosedMark, QVariant());
        w->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
    // Only the focused widget is talking to the input method, which has to ask again whether it is
    // enabled.
    if (w == QApplication::focusWidget()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

} // namespace

HIMC ImmGetContext(HWND hwnd) {
    return IsWindow(hwnd) ? &g_context : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC context) {
    return context != nullptr;
}

BOOL ImmGetOpenStatus(HIMC context) {
    return context && context->open;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
    if (!context) return FALSE;
    const bool changed = context->open != (open != FALSE);
    context->open = open != FALSE;
    QWidget* focus = QApplication::focusWidget();
    // Done even when the status is unchanged, since the focus may have moved to a widget that has
    // not yet been given it.
    ApplyTo(focus, context->open);
    // A handler that sets the same status again ends here instead of sending another notice.
    if (!changed) return TRUE;
    HWND target = focus ? winlayer::NearestHandle(focus) : nullptr;
    if (!target) target = GetFocus();
    if (target) SendMessage(target, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    return TRUE;
}

void ApplyImeOpenStatus(QWidget* widget) {
    ApplyTo(widget, g_context.open);
}
