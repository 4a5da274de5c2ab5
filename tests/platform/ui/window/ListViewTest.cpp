// The list-view control: owner-data rows asked of the parent, the scroll
// position across LVM_SETITEMCOUNT, custom drawing down to sub-items, label
// editing, the rubber band, keys and clicks.
#include "WindowTestUtil.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/controls/ListView.h"

#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the parent of the test lists does and saw.
struct ParentLog {
    // Each WM_NOTIFY code goes in here in order of arrival, whichever case then answers it, so a
    // test can count how often one came.
    std::vector<UINT> codes;
    std::vector<int> askedRows;          // LVN_GETDISPINFO rows
    std::vector<std::string> stages;     // NM_CUSTOMDRAW "stage:item:sub"
    std::vector<RECT> subItemRects;      // rc at the sub-item stage of column 1
    std::vector<std::string> endedTexts; // LVN_ENDLABELEDIT ("<null>" when cancelled)
    std::vector<int> clickedRows;        // NM_CLICK iItem
    std::vector<WORD> keys;              // LVN_KEYDOWN
    // The row whose LVN_BEGINLABELEDIT is answered with 1, which refuses the edit. It is the one
    // setting that Clear() carries over.
    int refuseEditRow = 1;
    // Clear() puts this back to false, so a test must set it after the last Clear().
    bool refuseMarquee = false;
    // Turns the custom-draw answers from CDRF_DODEFAULT into requests for the item and sub-item
    // stages, and has column 1 painted red.
    bool paintColumnOne = false;
    // Assigning a fresh ParentLog empties the vectors and resets both bool settings; only the
    // refused row is saved across it.
    void Clear() {
        const int refuse = refuseEditRow;
        *this = ParentLog{};
        refuseEditRow = refuse;
    }
};

// One log shared by the window procedure, which gets no fixture pointer, and the test bodies.
// ListFixture resets it, so no entries leak from one test into the next.
ParentLog& Log() {
    static ParentLog log;
    return log;
}

// The sub-item stage is a combination of two flags and needs a case of its own. A stage not named
// here comes out as its number, so it still shows in a failed comparison.
std::string StageName(DWORD stage) {
    switch (stage) {
    case CDDS_PREPAINT:
        return "pre";
    case CDDS_POSTPAINT:
        return "post";
    case CDDS_ITEMPREPAINT:
        return "item";
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        return "sub";
    default:
        return std::to_string(stage);
    }
}

