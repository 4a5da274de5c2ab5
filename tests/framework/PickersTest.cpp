// The angle dial, the colour table, the colour popup and its grid view.
#include "framework/controls/AngleCtrl.h"
#include "framework/pickers/ColorTable.h"
#include "framework/pickers/ColorTableView.h"
#include "framework/pickers/PaletteWnd.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraResources.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// Both parameters are kept raw, so a test unpacks the words it cares about itself.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window that records what its controls send it.
class Listener : public CWnd {
public:
    // Filled in order of arrival across the mapped messages; tests compare that order and index
    // into it, so they clear it before each new round.
    std::vector<Seen> seen;
    // The handlers are mapped before the window is created. Each lambda copies its message number,
    // because the loop variable is gone by the time a message arrives, and holds this, so a
    // Listener must stay at one address for its whole life.
    explicit Listener(std::vector<UINT> messages) {
        for (UINT m : messages)
            MapMessage(m, [this, m](WPARAM w, LPARAM l) -> LRESULT {
                seen.push_back({m, w, l});
                return 0;
            });
        CreateEx(0, nullptr, "listener", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
    }
    // Destroyed here rather than left to the base class, so that seen still exists if a message
    // arrives while the window goes down.
    ~Listener() override { DestroyWindow(); }
    // Drops the parameters so that a whole sequence can be compared with one vector.
    std::vector<UINT> Messages() const {
        std::vector<UINT> out;
        for (const auto& s : seen)
            out.push_back(s.message);
        return out;
    }
};

// System colours the tests can tell apart.
class FixedPalette {
public:
    // Starts from a copy of the current palette, so roles not set here keep their colours. The
    // three channels of each colour differ, which makes swapped channels show up as a failure.
    FixedPalette() : m_saved(QApplication::palette()) {
        QPalette p = m_saved;
        p.setColor(QPalette::Button, QColor(200, 201, 202));
        p.setColor(QPalette::Light, QColor(250, 251, 252));
        p.setColor(QPalette::ButtonText, QColor(10, 20, 30));
        p.setColor(QPalette::Mid, QColor(110, 111, 112));
        QApplication::setPalette(p);
    }
    // The palette belongs to the whole application; restoring it in the destructor also covers a
    // test that leaves early through a failed ASSERT.
    ~FixedPalette() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

// UpdateWindow paints at once instead of waiting for the message loop, so the back buffer can be
// read straight after this returns.
void Paint(CWnd& wnd) {
    wnd.Invalidate(TRUE);
    wnd.UpdateWindow();
}

// QRgb holds red in its high colour byte and COLORREF holds it in the low one, so the channels are
// repacked and alpha is dropped.
COLORREF Pixel(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Screen y grows downwards, so (0, -10) lies above the centre and gives 90; angles run
// counterclockwise from the right. Fractions are cut off: (10, -1) is about 5.7 degrees and gives
// 5. The zero vector gives 0.
TEST(AngleCtrl, AngleOfPointsAroundTheCentre) {
    const struct {
        int dx, dy, math;
    } cases[] = {{10, 0, 0},    {0, -10, 90},    {-10, 0, 180},  {0, 10, 270},  {0, 0, 0},
                 {10, -10, 45}, {-10, -10, 135}, {-10, 10, 225}, {10, 10, 315}, {10, -1, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(AngleOfVector(c.dx, c.dy), c.math) << c.dx << "," << c.dy;
}

// The shown angle runs clockwise from the top while the internal one runs counterclockwise from
// the right, so shown is 90 minus internal, wrapped into 0 to 359. The point (31, 60) lies below
// the centre: internal 270, and 90 - 270 = -180 wraps to 180.
TEST(AngleCtrl, FaceSizeDragAndClick) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Listener parent({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_HSCROLL, WM_KEYUP});
    CAngleCtrl dial;
    ASSERT_TRUE(
        dial.Create("", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, {10, 10, 20, 20}, &parent, 1540));
    EXPECT_TRUE(dial.GetStyle() & WS_TABSTOP);
    Paint(dial);
    RECT r;
    dial.GetClientRect(&r);
    EXPECT_EQ(r.right, 64); // sized to the face
    EXPECT_EQ(dial.m_radius, 31);
    EXPECT_EQ(dial.GetAngle(), 90); // the internal 0 points right

    const struct {
        POINT at;
        int shown;
    } drags[] = {{{60, 31}, 90}, {{31, 60}, 180}, {{2, 31}, 270}, {{31, 2}, 0}};
    for (const auto& d : drags) {
        parent.seen.clear();
        dial.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(31, 31));
        EXPECT_EQ(GetCapture(), dial.m_hWnd);
        dial.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(d.at.x, d.at.y));
        dial.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(d.at.x, d.at.y));
        EXPECT_EQ(dial.GetAngle(), d.shown);
        // The parent gets the mouse messages as well as a single WM_HSCROLL, which comes before
        // the button-up. The check below relies on that order when it reads element 2.
        EXPECT_EQ(parent.Messages(),
                  (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_HSCROLL, WM_LBUTTONUP}));
        // The high word carries the position on a 0 to 255 scale, not the angle: 90 gives 63, 180
        // gives 127 and 270 gives 191.
        EXPECT_EQ(HIWORD_W(parent.seen[2].wParam), d.shown * 255 / 360);
        EXPECT_EQ(GetCapture(), nullptr);
    }
    // A click without a move leaves the angle.
    parent.seen.clear();
    // The last drag left the dial at 0, whereas (50, 50) would mean 135, so an unchanged 0 proves
    // that the press alone sets nothing. No WM_HSCROLL is sent either.
    dial.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    dial.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(dial.GetAngle(), 0);
    EXPECT_EQ(parent.Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST(AngleCtrl, SetAngleKeysAndBuddy) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Listener parent({WM_HSCROLL});
    CAngleCtrl dial;
    ASSERT_TRUE(
        dial.Create("", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, {0, 0, 64, 64}, &parent, 1540));
    CSpinButtonCtrl spin;
    spin.CWnd::CreateEx(0, "msctls_updown32", "", WS_CHILD, 70, 0, 16, 20, parent.m_hWnd,
                        reinterpret_cast<HMENU>(1541));
    spin.SetRange(0, 359);
    dial.m_buddy = &spin;
    Paint(dial);
    // A full turn wraps to 0, so 360 is accepted but never reported back.
    for (int a : {0, 360}) {
        dial.SetAngle(a);
        EXPECT_EQ(dial.GetAngle(), 0) << a;
    }
    // Internal angle: 90 - 359 = -269, which wraps to 91. The knob then sits at sin 91° × 23 =
    // 22.99, cut to 22, above the centre.
    dial.SetAngle(359);
    const POINT knob = dial.KnobPoint();
    EXPECT_DOUBLE_EQ(dial.m_angle, 91.0); // a degree left of the top
    EXPECT_EQ(knob.x, dial.m_cx);         // cos 91° × 23 truncates to 0
    EXPECT_EQ(knob.y, dial.m_cy - 22);

    // The rows build on each other, since the dial keeps its position between keys. Page keys step
    // by 45, arrows by 1, and the result is held within 0 to 255. The angle is position × 360 /
    // 255 cut to a whole number: 45 gives 63 and 46 gives 64. Position 255 is a full turn and
    // shows 0, so the position can't be recovered from the angle.
    const struct {
        UINT key;
        int pos;
        int shown;
    } keys[] = {{VK_HOME, 0, 0}, {VK_PRIOR, 45, 63}, {VK_RIGHT, 46, 64}, {VK_NEXT, 1, 1},
                {VK_DOWN, 0, 0}, {VK_LEFT, 0, 0},    {VK_END, 255, 0}};
    for (const auto& k : keys) {
        parent.seen.clear();
        // The message is handed over directly, without a message loop; TRUE means the dial used
        // the key and it goes no further.
        MSG msg{dial.m_hWnd, WM_KEYDOWN, k.key, 1, 0, {}};
        EXPECT_TRUE(dial.PreTranslateMessage(&msg));
        EXPECT_EQ(dial.m_pos, k.pos) << k.key;
        EXPECT_EQ(dial.GetAngle(), k.shown) << k.key;
        // The low word holds the spin control's position; the high word is masked off because it
        // reports errors.
        EXPECT_EQ(spin.GetPos() & 0xFFFF, k.shown) << k.key;
        // One notification per key, even where the position does not change, as with VK_LEFT at 0.
        ASSERT_EQ(parent.seen.size(), 1u);
        EXPECT_EQ(parent.seen[0].wParam, MAKEWPARAM(SB_THUMBPOSITION, k.pos));
    }
    // A key the dial has no use for must come back FALSE, so that normal handling goes on.
    MSG other{dial.m_hWnd, WM_KEYDOWN, 'A', 1, 0, {}};
    EXPECT_FALSE(dial.PreTranslateMessage(&other));

    // The other direction: a value set in the spin control is taken over when SyncFromBuddy is
    // called.
    spin.SetPos(270);
    dial.SyncFromBuddy();
    EXPECT_EQ(dial.GetAngle(), 270);
}

TEST(AngleCtrl, FaceFollowsTheSystemColours) {
    // Declared first, so the colours are in place before the dial exists and are restored only
    // after it is gone.
    FixedPalette colours;
    ScopedResourceModule lumora(LumoraResourceModule());
    Listener parent({});
    CAngleCtrl dial;
    ASSERT_TRUE(
        dial.Create("", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, {0, 0, 64, 64}, &parent, 1540));
    Paint(dial);
    QImage face = BackBufferOf(dial.m_hWnd);
    ASSERT_GE(face.width(), 64);
    EXPECT_EQ(Pixel(face, 0, 0), RGB(200, 201, 202));   // cyan: the button face
    EXPECT_EQ(Pixel(face, 31, 31), RGB(10, 20, 30));    // grey: the text colour
    EXPECT_EQ(Pixel(face, 31, 15), RGB(250, 251, 252)); // white: the highlight
    const POINT knob = dial.KnobPoint();
    // None of the fixed colours is red, so this pixel shows that the knob keeps its own colour.
    EXPECT_EQ(Pixel(face, knob.x - 1, knob.y), RGB(255, 0, 0));
    dial.EnableWindow(FALSE);
    Paint(dial);
    face = BackBufferOf(dial.m_hWnd);
    EXPECT_EQ(Pixel(face, 31, 31), RGB(110, 111, 112)); // the shadow colour while disabled
}

TEST(ColorTable, EntriesDuplicatesAndPaletteRelativeValues) {
    // A value from the table has 02 in its high byte, which marks a palette-relative COLORREF,
    // with blue, green and red below it. An index outside 0 to 255 gives plain 0, which differs
    // from black, 0x02000000. Entry 59 departs from the level rule below: b 1, g 2, r 3 would give
    // blue 50, but it holds 3C.
    const struct {
        int index;
        COLORREF relative;
    } cases[] = {{0, 0x02000000},   {1, 0x02FFFFFF},   {24, 0x020000FF},  {23, 0x02FF0000},
                 {32, 0x02000000},  {59, 0x023CA0FF},  {60, 0x0250FF00},  {95, 0x02FFFFFF},
                 {148, 0x025A94DE}, {149, 0x025A94DE}, {255, 0x02C6A59C}, {-1, 0},
                 {256, 0}};
    // 32 + 16 × b + 4 × g + r over the levels 00, 50, A0, FF: 60 is b 1, g 3, r 0.
    for (const auto& c : cases)
        EXPECT_EQ(PaletteRelativeColor(c.index), c.relative) << c.index;
    // The lowest matching index wins: black is at 0 and 32, and the colour at 148 is repeated at
    // 149.
    EXPECT_EQ(FindColorTableEntry(RGB(0, 0, 0)), 0);
    // The palette-relative flag is ignored in the search, so a value taken from the table can be
    // looked up again.
    EXPECT_EQ(FindColorTableEntry(0x02000000 | RGB(0xDE, 0x94, 0x5A)), 148);
    // Only an exact match counts; there is no nearest colour.
    EXPECT_EQ(FindColorTableEntry(RGB(1, 2, 3)), -1);
    CPalette pal;
    ASSERT_TRUE(CreateColorTablePalette(&pal));
    EXPECT_EQ(pal.GetEntryCount(), 256);
    PALETTEENTRY e{};
    pal.GetPaletteEntries(59, 1, &e);
    EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(0xFF, 0xA0, 0x3C));
    // Registering the same string again returns the same number, which is how opener and popup
    // agree on the message.
    EXPECT_EQ(ColorChangedMessage(), RegisterWindowMessage("ctoolpalette.colorchangedmessage"));
}

