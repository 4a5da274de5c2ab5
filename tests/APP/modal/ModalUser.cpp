#include "ModalUser.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

ModalUser::ModalUser() : m_previous(SetModalResponder(nullptr)) {
    Arm();
}

// A timer is never fired again while its own handler runs; a step that
// opens a modal loop waits in it for the next tick, so each tick is a timer
// of its own.
void ModalUser::Arm() {
    if (m_lookingAway) return;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        Tick();
    });
    timer->start(5);
    m_pending = timer;
}

// Arm runs before a step's act, so the act that looks away has a tick
// pending already; left running, it would fire into the quiet it wants.
void ModalUser::LookAway() {
    m_lookingAway = true;
    if (m_pending) {
        m_pending->stop();
        m_pending->deleteLater();
    }
}

void ModalUser::Resume() {
    m_lookingAway = false;
    Arm();
}

ModalUser::~ModalUser() {
    for (const Step& s : m_steps) {
        (void)s;
        problems.push_back("a step was never reached");
    }
    SetModalResponder(std::move(m_previous));
}

ModalUser& ModalUser::When(Ready ready, Act act) {
    m_steps.push_back({std::move(ready), std::move(act)});
    return *this;
}

ModalUser& ModalUser::OnWindow(const std::string& title, Act act) {
    return When([title](QWidget* m) { return m && TitleOf(m) == title; }, std::move(act));
}

void ModalUser::Tick() {
    Arm();
    QWidget* modal = QApplication::activeModalWidget();
    if (!m_steps.empty() && m_steps.front().ready(modal)) {
        m_idleTicks = 0;
        // Taken off first: the act may open a modal loop of its own, in
        // which the next steps run.
        Step s = std::move(m_steps.front());
        m_steps.pop_front();
        s.act(modal);
        return;
    }
    // A watchdog, not a measure: a window that no step is waiting for and
    // that stays up is closed, so that a key that failed to close it fails
    // the test instead of hanging it.
    if (modal && ++m_idleTicks > 2000) {
        m_idleTicks = 0;
        problems.push_back("closed by the watchdog: " + TitleOf(modal) + " (" +
                           modal->metaObject()->className() + ")");
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    }
}

std::string TitleOf(const QWidget* w) {
    return w ? w->windowTitle().toStdString() : std::string();
}

void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* top = window->window();
    if (!top->windowHandle()) top->winId();
    QTest::keyClick(top->windowHandle(), key, modifiers);
}

void TypeText(QWidget* window, const std::string& ascii) {
    QWidget* top = window->window();
    for (char c : ascii)
        QTest::keyClick(top->windowHandle(), c);
}

void ClickWidget(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

QWidget* ButtonLabelled(QWidget* window, const QString& text) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        QString t = b->text();
        t.remove('&');
        if (t == text && b->isVisible()) return b;
    }
    return nullptr;
}