// Records each notification first and then answers it. The return value steers the list, as it
// decides on edits, the band and which drawing stages follow.
LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_NOTIFY) return DefWindowProc(h, m, w, l);
    auto* nm = reinterpret_cast<NMHDR*>(l);
    ParentLog& log = Log();
    log.codes.push_back(nm->code);
    switch (nm->code) {
    case LVN_GETDISPINFO: {
        auto* di = reinterpret_cast<NMLVDISPINFO*>(l);
        log.askedRows.push_back(di->item.iItem);
        if (di->item.mask & LVIF_TEXT) {
            const std::string text =
                std::to_string(di->item.iItem) + ":" + std::to_string(di->item.iSubItem);
            // The buffer belongs to the sender, so the write is cut to cchTextMax. Row 5, column 1
            // reads "5:1", which ties each text to the cell that asked for it.
            std::snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "%s",
                          text.c_str());
        }
        return 0;
    }
    case NM_CUSTOMDRAW: {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(l);
        const DWORD stage = cd->nmcd.dwDrawStage;
        // Sub-item stages are logged for rows 0 and 1 only, which keeps the expected list short:
        // row 2 still leaves "item:2:0" but no "sub:2:..." entries.
        if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT || cd->nmcd.dwItemSpec < 2)
            log.stages.push_back(StageName(stage) + ":" + std::to_string(cd->nmcd.dwItemSpec) +
                                 ":" + std::to_string(cd->iSubItem));
        if (!log.paintColumnOne) return CDRF_DODEFAULT;
        // Each stage has to be asked for by the one before it: this answer brings the item stages,
        // and the next one brings the sub-item stages of that row.
        if (stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (stage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
        // The parentheses matter, since == binds tighter than |. Column 0 fails the test and falls
        // through to the default drawing.
        if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->iSubItem == 1) {
            log.subItemRects.push_back(cd->nmcd.rc);
            CDC::FromHandle(cd->nmcd.hdc)->FillSolidRect(&cd->nmcd.rc, RGB(255, 0, 0));
            // Without this answer the list would draw its own cell over the red fill.
            return CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
    }
    case LVN_BEGINLABELEDIT:
        return reinterpret_cast<NMLVDISPINFO*>(l)->item.iItem == log.refuseEditRow ? 1 : 0;
    case LVN_ENDLABELEDIT: {
        const auto* di = reinterpret_cast<NMLVDISPINFO*>(l);
        // A cancelled edit arrives with a null pointer, which must not be turned into a
        // std::string.
        log.endedTexts.push_back(di->item.pszText ? di->item.pszText : "<null>");
        // TRUE accepts the new text, so the list takes it over for the row.
        return TRUE;
    }
    case LVN_MARQUEEBEGIN:
        return log.refuseMarquee ? 1 : 0;
    case NM_CLICK:
        log.clickedRows.push_back(reinterpret_cast<NMITEMACTIVATE*>(l)->iItem);
        return 0;
    case LVN_KEYDOWN:
        log.keys.push_back(reinterpret_cast<NMLVKEYDOWN*>(l)->wVKey);
        return 0;
    default:
        return 0;
    }
}

// The class is registered on the first call only; later fixtures reuse the same name.
const char* ParentClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "ListViewTestParent";
        RegisterClass(&wc);
        registered = true;
    }
    return "ListViewTestParent";
}

