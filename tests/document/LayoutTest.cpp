// The grid and free layouts and the form manager that routes between them.
#include <gtest/gtest.h>

#include "document/papers/LabelFormManager.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/document/DocumentTestUtil.h"

// The default cell is 450 x 640 with gaps of 60, so cell 3 starts at 300 + 450 + 60 = 810 and 200
// + 640 + 60 = 900. Back cells are mirrored across the paper's width: cell 4 runs from 2100 - 750
// = 1350 to 2100 - 300 = 1800. This is why the paper size is set first. An index outside 0 to 7
// gives an empty rectangle.
TEST(GridLayout, CellsFrontAndBack) {
    CTackObjManager grid;
    grid.SetPaperSize(2100, 2970);
    struct Row {
        int index;
        bool bleed;
        CRect rect;
    } rows[] = {
        {0, false, {300, 200, 750, 840}},
        {3, false, {810, 900, 1260, 1540}},
        {3, true, {800, 890, 1270, 1550}},
        {4, false, {1350, 200, 1800, 840}},
        {7, false, {840, 900, 1290, 1540}},
        {8, false, {}},
        {-1, false, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(grid.GetLabelRect(row.index, row.bleed), row.rect) << row.index;
}

// Cells 0 to 3 are the front and 4 to 7 the back, so the two sides differ by 4. An index already
// on the wanted side comes back unchanged, and one outside both sides gives -1.
TEST(GridLayout, IndexMapping) {
    CTackObjManager grid; // 2 x 2
    struct Row {
        int i, front, back;
    } rows[] = {{0, 0, 4}, {1, 1, 5},   {3, 3, 7},    {4, 0, 4},   {5, 1, 5},
                {7, 3, 7}, {8, -1, -1}, {-3, -1, -1}, {-1, -1, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(grid.ToFrontIndex(row.i), row.front) << row.i;
        EXPECT_EQ(grid.ToBackIndex(row.i), row.back) << row.i;
    }
}

TEST(GridLayout, HitTestKeepsToItsSide) {
    CTackObjManager grid;
    grid.SetPaperSize(2100, 2970);
    // The scan starts outside the first cell and ends beyond the last one. Its uneven steps land
    // in cells, in gaps and in the margin, so a miss is as valid as a hit; only an index of the
    // other side is wrong.
    for (int y = 150; y < 1600; y += 37)
        for (int x = 250; x < 1900; x += 41) {
            const int front = grid.HitTest(FALSE, x, y);
            const int back = grid.HitTest(TRUE, x, y);
            EXPECT_TRUE(front == -1 || (front >= 0 && front < 4)) << x << "," << y;
            EXPECT_TRUE(back == -1 || (back >= 4 && back < 8)) << x << "," << y;
        }
    EXPECT_EQ(grid.HitTest(FALSE, 300, 200), 0);
    // Cell 0 ends at 750 and the next begins at 810, so this point is in the gap. Left and top
    // edges belong to a cell, as the check before it shows.
    EXPECT_EQ(grid.HitTest(FALSE, 750, 200), -1) << "right edge excluded";
    EXPECT_EQ(grid.HitTest(TRUE, 1350, 200), 4);
}

TEST(GridLayout, RotatingTwoByThree) {
    CTackObjManager grid;
    grid.SetColumns(2);
    grid.SetRows(3);
    grid.SetHGap(20);
    grid.SetVGap(40);
    // Read before the turn, which changes the grid in place. On a clockwise quarter turn the
    // bottom left cell, index 4 in 2 x 3, comes to the top left and so becomes the new outline.
    const CRect before = grid.GetLabelRect(4, FALSE); // first cell of the last row
    grid.Rotate(90, 2100, 2970);
    EXPECT_EQ(grid.GetTackInfo().m_columns, 3);
    EXPECT_EQ(grid.GetTackInfo().m_rows, 2);
    EXPECT_EQ(grid.GetTackInfo().m_hGap, 40);
    EXPECT_EQ(grid.GetTackInfo().m_vGap, 20);
    EXPECT_EQ(grid.GetOutline()->GetRect(), RotateRectInPaper(before, 90, 2100, 2970));
    // The cells of the turned grid are the turned cells of the old one.
    CTackObjManager fresh;
    fresh.SetColumns(2);
    fresh.SetRows(3);
    fresh.SetHGap(20);
    fresh.SetVGap(40);
    // Only the turned cell's corner is tested, and only for being in some cell: the turn changes
    // the numbering, so the index itself is not compared.
    for (int i = 0; i < 6; ++i) {
        const CRect turned = RotateRectInPaper(fresh.GetLabelRect(i, FALSE), 90, 2100, 2970);
        EXPECT_GE(grid.HitTest(FALSE, turned.left, turned.top), 0) << i;
    }
}

// The cells are 10000 wide without gaps, so their left edges would be 0, 10000, 20000, 30000 and
// 40000. The last is held at 30000 and covers the fourth.
TEST(GridLayout, DrawingStacksCellsBeyondTheLimit) {
    CTackObjManager grid;
    grid.SetColumns(5);
    grid.SetRows(1);
    grid.SetHGap(0);
    grid.GetOutline()->SetRect(CRect(0, 0, 10000, 100));
    CRecordingDC dc(100, 100);
    grid.Draw(&dc, 0, nullptr);
    std::vector<std::string> rects;
    // Finding the text at position 0 keeps only calls that begin with it, which leaves out pens,
    // brushes and other drawing.
    for (const std::string& call : dc.Calls())
        if (call.rfind("Rectangle(", 0) == 0) rects.push_back(call);
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0], "Rectangle(0,0,10000,100)");
    EXPECT_EQ(rects[2], "Rectangle(20000,0,30000,100)");
    EXPECT_EQ(rects[3], "Rectangle(30000,0,40000,100)");
    EXPECT_EQ(rects[4], "Rectangle(30000,0,40000,100)") << "stacked at the first past 30000";
    EXPECT_EQ(grid.GetOutline()->GetRect(), CRect(0, 0, 10000, 100)) << "restored";
}

TEST(GridLayout, SelectedBackCellHighlightsItsFront) {
    CTackObjManager grid;
    grid.SetPaperSize(2100, 2970);
    // With four cells a side, index 5 is the back of cell 1. The highlight must appear whichever
    // side is drawn: on cell 1 in front and on cell 5 on the back.
    grid.SetSelected(5); // n + 1
    for (int side : {0, 1}) {
        // A new recorder for each side keeps the calls of the first drawing out of the search.
        CRecordingDC dc(100, 100);
        grid.Draw(&dc, side, nullptr);
        const CRect cell = grid.GetLabelRect(side ? 5 : 1, FALSE);
        const std::string call = "Rectangle(" + std::to_string(cell.left) + "," +
                                 std::to_string(cell.top) + "," + std::to_string(cell.right) + "," +
                                 std::to_string(cell.bottom) + ")";
        // Drawn once, last, with the hatch.
        const int at = dc.Log().Find(call);
        ASSERT_GE(at, 0) << side;
        // A second match would mean that the selected cell was also drawn in the ordinary pass.
        EXPECT_EQ(dc.Log().Find(call, at + 1), -1) << side;
        // Mode 1 is a transparent background, which lets the area between the hatch lines show
        // through.
        EXPECT_GE(dc.Log().Find("SetBkMode(1)"), 0);
    }
}

TEST(GridLayout, FrameMoveAndKindSwitch) {
    CTackObjManager grid;
    // The frame spans all cells plus the bleed of 10 on each side: 2 x 450 + 60 = 960 wide and 2 x
    // 640 + 60 = 1340 high, starting at 290, 190.
    EXPECT_EQ(grid.GetFrame(), CRect(290, 190, 290 + 960 + 20, 190 + 1340 + 20));
    grid.SetAnchor(CPoint(400, 400));
    EXPECT_TRUE(grid.AnchorInFrame());
    // The move is the distance from the anchor, not a position: 450 - 400 = 50 to the right and
    // 380 - 400 = 20 up.
    grid.MoveTo(450, 380);
    EXPECT_EQ(grid.GetOutline()->GetRect(), CRect(350, 180, 800, 820));
    CLabelObj* disc = grid.SetOutlineKind(0);
    ASSERT_TRUE(disc);
    // A new outline kind takes over the place and size of the one before. The returned pointer is
    // the grid's own outline, so the setters below can be checked through it.
    EXPECT_EQ(disc->GetRect(), CRect(350, 180, 800, 820));
    EXPECT_EQ(disc->GetHole(), 410);
    grid.SetHole(100);
    grid.SetCorner(77);
    EXPECT_EQ(disc->GetHole(), 100);
    // Each kind keeps an outline of its own, and the setters reach only the current one.
    EXPECT_EQ(grid.GetTackInfo().GetOutlineOfKind(2)->GetCorner(), 50) << "not the current kind";
}

TEST(FreeLayout, TheTwoHundredFiftySeventhLabel) {
    CLabelObjManager free;
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(free.AddRect(i, 0, i + 1, 1, 0));
    // Adding a label selects it, so a selection elsewhere shows that the refused calls below left
    // it alone. With all 256 slots taken, both ways of adding return null.
    free.SetSelection(17);
    EXPECT_EQ(free.AddLabel(1), nullptr);
    EXPECT_EQ(free.AddCd(0, 0, 5, 5, 1, 0), nullptr);
    EXPECT_EQ(free.GetCount(), 256);
    EXPECT_EQ(free.GetSelection(), 17) << "nothing changed";
}

TEST(FreeLayout, SlotReuseAndSort) {
    CLabelObjManager free;
    free.AddRect(500, 500, 600, 600, 0);
    free.AddRect(100, 100, 200, 200, 0);
    free.AddRect(300, 100, 400, 200, 0);
    free.SetSelection(0);
    free.DeleteSelected();
    EXPECT_EQ(free.GetSelection(), 1) << "the lowest occupied slot";
    // A new label goes into the first empty slot, here 0, freed by the deletion. It also becomes
    // the selection, so the next DeleteSelected removes this ellipse and leaves slot 0 empty
    // again.
    CLabelObj* added = free.AddEllipse(100, 50, 150, 90, 0);
    EXPECT_EQ(free.GetSlot(0), added);
    free.DeleteSelected();
    free.AddRect(0, 300, 50, 350, 0);
    // Labels are ordered by their top edge, then by their left. The two with top 100 come first,
    // 100 before 300, and the one at top 300 goes last although it is furthest left.
    free.Sort();
    EXPECT_EQ(free.GetSlot(0)->GetRect(), CRect(100, 100, 200, 200));
    EXPECT_EQ(free.GetSlot(1)->GetRect(), CRect(300, 100, 400, 200));
    EXPECT_EQ(free.GetSlot(2)->GetRect(), CRect(0, 300, 50, 350));
    EXPECT_EQ(free.GetSlot(3), nullptr);
    // An index past the 256 slots gives null just like an empty slot.
    EXPECT_EQ(free.GetSlot(300), nullptr);
}

TEST(FreeLayout, OverlappingLabelsPickTheHigherSlot) {
    CLabelObjManager free;
    free.AddRect(0, 0, 100, 100, 5);
    free.AddRect(50, 50, 150, 150, 5);
    free.ClearSelection();
    // Both rectangles contain this point. The label in the higher slot wins.
    EXPECT_EQ(free.HitTest(75, 75), 1);
    EXPECT_EQ(free.HitTest(-3, -3), 0) << "the bleed counts for the hit test";
    EXPECT_EQ(free.HitTest(200, 200), -1);
    free.SetAnchor(CPoint(75, 75));
    EXPECT_TRUE(free.PickAt());
    EXPECT_EQ(free.GetSelection(), 1);
    free.SetAnchor(CPoint(-3, -3));
    EXPECT_FALSE(free.PickAt()) << "picks ignore the bleed";
    // A failed pick also drops the earlier selection.
    EXPECT_EQ(free.GetSelection(), -1);
}

TEST(FreeLayout, DraggingTheTopLeftHandle) {
    CLabelObjManager free;
    free.AddRect(100, 100, 200, 200, 0);
    CRecordingDC dc(300, 300);
    // The handles get their positions while drawing, so this call has to come before the anchor is
    // tested against them.
    free.Draw(&dc, nullptr); // places the handles
    free.SetAnchor(CPoint(100, 100));
    ASSERT_TRUE(free.AnchorOnHandle());
    free.ResizeSelected(200, 150);
    // The top left corner goes to 200, 150, but the right edge is also at 200. A label keeps a
    // width of at least 1, so the right edge is pushed to 201. The anchor follows the pointer,
    // ready for the next step of the drag.
    EXPECT_EQ(free.GetSlot(0)->GetRect(), CRect(200, 150, 201, 200));
    EXPECT_EQ(free.GetAnchor().x, 200);
    EXPECT_EQ(free.GetAnchor().y, 150);
}

TEST(FreeLayout, SettersOnTheSelection) {
    CLabelObjManager free;
    CLabelObj* e = free.AddEllipse(10, 10, 50, 50, 0);
    free.SetHole(99);
    EXPECT_EQ(e->GetHole(), 0) << "an ellipse has no hole";
    free.SetLabelLeft(100);
    // From a left edge of 100, a width of -20 puts the other edge at 80. The rectangle is then put
    // in order, so it runs from 80 to 100 and has no negative width.
    free.SetLabelWidth(-20);
    EXPECT_EQ(e->GetRect(), CRect(80, 10, 100, 50));
    free.MoveSelected(5, 5); // anchor (0, 0)
    EXPECT_EQ(e->GetRect(), CRect(85, 15, 105, 55));
    free.ClearSelection();
    // Without a selection a setter does nothing, so the top stays at 15.
    free.SetLabelTop(0);
    EXPECT_EQ(e->GetRect().top, 15);
}

TEST(FreeLayout, RecordWithNoLabels) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<WORD>(0);
        // The archive buffers what it writes, so it is closed before the file's bytes are copied.
        ar.Close();
    }
    std::vector<BYTE> bytes = file.CopyContents();
    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    CLabelObjManager free;
    // This label is here to be lost: loading must replace the contents, not add to them, and a
    // count of zero has to leave no selection.
    free.AddRect(0, 0, 1, 1, 0);
    free.Serialize(ar);
    EXPECT_EQ(free.GetCount(), 0);
    EXPECT_EQ(free.GetSelection(), -1);
}

