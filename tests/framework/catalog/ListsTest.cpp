// The item list and the file lists: layout, hit testing, the keyboard caret,
// selection and notifications, painting within the budget with a slow
// decoder, thumbnails from the workers, and the fill order and filters.
#include <gtest/gtest.h>

#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>

#include "ThumbsTestUtil.h"
#include "framework/catalog/FileItem.h"
#include "framework/thumbs/FileLB.h"
#include "framework/thumbs/ThumbnailQueue.h"
#include "images/BitmapFunctions.h"
#include "images/PictureLoaders.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"

namespace {

using Parent = ListHost;

// A list whose items are pointers into its own vector. The vector gets its full size before the
// first AddItem, because growing it later would move the numbers and leave the list with dangling
// pointers; Fill is therefore meant to run once per list.
struct Numbers : public CItemLB {
    std::vector<int> values;
    void Fill(int n) {
        values.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            AddItem(&values[static_cast<size_t>(i)]);
    }
};

// Packs a client position as mouse messages carry it, x in the low word and y in the high word.
LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// Eight items in three columns make three rows, 300 high, in a window 250 high, so the list has
// something to scroll. Sizes are derived from the client rectangle, as a scroll bar or border may
// take part of the 300 x 250.
TEST(ItemList, CellsRowsAndHitTesting) {
    Parent parent;
    Numbers list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 250}, &parent, 7));
    list.SetItemHeight(100);
    list.SetColumns(3);
    list.Fill(8);
    RECT client;
    list.GetClientRect(&client);
    const int width = client.right;
    const int column = width / 3;
    // Item 4 is row 1, column 1, and item 7 is row 2, column 1. An index outside the items gives
    // an empty rectangle and not a computed one.
    const struct {
        int index;
        RECT rect;
    } cells[] = {{0, {0, 0, column, 100}},
                 {4, {column, 100, 2 * column, 200}},
                 {7, {column, 200, 2 * column, 300}},
                 {8, {0, 0, 0, 0}},
                 {-1, {0, 0, 0, 0}}};
    for (const auto& c : cells) {
        RECT r;
        list.GetItemRect(c.index, &r);
        EXPECT_TRUE(EqualRect(&r, &c.rect)) << c.index;
    }
    EXPECT_EQ(list.HitTest(column + 1, 150), 4);
    // This point is in row 2, column 2, which would be item 8 of a list that ends at 7.
    EXPECT_EQ(list.HitTest(2 * column + 1, 250), -1); // past the count
    EXPECT_EQ(list.HitTest(3 * column + 1, 10), -1);  // beyond the columns
    EXPECT_EQ(list.GetFirstVisible(), 0);
    // The bound goes by whole rows and is not cut to the item count: three rows of three give 9,
    // though the last item has index 7.
    EXPECT_EQ(list.GetLastVisible(), 9);
    // Scrolled to the bottom: 300 high in a shorter client area.
    list.Scroll(SB_BOTTOM, 0);
    EXPECT_EQ(list.GetScrollPosition(), 300 - client.bottom);
    RECT r;
    list.GetItemRect(0, &r);
    EXPECT_EQ(r.top, -list.GetScrollPosition());
    // With a client height of 250 the scroll position is 50, so the top left point still falls in
    // row 0, item 0. From 100 on it would fall in row 1, which starts with item 3.
    EXPECT_EQ(list.HitTest(1, 1), list.GetScrollPosition() >= 100 ? 3 : 0);
    // The alternative layout counts the rows that fit the height and never scrolls.
    list.SetAltLayout(TRUE);
    // Here the number of items in a row comes from the client height: 250 / 100 gives 2, so item 2
    // starts the second row. Its top is 100 exactly, which shows that the earlier scroll position
    // no longer shifts the cells.
    const int perRow = std::max(1, static_cast<int>(client.bottom) / 100);
    list.GetItemRect(perRow, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 100);
    list.GetItemRect(1, &r);
    EXPECT_EQ(r.left, perRow > 1 ? column : 0);
    // A client height below one item still scrolls and draws.
    list.SetAltLayout(FALSE);
    list.MoveWindow(0, 0, 300, 40);
    list.UpdateLayout();
    // Going to the top first gives the line step a known start; one step is then one item height,
    // 100.
    list.Scroll(SB_TOP, 0);
    list.Scroll(SB_LINEDOWN, 0);
    EXPECT_GT(list.GetMaxScrollPosition(), 100);
    EXPECT_EQ(list.GetScrollPosition(), 100);
    list.UpdateWindow();
}

