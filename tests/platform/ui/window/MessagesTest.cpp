/*
 * Checks the window layer beneath the controls: message delivery, registered ids, timers, mouse
 * capture, key state, Qt key translation, back buffers and the destruction of windows. Most tests
 * create recorder windows, act on them and then read Seen(), the log of messages these windows
 * received. That log is shared by all recorders, so a test clears it before the step it wants to
 * measure and filters it by window or message. Posted messages arrive only when PumpMessages()
 * runs, and timers are driven by AdvanceTimerClock() instead of real waiting.
 */
#include "WindowTestUtil.h"

#include "platform/gdi/DC.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/WindowInternal.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace {

// Both ends of the range are included, so passing the same id twice picks out a single message.
// The order of arrival is kept.
std::vector<UINT> MessagesOf(HWND h, UINT lo, UINT hi) {
    std::vector<UINT> out;
    for (const auto& s : Seen()) {
        if (s.hwnd == h && s.message >= lo && s.message <= hi) out.push_back(s.message);
    }
    return out;
}

TEST(Messages, SentAtOncePostedInOrderBroadcastToDescendants) {
    HWND top = MakeRecorder();
    HWND child = MakeRecorder(top, 5);
    HWND grandchild = MakeRecorder(child, 6);
    Seen().clear();
    PostMessage(top, WM_USER + 1, 1, 0);
    PostMessage(child, WM_USER + 2, 2, 0);
    EXPECT_EQ(SendMessage(top, WM_GETTEXTLENGTH, 0, 0), 3); // "rec", answered at once
    // The sent message was answered while the two posted ones were still waiting; they move only
    // with the pump.
    EXPECT_EQ(MessagesOf(top, WM_USER, WM_USER + 10).size(), 0u);
    PumpMessages();
    // Gathered over both windows, since the order to prove is that of posting and not that within
    // one window.
    std::vector<UINT> order;
    for (const auto& s : Seen()) {
        if (s.message >= WM_USER && s.message <= WM_USER + 10) order.push_back(s.message);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

    Seen().clear();
    // TRUE carries the message below the direct children, to the grandchild; the window it starts
    // from gets nothing itself.
    SendMessageToDescendants(top, WM_USER + 3, 0, 0, TRUE);
    EXPECT_EQ(MessagesOf(child, WM_USER + 3, WM_USER + 3).size(), 1u);
    EXPECT_EQ(MessagesOf(grandchild, WM_USER + 3, WM_USER + 3).size(), 1u);
    EXPECT_EQ(MessagesOf(top, WM_USER + 3, WM_USER + 3).size(), 0u);
    Seen().clear();
    SendMessageToDescendants(top, WM_USER + 4, 0, 0, FALSE);
    EXPECT_EQ(MessagesOf(grandchild, WM_USER + 4, WM_USER + 4).size(), 0u);

    EXPECT_EQ(GetWindow(top, GW_CHILD), child);
    EXPECT_EQ(GetDlgItem(top, 5), child);
    EXPECT_EQ(GetDlgCtrlID(grandchild), 6);
    EXPECT_TRUE(IsChild(top, grandchild));
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(grandchild));
    // Posted messages of a destroyed window are dropped with it.
    PostMessage(top, WM_USER + 9, 0, 0);
    PumpMessages();
}

