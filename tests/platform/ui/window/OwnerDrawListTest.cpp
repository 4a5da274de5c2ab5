// Owner-drawn combo and list boxes: the parent measures and paints the items.
#include "WindowTestUtil.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WindowGrab.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

struct DrawCall {
    UINT ctlType;
    int itemID;
    UINT state;
    ULONG_PTR itemData;
    RECT rc;
};

struct OwnerLog {
    // The tests count these, so a box that measures again for every item shows up as extra
    // entries.
    std::vector<int> measured; // itemIDs asked for, in order
    std::vector<DrawCall> drawn;
    // Assigning a fresh value empties both vectors at once, and would also reset a field added
    // later.
    void Clear() { *this = OwnerLog{}; }
};

// One log serves the window procedure and the tests, because a window procedure has no other way
// to hand back what it saw. It outlives a test, so each test clears it before making its windows.
OwnerLog& Log() {
    static OwnerLog log;
    return log;
}

// Fixed items are 20 pixels; variable item n is 10 + 4n. Items are painted in
// the colour their item data holds.
LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The message asks a question: l points to a struct that the sender reads after the call, so
    // the answer is written into itemHeight. The id in w leads back to the control, whose style
    // bit 0x20 picks the rule. With the bit set, item 2 gets 10 + 4 * 2 = 18; without it the
    // height is 20.
    if (m == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        Log().measured.push_back(static_cast<int>(mis->itemID));
        mis->itemHeight = (GetWindowLong(GetDlgItem(h, static_cast<int>(w)), GWL_STYLE) & 0x20)
                              ? 10 + 4 * mis->itemID
                              : 20;
        return TRUE;
    }
    if (m == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        // The fields are copied, not the pointer, since the struct is only good while the message
        // is being handled.
        Log().drawn.push_back(DrawCall{dis->CtlType, static_cast<int>(dis->itemID), dis->itemState,
                                       dis->itemData, dis->rcItem});
        // The item data is the colour itself, so a wrong or lost item data value shows up as a
        // wrong pixel as well as in the log.
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(dis->itemData));
        FillRect(dis->hDC, &dis->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    return DefWindowProc(h, m, w, l);
}

HWND MakeOwner() {
    // The flag takes the result of the registration, so a failed attempt is tried again on the
    // next call.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "TestItemOwner";
        registered = RegisterClass(&wc);
    }
    return CreateWindowEx(0, "TestItemOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300,
                          nullptr, nullptr, nullptr, nullptr);
}

HWND MakeChild(HWND owner, const char* cls, DWORD style, int id, int cy) {
    return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, cy, owner,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

constexpr COLORREF kColours[] = {0x000000FF, 0x0000FF00, 0x00FF0000};

// List and combo boxes use different message numbers for the same two steps, so the caller passes
// them in. The data is set at the index the box returned, not at a counted one.
void AddColourItems(HWND box, UINT add, UINT setData) {
    for (COLORREF c : kColours) {
        const LRESULT i = SendMessage(box, add, 0, reinterpret_cast<LPARAM>("x"));
        SendMessage(box, setData, static_cast<WPARAM>(i), static_cast<LPARAM>(c));
    }
}

// A COLORREF keeps red in its lowest byte, a QRgb in its third. 0x000000FF therefore becomes
// qRgb(255, 0, 0), and 0x00FF0000 becomes pure blue.
QRgb AsRgb(COLORREF c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TEST(OwnerDrawnList, FixedItemsAreMeasuredOnceAndPaintedByTheOwner) {
    Log().Clear();
    HWND owner = MakeOwner();
    HWND list = MakeChild(owner, "ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY, 2001, 120);
    AddColourItems(list, LB_ADDSTRING, LB_SETITEMDATA);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 20);
    const QImage shot = GrabWindowImage(list);
    // Checked after three insertions, a height query and a paint, so none of them may have asked
    // again.
    EXPECT_EQ(Log().measured.size(), 1u) << "a fixed height is asked for once";

    for (int i = 0; i < 3; ++i) {
        RECT r{};
        ASSERT_EQ(
            SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)),
            0);
        EXPECT_EQ(r.bottom - r.top, 20) << "item " << i;
        const QPoint mid((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The pixel can only be read inside the picture; a row lying outside ends the test here.
        ASSERT_TRUE(shot.rect().contains(mid));
        // The mask drops the alpha byte, which a COLORREF does not have.
        EXPECT_EQ(shot.pixel(mid) & 0xFFFFFF, AsRgb(kColours[i]) & 0xFFFFFF) << "item " << i;
    }
    ASSERT_FALSE(Log().drawn.empty());
    for (const DrawCall& d : Log().drawn) {
        EXPECT_EQ(d.ctlType, static_cast<UINT>(ODT_LISTBOX));
        // These two must stop the test, because itemID is the index into kColours just below.
        ASSERT_GE(d.itemID, 0);
        ASSERT_LT(d.itemID, 3);
        EXPECT_EQ(d.itemData, static_cast<ULONG_PTR>(kColours[d.itemID]));
        EXPECT_EQ(d.rc.bottom - d.rc.top, 20);
    }

    // A height set by the program replaces the measured one; nonsense is refused.
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 30), 0);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 30);
    // The refused values lie on either side of the range 1 to 255.
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 256), LB_ERR);
    DestroyWindow(owner);
}

TEST(OwnerDrawnList, VariableItemsAreMeasuredOneByOne) {
    Log().Clear();
    HWND owner = MakeOwner();
    HWND list = MakeChild(owner, "ListBox", LBS_OWNERDRAWVARIABLE, 2002, 120);
    AddColourItems(list, LB_ADDSTRING, LB_SETITEMDATA);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0), 10 + 4 * i);
    // Index 3 is one past the last of the three items, whose heights are 10, 14 and 18.
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 3, 0), LB_ERR);
    DestroyWindow(owner);
}

TEST(OwnerDrawnCombo, ItemAndSelectionFieldHeightsAndTheFieldPaintedByTheOwner) {
    Log().Clear();
    HWND owner = MakeOwner();
    HWND combo = MakeChild(owner, "ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 2003, 100);
    AddColourItems(combo, CB_ADDSTRING, CB_SETITEMDATA);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 20);

    // -1 is the selection field, which keeps its own height.
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 16), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 16);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 20);
    // The reverse direction: changing the list items to 24 must leave the field at 16.
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, 0, 24), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 24);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 16);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, 0, -3), CB_ERR);

    SendMessage(combo, CB_SETCURSEL, 2, 0);
    // Cleared after the selection is made, so that the draws examined below come from the grab and
    // not from filling the box.
    Log().drawn.clear();
    const QImage shot = GrabWindowImage(combo);
    ASSERT_FALSE(Log().drawn.empty());
    const DrawCall& field = Log().drawn.back();
    EXPECT_EQ(field.ctlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(field.itemID, 2);
    // This flag tells the selection field from an item in the drop-down list, which would carry
    // the same itemID and data.
    EXPECT_NE(field.state & ODS_COMBOBOXEDIT, 0u);
    EXPECT_EQ(field.itemData, static_cast<ULONG_PTR>(kColours[2]));
    // The owner's colour reaches the control's picture.
    bool found = false;
    // Searches the whole picture, since the test does not know where in the control the field
    // lies, and stops at the first blue pixel.
    for (int y = 0; y < shot.height() && !found; ++y)
        for (int x = 0; x < shot.width() && !found; ++x)
            found = (shot.pixel(x, y) & 0xFFFFFF) == (AsRgb(kColours[2]) & 0xFFFFFF);
    EXPECT_TRUE(found);
    DestroyWindow(owner);
}

} // namespace