TEST(ItemList, KeysMoveTheCaretAndNotify) {
    Parent parent;
    Numbers list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &parent, 7));
    list.SetItemHeight(100);
    list.SetColumns(3);
    list.Fill(8);
    RECT client;
    list.GetClientRect(&client);
    // The page size is taken from the real client height. At 200 it is two rows, six items, so
    // Page Up from 7 gives 1 and Page Down from 0 gives 6.
    const int rowsPerPage = client.bottom / 100;
    const struct {
        int from;
        UINT key;
        int to;
    } cases[] = {
        {4, VK_LEFT, 3},
        {0, VK_LEFT, 0},
        {7, VK_RIGHT, 7},
        {1, VK_UP, 1},
        {4, VK_UP, 1},
        {6, VK_DOWN, 7}, // last row: to the last item
        {2, VK_DOWN, 5},
        {5, VK_HOME, 0},
        {1, VK_END, 7},
        {7, VK_PRIOR, std::max(0, 7 - rowsPerPage * 3)},
        {0, VK_NEXT, std::min(7, rowsPerPage * 3)},
    };
    for (const auto& c : cases) {
        list.SetCurSel(c.from);
        // The record is cleared after SetCurSel, so that what is compared comes from the key
        // alone. A key that cannot move the caret must send nothing.
        parent.codes.clear();
        list.SendMessage(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(list.GetCurSel(), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(list.GetCaret(), c.to);
        EXPECT_EQ(parent.codes,
                  c.to != c.from ? std::vector<int>{ILBN_SELCHANGE} : std::vector<int>{})
            << c.from << " key " << c.key;
    }
    // Space chooses the selected item again; Backspace asks to go back.
    parent.codes.clear();
    // Space sends the selection notice although the selection does not change, unlike the arrow
    // keys above, which stay silent when nothing moves.
    list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    list.SendMessage(WM_KEYDOWN, VK_BACK, 0);
    EXPECT_EQ(parent.codes, (std::vector<int>{ILBN_SELCHANGE, ILBN_BACK}));
    // Without these flags a dialog would use the arrow keys and characters for its own navigation
    // and the list would not see them.
    EXPECT_EQ(list.SendMessage(WM_GETDLGCODE),
              static_cast<LRESULT>(DLGC_WANTARROWS | DLGC_WANTCHARS));
}

TEST(ItemList, ClicksSelectWhereTheyStartAndEnd) {
    Parent parent;
    Numbers list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &parent, 7));
    list.SetItemHeight(100);
    list.SetColumns(3);
    list.Fill(5);
    // Columns are 100 wide, so x = 150 is item 1. The release is 10 lower but still inside the
    // same cell, which is enough to count as a click.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(150, 50));
    EXPECT_EQ(list.GetHotItem(), 1);
    list.SendMessage(WM_LBUTTONUP, 0, At(150, 60));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(parent.codes, std::vector<int>{ILBN_SELCHANGE});
    EXPECT_EQ(list.GetHotItem(), -1); // the capture went
    // Released over another item: nothing changes.
    parent.codes.clear();
    // Pressed on item 0 and released on item 2, so neither becomes selected.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 50));
    list.SendMessage(WM_LBUTTONUP, 0, At(250, 50));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_TRUE(parent.codes.empty());
    // The double click is reported by itself, with no selection notice before it.
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(150, 50));
    EXPECT_EQ(parent.codes, std::vector<int>{ILBN_DBLCLK});
    // Empty space clears the selection.
    parent.codes.clear();
    // Row 1, column 2 would be item 5, one past the last of the five items, so this is empty
    // space.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(250, 150));
    list.SendMessage(WM_LBUTTONUP, 0, At(250, 150));
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(parent.codes, std::vector<int>{ILBN_SELCHANGE});
    // Deleting the selected last item selects the new last one.
    list.SetCurSel(4);
    list.DeleteItem(4);
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(list.GetCaret(), 3);
}