TEST(Messages, RegisteredIdsOnePerNameFromC000) {
    const UINT a = RegisterWindowMessage("CToolPalette.ColorChangedMessage");
    // The same name in lower case has to give the same id, so names are matched without regard to
    // case.
    const UINT b = RegisterWindowMessage("ctoolpalette.colorchangedmessage");
    const UINT c = RegisterWindowMessage("Another");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(c, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(Messages, TimersFireInTimeOrderOnTheTestClock) {
    HWND h = MakeRecorder();
    Seen().clear();
    SetTimer(h, 1, 300, nullptr);
    SetTimer(h, 2, 500, nullptr);
    // One millisecond short of the first timer, to show that nothing fires early.
    AdvanceTimerClock(299);
    EXPECT_TRUE(MessagesOf(h, WM_TIMER, WM_TIMER).empty());
    AdvanceTimerClock(701); // now at 1000: 300, 500, 600, 900, 1000
    std::vector<WPARAM> ids;
    for (const auto& s : Seen()) {
        if (s.message == WM_TIMER) ids.push_back(s.wParam);
    }
    // Timer 1 is due at 300, 600 and 900, timer 2 at 500 and 1000. Merged by time that is 1, 2, 1,
    // 1, 2.
    EXPECT_EQ(ids, (std::vector<WPARAM>{1, 2, 1, 1, 2}));
    EXPECT_TRUE(KillTimer(h, 1));
    EXPECT_FALSE(KillTimer(h, 1));
    Seen().clear();
    AdvanceTimerClock(1000);
    // Only timer 2 is left, and it fires at 1500 and 2000.
    EXPECT_EQ(MessagesOf(h, WM_TIMER, WM_TIMER).size(), 2u);
    DestroyWindow(h);
    AdvanceTimerClock(1000); // timers die with their window
}

TEST(Messages, CaptureTellsTheWindowThatLosesIt) {
    HWND a = MakeRecorder();
    HWND b = MakeRecorder();
    Seen().clear();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    // SetCapture hands back the previous holder, and the change is told to that window, not to the
    // new one.
    EXPECT_EQ(SetCapture(b), a);
    ASSERT_EQ(MessagesOf(a, WM_CAPTURECHANGED, WM_CAPTURECHANGED).size(), 1u);
    ReleaseCapture();
    EXPECT_EQ(MessagesOf(b, WM_CAPTURECHANGED, WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
    // Destroying the holder must give up the capture, or GetCapture() would return a dead window.
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(b);
}

TEST(Messages, KeyStateFollowsPresses) {
    SetKeyDown(VK_F1, true);
    // The high bit of the returned SHORT marks a pressed key, which makes the value negative.
    // Testing the sign ignores the low toggle bit.
    EXPECT_LT(GetKeyState(VK_F1), 0);
    SetKeyDown(VK_F1, false);
    EXPECT_GE(GetKeyState(VK_F1), 0);
}

TEST(KeyMapping, QtKeysBecomeVirtualKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        UINT vk;
    };
    // The modifiers take part in the choice: 5 becomes '5' or VK_NUMPAD5 depending on the keypad
    // flag. Shifted characters go back to their key, so an exclamation mark gives '1' and Backtab
    // gives VK_TAB.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_5, Qt::NoModifier, '5'},
        {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD5},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
        {Qt::Key_Plus, Qt::NoModifier, VK_OEM_PLUS},
        {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_F1, Qt::NoModifier, VK_F1},
        {Qt::Key_F12, Qt::NoModifier, VK_F12},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(winlayer::VirtualKeyFromQt(c.key, c.mods), c.vk) << c.key;
}

// A window that paints itself keeps its picture: XOR drawn twice leaves it
// exactly as it was.
TEST(BackBuffer, XorTwiceRestoresEveryByte) {
    HWND h = MakeRecorder();
    ShowWindow(h, SW_SHOWNA);
    InvalidateRect(h, nullptr, TRUE);
    const QImage before = BackBufferOf(h);
    ASSERT_FALSE(before.isNull());
    HDC dc = GetDC(h);
    CDC* cdc = CDC::FromHandle(dc);
    // A white pen XORed over white paper draws black, and takes it away again.
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    cdc->SelectObject(&white);
    cdc->SetROP2(R2_XORPEN);
    // Both passes draw the same shapes, so every pixel is flipped an even number of times, also
    // where the line crosses the rectangle. White paper goes FFFFFF, 000000, FFFFFF.
    for (int i = 0; i < 2; ++i) {
        cdc->MoveTo(3, 3);
        cdc->LineTo(60, 40);
        cdc->Rectangle(10, 10, 50, 30);
    }
    const QImage mid = BackBufferOf(h);
    ReleaseDC(h, dc);
    EXPECT_EQ(mid, before);
    // One XOR changes it.
    dc = GetDC(h);
    // The first DC was released, so pen and mode are set again on this one.
    CDC::FromHandle(dc)->SelectObject(&white);
    CDC::FromHandle(dc)->SetROP2(R2_XORPEN);
    CDC::FromHandle(dc)->MoveTo(0, 0);
    CDC::FromHandle(dc)->LineTo(50, 0);
    ReleaseDC(h, dc);
    const QImage after = BackBufferOf(h);
    // The line runs along row 0 from x = 0 towards 50, so x = 10 lies on it.
    EXPECT_EQ(after.pixel(10, 0), qRgb(0, 0, 0));
    DestroyWindow(h);
}

// While the program shows nothing (the frame of a shell print never shows),
// a window nobody shows or draws in holds no picture; the first drawing
// makes it, and showing it paints it.
TEST(BackBuffer, MadeWhenFirstDrawnOrShown) {
    HWND drawn = MakeRecorder();
    ASSERT_FALSE(IsWindowVisible(drawn));
    EXPECT_TRUE(drawn->backBuffer.isNull());
    // Resizing alone must not create the picture. When drawing creates it later, it has the size
    // set here.
    SetWindowPos(drawn, nullptr, 0, 0, 120, 90, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_TRUE(drawn->backBuffer.isNull());
    HDC dc = GetDC(drawn);
    CDC::FromHandle(dc)->FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0));
    ReleaseDC(drawn, dc);
    // (Not through an update, which would paint the never-painted window whole.)
    EXPECT_EQ(drawn->backBuffer.size(), QSize(120, 90));
    // The mask drops the alpha byte. A Qt pixel keeps red in the high colour byte, so red reads
    // FF0000.
    EXPECT_EQ(drawn->backBuffer.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);

    HWND shown = MakeRecorder();
    EXPECT_TRUE(shown->backBuffer.isNull());
    Seen().clear();
    ShowWindow(shown, SW_SHOWNA);
    // Forces the pending paint now, without running the message queue.
    UpdateWindow(shown);
    EXPECT_FALSE(shown->backBuffer.isNull());
    EXPECT_GE(MessagesOf(shown, WM_PAINT, WM_PAINT).size(), 1u);
    DestroyWindow(drawn);
    DestroyWindow(shown);
}

} // namespace

namespace {

// A destroyed top-level window leaves the server at once, though its widget
// waits for the event loop to delete it: a window hidden while a window
// manager was still taking it on could otherwise stay up, unmanaged.
TEST(Destroy, ATopLevelsWindowOnTheServerGoesAtOnce) {
    HWND top = MakeRecorder();
    ShowWindow(top, SW_SHOWNA);
    // A QPointer turns null when its object is deleted, so it can be tested safely after the
    // window is destroyed.
    QPointer<QWidget> widget = WidgetOfWindow(top);
    ASSERT_TRUE(widget && widget->windowHandle());
    QPointer<QWindow> native = widget->windowHandle();
    ASSERT_NE(native->handle(), nullptr);
    DestroyWindow(top);
    ASSERT_TRUE(widget) << "the widget itself goes with the event loop";
    // Either sign will do: the QWindow is already deleted, or it still exists but has lost its
    // platform window.
    EXPECT_TRUE(!native || !native->handle());
    // Running the event loop carries out the delayed deletion of the widget.
    PumpMessages();
    EXPECT_FALSE(widget);
}

} // namespace
