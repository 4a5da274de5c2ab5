#pragma once
// Every modal question the program asks (message boxes, and dialogs run
// with DoModal) passes through one responder. In the program the responder
// shows the box or runs the dialog on the GUI thread; a test installs a
// scripted responder that answers and records what was shown.
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

#include <memory>
#include <string>

class QWidget;
typedef struct HMENU__* HMENU;

enum class ModalKind {
    MessageBox,
    Dialog,
    Menu,        // a pop-up menu: the answer is the chosen command, 0 for none
    FileDialog,  // the plain file dialog: IDOK once a file is selected in the widget
    PrintDialog, // the print or print-setup dialog: IDOK with the widget's choice
};

struct ModalRequest {
    ModalKind kind = ModalKind::MessageBox;
    // Message boxes: the string id the text came from (0 when the caller
    // passed the text itself). Dialogs: the dialog template id.
    UINT id = 0;
    // Message boxes: the text shown. Dialogs: the caption.
    std::string text;
    // Message boxes: the caption, or empty for the program's name.
    std::string caption;
    UINT type = 0;   // MB_* flags of a message box
    UINT helpId = 0; // help context of a message box
    // Dialogs: the dialog's widget, created on the GUI thread and ready to
    // run. A responder that runs it interactively calls exec() on it when it
    // is a QDialog; a scripted one may fill or press its controls.
    QWidget* widget = nullptr;
    // Menus: the menu and where it opens (screen coordinates).
    HMENU menu = nullptr;
    POINT point{0, 0};
    // Message boxes about one file (a document, a paper, a picture): its
    // path, which the text names too.
    std::string file;
    // Asked on a thread other than the GUI thread and handed over to it:
    // the thread that asked has gone on with its answer long since.
    bool fromWorker = false;
};

class ModalResponder {
public:
    virtual ~ModalResponder() = default;
    // Answers the request with the id of the pressed button (IDOK, IDYES,
    // ...) or the dialog's end code; 0 when the request cannot be shown.
    // Always called on the GUI thread when a GUI application exists.
    virtual int Respond(const ModalRequest& request) = 0;
};

// Shows message boxes with QMessageBox and runs dialogs with exec(); answers
// 0 without showing anything when no QApplication exists.
class InteractiveResponder : public ModalResponder {
public:
    int Respond(const ModalRequest& request) override;
};

// Passes a request to the installed responder (the interactive one unless
// a test installed its own). A request from a thread other than the GUI
// thread goes to the GUI thread as the worker policy below says; without an
// application object there is no GUI thread, and the responder answers on
// the calling thread.
int RunModal(const ModalRequest& request);

// What a thread other than the GUI thread gets when it asks.
enum class WorkerModalPolicy {
    // It waits while the GUI thread answers: for a program whose worker is
    // the user's dialogue itself, and whose GUI thread only pumps meanwhile.
    Wait,
    // It never waits: the request is handed over to the GUI thread, which
    // shows it as soon as its event loop runs (or ShowHandedOverRequests is
    // called), and the worker goes on at once with the answer that keeps the
    // user's work (No, else Cancel, else OK). Dialogs and menus, which a
    // worker cannot make, are answered 0 and not handed over.
    HandOver,
};
// Sets the policy for every worker; returns the one before. Wait at first.
WorkerModalPolicy SetWorkerModalPolicy(WorkerModalPolicy policy);
// On the GUI thread: shows, in the order they came, the message boxes that
// workers handed over and that are not shown yet (each marked fromWorker),
// but for those about a file that a box of the GUI thread told of already,
// and returns how many it showed. Does nothing on another thread, nor while
// a box or dialog is up: the rest comes after its answer.
int ShowHandedOverRequests();

// Whether a modal request is being answered on the GUI thread (a message
// box, a dialog, a file or print dialog, a pop-up menu): while it is, the
// windows behind it run no command of their own.
bool IsModalLoopRunning();

// Installs a responder and returns the previous one (nullptr for the
// built-in interactive responder). Passing nullptr restores it.
std::unique_ptr<ModalResponder> SetModalResponder(std::unique_ptr<ModalResponder> responder);

// Installs a responder for a scope and restores the previous one after.
// The scope borrows the responder; it must outlive the scope. Made on a
// thread other than the GUI thread, the responder answers that thread's own
// requests on that thread, and only those: it must not make widgets.
class ScopedModalResponder {
public:
    explicit ScopedModalResponder(ModalResponder& responder);
    ~ScopedModalResponder();
    ScopedModalResponder(const ScopedModalResponder&) = delete;
    ScopedModalResponder& operator=(const ScopedModalResponder&) = delete;

private:
    std::unique_ptr<ModalResponder> m_previous;
    ModalResponder* m_threadPrevious = nullptr;
    bool m_threadOwn = false;
};