// A parent with a report list of two 80-pixel columns.
struct ListFixture {
    HWND parent = nullptr;
    HWND list = nullptr;
    // The log is reset before the windows are created, so notifications sent during creation land
    // in the fresh one. The extra style is added to the report style, and the height sets how many
    // rows fit a page.
    explicit ListFixture(DWORD style, int height = 200) {
        Log() = ParentLog{};
        parent = CreateWindowEx(0, ParentClass(), "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300,
                                nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument carries the control id, hence the cast from a
        // number.
        list = CreateWindowEx(
            0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, 200, height,
            parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(2210)), nullptr, nullptr);
        for (int c = 0; c < 2; ++c) {
            LVCOLUMN col{LVCF_TEXT | LVCF_WIDTH, 0, 80, const_cast<char*>(c ? "B" : "A"), 0, 0};
            SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c),
                        reinterpret_cast<LPARAM>(&col));
        }
    }
    // The list is a child of the parent and is destroyed along with it.
    ~ListFixture() { DestroyWindow(parent); }
    int Top() const { return static_cast<int>(SendMessage(list, LVM_GETTOPINDEX)); }
    int PerPage() const { return static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE)); }
    UINT State(int item) const {
        return static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item),
                                             LVIS_SELECTED | LVIS_FOCUSED));
    }
    // Each row found is the start of the next search, which looks only past its start. Beginning
    // at -1 therefore includes row 0, the result is in ascending order, and a negative answer ends
    // the walk.
    std::vector<int> Selected() const {
        std::vector<int> rows;
        for (int i = static_cast<int>(
                 SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
             i >= 0; i = static_cast<int>(
                         SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED)))
            rows.push_back(i);
        return rows;
    }
    // The message reads its input from the rectangle it fills: left holds the wanted area and top
    // the column, and both are overwritten by the answer.
    RECT SubRect(int item, int sub, int area = LVIR_BOUNDS) const {
        RECT r{area, sub, 0, 0};
        SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item),
                    reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // Sends the message straight to the list in client coordinates, past Qt. The key flags are
    // passed as given and do not change the key state.
    void Mouse(UINT message, POINT pt, WPARAM keys = 0) const {
        SendMessage(list, message, keys, MAKELPARAM(pt.x, pt.y));
    }
    // The buffer starts zeroed, so a request that writes nothing gives an empty string.
    std::string Text(int item, int sub) const {
        char buffer[64] = {};
        LVITEM lv{};
        lv.iSubItem = sub;
        lv.pszText = buffer;
        lv.cchTextMax = sizeof(buffer);
        SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(item),
                    reinterpret_cast<LPARAM>(&lv));
        return buffer;
    }
    // UpdateWindow paints before it returns, so the log and the pixels can be checked on the next
    // line.
    void Paint() const {
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
    }
};

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Qt and COLORREF keep red and blue in opposite places, so the colour is rebuilt channel by
// channel before it is compared with RGB().
COLORREF Pixel(HWND h, POINT p) {
    const QRgb c = BackBufferOf(h).pixel(p.x, p.y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

TEST(ListView, OwnerDataRowsComeFromTheParentAndTheScrollPositionStays) {
    ListFixture f(LVS_OWNERDATA);
    EXPECT_EQ(SendMessage(f.list, LVM_SETITEMCOUNT, 100, 0), TRUE);
    EXPECT_EQ(SendMessage(f.list, LVM_GETITEMCOUNT), 100);
    EXPECT_EQ(f.Text(5, 1), "5:1");
    // The case of 3 rows below expects the top to be 0, which needs a page that holds them all.
    ASSERT_GT(f.PerPage(), 3);

    // Painting asks only for the rows on show.
    SendMessage(f.list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    EXPECT_EQ(f.Top(), 40);
    // Drops the request for row 5 made by Text() above, which would otherwise be the smallest row.
    Log().askedRows.clear();
    f.Paint();
    ASSERT_FALSE(Log().askedRows.empty());
    EXPECT_EQ(*std::min_element(Log().askedRows.begin(), Log().askedRows.end()), 40);
    // The full rows end at 40 + PerPage() - 1; the one row more allows for a partly visible row at
    // the bottom.
    EXPECT_LE(*std::max_element(Log().askedRows.begin(), Log().askedRows.end()), 40 + f.PerPage());

    const struct {
        int count;
        int top; // -1: as far down as the rows allow
    } cases[] = {{120, 40}, {100, 40}, {45, -1}, {3, 0}, {0, 0}};
    // The cases build on each other, so their order matters. Top row 40 survives 120 and 100 rows;
    // 45 rows pull it up to 45 less a page, which would be 35 with ten rows a page; 3 and 0 rows
    // bring it to 0.
    for (const auto& c : cases) {
        SendMessage(f.list, LVM_SETITEMCOUNT, static_cast<WPARAM>(c.count), LVSICF_NOSCROLL);
        const int expected = c.top >= 0 ? c.top : c.count - f.PerPage();
        EXPECT_EQ(f.Top(), expected) << c.count;
        EXPECT_EQ(SendMessage(f.list, LVM_GETITEMCOUNT), c.count);
    }
    // The bar disappears when every row fits.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    // The last case left the list with no rows at all.
    GetScrollInfo(f.list, SB_VERT, &si);
    EXPECT_EQ(si.nMax, 0);
}

TEST(ListView, CustomDrawingReachesEverySubItem) {
    ListFixture f(LVS_OWNERDATA);
    SendMessage(f.list, LVM_SETITEMCOUNT, 3, 0);
    f.Paint();
    // A parent answering the defaults hears only the first stage.
    EXPECT_EQ(Log().stages, (std::vector<std::string>{"pre:0:0"}));

    Log().stages.clear();
    Log().paintColumnOne = true;
    f.Paint();
    // Each row gives its own stage, then one per column. The log ends at "item:2:0" because the
    // parent does not record the sub-item stages of row 2.
    const std::vector<std::string> firstRows = {"pre:0:0",  "item:0:0", "sub:0:0", "sub:0:1",
                                                "item:1:0", "sub:1:0",  "sub:1:1", "item:2:0"};
    EXPECT_EQ(Log().stages, firstRows);
    // One rectangle per row: the rectangles are recorded for row 2 as well, though its stages are
    // not.
    ASSERT_EQ(Log().subItemRects.size(), 3u);
    const RECT cell = f.SubRect(1, 1);
    EXPECT_EQ(Log().subItemRects[1].left, cell.left);
    EXPECT_EQ(Log().subItemRects[1].top, cell.top);
    EXPECT_EQ(Log().subItemRects[1].right, cell.right);
    // The parent's pixels stay: the default drawing of that cell was skipped.
    EXPECT_EQ(Pixel(f.list, Centre(cell)), RGB(255, 0, 0));
    // Column 0 was left to the default drawing, so the red must not have spilled out of column 1.
    EXPECT_NE(Pixel(f.list, Centre(f.SubRect(1, 0, LVIR_LABEL))), RGB(255, 0, 0));
}

TEST(ListView, LabelsAreEditedInPlace) {
    ListFixture f(LVS_EDITLABELS);
    for (int i = 0; i < 3; ++i) {
        const std::string text = "名前" + std::to_string(i);
        // The item holds only a pointer to the text, so the string has to live until SendMessage
        // returns.
        LVITEM lv{LVIF_TEXT, i, 0, 0, 0, const_cast<char*>(text.c_str()), 0, 0, 0, 0};
        SendMessage(f.list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&lv));
    }
    // The parent refuses row 1.
    EXPECT_EQ(SendMessage(f.list, LVM_EDITLABEL, 1, 0), 0);
    EXPECT_EQ(SendMessage(f.list, LVM_GETEDITCONTROL), 0);

    // Enter commits; the parent accepting it gives the row the new text.
    HWND edit = reinterpret_cast<HWND>(SendMessage(f.list, LVM_EDITLABEL, 0, 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(f.list, LVM_GETEDITCONTROL)), edit);
    EXPECT_EQ(GetWindowTextUtf8(edit), "名前0");
    SetWindowText(edit, "新しい名前");
    SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
    // The edit window is gone by the time the key message returns, so the handle is dead from here
    // on.
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(f.Text(0, 0), "新しい名前");

    // Escape cancels: the parent hears a null text and the row keeps its own.
    edit = reinterpret_cast<HWND>(SendMessage(f.list, LVM_EDITLABEL, 2, 0));
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, "捨てる");
    SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(f.Text(2, 0), "名前2");
    // The refused edit of row 1 left no entry, as it never began.
    EXPECT_EQ(Log().endedTexts, (std::vector<std::string>{"新しい名前", "<null>"}));

    // A second click on the label of the one chosen row edits it once the
    // double-click time has passed; F2 edits the focused row.
    const POINT label = Centre(f.SubRect(2, 0, LVIR_LABEL));
    // This first click only chooses the row. Even a full second later no edit may have opened.
    f.Mouse(WM_LBUTTONDOWN, label);
    f.Mouse(WM_LBUTTONUP, label);
    AdvanceTimerClock(1000);
    EXPECT_EQ(SendMessage(f.list, LVM_GETEDITCONTROL), 0);
    f.Mouse(WM_LBUTTONDOWN, label);
    f.Mouse(WM_LBUTTONUP, label);
    // 499 ms is one short of the wait; the single millisecond that follows completes 500 and opens
    // the edit.
    AdvanceTimerClock(499);
    EXPECT_EQ(SendMessage(f.list, LVM_GETEDITCONTROL), 0);
    AdvanceTimerClock(1);
    edit = reinterpret_cast<HWND>(SendMessage(f.list, LVM_GETEDITCONTROL));
    ASSERT_NE(edit, nullptr);
    SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    // The clicks above left the focus on row 2, and Escape closed the previous edit, so the
    // control found next can only come from F2.
    SendMessage(f.list, WM_KEYDOWN, VK_F2, 0);
    EXPECT_NE(SendMessage(f.list, LVM_GETEDITCONTROL), 0);
    SendMessage(f.list, LVM_CANCELEDITLABEL);
    EXPECT_EQ(SendMessage(f.list, LVM_GETEDITCONTROL), 0);

    // Typed keys reach the edit through Qt; Enter ends it there too.
    edit = reinterpret_cast<HWND>(SendMessage(f.list, LVM_EDITLABEL, 2, 0));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(WidgetOfWindow(edit), "XY");
    QTest::keyClick(WidgetOfWindow(edit), Qt::Key_Return);
    EXPECT_FALSE(IsWindow(edit));
    // The result is "XY" and not the old label with "XY" attached, so typing has to replace the
    // whole text the edit opens with.
    EXPECT_EQ(Log().endedTexts.back(), "XY");
    EXPECT_EQ(f.Text(2, 0), "XY");

    // A list destroyed while editing tells nobody.
    edit = reinterpret_cast<HWND>(SendMessage(f.list, LVM_EDITLABEL, 0, 0));
    ASSERT_NE(edit, nullptr);
    // Earlier edits already left entries, so the count is compared with its value just before the
    // destruction.
    const size_t ended = Log().endedTexts.size();
    DestroyWindow(f.parent);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(Log().endedTexts.size(), ended);
}

TEST(ListView, RubberBandSelectsTheRowsItCrosses) {
    ListFixture f(LVS_OWNERDATA);
    SendMessage(f.list, LVM_SETITEMCOUNT, 5, 0);
    // The points lie in column 1, away from the labels in column 0, so a press there can start a
    // band instead of hitting an item.
    const POINT row0 = Centre(f.SubRect(0, 1));
    const POINT row2 = Centre(f.SubRect(2, 1));
    const POINT row4 = Centre(f.SubRect(4, 1));

    // A press off the items that moves less than the drag distance is a click.
    f.Mouse(WM_LBUTTONDOWN, row0);
    f.Mouse(WM_MOUSEMOVE, POINT{row0.x + 2, row0.y});
    f.Mouse(WM_LBUTTONUP, POINT{row0.x + 2, row0.y});
    EXPECT_EQ(std::count(Log().codes.begin(), Log().codes.end(), LVN_MARQUEEBEGIN), 0);
    EXPECT_EQ(Log().clickedRows, (std::vector<int>{0}));

    // The click above left its row in the log; the counts below must cover this band alone.
    Log().Clear();
    f.Mouse(WM_LBUTTONDOWN, row0, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), f.list);
    // Both points share the same x, so the band has no width here and the rows between them are
    // still chosen.
    f.Mouse(WM_MOUSEMOVE, row2, MK_LBUTTON);
    EXPECT_EQ(std::count(Log().codes.begin(), Log().codes.end(), LVN_MARQUEEBEGIN), 1);
    EXPECT_EQ(f.Selected(), (std::vector<int>{0, 1, 2}));
    // Shrinking the band gives rows back.
    f.Mouse(WM_MOUSEMOVE, POINT{row0.x + 10, row0.y}, MK_LBUTTON);
    EXPECT_EQ(f.Selected(), (std::vector<int>{0}));
    f.Mouse(WM_LBUTTONUP, POINT{row0.x + 10, row0.y});
    EXPECT_EQ(GetCapture(), nullptr);
    // Releasing the button at the end of a band reports a click on no row, although the pointer is
    // over row 0.
    EXPECT_EQ(Log().clickedRows, (std::vector<int>{-1}));

    // With Ctrl the band adds to the rows already chosen.
    SetKeyDown(VK_CONTROL, true);
    f.Mouse(WM_LBUTTONDOWN, row4, MK_LBUTTON | MK_CONTROL);
    f.Mouse(WM_MOUSEMOVE, POINT{row4.x + 10, row4.y}, MK_LBUTTON | MK_CONTROL);
    f.Mouse(WM_LBUTTONUP, POINT{row4.x + 10, row4.y}, MK_CONTROL);
    SetKeyDown(VK_CONTROL, false);
    // Row 0 was still chosen from the band before, and the band inside row 4 adds to it.
    EXPECT_EQ(f.Selected(), (std::vector<int>{0, 4}));

    // A parent refusing the band keeps the selection as the press left it.
    Log().refuseMarquee = true;
    f.Mouse(WM_LBUTTONDOWN, row0, MK_LBUTTON);
    f.Mouse(WM_MOUSEMOVE, row4, MK_LBUTTON);
    f.Mouse(WM_LBUTTONUP, row4);
    // The plain press had already cleared rows 0 and 4, and the move across all five rows chose
    // none.
    EXPECT_TRUE(f.Selected().empty());
}

