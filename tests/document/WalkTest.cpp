// The label walk: cell order front and back, numbers, positions, the fixed
// label and the free layout's occupied slots.
#include <gtest/gtest.h>

#include "document/print/LabelIterater.h"
#include "tests/document/LabelDocTestUtil.h"

using namespace doctest;

namespace {

// Records what a label walk reports and compares it with hand-written orders. WalkPage builds a
// Recorder for one page, Walk calls its VisitLabel for each label, and the collected visits come
// back in call order. The tests cover a grid's front and back pages, a fixed label and a free
// layout, and last the cell iterator by itself.
struct Visit {
    int position, number, cell;
    CRect rect;
};

class Recorder : public CLabelIterater {
public:
    using CLabelIterater::CLabelIterater;
    void VisitLabel(int position, int number, int cell, CLabelObj*, const CRect& rect) override {
        visits.push_back({position, number, cell, rect});
    }
    std::vector<Visit> visits;
};

std::vector<Visit> WalkPage(CVRNDoc& doc, int page, int fixed = -1) {
    Recorder r(&doc, page);
    // A negative number means that no label is fixed; the choice has to be made before Walk runs.
    if (fixed >= 0) r.SetFixedLabel(fixed);
    r.Walk();
    return r.visits;
}

} // namespace

class LabelWalk : public ModalFixture {};

// Page 1 is the back of page 0: each row runs right to left and the numbers go on from 6, so cell
// 2 has number 8 but keeps position 2. Page 2 is the next sheet's front, where numbers restart at
// 0 and positions go on from 6.
TEST_F(LabelWalk, ThreeByTwoGridOnThreePages) {
    CVRNDoc doc;
    UseGridPaper(doc, "walk32", 3, 2, 100, 100, 300, 200, 10, 20, 2100, 5);
    CLabelFormManager& m = *doc.GetFormManager();
    struct Row {
        int page;
        std::vector<int> cells, numbers, positions;
    } rows[] = {
        {0, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {1, {2, 1, 0, 5, 4, 3}, {8, 7, 6, 11, 10, 9}, {2, 1, 0, 5, 4, 3}},
        {2, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}},
    };
    for (const Row& row : rows) {
        const std::vector<Visit> v = WalkPage(doc, row.page);
        ASSERT_EQ(v.size(), 6u) << row.page;
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].cell, row.cells[i]) << row.page << ":" << i;
            EXPECT_EQ(v[i].number, row.numbers[i]) << row.page << ":" << i;
            EXPECT_EQ(v[i].position, row.positions[i]) << row.page << ":" << i;
            EXPECT_EQ(v[i].rect, m.GetLabelRect(v[i].number % 12, TRUE)) << row.page << ":" << i;
        }
    }
    // The back label behind a front label gets the same position.
    const std::vector<Visit> front = WalkPage(doc, 0), back = WalkPage(doc, 1);
    // Indexing by cell works because the front page visits cell i as its i-th label.
    for (const Visit& b : back)
        EXPECT_EQ(front[b.cell].position, b.position);
}

TEST_F(LabelWalk, FixedLabelShowsOneDesignPerSide) {
    CVRNDoc doc;
    UseGridPaper(doc, "fixed", 3, 2, 0, 0, 100, 100);
    for (const Visit& v : WalkPage(doc, 0, 0))
        EXPECT_EQ(v.number, 0);
    // The back shows the fixed design's counterpart, 0 + 6 labels per side.
    for (const Visit& v : WalkPage(doc, 1, 0))
        EXPECT_EQ(v.number, 6);
}

TEST_F(LabelWalk, FreeLayoutVisitsOccupiedSlotsOnly) {
    CVRNDoc doc;
    UseGridPaper(doc, "free", 1, 1, 0, 0, 10, 10);
    CLabelFormManager& m = *doc.GetFormManager();
    // The paper was set up as a grid; layout kind 0 makes the walk take its labels from the free
    // manager.
    m.m_formInfo.m_layoutKind = 0;
    CLabelObjManager& free = m.m_freeManager;
    free.DeleteAll();
    for (int i = 0; i < 8; ++i)
        free.AddRect(100 * i, 0, 100 * i + 50, 50, 2);
    // Slots 0, 3 and 7 remain and keep their numbers, so the walk has gaps to skip.
    for (int slot : {1, 2, 4, 5, 6}) {
        free.SetSelection(slot);
        free.DeleteSelected();
    }
    Recorder r(&doc, 1);
    r.Walk();
    ASSERT_EQ(r.visits.size(), 3u);
    const int occupied[] = {0, 3, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.visits[i].number, occupied[i]);
        EXPECT_EQ(r.visits[i].cell, occupied[i]);
        // Position is the page times the label count plus the slot: slot 7 on page 1 gives 3 + 7 =
        // 10.
        EXPECT_EQ(r.visits[i].position, 3 + occupied[i]) << "page 1 of a three-label sheet";
        // Each rectangle is widened by its bleed of 2, so slot 3 spans 298 to 352 across.
        EXPECT_EQ(r.visits[i].rect, CRect(100 * occupied[i] - 2, -2, 100 * occupied[i] + 52, 52));
    }
}

TEST(CellOrder, ForwardReversedAndSingle) {
    struct Row {
        int columns, rows;
        BOOL reversed;
        std::vector<int> cells;
    } rows[] = {
        {3, 2, FALSE, {0, 1, 2, 3, 4, 5}},
        {3, 2, TRUE, {2, 1, 0, 5, 4, 3}},
        {1, 1, TRUE, {0}},
        {1, 1, FALSE, {0}},
        {0, 3, FALSE, {}},
        {2, 0, TRUE, {}},
    };
    for (const Row& row : rows) {
        CLabelNumberIterator it(row.columns, row.rows, row.reversed);
        std::vector<int> seen;
        // Next comes before the first Current, so a grid with no columns or no rows yields no
        // cells at all.
        while (it.Next())
            seen.push_back(it.Current());
        EXPECT_EQ(seen, row.cells) << row.columns << "x" << row.rows << " " << row.reversed;
    }
}
