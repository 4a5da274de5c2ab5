/*
 * Maps window handles to pictures and widgets and back, running pending painting before a picture
 * is taken.
 */
#include "platform/ui/WindowGrab.h"

#include "platform/ui/WindowInternal.h"

#include <QtWidgets/QApplication>

void SteadyCaret() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setCursorFlashTime(0);
}

QImage GrabWindowImage(HWND h) {
    if (!IsWindow(h) || !h->widget) return QImage();
    SteadyCaret();
    UpdateWindow(h);
    return h->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool GrabWindowToPng(HWND h, const std::string& path) {
    const QImage img = GrabWindowImage(h);
    return !img.isNull() && img.save(QString::fromStdString(path), "PNG");
}

QImage BackBufferOf(HWND h) {
    if (!IsWindow(h) || !h->paintsItself) return QImage();
    UpdateWindow(h);
    // A deep copy, since BackBuffer refers to the window's own image, which later painting
    // changes.
    return winlayer::BackBuffer(h).copy();
}

QWidget* WidgetOfWindow(HWND h) {
    // Also null once the widget is deleted, as QPointer clears itself.
    return IsWindow(h) ? h->widget.data() : nullptr;
}

HWND WindowOfWidget(const QWidget* w) {
    return winlayer::HandleOf(w);
}
