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
// a test installed its own). From a thread other than the GUI thread the
// request is carried to the GUI thread and the caller waits for the answer;
// without a running GUI event loop that wait would never end, so a worker
// thread gets 0 when no application object exists.
int RunModal(const ModalRequest& request);

// Whether a modal request is being answered on the GUI thread (a message
// box, a dialog, a file or print dialog, a pop-up menu): while it is, the
// windows behind it run no command of their own.
bool IsModalLoopRunning();

// Installs a responder and returns the previous one (nullptr for the
// built-in interactive responder). Passing nullptr restores it.
std::unique_ptr<ModalResponder> SetModalResponder(std::unique_ptr<ModalResponder> responder);

// Installs a responder for a scope and restores the previous one after.
// The scope borrows the responder; it must outlive the scope.
class ScopedModalResponder {
public:
    explicit ScopedModalResponder(ModalResponder& responder);
    ~ScopedModalResponder();
    ScopedModalResponder(const ScopedModalResponder&) = delete;
    ScopedModalResponder& operator=(const ScopedModalResponder&) = delete;

private:
    std::unique_ptr<ModalResponder> m_previous;
};
