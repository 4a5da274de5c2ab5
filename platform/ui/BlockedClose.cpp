// The window manager's close of a window that a modal one blocks. The
// toolkit drops it before any window sees it; the user asked for it, so it
// is kept here and made once the modal window is gone (RequestWindowClose
// waits for that), through the save question as every close goes.
#include "platform/ui/WindowInternal.h"
#include "platform/ui/XServer.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <cstdint>

namespace {

// The part of an X client message the filter reads, in the protocol's layout.
struct ClientMessage {
    uint8_t responseType;
    uint8_t format;
    uint16_t sequence;
    uint32_t window;
    uint32_t type;
    uint32_t data[5];
};
constexpr uint8_t kClientMessage = 33;

class BlockedCloseFilter : public QAbstractNativeEventFilter {
public:
    BlockedCloseFilter(uint32_t protocols, uint32_t deleteWindow)
        : m_protocols(protocols), m_deleteWindow(deleteWindow) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* ev = static_cast<const ClientMessage*>(message);
        if ((ev->responseType & 0x7F) != kClientMessage || ev->format != 32 ||
            ev->type != m_protocols || ev->data[0] != m_deleteWindow)
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return false; // delivered as any close
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->internalWinId() || uint32_t(top->internalWinId()) != ev->window) continue;
            if (top == modal->window()) return false; // the modal window's own close
            QPointer<QWidget> target(top);
            QTimer::singleShot(0, top, [target] {
                if (target) winlayer::RequestWindowClose(target);
            });
            return false; // the toolkit goes on, and drops it
        }
        return false;
    }

private:
    uint32_t m_protocols, m_deleteWindow;
};

} // namespace

namespace winlayer {

void EnsureBlockedCloseFilter() {
    static bool done = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (done || !app) return;
    done = true;
    void* x = xserver::Connection();
    if (!x) return;
    const uint32_t protocols = xserver::Atom(x, "WM_PROTOCOLS");
    const uint32_t deleteWindow = xserver::Atom(x, "WM_DELETE_WINDOW");
    if (!protocols || !deleteWindow) return;
    // Lives as long as the application: the filter list holds it until then.
    static BlockedCloseFilter filter(protocols, deleteWindow);
    app->installNativeEventFilter(&filter);
}

} // namespace winlayer
