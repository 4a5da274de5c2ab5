// Where a key goes: to the window that has the focus inside its own top-level
// window, never to the window that a toolkit window stands over; and the
// layer keeps nothing of a key past the key, so that a window destroyed after
// one key does not meet the next.
#include "WindowTestUtil.h"

#include "platform/ui/WindowGrab.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

size_t KeysSeenBy(HWND h) {
    size_t n = 0;
    for (const SeenMessage& m : Seen())
        if (m.hwnd == h && m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR) ++n;
    return n;
}

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An edit control inside a recording top-level window.
struct EditInFrame {
    HWND frame = MakeRecorder();
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 120, 20,
                               frame, reinterpret_cast<HMENU>(10), nullptr, nullptr);
    EditInFrame() {
        SetWindowPos(frame, nullptr, 0, 0, 300, 200, SWP_NOZORDER);
        ShowWindow(frame, SW_SHOW);
        SetFocus(edit);
    }
};

TEST(KeyRouting, AToolkitWindowOverAFrameTakesItsOwnKeys) {
    Seen().clear();
    EditInFrame f;
    // A window of the toolkit's own, as message boxes and file dialogs are,
    // made a child of the frame's widget.
    {
        QDialog box(WidgetOfWindow(f.frame));
        auto* line = new QLineEdit(&box);
        (new QVBoxLayout(&box))->addWidget(line);
        box.show();
        line->setFocus();
        QTest::keyClicks(line, "ab");
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(line->text(), "ab");
    }
    EXPECT_EQ(KeysSeenBy(f.frame), 0u);
    EXPECT_EQ(GetWindowTextUtf8(f.edit), "");
    // The frame's own control still hears its keys, and gets their text.
    QTest::keyClicks(WidgetOfWindow(f.edit), "cd");
    EXPECT_EQ(GetWindowTextUtf8(f.edit), "cd");
    DestroyWindow(f.frame);
    Settle();
}

TEST(KeyRouting, AKeyAfterTheWindowOfTheLastKeyWentReachesTheNewWindow) {
    // The same key event object (one stack slot of the sender) comes to a
    // window made after the window of the previous key was freed.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Seen().clear();
        EditInFrame f;
        QTest::keyClick(WidgetOfWindow(f.edit), Qt::Key_X);
        EXPECT_EQ(GetWindowTextUtf8(f.edit), "x");
        DestroyWindow(f.frame);
        Settle();
    }
}

} // namespace
