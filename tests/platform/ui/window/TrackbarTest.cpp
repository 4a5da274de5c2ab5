// The trackbar: its range and position messages, and the scroll codes its
// parent receives for keys, channel clicks and a thumb drag.
#include "WindowTestUtil.h"

#include "platform/ui/WindowGrab.h"
#include "platform/ui/controls/Trackbar.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Scroll {
    UINT message;
    UINT code;
    int pos;      // the high word as sent
    int position; // TBM_GETPOS when it arrived
    // Whether the bar itself held the mouse capture when the message arrived.
    bool captured;
    // Compares all five fields, so one expectation can check a whole notification.
    bool operator==(const Scroll&) const = default;
};

// Shared by the parent's window procedure and the tests. Each new fixture empties it, and tests
// also clear it between steps to count from zero.
std::vector<Scroll>& Scrolls() {
    static std::vector<Scroll> seen;
    return seen;
}

// Position and capture are read while the bar is still sending, because both may have changed by
// the time the test looks.
LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_HSCROLL || m == WM_VSCROLL) {
        HWND bar = reinterpret_cast<HWND>(l);
        // The high word is unsigned, so a position below zero has to pass through short: 0xFFEC
        // becomes -20, not 65516.
        Scrolls().push_back({m, LOWORD(w), static_cast<short>(HIWORD(w)),
                             static_cast<int>(SendMessage(bar, TBM_GETPOS, 0, 0)),
                             GetCapture() == bar});
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

const char* ParentClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "TrackbarTestParent";
        RegisterClass(&wc);
        registered = true;
    }
    return "TrackbarTestParent";
}

