/*
 * Runs a handler, turns whatever it throws into one line of text and hands that line to the
 * listener, or to stderr when the listener call answers false or throws. The application's notify
 * sends its events down the same path, so a failed event is answered as handled.
 */
#include "platform/ui/EventBoundary.h"

#include "platform/archive/Exception.h"
#include "platform/core/Listener.h"

#include <cstdio>
#include <exception>

namespace {

CListener<const std::string&> g_listener;

void Tell(const std::string& text) noexcept {
    try {
        if (g_listener(text)) return;
    } catch (...) {
        // A listener that fails has nobody left to tell: stderr.
    }
    std::fprintf(stderr, "Lumora: %s\n", text.c_str());
    std::fflush(stderr);
}

} // namespace

void SetEventFailureListener(std::function<void(const std::string& text)> listener) {
    g_listener.Set(std::move(listener));
}

std::string CurrentExceptionText() {
    try {
        // Rethrows the exception being handled to learn its type; with none in flight this would
        // end the program through std::terminate.
        throw;
    } catch (const CException& e) {
        std::string text;
        if (e.GetErrorMessage(text) && !text.empty()) return text;
        return e.what();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

namespace winlayer {

bool AtEventBoundary(const char* what, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        std::string text = CurrentExceptionText();
        // Keeps the report on one line: "a\nb" becomes "a b".
        for (char& c : text)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        Tell(std::string(what) + ": " + text);
        return false;
    }
}

} // namespace winlayer

bool CGuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    if (!winlayer::AtEventBoundary("event",
                                   [&] { result = QApplication::notify(receiver, event); }))
        return true;
    return result;
}
