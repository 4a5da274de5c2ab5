// Nothing a window's handler throws unwinds into the toolkit: paints,
// timers and posted messages that fail are told once each and the layer's
// state stays whole. A close from the window manager waits while a handler
// of the window runs (a pop-up menu or dialog opened from it).
#include "WindowTestUtil.h"

#include "platform/ui/EventBoundary.h"
#include "platform/ui/WindowInternal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

UINT g_throwOn = 0;

LRESULT ThrowerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == g_throwOn) throw std::runtime_error("handler failed");
    return DefWindowProc(h, m, w, l);
}

HWND MakeThrower() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = &ThrowerProc;
        wc.lpszClassName = "TestThrower";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
        registered = RegisterClass(&wc);
    }
    return CreateWindowEx(0, "TestThrower", "thrower", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr,
                          nullptr, nullptr);
}

WNDPROC g_recorderProc = nullptr;

LRESULT CloseFromInsideProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 20) {
        winlayer::RequestWindowClose(w->widget);
        return IsWindow(w) ? 1 : 0;
    }
    return CallWindowProc(g_recorderProc, w, m, wp, lp);
}

TEST(EventBoundary, FailedPaintTimerAndPostedMessageAreToldAndContained) {
    std::vector<std::string> told;
    SetEventFailureListener([&](const std::string& text) { told.push_back(text); });
    HWND h = MakeThrower();
    ShowWindow(h, SW_SHOWNA);

    g_throwOn = WM_PAINT;
    InvalidateRect(h, nullptr, TRUE);
    EXPECT_NO_THROW(UpdateWindow(h));
    // The failed paint is not tried again until the window is invalid anew.
    EXPECT_NO_THROW(UpdateWindow(h));

    g_throwOn = WM_TIMER;
    SetTimer(h, 7, 100, nullptr);
    EXPECT_NO_THROW(AdvanceTimerClock(250)); // twice: a failed timer keeps its period
    KillTimer(h, 7);

    g_throwOn = WM_USER + 3;
    PostMessage(h, WM_USER + 3, 0, 0);
    PostMessage(h, WM_USER + 4, 0, 0); // after the failed one, still delivered
    EXPECT_NO_THROW(PumpMessages());
    g_throwOn = 0;

    EXPECT_EQ(told, (std::vector<std::string>{
                        "WM_PAINT: handler failed", "WM_TIMER: handler failed",
                        "WM_TIMER: handler failed", "posted message: handler failed"}));
    EXPECT_EQ(GetCurrentMessage(), nullptr) << "no message is left on the stack";
    EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 7) << "the window still answers";
    SetEventFailureListener(nullptr);
    DestroyWindow(h);
}

// The window manager's close while the window's own handler runs (it opened
// a pop-up menu, a dialog) would pull the window from under it: the close
// waits and then comes, never dropped.
TEST(EventBoundary, CloseWaitsForTheWindowsOwnHandler) {
    HWND h = MakeRecorder();
    ShowWindow(h, SW_SHOWNA);
    QWidget* widget = h->widget;
    ASSERT_NE(widget, nullptr);
    // From inside a handler of the window, as a menu's loop would run it.
    g_recorderProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CloseFromInsideProc)));
    Seen().clear();
    EXPECT_EQ(SendMessage(h, WM_USER + 20, 0, 0), 1) << "still there inside its handler";
    EXPECT_TRUE(IsWindow(h));
    QElapsedTimer clock;
    clock.start();
    while (IsWindow(h) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(IsWindow(h)) << "the close came once the handler had returned";
    bool closed = false;
    for (const SeenMessage& s : Seen())
        closed |= s.hwnd == h && s.message == WM_CLOSE;
    EXPECT_TRUE(closed) << "by the system menu's Close, as every close goes";

    // Disabled (a modal loop over it), it waits as well.
    HWND other = MakeRecorder();
    ShowWindow(other, SW_SHOWNA);
    EnableWindow(other, FALSE);
    winlayer::RequestWindowClose(other->widget);
    clock.restart();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(IsWindow(other));
    EnableWindow(other, TRUE);
    clock.restart();
    while (IsWindow(other) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(IsWindow(other));
}

} // namespace