// The popup with its opener, which records the colour message.
struct OpenPopup {
    // Must stay ahead of popup: members are initialised in this order, and the popup is given the
    // opener's address.
    Listener opener{{ColorChangedMessage()}};
    CPaletteWnd* popup;
    // Kept apart from popup because the popup closes itself on a choice; afterwards the tests ask
    // IsWindow about this handle and leave the pointer alone.
    HWND hwnd;
    explicit OpenPopup(COLORREF initial = RGB(0, 0, 0))
        : popup(CPaletteWnd::Popup(100, 100, initial, &opener, 2033)), hwnd(popup->m_hWnd) {}
    ~OpenPopup() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    // Asks the popup for the cell, so it may be used only while the popup is open.
    POINT Centre(int index) const {
        const RECT r = popup->CellRect(index);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Key(UINT vk) { SendMessage(hwnd, WM_KEYDOWN, vk, 1); }
};

TEST(PaletteWnd, GeometryAndMouseChoice) {
    OpenPopup p;
    ASSERT_NE(p.popup, nullptr);
    EXPECT_EQ(p.popup->m_cellWidth, 20);
    EXPECT_EQ(p.popup->m_cellHeight, 12);
    RECT client;
    GetClientRect(p.hwnd, &client);
    EXPECT_EQ(client.right, 16 * 20 + 13);
    EXPECT_EQ(client.bottom, 16 * 12 + 13);
    EXPECT_EQ(p.popup->m_selection, 0); // black: the first of its two entries
    EXPECT_EQ(GetCapture(), p.hwnd);
    // Cells start after a margin, so (3, 3) misses and (5, 5) hits entry 0. Negative points need
    // their own check, since integer division cuts a small negative offset to column 0.
    EXPECT_EQ(p.popup->HitTest({3, 3}), -1);
    EXPECT_EQ(p.popup->HitTest({5, 5}), 0);
    EXPECT_EQ(p.popup->HitTest({-5, 5}), -1);

    // Press on entry 24, release far away: still entry 24.
    const POINT c = p.Centre(24);
    // The press fixes the entry but sends nothing; the colour goes out on release, wherever the
    // mouse is by then.
    SendMessage(p.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    EXPECT_TRUE(p.opener.seen.empty());
    // MAKELPARAM packs 16-bit words, so -400 travels as 0xFE70 and has to be read back as signed.
    SendMessage(p.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-400), 900));
    ASSERT_EQ(p.opener.seen.size(), 1u);
    // wParam is the id passed to Popup, so an opener with several popups can tell them apart.
    EXPECT_EQ(p.opener.seen[0].wParam, 2033u);
    EXPECT_EQ(static_cast<COLORREF>(p.opener.seen[0].lParam), 0x020000FFu);
    EXPECT_FALSE(IsWindow(p.hwnd));
    EXPECT_EQ(GetCapture(), nullptr);

