#pragma once
// Where the toolkit calls into the program (input, paint, timers, posted
// messages), a failure of the program's handlers ends there: it is logged
// and told, and the event counts as handled. An exception never unwinds
// through the toolkit's event dispatch, which cannot take it.
#include <QtWidgets/QApplication>

#include <functional>
#include <string>

// Hears every failure caught at the boundary, with what was being done and
// the failure's own text ("WM_PAINT: ..."). Without a listener the line goes
// to stderr. Called on the GUI thread.
void SetEventFailureListener(std::function<void(const std::string& text)> listener);

// The text of the exception being handled (call it inside a catch block).
std::string CurrentExceptionText();

namespace winlayer {
// Runs a handler at the boundary; false when it failed (and was told).
bool AtEventBoundary(const char* what, const std::function<void()>& handler);
} // namespace winlayer

// The program's toolkit application: the last net under every event the
// toolkit delivers, for a handler reached by a way the window layer does not
// guard itself (a signal of a toolkit widget).
class CGuardedApplication : public QApplication {
public:
    CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
