#include "platform/ui/dialogs/ModalResponder.h"

#include "platform/ui/Menu.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/MessageLayout.h"
#include "platform/ui/dialogs/ModalWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

std::mutex g_responderLock;
std::unique_ptr<ModalResponder> g_responder; // nullptr: the interactive responder
std::atomic<int> g_modalDepth{0};
std::atomic<WorkerModalPolicy> g_workerPolicy{WorkerModalPolicy::Wait};
// A worker's own responder (ScopedModalResponder made on that thread).
thread_local ModalResponder* t_threadResponder = nullptr;

// What workers handed over and the GUI thread has not shown yet, and the
// files its own boxes told of: a worker's box about one of those (a paper
// the open of a document found damaged too) says nothing new.
std::mutex g_handedOverLock;
std::deque<ModalRequest> g_handedOver;
std::set<std::string> g_filesTold;

// One spelling of a path, whichever way its folder was joined.
std::string SameFile(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// Whether the caller is a thread other than the GUI thread of an
// application object.
bool OnWorkerThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}

ModalResponder& BuiltInResponder() {
    static InteractiveResponder responder;
    return responder;
}

void PostShowHandedOver();

int Dispatch(const ModalRequest& request) {
    ModalResponder* responder;
    {
        std::lock_guard lock(g_responderLock);
        responder = g_responder ? g_responder.get() : &BuiltInResponder();
    }
    struct Depth {
        Depth() { ++g_modalDepth; }
        ~Depth() {
            // What workers handed over while the box was up comes next.
            if (--g_modalDepth == 0) PostShowHandedOver();
        }
    } depth;
    if (!request.fromWorker && !request.file.empty()) {
        std::lock_guard lock(g_handedOverLock);
        g_filesTold.insert(SameFile(request.file));
    }
    // Not under the lock: answering a dialog may raise further requests.
    return responder->Respond(request);
}

// Borrows a responder that a scope owns.
class BorrowedResponder : public ModalResponder {
public:
    explicit BorrowedResponder(ModalResponder& target) : m_target(target) {}
    int Respond(const ModalRequest& request) override { return m_target.Respond(request); }

private:
    ModalResponder& m_target;
};

QMessageBox::StandardButton StandardButtonFor(int id) {
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

// The captions a Japanese system gives the standard buttons.
const char* ButtonText(int id) {
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "キャンセル";
    case IDABORT:
        return "中止(&A)";
    case IDRETRY:
        return "再試行(&R)";
    case IDIGNORE:
        return "無視(&I)";
    case IDYES:
        return "はい(&Y)";
    case IDNO:
        return "いいえ(&N)";
    default:
        return "";
    }
}

QMessageBox::Icon IconFor(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The window a box stands over: the modal dialog or active window the user
// works in; without a window manager nothing is active, and the program's
// main window stands in, so that the box still opens over the program. A
// window already hidden (a dialog that has just ended, whose activation the
// window manager has not yet taken back) is passed over.
QWidget* MessageBoxOwner() {
    auto shown = [](QWidget* w) { return w && w->isVisible() ? w : nullptr; };
    if (QWidget* w = shown(QApplication::activeModalWidget())) return w;
    if (QWidget* w = shown(QApplication::activeWindow())) return w;
    if (QWidget* f = QApplication::focusWidget())
        if (QWidget* w = shown(f->window())) return w;
    if (CWnd* main = AfxGetMainWnd())
        if (IsWindow(main->m_hWnd) && main->m_hWnd->widget)
            return shown(main->m_hWnd->widget->window());
    return nullptr;
}

// The answer of a box that ended without one (its owner went, the window
// manager closed it): whichever keeps the user's work as it is.
int UnansweredResult(const MessageBoxButtons& buttons) {
    for (const int wanted : {IDCANCEL, IDNO})
        for (int i = 0; i < buttons.count; ++i)
            if (buttons.ids[i] == wanted) return wanted;
    return buttons.escapeId ? buttons.escapeId : buttons.defaultId;
}

QPoint MessageBoxPlace(const QSize& box, const QRect& owner, const QRect& work) {
    QPoint p(owner.center().x() - box.width() / 2, owner.center().y() - box.height() / 2);
    if (!work.isEmpty()) {
        p.setX(std::max(work.left(), std::min(p.x(), work.right() + 1 - box.width())));
        p.setY(std::max(work.top(), std::min(p.y(), work.bottom() + 1 - box.height())));
    }
    return p;
}

int ShowMessageBox(const ModalRequest& request) {
    const MessageBoxButtons buttons = GetMessageBoxButtons(request.type);
    QWidget* owner = MessageBoxOwner();
    // The box is no child of the window it stands over: that window may go
    // while the box is up (a dialog ending, a window closed from outside),
    // and the question must still be answered by the user. It stays above
    // its owner as a transient window, modal to the whole program.
    ModalWidget<QMessageBox> holder(
        IconFor(request.type),
        request.caption.empty() ? QGuiApplication::applicationDisplayName()
                                : QString::fromStdString(request.caption),
        QString::fromStdString(request.text), QMessageBox::NoButton, nullptr);
    QMessageBox& box = *holder.get();
    box.setWindowModality(Qt::ApplicationModal);
    if (owner) {
        box.winId();
        if (QWindow* handle = box.windowHandle()) handle->setTransientParent(owner->windowHandle());
    }
    // The box is as wide as the text's lines, up to the widest it may be:
    // left to itself it wraps at a fixed width and can leave a line's last
    // word or two on a line of their own.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setMinimumWidth(MessageTextWidth(
            *label, box.text(), MessageTextLimit(owner ? owner->screen() : box.screen())));
    for (int i = 0; i < buttons.count; ++i) {
        QPushButton* b = box.addButton(StandardButtonFor(buttons.ids[i]));
        b->setText(QString::fromUtf8(ButtonText(buttons.ids[i])));
        if (buttons.ids[i] == buttons.defaultId) {
            box.setDefaultButton(b);
        }
        if (buttons.ids[i] == buttons.escapeId) {
            box.setEscapeButton(b);
        }
    }
    if (owner) {
        // Over the middle of its owner and whole on the owner's screen.
        box.adjustSize();
        QScreen* screen = owner->screen();
        box.move(MessageBoxPlace(box.frameGeometry().size(), owner->frameGeometry(),
                                 screen ? screen->availableGeometry() : QRect()));
    }
    box.exec();
    if (!holder.get()) return UnansweredResult(buttons);
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return UnansweredResult(buttons);
    for (int i = 0; i < buttons.count; ++i) {
        if (box.standardButton(clicked) == StandardButtonFor(buttons.ids[i])) {
            return buttons.ids[i];
        }
    }
    return UnansweredResult(buttons);
}

} // namespace