// The bitmap cache is shared between lists, so it is emptied on both sides of a test; otherwise a
// thumbnail cached earlier would spare a decode that the test counts. The folder is named after
// the running test, which keeps the files of the tests apart.
class FileLists : public ::testing::Test {
protected:
    void SetUp() override {
        GetFileItemBmpCacheMap().RemoveAll();
        m_dir = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        GetFileItemBmpCacheMap().RemoveAll();
        // The paint clock is static, and one test installs a clock that reads a local variable by
        // reference. It must be gone before another list paints.
        CItemLB::SetPaintClock(nullptr);
    }
    static std::vector<std::string> Titles(const CFileLB& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetFileItem(i)->GetTitle());
        return out;
    }
    fs::path m_dir;
    Parent m_parent;
};

TEST_F(FileLists, FoldersThenMatchingFilesEachInOrder) {
    for (const char* folder : {"Beta", "alpha", ".secret"})
        fs::create_directories(m_dir / folder);
    for (const char* file : {"x.png", "Y.JPG", "z.txt", "w.png", ".hidden.png"})
        std::ofstream(m_dir / file) << "x";
    // A link to a folder has to be listed among the folders, under its own name.
    fs::create_symlink(m_dir / "Beta", m_dir / "link");

    const struct {
        const char* filter;
        std::vector<std::string> titles;
    } cases[] = {{"*.png;*.jpg", {"alpha", "Beta", "link", "w", "x", "Y"}},
                 {"*.txt", {"alpha", "Beta", "link", "z"}},
                 {"", {"alpha", "Beta", "link"}},
                 {nullptr, {"alpha", "Beta", "link"}}};
    for (const auto& c : cases) {
        CFileLB list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9));
        ASSERT_TRUE(list.FillFromPath(m_dir.string().c_str(), c.filter));
        // Streaming a null char pointer is undefined, so the null filter is printed as a word.
        EXPECT_EQ(Titles(list), c.titles) << (c.filter ? c.filter : "(null)");
        EXPECT_EQ(list.FindItem("Beta"), 1);
        // Finding an item compares titles exactly, although the sorting ignores case.
        EXPECT_EQ(list.FindItem("beta"), -1);
    }
}

TEST_F(FileLists, AFolderWithNothingToShowShowsTheEmptyText) {
    std::ofstream(m_dir / "notes.txt") << "x";
    CFileLB list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9));
    list.SetEmptyText("No pictures here");
    ASSERT_TRUE(list.FillFromPath(m_dir.string().c_str(), "*.png"));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetWindowText(), "No pictures here");
    // A folder that cannot be bound leaves no text.
    EXPECT_FALSE(list.FillFromPath((m_dir / "gone").string().c_str(), "*.png"));
    // The text for an empty folder is left over from the previous fill, so a failed fill must
    // remove it; otherwise an unreadable folder would look like an empty one.
    EXPECT_EQ(list.GetWindowText(), "");
}