    // A press outside every cell, or the right button, closes without a colour.
    for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
        OpenPopup q;
        SendMessage(q.hwnd, message, MK_LBUTTON, MAKELPARAM(1, 1));
        EXPECT_FALSE(IsWindow(q.hwnd));
        EXPECT_TRUE(q.opener.seen.empty());
    }
}

TEST(PaletteWnd, Keys) {
    // A step that would leave the table is refused. From 0, right gives 1 and two steps down give
    // 17 and 33; from 255, up, left and right give 239, 238 and 239. A colour not in the table
    // starts at -1, and the same sums apply: right gives 0, down gives -1 + 16 = 15, and up stays
    // at -1.
    const struct {
        COLORREF initial;
        std::vector<UINT> keys;
        int selection;
    } cases[] = {
        {RGB(0, 0, 0), {VK_UP}, 0},
        {RGB(0, 0, 0), {VK_LEFT}, 0},
        {RGB(0, 0, 0), {VK_RIGHT, VK_NUMPAD2, VK_DOWN}, 33},
        {RGB(0x9C, 0xA5, 0xC6), {VK_RIGHT}, 255},
        {RGB(0x9C, 0xA5, 0xC6), {VK_NUMPAD8, VK_NUMPAD4, VK_NUMPAD6}, 239},
        {RGB(1, 2, 3), {VK_RIGHT}, 0},
        {RGB(1, 2, 3), {VK_DOWN}, 15},
        {RGB(1, 2, 3), {VK_UP}, -1},
    };
    for (const auto& c : cases) {
        OpenPopup p(c.initial);
        for (UINT k : c.keys)
            p.Key(k);
        EXPECT_EQ(p.popup->m_selection, c.selection);
    }
    OpenPopup enter(RGB(0xFF, 0, 0));
    enter.Key(VK_RETURN);
    ASSERT_EQ(enter.opener.seen.size(), 1u);
    EXPECT_EQ(enter.opener.seen[0].wParam, 2033u);
    EXPECT_EQ(static_cast<COLORREF>(enter.opener.seen[0].lParam), 0x020000FFu);
    EXPECT_FALSE(IsWindow(enter.hwnd));
    // Confirming with nothing selected still sends the message, with 0 as the colour, while Escape
    // below sends none.
    OpenPopup none(RGB(1, 2, 3));
    none.Key(VK_SPACE);
    ASSERT_EQ(none.opener.seen.size(), 1u);
    EXPECT_EQ(none.opener.seen[0].lParam, 0);
    OpenPopup escape;
    escape.Key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(escape.hwnd));
    EXPECT_TRUE(escape.opener.seen.empty());
}