TEST(PaperInfo, KindsAndOrientations) {
    CLblPaperInfo p;
    p.SetKind(3, 1);
    EXPECT_EQ(p.GetWidth(), 2100);
    EXPECT_EQ(p.GetHeight(), 1480);
    // Giving the current orientation again must not swap the sides a second time. Only a real
    // change, as to 0 below, turns 2100 x 1480 into 1480 x 2100.
    p.SetOrientation(1);
    EXPECT_EQ(p.GetWidth(), 2100);
    p.SetOrientation(0);
    EXPECT_EQ(p.GetWidth(), 1480);
    EXPECT_EQ(p.GetHeight(), 2100);
    p.SetKind(9, 0);
    EXPECT_EQ(p.GetWidth(), 500);
    EXPECT_EQ(p.GetHeight(), 800);
    // An index of -1 asks for the name of the current kind; other values look up a kind without
    // changing the current one.
    EXPECT_EQ(p.GetPaperName(-1), "名刺");
    EXPECT_EQ(p.GetPaperName(10), "名刺");
    EXPECT_EQ(p.GetPaperName(7), "はがき");
    // An unknown kind is still stored as the index. It has no size and no name, so the size of
    // kind 9 remains and the name is empty.
    p.SetKind(12, 0);
    EXPECT_EQ(p.GetPaperIndex(), 12);
    EXPECT_EQ(p.GetWidth(), 500) << "no table row: the size stays";
    EXPECT_EQ(p.GetPaperName(-1), "");
    EXPECT_EQ(p.GetPaperName(1), "A4");
    p.Reset();
    EXPECT_EQ(p.GetPaperIndex(), 1);
    EXPECT_EQ(p.GetWidth(), 2100);
    EXPECT_EQ(p.GetHeight(), 2970);
}