int InteractiveResponder::Respond(const ModalRequest& request) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No window system to ask on: say so on the console; a question
        // gets the answer that keeps the user's work.
        if (request.kind == ModalKind::MessageBox) {
            std::fprintf(stderr, "%s\n", request.text.c_str());
            return UnansweredResult(GetMessageBoxButtons(request.type));
        }
        return 0;
    }
    if (request.kind == ModalKind::Menu)
        return ShowPopupMenuInteractively(request.menu, request.point.x, request.point.y);
    if (request.kind == ModalKind::Dialog || request.kind == ModalKind::FileDialog ||
        request.kind == ModalKind::PrintDialog) {
        auto* dialog = qobject_cast<QDialog*>(request.widget);
        return dialog ? dialog->exec() : 0;
    }
    return ShowMessageBox(request);
}

namespace {

// Queues a worker's message box for the GUI thread and answers at once.
int HandOver(const ModalRequest& request) {
    if (request.kind != ModalKind::MessageBox) return 0;
    ModalRequest copy = request;
    copy.fromWorker = true;
    copy.widget = nullptr;
    copy.menu = nullptr;
    {
        std::lock_guard lock(g_handedOverLock);
        g_handedOver.push_back(std::move(copy));
    }
    PostShowHandedOver();
    return UnansweredResult(GetMessageBoxButtons(request.type));
}

// Posted, never waited for; a post that finds the queue emptied by an
// earlier one shows nothing.
void PostShowHandedOver() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    {
        std::lock_guard lock(g_handedOverLock);
        if (g_handedOver.empty()) return;
    }
    QMetaObject::invokeMethod(
        app, [] { ShowHandedOverRequests(); }, Qt::QueuedConnection);
}

} // namespace

int RunModal(const ModalRequest& request) {
    if (t_threadResponder) return t_threadResponder->Respond(request);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        if (g_workerPolicy == WorkerModalPolicy::HandOver) return HandOver(request);
        // Widgets live on the GUI thread only: carry the request there and
        // wait for the answer.
        int answer = 0;
        QMetaObject::invokeMethod(
            app, [&answer, &request] { answer = Dispatch(request); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    return Dispatch(request);
}

WorkerModalPolicy SetWorkerModalPolicy(WorkerModalPolicy policy) {
    return g_workerPolicy.exchange(policy);
}

int ShowHandedOverRequests() {
    // One box at a time: while a box or dialog is up (this one's included,
    // whose event loop runs the next post), the rest waits for its answer.
    if (OnWorkerThread() || g_modalDepth > 0) return 0;
    int shown = 0;
    for (;;) {
        ModalRequest next;
        {
            std::lock_guard lock(g_handedOverLock);
            if (g_handedOver.empty()) return shown;
            next = std::move(g_handedOver.front());
            g_handedOver.pop_front();
            if (!next.file.empty() && g_filesTold.count(SameFile(next.file))) continue;
        }
        Dispatch(next);
        ++shown;
    }
}

bool IsModalLoopRunning() {
    return g_modalDepth > 0;
}

std::unique_ptr<ModalResponder> SetModalResponder(std::unique_ptr<ModalResponder> responder) {
    std::lock_guard lock(g_responderLock);
    std::swap(g_responder, responder);
    return responder;
}

ScopedModalResponder::ScopedModalResponder(ModalResponder& responder) {
    if (OnWorkerThread()) {
        m_threadOwn = true;
        m_threadPrevious = std::exchange(t_threadResponder, &responder);
        return;
    }
    m_previous = SetModalResponder(std::make_unique<BorrowedResponder>(responder));
}

ScopedModalResponder::~ScopedModalResponder() {
    if (m_threadOwn) {
        t_threadResponder = m_threadPrevious;
        return;
    }
    SetModalResponder(std::move(m_previous));
}