// A pane that records the notification codes of its children.
class Pane : public CWnd {
public:
    std::vector<UINT> codes;
    Pane() { CreateEx(0, nullptr, "pane", WS_POPUP, 0, 0, 420, 300, nullptr, nullptr); }
    ~Pane() override { DestroyWindow(); }
    // For WM_COMMAND the high word of wParam is the notification code. The base class still gets
    // the message afterwards.
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        codes.push_back(HIWORD_W(w));
        return CWnd::OnCommand(w, l);
    }
};

TEST(ColorTableView, SelectionClicksAndDrawing) {
    Pane pane;
    CColorTableView view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 220, pane.m_hWnd,
                              reinterpret_cast<HMENU>(1531)));
    // Called by hand because no frame does it here; the cell sizes are checked only after it.
    view.OnInitialUpdate();
    // The 400-unit view has room for wider cells, but the width stays at 20; the height follows
    // the view, (220 - 6) / 16 = 13.
    EXPECT_EQ(view.m_cellWidth, 20);
    EXPECT_EQ(view.m_cellHeight, (220 - 6) / 16);
    view.SelectColor(RGB(0, 0, 0));
    EXPECT_EQ(view.m_selection, 0);
    EXPECT_EQ(view.GetSelColor(), 0x02000000u);
    view.SelectColor(RGB(0, 0, 0xFF) | 0xAB000000); // the high byte is ignored
    EXPECT_EQ(view.GetSelColor(), 0x02FF0000u);
    view.SelectColor(RGB(1, 2, 3));
    EXPECT_EQ(view.m_selection, -1);
    // No selection gives 0 without the flag, so it can't be mistaken for black.
    EXPECT_EQ(view.GetSelColor(), 0u);

    // Every click notifies the parent; only one on a cell selects.
    const RECT cell = view.CellRect(24);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(view.m_selection, -1);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 5, cell.top + 5));
    EXPECT_EQ(view.GetSelColor(), 0x020000FFu);
    EXPECT_EQ(pane.codes, (std::vector<UINT>{CTVN_CLICKED, CTVN_CLICKED}));

    Paint(view);
    const QImage img = BackBufferOf(view.m_hWnd);
    const RECT blue = view.CellRect(23);
    // COLORREF keeps blue in its high byte, so 0x02FF0000 at entry 23 is blue. The sample lies
    // well inside the cell, away from any edge.
    EXPECT_EQ(Pixel(img, blue.left + 8, blue.top + 5), RGB(0, 0, 0xFF));
    // Entry 24 itself is red, so blue at its left edge can only come from the frame.
    EXPECT_EQ(Pixel(img, cell.left, cell.top + 3), RGB(0, 0, 255)); // the selection frame

    // A view narrower than sixteen cells of ten units narrows its cells: the
    // whole table shows without a sideways scroll.
    CColorTableView narrow;
    ASSERT_TRUE(narrow.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 250, 220, pane.m_hWnd,
                                reinterpret_cast<HMENU>(1532)));
    narrow.OnInitialUpdate();
    // Sixteen cells of 20 need 320 units, more than the 250 given.
    EXPECT_LT(narrow.m_cellWidth, 20);
    RECT client;
    narrow.GetClientRect(&client);
    // Entry 255 is in the last column, so its right edge bounds the whole grid.
    EXPECT_LE(narrow.CellRect(255).right, client.right);
    EXPECT_LE(narrow.GetTotalSize().cx, client.right);
}

} // namespace
