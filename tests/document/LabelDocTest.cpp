// The label document's share that the walk and drawers read: numbering,
// the current label, geometry and the page count.
#include <gtest/gtest.h>

#include "tests/document/LabelDocTestUtil.h"

using namespace doctest;

namespace {

// Keeps the hints in the order they arrive, so a test can tell no notification from one and check
// its value.
class HintRecorder : public IDocumentView {
public:
    void OnDocumentUpdate(IDocumentView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

} // namespace

class LabelDoc : public ModalFixture {
protected:
    // The edited side and the row range source are set outside any document, so they outlive the
    // test that set them. Without this reset a later test could start on the back side or count
    // pages with a foreign range.
    void TearDown() override {
        SetEditedSide(0);
        CTextTable::SetPrintRowRangeSource(nullptr);
    }
};

TEST_F(LabelDoc, WithoutPaper) {
    CVRNDoc doc;
    EXPECT_EQ(doc.GetLabelCount(), 0);
    EXPECT_EQ(doc.GetPageCount(), 0);
    EXPECT_TRUE(doc.GetLabelRect(1, FALSE).IsRectEmpty());
    EXPECT_EQ(doc.GetPaperSize(), CSize(0, 0));
}

TEST_F(LabelDoc, CurrentLabelAndItsHint) {
    CVRNDoc doc;
    UseGridPaper(doc, "current", 2, 2, 0, 0, 100, 100);
    HintRecorder view;
    doc.AddView(&view);
    EXPECT_EQ(doc.GetCurrentLabelNo(), 1);
    // The setter returns the previous number. Setting 1 over 1 changes nothing and so notifies no
    // view; going from 1 to 3 still returns 1 but sends one hint.
    EXPECT_EQ(doc.SetCurrentLabelNo(1), 1);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_EQ(doc.SetCurrentLabelNo(3), 1);
    EXPECT_EQ(view.hints, std::vector<LPARAM>{0xC0000});
    // Label numbers start at 1 and the grid's selection at 0, so label 3 is cell 2.
    EXPECT_EQ(doc.GetFormManager()->m_gridManager.GetSelected(), 2);
    // The view is declared after the document and is destroyed first, so it has to be taken off
    // the list while both exist.
    doc.RemoveView(&view);
}

TEST_F(LabelDoc, MappingTheCurrentLabelToTheEditedSide) {
    CVRNDoc doc;
    UseGridPaper(doc, "sides", 2, 2, 0, 0, 100, 100);
    struct Row {
        int side, current, mapped;
    } rows[] = {{0, 6, 2}, {1, 2, 6}, {0, 9, 1}, {1, 9, 5}, {1, 8, 8}, {0, 4, 4}};
    for (const Row& row : rows) {
        SetEditedSide(row.side);
        doc.SetCurrentLabelNo(row.current);
        doc.MapCurrentLabelToSide();
        EXPECT_EQ(doc.GetCurrentLabelNo(), row.mapped) << row.side << " " << row.current;
    }
    SetEditedSide(1);
    EXPECT_EQ(doc.MapLabelToSide(1), 5);
    EXPECT_EQ(doc.GetFirstLabelOfSide(), 5);
    SetEditedSide(0);
    EXPECT_EQ(doc.MapLabelToSide(6), 2);
}

TEST_F(LabelDoc, Geometry) {
    CVRNDoc doc;
    UseGridPaper(doc, "geometry", 2, 2, 100, 200, 300, 100, 10, 10, 2100, 5);
    EXPECT_EQ(doc.GetLabelCount(), 4);
    // The second column starts at 100 + 300 + 10 = 410. The bleed of 5 then widens the rectangle
    // on all four edges.
    EXPECT_EQ(doc.GetLabelRect(2, FALSE), CRect(410, 200, 710, 300));
    EXPECT_EQ(doc.GetLabelRect(2, TRUE), CRect(405, 195, 715, 305));
    doc.SetCurrentLabelNo(4);
    // Number 0 stands for the current label, here 4, whose row starts at 200 + 100 + 10 = 310.
    EXPECT_EQ(doc.GetLabelRect(0, FALSE), CRect(410, 310, 710, 410));
    EXPECT_EQ(doc.GetLabelWorkArea(1), CRect(-310, -310, 620, 420));
    EXPECT_EQ(doc.GetPaperSize(), CSize(2100, 2970));
    EXPECT_TRUE(doc.IsGridLayout());
    EXPECT_EQ(doc.GetLabelShape()->GetKind(), LABEL_RECT);
    doc.SetLabelSize(3, 40, 50);
    EXPECT_EQ(doc.GetObjSetMgr().GetSetPair(3).cx, 40);
    EXPECT_FALSE(doc.IsLinkMode());
}

TEST_F(LabelDoc, PageCount) {
    CVRNDoc doc;
    UseGridPaper(doc, "pages", 5, 2, 0, 0, 100, 100);
    CTextTable& table = doc.GetMergeTable();
    CTextTable::SetPrintRowRangeSource([](int& first, int& last) {
        first = 0;
        last = 0x7FFFFFFF;
        return true;
    });
    struct Row {
        bool link;
        int rows, perRow, start, pages;
    } rows[] = {
        {false, 0, 1, 0, 2},  {true, 25, 1, 0, 6},
        {true, 25, 1, 5, 6},  {true, 25, 1, 6, 8},
        {true, 0, 1, 0, 2},   {true, 25, 2, 0, 10},
        {false, 0, 1, 10, 4}, {true, 25, 0x7FFFFFFF, 0, 0xFFFF},
    };
    // With 5 x 2 = 10 labels a sheet and two pages a sheet, 25 rows need 3 sheets, so 6 pages.
    // Start position 5 gives 30 places and still 3 sheets; 6 gives 31, so 4 sheets and 8 pages.
    // Two copies a row make 50 labels and 10 pages. Without link mode a start of 10 skips a whole
    // sheet and gives 4. The last case would overflow and is held at 0xFFFF.
    for (const Row& row : rows) {
        // The table is shared by all cases. One without rows follows one with 25 and expects a
        // single sheet, so the rows of the case before must no longer count.
        table.ResetPrintState();
        for (int r = 0; r < row.rows; ++r)
            table.SetCell(0, r, "x");
        table.SetLinkMode(row.link ? 1 : 0);
        doc.GetPrintConfig().SetCopiesPerRow(row.perRow);
        doc.GetPrintConfig().SetStartPosition(row.start);
        EXPECT_EQ(doc.GetPageCount(), row.pages)
            << row.link << " " << row.rows << " " << row.perRow << " " << row.start;
    }
}
