// An idle program does nothing: once its windows have painted what changed,
// no paint and no timer event comes until the user or the program changes
// something. Counted over turns of the event loop, not over time, so that a
// window that schedules its next paint from its paint shows at once, on a
// busy machine as on a quiet one.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <map>
#include <sstream>
#include <string>

#include "../shell/AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/TopMenuDlg2.h"
#include "APP/settings/AppProfile.h"
#include "ModalUser.h"
#include "document/VRNDoc.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"

namespace {

constexpr UINT kTextStep = 1995, kTopMenu = 32862;

// Counts the paint and timer events the program's objects receive, by class.
class EventCounter : public QObject {
public:
    EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::Paint || e->type() == QEvent::Timer ||
            e->type() == QEvent::UpdateRequest) {
            ++total;
            ++byClass[std::string(obj->metaObject()->className()) + " " +
                      (e->type() == QEvent::Paint   ? "paint"
                       : e->type() == QEvent::Timer ? "timer"
                                                    : "update")];
        }
        return false;
    }
    std::string Describe() const {
        std::ostringstream out;
        for (const auto& [what, n] : byClass)
            out << what << ": " << n << "\n";
        return out.str();
    }
    int total = 0;
    std::map<std::string, int> byClass;
};

// Turns of the event loop until one passes without a paint or a timer (at
// most the limit); then the events of the given number of further turns.
int EventsWhenSettled(EventCounter& counter, int turns) {
    for (int i = 0; i < 200; ++i) {
        counter.total = 0;
        Pump(1);
        if (counter.total == 0) break;
    }
    counter.total = 0;
    counter.byClass.clear();
    for (int i = 0; i < turns; ++i)
        Pump(1);
    return counter.total;
}

// The events of a second of waiting. A load on the machine only makes them
// fewer, so a bound holds however busy it is: the timers an idle window keeps
// (a status refresh, a blinking mark) fire a few times a second at most,
// while one that fires at every chance fires a hundred times.
int EventsOverASecond(EventCounter& counter) {
    counter.total = 0;
    counter.byClass.clear();
    QTest::qWait(1000);
    return counter.total;
}

class IdleTest : public testing::Test {
protected:
    void SetUp() override {
        // The text cursor's blinking is the one change an idle window shows.
        QApplication::setCursorFlashTime(0);
        ASSERT_NE(StartWithShownDocument(app), nullptr);
        frame = app.GetMainFrame();
    }
    void TearDown() override { app.ExitInstance(); }

    TestApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(IdleTest, TheEditorWithADocumentPaintsNothingWhileIdle) {
    frame->SendCommand(kTextStep);
    EventCounter counter;
    EXPECT_EQ(EventsWhenSettled(counter, 50), 0) << counter.Describe();
    EXPECT_LE(EventsOverASecond(counter), 10) << counter.Describe();
    // A change is painted, and then the frame is idle again.
    ::InvalidateRect(frame->m_hWnd, nullptr, TRUE);
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    Pump(1);
    EXPECT_GT(counter.total, 0);
    EXPECT_EQ(EventsWhenSettled(counter, 50), 0) << counter.Describe();
}

TEST_F(IdleTest, TheStartMenuPaintsNothingWhileIdle) {
    ModalUser user;
    int events = -1, waited = -1;
    std::string described;
    user.When([](QWidget* m) { return m != nullptr; },
              [&](QWidget* menu) {
                  user.LookAway();
                  EventCounter counter;
                  events = EventsWhenSettled(counter, 50);
                  described = counter.Describe();
                  waited = EventsOverASecond(counter);
                  described += counter.Describe();
                  user.Resume();
                  PressKey(menu, Qt::Key_Escape);
              });
    frame->SendCommand(kTopMenu);
    Pump();
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(user.problems.empty());
    EXPECT_EQ(events, 0) << described;
    EXPECT_GE(waited, 0);
    EXPECT_LE(waited, 10) << described;
}

} // namespace