TEST_F(FileLists, CellPartsAndClicksOnlyOnThePicture) {
    WritePicture(m_dir, "a.png", 20, 20);
    CFileLB list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 390, 300}, &m_parent, 9));
    list.SetThumbnailWorkers(-1);
    list.FillFromPath(m_dir.string().c_str(), "*.png");
    RECT cell, thumb, label;
    list.GetItemRect(0, &cell);
    list.GetThumbRect(0, &thumb);
    list.GetLabelRect(0, &label);
    // 128 high: 124 - 82 - 28 = 14 free, in thirds of 4 above and 8 between.
    EXPECT_EQ(thumb.top, 2 + 4);
    EXPECT_EQ(thumb.bottom - thumb.top, 82);
    // The picture spans 6 to 88 and the label starts at 92. The 8 is thus two shares of 4, one
    // above the picture and one between it and the label.
    EXPECT_EQ(label.top, 2 + 82 + 8);
    // The picture area is 102 wide and centred in whatever width the cell has.
    EXPECT_EQ(thumb.left, (cell.right - cell.left - 102) / 2);
    // A click on the label selects nothing; one on the picture does.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(label.left + 5, label.top + 5));
    list.SendMessage(WM_LBUTTONUP, 0, At(label.left + 5, label.top + 5));
    EXPECT_EQ(list.GetCurSel(), -1);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(thumb.left + 5, thumb.top + 5));
    list.SendMessage(WM_LBUTTONUP, 0, At(thumb.left + 5, thumb.top + 5));
    EXPECT_EQ(list.GetCurSel(), 0);
    // The row view: the whole cell counts.
    list.SetViewMode(1);
    list.GetHitRect(0, &thumb);
    EXPECT_TRUE(EqualRect(&thumb, &cell));
}

TEST_F(FileLists, ASlowDecoderIsPaintedAFewCellsAtATime) {
    for (int i = 0; i < 9; ++i)
        WritePicture(m_dir, "p" + std::to_string(i) + ".png", 20, 20);
    // Each decode takes 20 ms of the paint clock.
    DWORD now = 0;
    // The clock is a plain number that moves when a picture is decoded and at no other time, so
    // the result does not depend on the speed of the machine.
    CItemLB::SetPaintClock([&] { return now; });
    SetThumbnailLoader([&](const std::string&, int w, int h, CDC*) -> HBITMAP {
        now += 20;
        std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0x00FF00);
        return CreateBitmap(w, h, 1, 32, px.data());
    });
    CFileLB list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 390, 400}, &m_parent, 9));
    list.SetThumbnailWorkers(-1); // made at once while painting
    list.FillFromPath(m_dir.string().c_str(), "*.png");
    std::vector<std::vector<std::string>> paints;
    list.SetPaintTrace([&](const char* what, int index) {
        // Each "begin" opens a new group, so the draws and deferrals are sorted by the paint they
        // belong to.
        if (std::string(what) == "begin") paints.emplace_back();
        if (std::string(what) == "draw" || std::string(what) == "defer")
            paints.back().push_back(what + std::to_string(index));
    });
    list.UpdateWindow();
    ASSERT_EQ(paints.size(), 1u);
    list.UpdateWindow(); // nothing more until the waiting messages have run
    ASSERT_EQ(paints.size(), 1u);
    // 0, 20, 40 ms: three cells, then the budget of 50 ms is spent.
    EXPECT_EQ(paints[0], (std::vector<std::string>{"draw0", "draw1", "draw2", "defer3", "defer4",
                                                   "defer5", "defer6", "defer7", "defer8"}));
    // Deferred cells are asked for again through a posted message, so messages have to run before
    // the next update. At three cells a paint, nine cells need three paints; the limit of five
    // ends the loop if the list stops making progress.
    for (int i = 0; i < 5 && paints.back().size() > 0; ++i) {
        PumpMessages();
        list.UpdateWindow();
    }
    std::vector<std::string> drawn;
    for (const auto& p : paints)
        for (const auto& s : p)
            if (s.rfind("draw", 0) == 0) drawn.push_back(s);
    // Nine draws for nine cells: later paints go on from the deferred cells and do not repeat
    // those already drawn.
    EXPECT_EQ(drawn.size(), 9u);
    ASSERT_GE(paints.size(), 2u);
    EXPECT_EQ(paints[1].front(), "draw3"); // every paint draws at least its first cell
    // The loader refers to a local variable of this test, so it is taken back before that variable
    // goes out of scope.
    SetThumbnailLoader(nullptr);
}

