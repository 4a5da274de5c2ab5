// Where a key goes: to the window that has the focus inside its own top-level
// window, never to the window that a toolkit window stands over; Alt and a
// letter to the menu bar's menu or a dialog's marked control, never as a
// character; and the layer keeps nothing of a key past the key, so that a
// window destroyed after one key does not meet the next.
#include "WindowTestUtil.h"

#include "platform/ui/Menu.h"
#include "platform/ui/WindowGrab.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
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

// A top-level window with a menu bar of two menus (ﾌｧｲﾙ F, 編集 E, each
// opening on a submenu's title or a grey item) over an edit and a check box
// that marks F too, as the text pane's 自動 does.
struct MenuFrame {
    HWND frame = MakeRecorder();
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 120, 20,
                               frame, reinterpret_cast<HMENU>(10), nullptr, nullptr);
    HWND box = CreateWindowEx(0, "Button", "自動 &F", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 4,
                              30, 80, 20, frame, reinterpret_cast<HMENU>(11), nullptr, nullptr);
    MenuFrame() {
        HMENU bar = CreateMenu(), file = CreatePopupMenu(), fresh = CreatePopupMenu(),
              edits = CreatePopupMenu();
        AppendMenu(fresh, MF_STRING, 101, "目的(&S)");
        AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(fresh), "新規作成(&N)");
        AppendMenu(file, MF_STRING, 102, "開く(&O)...");
        AppendMenu(edits, MF_STRING | MF_GRAYED, 103, "元に戻す(&U)");
        AppendMenu(edits, MF_STRING, 104, "削除(&D)");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "ﾌｧｲﾙ(&F)");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edits), "編集(&E)");
        SetMenu(frame, bar);
        SetWindowPos(frame, nullptr, 0, 0, 300, 200, SWP_NOZORDER);
        ShowWindow(frame, SW_SHOW);
        WidgetOfWindow(frame)->activateWindow();
        QApplication::setActiveWindow(WidgetOfWindow(frame));
        SetFocus(edit);
    }
    ~MenuFrame() {
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
        DestroyWindow(frame);
        Settle();
    }
    // The key where the user types it: the popup that is open, else the
    // widget with the keyboard.
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* to = QApplication::activePopupWidget();
        if (!to) to = WidgetOfWindow(GetFocus());
        ASSERT_NE(to, nullptr);
        QTest::keyClick(to, key, mods);
    }
    // The open menu's title and its lit item, "" for none.
    static std::string Open() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return "";
        return (menu->title() + " / " +
                (menu->activeAction() ? menu->activeAction()->text() : QString()))
            .toStdString();
    }
};

TEST(KeyRouting, AltAndATitlesLetterOpensItsMenuAtTheFirstItemItCanChoose) {
    MenuFrame f;
    const struct {
        Qt::Key key;
        const char* open; // the menu's title / its lit item
    } cases[] = {
        // The same letter the check box marks, time after time: the toolkit's
        // shortcut map once gave every other press to the box.
        {Qt::Key_F, "ﾌｧｲﾙ(&F) / 新規作成(&N)"},
        {Qt::Key_F, "ﾌｧｲﾙ(&F) / 新規作成(&N)"},
        {Qt::Key_E, "編集(&E) / 削除(&D)"},
        {Qt::Key_F, "ﾌｧｲﾙ(&F) / 新規作成(&N)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        MenuFrame::Press(c.key, Qt::AltModifier);
        EXPECT_EQ(MenuFrame::Open(), c.open);
        // Lit, not opened: a submenu that opened would take the next letter.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
        Settle();
        EXPECT_EQ(GetFocus(), f.edit);
    }
    EXPECT_EQ(GetWindowTextUtf8(f.edit), "");
    EXPECT_EQ(SendMessage(f.box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST(KeyRouting, TheLetterAfterAltGoesToTheOpenMenuAndNoAltChordTypes) {
    Seen().clear();
    MenuFrame f;
    // Alt+F, O chooses 開く: the O is the menu's, not the edit's.
    MenuFrame::Press(Qt::Key_F, Qt::AltModifier);
    MenuFrame::Press(Qt::Key_O);
    EXPECT_EQ(MenuFrame::Open(), "");
    PumpMessages();
    bool chosen = false;
    for (const SeenMessage& m : Seen())
        chosen =
            chosen || (m.hwnd == f.frame && m.message == WM_COMMAND && LOWORD(m.wParam) == 102);
    EXPECT_TRUE(chosen);
    // Alt and letters no title marks, a digit, Shift: nothing opens, nothing
    // is typed.
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_O, Qt::Key_3}) {
        MenuFrame::Press(key, Qt::AltModifier);
        MenuFrame::Press(key, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_EQ(GetWindowTextUtf8(f.edit), "");
    MenuFrame::Press(Qt::Key_O);
    EXPECT_EQ(GetWindowTextUtf8(f.edit), "o");
}

} // namespace