TEST(FormManager, RotationTwiceTurnsTheGridHalfway) {
    CLabelFormManager m;
    // Layout kind 1 sends the manager's calls to the grid. Without it they would go to the free
    // labels.
    m.m_formInfo.m_layoutKind = 1;
    m.m_gridManager.SetColumns(2);
    m.m_gridManager.SetRows(3);
    m.SyncGridPaperSize();
    const CRect last = m.GetLabelRect(5, FALSE);
    m.SetRotation(90);
    EXPECT_EQ(m.m_paperInfo.GetOrientation(), 1);
    EXPECT_EQ(m.m_paperInfo.GetWidth(), 2970);
    m.SetRotation(90);
    // The turns add up in the paper and the grid, but the stored angle does not: after two turns
    // of 90 it still reads 90.
    EXPECT_EQ(m.GetRotation(), 90) << "the last angle given";
    EXPECT_EQ(m.m_paperInfo.GetOrientation(), 0);
    EXPECT_EQ(m.m_paperInfo.GetWidth(), 2100);
    EXPECT_EQ(m.m_gridManager.GetTackInfo().m_columns, 2);
    // After half a turn the last cell, index 5 of 2 x 3, lies where the first one was.
    EXPECT_EQ(m.GetLabelRect(0, FALSE), RotateRectInPaper(last, 180, 2100, 2970));
}

