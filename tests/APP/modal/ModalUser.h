#pragma once
// A user at the keyboard of the program's modal windows. The program runs its
// modal loops for real (the interactive responder); the user's steps run from
// those loops, each as soon as the window it waits for is the one in front.
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <deque>
#include <functional>
#include <string>

#include "platform/ui/dialogs/ModalResponder.h"

class ModalUser : public QObject {
public:
    // Whether the step's window is up (the modal window in front, or null).
    using Ready = std::function<bool(QWidget* modal)>;
    using Act = std::function<void(QWidget* modal)>;

    ModalUser();
    ~ModalUser() override;

    ModalUser& When(Ready ready, Act act);
    // Steps on the modal window whose title is the text.
    ModalUser& OnWindow(const std::string& title, Act act);
    bool Done() const { return m_steps.empty(); }
    // Steps never reached, and windows closed by the watchdog: empty when
    // the user's road ran as written.
    std::vector<std::string> problems;
    // The user looks away: the tick already armed is dropped too, since the
    // ticks would be the only events of an idle program. Resume looks again.
    void LookAway();
    void Resume();

private:
    void Arm();
    void Tick();
    struct Step {
        Ready ready;
        Act act;
    };
    std::deque<Step> m_steps;
    int m_idleTicks = 0;
    bool m_lookingAway = false;
    QPointer<QTimer> m_pending;
    std::unique_ptr<ModalResponder> m_previous;
};

// The window's title, as the user reads it.
std::string TitleOf(const QWidget* w);
// A key as the window system delivers it: to the window, which hands it to
// its focus widget, and through the toolkit's shortcut map first.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The keys of a text, each as the window system delivers it.
void TypeText(QWidget* window, const std::string& ascii);
// A left click in the middle of the widget.
void ClickWidget(QWidget* w);
// The push button of the window that shows the text, or null.
QWidget* ButtonLabelled(QWidget* window, const QString& text);