TEST_F(FileLists, WorkersFillInThumbnailsAfterTheFirstPaint) {
    for (int i = 0; i < 6; ++i)
        WritePicture(m_dir, "p" + std::to_string(i) + ".png", 40, 20);
    // The painting thread holds this mutex, so the first paint must leave decoding to the workers,
    // which wait for the gate inside the loader.
    std::mutex gate;
    gate.lock(); // decoding waits until the first paint is over
    // Atomic because two workers count up while the test thread reads.
    std::atomic<int> decoded{0};
    SetThumbnailLoader([&](const std::string& path, int w, int h, CDC* dc) -> HBITMAP {
        std::lock_guard wait(gate);
        ++decoded;
        return LoadThumbnailDIB(path.c_str(), w, h, nullptr, dc);
    });
    std::vector<std::string> trace;
    {
        CFileLB list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 390, 400}, &m_parent, 9));
        list.SetThumbnailWorkers(2);
        list.FillFromPath(m_dir.string().c_str(), "*.png");
        list.SetPaintTrace([&](const char* what, int) { trace.push_back(what); });
        list.UpdateWindow();
        // The paint is over and nothing has been decoded, so the cells were drawn without waiting
        // for their pictures.
        EXPECT_EQ(decoded, 0);
        EXPECT_EQ(list.GetFileItem(0)->IsThumbnailCached(102, 82), 0);
        gate.unlock();
        // Arrivals are handled by this thread's messages, so the wait has to pump them and cannot
        // just sleep. The 60 second limit turns a stuck worker into a failed test.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             list.GetThumbnailQueue()->GetQueuedCount() > 0 &&
             std::chrono::steady_clock::now() < until;) {
            PumpMessages();
            QThread::msleep(2);
        }
        // The queue may run empty with an arrival still waiting in the message queue, so the
        // messages are run once more before the final paint.
        PumpMessages();
        list.UpdateWindow();
        EXPECT_EQ(decoded, 6);
        // The bitmap is cached at 100 x 80, two less each way than the 102 x 82 rectangle of the
        // cell.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(list.GetFileItem(i)->IsThumbnailCached(100, 80), 1) << i;
        // The cell shows the picture: red on the left of the thumbnail.
        const QImage shown = BackBufferOf(list.m_hWnd);
        RECT thumb;
        list.GetThumbRect(0, &thumb);
        EXPECT_EQ(QColor(shown.pixel(thumb.left + 2, (thumb.top + thumb.bottom) / 2)),
                  QColor(255, 0, 0));
    }
    SetThumbnailLoader(nullptr);
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], "begin");
    // The first paint ended before any thumbnail arrived.
    const auto firstEnd = std::find(trace.begin(), trace.end(), "end");
    const auto firstArrival = std::find(trace.begin(), trace.end(), "arrived");
    // If nothing had arrived, the search would give the end of the trace and this would still
    // hold; the count of six that follows rules that out.
    EXPECT_LT(firstEnd - trace.begin(), firstArrival - trace.begin());
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "arrived"), 6);
}

TEST_F(FileLists, ColumnsFollowTheWidthInTheThirdList) {
    CFileLB3 list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &m_parent, 9));
    list.SetItemHeight(100);
    list.MoveWindow(0, 0, 420, 300);
    RECT client;
    list.GetClientRect(&client);
    // The expected count uses the client width, in which 420 / 100 gives 4 columns; the remainder
    // makes no further column.
    EXPECT_EQ(list.GetColumns(), client.right / 100);
    EXPECT_EQ(list.GetThumbStyle(), 2);
    EXPECT_NE(list.GetToolTip().m_hWnd, nullptr);
}

} // namespace