TEST(FormManager, FreeRotationSortsAndClearsTheSelection) {
    CLabelFormManager m;
    m.m_freeManager.AddRect(100, 100, 200, 200, 0);
    m.m_freeManager.AddRect(100, 1000, 200, 1100, 0);
    m.SetRotation(180);
    EXPECT_EQ(m.m_freeManager.GetSelection(), -1);
    // The turn takes the first label to top 2970 - 200 = 2770 and the second to 2970 - 1100 =
    // 1870. The second is now the higher one, so sorting gives it index 0. A selection kept by
    // slot would then mean another label.
    EXPECT_EQ(m.GetLabelRect(0, FALSE), CRect(1900, 1870, 2000, 1970));
    // Free layouts have no back side, so the index comes back as it is, even one past the two
    // labels.
    EXPECT_EQ(m.ToBackIndex(3), 3);
    EXPECT_EQ(m.GetLabelCount(), 2);
}

TEST(FormManager, DragRoutes) {
    CLabelFormManager m;
    m.m_freeManager.AddRect(100, 100, 200, 200, 0);
    CRecordingDC dc(300, 300);
    EXPECT_TRUE(m.PickAt(CPoint(150, 150)));
    // Drawing after the pick places the handles of the picked label. The point 150, 150 is on none
    // of them, so the drag moves the label by 10, 20 and does not resize it.
    m.Draw(&dc, 0, nullptr);
    EXPECT_TRUE(m.DragTo(CPoint(160, 170)));
    EXPECT_EQ(m.GetLabelRect(0, FALSE), CRect(110, 120, 210, 220));
    EXPECT_FALSE(m.PickAt(CPoint(5, 5)));
    // The missed pick before this cleared the selection, so there is nothing to drag.
    EXPECT_FALSE(m.DragTo(CPoint(50, 50)));
    auto clone = m.CloneLabelShape(0);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetRect(), CRect(110, 120, 210, 220));
    // An index without a label gives an empty pointer.
    EXPECT_FALSE(m.CloneLabelShape(5));
}
