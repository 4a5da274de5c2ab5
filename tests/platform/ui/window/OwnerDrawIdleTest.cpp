// Owner-drawn controls are drawn when their face changes and not otherwise:
// showing what the parent drew must not ask the parent to draw again.
#include "WindowTestUtil.h"

#include "platform/ui/WindowGrab.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

size_t DrawItemsSince(size_t from, HWND parent) {
    size_t n = 0;
    for (size_t i = from; i < Seen().size(); ++i)
        if (Seen()[i].hwnd == parent && Seen()[i].message == WM_DRAWITEM) ++n;
    return n;
}

void Turns(int n) {
    for (int i = 0; i < n; ++i)
        QCoreApplication::processEvents();
}

TEST(OwnerDrawIdle, DrawnOnceForEachChangeOfItsFace) {
    Seen().clear();
    HWND parent = MakeRecorder();
    SetWindowPos(parent, nullptr, 0, 0, 300, 200, SWP_NOZORDER);
    struct Kind {
        const char* cls;
        DWORD style;
    };
    std::vector<HWND> controls;
    for (const Kind& k : {Kind{"Button", BS_OWNERDRAW | WS_TABSTOP}, Kind{"Static", SS_OWNERDRAW}})
        controls.push_back(CreateWindowEx(
            0, k.cls, "", WS_CHILD | WS_VISIBLE | k.style, 10, 10 + 40 * int(controls.size()), 80,
            30, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(20 + controls.size())),
            nullptr, nullptr));
    ShowWindow(parent, SW_SHOW);
    Turns(20);
    ASSERT_GT(DrawItemsSince(0, parent), 0u) << "the first paint draws the controls";
    size_t mark = Seen().size();
    Turns(50);
    EXPECT_EQ(DrawItemsSince(mark, parent), 0u) << "an idle control is drawn again and again";

    // Each change of the face is drawn, then the controls are idle again.
    const std::vector<std::function<void()>> changes = {
        [&] { InvalidateRect(controls[0], nullptr, FALSE); },
        [&] { SendMessage(controls[0], BM_SETSTATE, TRUE, 0); },
        [&] { EnableWindow(controls[1], FALSE); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        mark = Seen().size();
        changes[i]();
        Turns(5);
        EXPECT_GT(DrawItemsSince(mark, parent), 0u);
        mark = Seen().size();
        Turns(50);
        EXPECT_EQ(DrawItemsSince(mark, parent), 0u);
    }
    DestroyWindow(parent);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Update handlers set a field's text on every idle pass. The same text again
// changes nothing: no paint, and the caret stays where the user put it. A new
// text shows from its start.
TEST(EditIdle, TheSameTextAgainLeavesTheFieldAlone) {
    HWND parent = MakeRecorder();
    SetWindowPos(parent, nullptr, 0, 0, 300, 100, SWP_NOZORDER);
    HWND edit =
        CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10,
                       120, 24, parent, reinterpret_cast<HMENU>(intptr_t{30}), nullptr, nullptr);
    ShowWindow(parent, SW_SHOW);
    SetWindowText(edit, "28.2 mm");
    Turns(20);
    QWidget* widget = WidgetOfWindow(edit);
    ASSERT_NE(widget, nullptr);
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    widget->installEventFilter(&counter);
    SendMessage(edit, EM_SETSEL, 3, 3);
    Turns(5);
    counter.paints = 0;
    for (int pass = 0; pass < 20; ++pass) {
        SetWindowText(edit, "28.2 mm");
        Turns(1);
    }
    EXPECT_EQ(counter.paints, 0);
    DWORD from = 0, to = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 3u);
    SetWindowText(edit, "30.0 mm");
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    widget->removeEventFilter(&counter);
    DestroyWindow(parent);
}