// Gives each test a bar from -20 to 20 at position 0 with a tick every 4. The parent has to exist
// first, and destroying it takes the bar along.
struct TrackFixture {
    HWND parent = nullptr;
    HWND bar = nullptr;
    explicit TrackFixture(DWORD style = TBS_AUTOTICKS) {
        Scrolls().clear();
        parent = CreateWindowEx(0, ParentClass(), "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        bar =
            CreateWindowEx(0, "msctls_trackbar32", "", WS_CHILD | WS_VISIBLE | style, 10, 10,
                           (style & TBS_VERT) ? 30 : 220, (style & TBS_VERT) ? 160 : 30, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(2102)), nullptr, nullptr);
        SendMessage(bar, TBM_SETRANGEMIN, FALSE, -20);
        SendMessage(bar, TBM_SETRANGEMAX, FALSE, 20);
        SendMessage(bar, TBM_SETTICFREQ, 4, 0);
        // Set after the range, because a position is clamped to the range in force at that moment.
        SendMessage(bar, TBM_SETPOS, TRUE, 0);
    }
    ~TrackFixture() { DestroyWindow(parent); }
    QWidget* Widget() const { return WidgetOfWindow(bar); }
    int Pos() const { return static_cast<int>(SendMessage(bar, TBM_GETPOS, 0, 0)); }
    // The rectangle is in the bar's own coordinates, which is what the simulated mouse events on
    // its widget expect.
    QPoint ThumbCentre() const {
        RECT r{};
        SendMessage(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

TEST(Trackbar, RangeAndPositionMessagesClampAndCountTicks) {
    TrackFixture f;
    EXPECT_EQ(SendMessage(f.bar, TBM_GETRANGEMIN, 0, 0), -20);
    EXPECT_EQ(SendMessage(f.bar, TBM_GETRANGEMAX, 0, 0), 20);
    // The range spans 40, so a page is 40 / 5 = 8. Ticks every 4 make 10 gaps and therefore 11
    // marks.
    EXPECT_EQ(SendMessage(f.bar, TBM_GETPAGESIZE, 0, 0), 8) << "a fifth of the range";
    EXPECT_EQ(SendMessage(f.bar, TBM_GETLINESIZE, 0, 0), 1);
    EXPECT_EQ(SendMessage(f.bar, TBM_GETNUMTICS, 0, 0), 11) << "ends and every 4";
    SendMessage(f.bar, TBM_SETPOS, TRUE, 35);
    EXPECT_EQ(f.Pos(), 20);
    SendMessage(f.bar, TBM_SETPOS, TRUE, -99);
    EXPECT_EQ(f.Pos(), -20);
    // The position was -20, below the new minimum of 2, so it moves up to 2.
    SendMessage(f.bar, TBM_SETRANGE, TRUE, MAKELPARAM(2, 12));
    EXPECT_EQ(f.Pos(), 2) << "a new range keeps the position inside";
    // The message returns the page size it replaces. That is 2, a fifth of the new span of 10, so
    // the default had followed the range.
    EXPECT_EQ(SendMessage(f.bar, TBM_SETPAGESIZE, 0, 3), 2);
    EXPECT_EQ(SendMessage(f.bar, TBM_GETPAGESIZE, 0, 0), 3);
    EXPECT_TRUE(Scrolls().empty()) << "messages from the program notify nothing";
    CSliderCtrl slider;
    slider.Attach(f.bar);
    slider.SetRange(1, 100);
    slider.SetPos(30);
    int low = 0, high = 0;
    slider.GetRange(low, high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 100);
    EXPECT_EQ(slider.GetPos(), 30);
    // The fixture still owns the window, so the wrapper lets go of it before going out of scope.
    slider.Detach();
}

TEST(Trackbar, KeysStepAndEndTheirTrackOnRelease) {
    TrackFixture f;
    f.Widget()->setFocus();
    struct Case {
        Qt::Key key;
        UINT code;
        int after;
    };
    // The order matters: each key starts from where the one before it left the bar, so the
    // positions run 0, 1, 0, 1, 0, 8, 0, 20, -20.
    const Case cases[] = {{Qt::Key_Right, TB_LINEDOWN, 1},    {Qt::Key_Left, TB_LINEUP, 0},
                          {Qt::Key_Down, TB_LINEDOWN, 1},     {Qt::Key_Up, TB_LINEUP, 0},
                          {Qt::Key_PageDown, TB_PAGEDOWN, 8}, {Qt::Key_PageUp, TB_PAGEUP, 0},
                          {Qt::Key_End, TB_BOTTOM, 20},       {Qt::Key_Home, TB_TOP, -20}};
    for (const Case& c : cases) {
        Scrolls().clear();
        QTest::keyClick(f.Widget(), c.key);
        // The press sends the step and the release sends the end of the track.
        ASSERT_EQ(Scrolls().size(), 2u) << c.key;
        // The high word is 0 for these codes even though the position has already moved; the owner
        // has to ask the bar for it.
        EXPECT_EQ(Scrolls()[0], (Scroll{WM_HSCROLL, c.code, 0, c.after, false})) << c.key;
        EXPECT_EQ(Scrolls()[1].code, TB_ENDTRACK) << c.key;
        EXPECT_EQ(f.Pos(), c.after);
    }
}

TEST(Trackbar, DraggingTheThumbTracksUnderCaptureThenReportsTheEnd) {
    TrackFixture f;
    const QPoint from = f.ThumbCentre();
    QTest::mousePress(f.Widget(), Qt::LeftButton, {}, from);
    EXPECT_EQ(GetCapture(), f.bar);
    QTest::mouseMove(f.Widget(), from + QPoint(40, 0));
    QTest::mouseMove(f.Widget(), from + QPoint(80, 0));
    QTest::mouseRelease(f.Widget(), Qt::LeftButton, {}, from + QPoint(80, 0));
    EXPECT_EQ(GetCapture(), nullptr);
    // Two moves, the final thumb position and the end of the track.
    ASSERT_GE(Scrolls().size(), 4u);
    const int end = f.Pos();
    // A loose bound: 80 of the control's 220 pixels would be about 14 units, but the exact value
    // depends on the channel and the thumb.
    EXPECT_GT(end, 5);
    // Covers everything but the last two messages. Written as i + 2 so that the unsigned size is
    // never reduced below zero.
    for (size_t i = 0; i + 2 < Scrolls().size(); ++i) {
        EXPECT_EQ(Scrolls()[i].code, TB_THUMBTRACK);
        EXPECT_TRUE(Scrolls()[i].captured);
        EXPECT_EQ(Scrolls()[i].pos, Scrolls()[i].position);
    }
    // The end is told while the capture is still held, as the system
    // control does: owners tell a mouse's end of tracking by the capture.
    EXPECT_EQ(Scrolls()[Scrolls().size() - 2],
              (Scroll{WM_HSCROLL, TB_THUMBPOSITION, end, end, true}));
    EXPECT_EQ(Scrolls().back().code, TB_ENDTRACK);
    EXPECT_TRUE(Scrolls().back().captured);

    // A click beside the thumb pages towards the click.
    Scrolls().clear();
    // The thumb stands well to the right after the drag, so x = 5 falls on the side of the
    // minimum.
    QTest::mouseClick(f.Widget(), Qt::LeftButton, {}, QPoint(5, f.ThumbCentre().y()));
    ASSERT_EQ(Scrolls().size(), 2u);
    EXPECT_EQ(Scrolls()[0].code, TB_PAGEUP);
    // One click moves by one page, 8 here, and not all the way to the pointer.
    EXPECT_EQ(f.Pos(), end - 8);
    EXPECT_EQ(Scrolls()[1].code, TB_ENDTRACK);
    EXPECT_TRUE(Scrolls()[0].captured);
    EXPECT_TRUE(Scrolls()[1].captured);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Trackbar, AVerticalBarScrollsVerticallyWithItsMinimumAtTheTop) {
    TrackFixture f(TBS_VERT | TBS_AUTOTICKS);
    SendMessage(f.bar, TBM_SETPOS, TRUE, -20);
    const QPoint top = f.ThumbCentre();
    SendMessage(f.bar, TBM_SETPOS, TRUE, 20);
    EXPECT_GT(f.ThumbCentre().y(), top.y());
    f.Widget()->setFocus();
    QTest::keyClick(f.Widget(), Qt::Key_Up);
    // Setting the position from the program notifies nothing, so the first entry belongs to the
    // key.
    ASSERT_FALSE(Scrolls().empty());
    EXPECT_EQ(Scrolls()[0].message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(Scrolls()[0].code, TB_LINEUP);
    // Up leads towards the minimum, from 20 to 19, in line with the minimum being at the top.
    EXPECT_EQ(f.Pos(), 19);
}

} // namespace