TEST(ListView, ClicksAndKeysChooseRows) {
    // The low height leaves room for only part of the 20 rows, so End and Home have to scroll.
    ListFixture f(LVS_OWNERDATA, 80);
    SendMessage(f.list, LVM_SETITEMCOUNT, 20, 0);
    // The rectangle is asked for at each click, so the point follows the current scroll position.
    const auto click = [&f](int row, WPARAM keys) {
        const POINT p = Centre(f.SubRect(row, 0, LVIR_LABEL));
        f.Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON | keys);
        f.Mouse(WM_LBUTTONUP, p, keys);
    };
    click(1, 0);
    EXPECT_EQ(f.State(1), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    click(3, MK_CONTROL);
    EXPECT_EQ(f.Selected(), (std::vector<int>{1, 3}));
    click(1, MK_CONTROL); // Ctrl takes a chosen row out again
    EXPECT_EQ(f.Selected(), (std::vector<int>{3}));
    click(0, 0);
    // Shift extends the choice from row 0, where the plain click just before set the starting
    // point.
    click(2, MK_SHIFT);
    EXPECT_EQ(f.Selected(), (std::vector<int>{0, 1, 2}));
    // A click is reported whatever it does to the selection, including the second one on row 1,
    // which took that row out.
    EXPECT_EQ(Log().clickedRows, (std::vector<int>{1, 3, 1, 0, 2}));

    // Every key is told to the parent first; arrows then move the focus and
    // the selection, scrolling the focused row into view.
    const struct {
        UINT key;
        int focus;
    } keys[] = {{VK_DOWN, 3}, {VK_UP, 2}, {VK_END, 19}, {VK_HOME, 0}, {'A', 0}};
    // The keys act in sequence from focus row 2, where the last click left it: down to 3, up to 2,
    // then 19 and 0. The letter is reported too but leaves the focus at 0.
    for (const auto& k : keys) {
        Log().keys.clear();
        SendMessage(f.list, WM_KEYDOWN, k.key, 0);
        EXPECT_EQ(Log().keys, (std::vector<WORD>{static_cast<WORD>(k.key)}));
        EXPECT_EQ(SendMessage(f.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED),
                  k.focus);
        EXPECT_EQ(f.Selected(), (std::vector<int>{k.focus}));
        EXPECT_GE(k.focus, f.Top());
        EXPECT_LT(k.focus, f.Top() + f.PerPage());
    }

    // A real click through Qt chooses the row under it.
    Log().clickedRows.clear();
    const POINT p = Centre(f.SubRect(2, 0, LVIR_LABEL));
    // This takes the route through the Qt widget, unlike the messages sent above. Home has
    // scrolled the list back to the top, so row 2 is in view.
    QTest::mouseClick(WidgetOfWindow(f.list), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
    EXPECT_EQ(f.Selected(), (std::vector<int>{2}));
    EXPECT_EQ(Log().clickedRows, (std::vector<int>{2}));
}

} // namespace
