// The sheet view: picking labels on both sides and on a free layout, the
// copies, the clipboard and the deletes, each one undo step.
#include "SheetFixture.h"

#include <vector>

#include "document/LabelObj.h"
#include "framework/views/VRNView.h"

#include "framework/bars/FormDlgBar.h"
#include "platform/ui/Menu.h"
#include "resources/lumora/LumoraIds.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Returns the labels from first to last that hold objects, in rising order, so the result can be
// compared directly with a sorted list.
std::vector<int> Drawn(CVRNDoc* doc, int first, int last) {
    std::vector<int> labels;
    for (int k = first; k <= last; ++k)
        if (doc->GetObjSetMgr().HasObjects(k)) labels.push_back(k);
    return labels;
}

} // namespace

using SheetView = SheetFixture;

TEST_F(SheetView, AClickPicksTheCellOfTheEditedSide) {
    // Third label of the second row of the 3-column sheet.
    Click(6);
    EXPECT_EQ(doc->GetCurrentLabelNo(), 6);
    EXPECT_EQ(sheet->GetCurrentLabelNo(), 6);
    // -1 means no drag is under way: the release of the click has ended the one its press began.
    EXPECT_EQ(sheet->GetDragSource(), -1);
    // Outside every cell nothing changes.
    const CPoint corner = sheet->LogicalToDevice(POINT{3, 3});
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(corner.x, corner.y));
    Pump();
    EXPECT_EQ(doc->GetCurrentLabelNo(), 6);

    // The back side: its cells lie at the mirror places; label 24 + 6 is
    // where the front's label 4 is drawn.
    SetEditedSide(1);
    // The edited side is set through a free function that knows no document, so the views are told
    // here, before the next click depends on it.
    doc->UpdateViews(nullptr, 0xB0000);
    Pump();
    Click(24 + 6);
    EXPECT_EQ(doc->GetCurrentLabelNo(), 30);
    EXPECT_EQ(sheet->GetCurrentLabelNo(), 30);
    EXPECT_EQ(sheet->GetPage() % 2, 1);
    // The form manager counts labels from 0, so label 30 is index 29 and label 4 is index 3.
    // Mirroring swaps columns 1 and 3 of the same row, which puts label 30 where label 4 lies.
    const CRect back6 = doc->GetFormManager()->GetLabelRect(29, FALSE);
    const CRect front4 = doc->GetFormManager()->GetLabelRect(3, FALSE);
    EXPECT_TRUE(front4.PtInRect(back6.CenterPoint()));
}

TEST_F(SheetView, TheMenuCopiesToAllLabelsOfTheSideAsOneStep) {
    // The two designs differ in width, 200 against 10, so the checks below can tell whether label
    // 7 holds the copy or its own design.
    AddRect(2, {100, 100, 300, 200});
    AddRect(7, {10, 10, 20, 20});
    Click(2);
    const int before = Steps();
    frame->SendCommand(ID_SHEET_COPY_ALL);
    Pump();
    EXPECT_EQ(Steps(), before + 1);
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ(Objects(k), 1) << k;
    // Label 7's own design was replaced.
    EXPECT_EQ(doc->GetObjSetMgr().FindSet(7)->GetObjAt(0)->GetRect().Width(), 200);
    // Labels 25 to 48 are the back side, and a copy made from the front must not reach them.
    EXPECT_TRUE(Drawn(doc, 25, 48).empty());
    EXPECT_TRUE(doc->IsModified());
    frame->SendCommand(ID_EDIT_UNDO);
    Pump();
    // One undo has to empty the 22 labels that had no design and also give label 7 its old one
    // back.
    EXPECT_EQ((std::vector<int>{2, 7}), Drawn(doc, 1, 48));
    EXPECT_EQ(doc->GetObjSetMgr().FindSet(7)->GetObjAt(0)->GetRect().Width(), 10);
}

TEST_F(SheetView, RowAndColumnCopiesOnBothSides) {
    // Label 5 sits in row 2, column 2 of the three columns, so its row is 4 to 6 and its column
    // starts at 2 and goes up in threes. On the back 24 is added: 29 is the same cell, with row 28
    // to 30 and a column starting at 26.
    struct Case {
        int side;
        int label;
        UINT command;
        std::vector<int> expected;
    } cases[] = {
        {0, 5, 32885, {4, 5, 6}},
        {0, 5, 32884, {2, 5, 8, 11, 14, 17, 20, 23}},
        {1, 29, 32885, {28, 29, 30}},
        {1, 29, 32884, {26, 29, 32, 35, 38, 41, 44, 47}},
        {1, 29, 32883, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                        37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetEditedSide(c.side);
        doc->UpdateViews(nullptr, 0xB0000);
        Pump();
        // Clears the copies left by the case before, which would otherwise be counted in this one.
        doc->GetObjSetMgr().DeleteAllSets();
        AddRect(c.label, {50, 50, 150, 150});
        Click(c.label);
        // The copy starts from the current label, so a missed click would make the checks below
        // meaningless.
        ASSERT_EQ(doc->GetCurrentLabelNo(), c.label);
        const int before = Steps();
        frame->SendCommand(c.command);
        Pump();
        EXPECT_EQ(Drawn(doc, 1, 48), c.expected);
        EXPECT_EQ(Steps(), before + 1);
    }
}

TEST_F(SheetView, DraggingACellCopiesItsDesign) {
    AddRect(1, {100, 100, 300, 200});
    const int before = Steps();
    // The press alone marks label 1 as the source; the copy is made at the release, on the cell
    // under the pointer.
    QTest::mousePress(widget, Qt::LeftButton, {}, CellCentre(1));
    EXPECT_EQ(sheet->GetDragSource(), 1);
    QTest::mouseMove(widget, CellCentre(6));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, CellCentre(6));
    Pump();
    // The source keeps its design: a drag copies, it does not move.
    EXPECT_EQ((std::vector<int>{1, 6}), Drawn(doc, 1, 48));
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(sheet->GetDragSource(), -1);
    // Onto itself, or outside every cell: nothing, and no step.
    for (QPoint end : {CellCentre(1), QPoint(2, 2)}) {
        QTest::mousePress(widget, Qt::LeftButton, {}, CellCentre(1));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, end);
        Pump();
    }
    // Still the count after the first drag, so neither of the two extra drags has added a step.
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ((std::vector<int>{1, 6}), Drawn(doc, 1, 48));
}

TEST_F(SheetView, TheClipboardMovesADesignAndPasteKeepsTheFace) {
    AddRect(1, {100, 100, 300, 200});
    AddRect(1, {10, 10, 40, 40});
    // Gives the target label a size pair of its own, so that the checks after the paste can show
    // it was not overwritten.
    doc->GetObjSetMgr().SetSetPair(3, 700, 400);
    AddRect(3, {0, 0, 30, 30});
    Click(1);
    const int before = Steps();
    frame->SendCommand(ID_EDIT_CUT); // cut
    Pump();
    EXPECT_EQ(Objects(1), 0);
    EXPECT_EQ(Steps(), before + 1);
    Click(3);
    frame->SendCommand(ID_SHEET_PASTE);
    Pump();
    // Two and not three: the pasted design replaces the object that was on label 3.
    EXPECT_EQ(Objects(3), 2);
    EXPECT_EQ(Steps(), before + 2);
    EXPECT_EQ(doc->GetObjSetMgr().GetSetPair(3).cx, 700);
    EXPECT_EQ(doc->GetObjSetMgr().GetSetPair(3).cy, 400);
    frame->SendCommand(ID_EDIT_UNDO);
    Pump();
    // The undo takes back the paste alone, and label 3 has its single object again.
    EXPECT_EQ(Objects(3), 1);
}

TEST_F(SheetView, DeletesAreOneStepEach) {
    for (int k : {1, 2, 5, 24, 25, 30})
        AddRect(k, {10, 10, 50, 50});
    Click(5);
    int steps = Steps();
    frame->SendCommand(ID_SHEET_DELETE);
    Pump();
    EXPECT_EQ((std::vector<int>{1, 2, 24, 25, 30}), Drawn(doc, 1, 48));
    // The expected count is raised inside the check, so each delete has to add exactly one step to
    // the one before.
    EXPECT_EQ(Steps(), ++steps);
    frame->SendCommand(ID_EDIT_UNDO);
    Pump();
    EXPECT_EQ((std::vector<int>{1, 2, 5, 24, 25, 30}), Drawn(doc, 1, 48));
    // The undo moved the stack's cursor back, and Steps reads that cursor, so the base is taken
    // afresh.
    steps = Steps();

    // The others of the front side; the back keeps its designs.
    frame->SendCommand(ID_SHEET_DELETE_OTHERS);
    Pump();
    // Of the front labels only the current one, 5, is left; 25 and 30 belong to the back.
    EXPECT_EQ((std::vector<int>{5, 25, 30}), Drawn(doc, 1, 48));
    EXPECT_EQ(Steps(), ++steps);

    frame->SendCommand(ID_SHEET_DELETE_ALL);
    Pump();
    // Unlike the delete of the others, this one clears both sides.
    EXPECT_TRUE(Drawn(doc, 1, 48).empty());
    EXPECT_EQ(Steps(), ++steps);
    frame->SendCommand(ID_EDIT_UNDO);
    Pump();
    EXPECT_EQ((std::vector<int>{5, 25, 30}), Drawn(doc, 1, 48));
}

TEST_F(SheetView, TheCellsShowTheLabelsDesigns) {
    // Large enough to cover the centre of the cell, where the pixel is read. There no outline or
    // scaled edge can blend into the colour.
    AddRect(6, {0, 0, 635, 339}, RGB(0, 0, 255));
    const QImage picture = Picture();
    const QPoint inside = CellCentre(6);
    EXPECT_EQ(picture.pixelColor(inside), QColor(0, 0, 255));
    EXPECT_NE(picture.pixelColor(CellCentre(5)), QColor(0, 0, 255));
}

TEST_F(SheetView, PageQueryAnswersTheSide) {
    // Starts at -1, a value no side has, so an answer that was never written would be noticed.
    int32_t page = -1;
    EXPECT_EQ(sheet->SendMessage(0x8065, 0, reinterpret_cast<LPARAM>(&page)), 1);
    EXPECT_EQ(page, 0);
    // The neighbouring message returns 0, so the answer above belongs to that one message and not
    // to any in the range.
    EXPECT_EQ(sheet->SendMessage(0x8064, 0, 0), 0);
}

// The two-sided business-card sheet: the form bar's side buttons reach the
// sheet view through the document bridge.
class TwoSidedSheet : public SheetFixture {
    const char* Paper() const override { return "C10A4"; }
};

TEST_F(TwoSidedSheet, TheBackButtonTurnsTheSheet) {
    Click(3);
    ASSERT_EQ(doc->GetCurrentLabelNo(), 3);
    frame->SendMessageToDescendants(WM_COMMAND, CFormDlgBar::IDC_BACK_SIDE, 0, TRUE, TRUE);
    Pump();
    EXPECT_EQ(GetEditedSide(), 1);
    // This paper has ten labels on a side, so turning the sheet moves label 3 to 3 + 10 = 13.
    EXPECT_EQ(doc->GetCurrentLabelNo(), 13);
    int32_t page = -1;
    sheet->SendMessage(0x8065, 0, reinterpret_cast<LPARAM>(&page));
    // Forces a repaint before the second query, whose answer is the one checked.
    Picture();
    sheet->SendMessage(0x8065, 0, reinterpret_cast<LPARAM>(&page));
    EXPECT_EQ(page, 1);
}

// A free layout of two discs.
class FreeSheet : public SheetFixture {
    const char* Paper() const override { return "D02A4"; }
};

TEST_F(FreeSheet, AClickPicksTheDiscAndADragCopiesOntoTheOther) {
    // The checks below rely on a paper without a grid, so a change to the shipped paper should
    // stop the test here.
    ASSERT_FALSE(doc->GetFormManager()->IsGrid());
    Click(2);
    EXPECT_EQ(doc->GetCurrentLabelNo(), 2);
    EXPECT_EQ(sheet->GetCurrentLabelNo(), 2);
    AddRect(2, {300, 300, 600, 600});
    // No mouse move is sent in between: a press on one disc and a release on the other are enough
    // to count as a drag.
    QTest::mousePress(widget, Qt::LeftButton, {}, CellCentre(2));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, CellCentre(1));
    Pump();
    EXPECT_EQ((std::vector<int>{1, 2}), Drawn(doc, 1, 4));
    // The grid copies are for grids only.
    const int steps = Steps();
    frame->SendCommand(ID_SHEET_COPY_ALL);
    Pump();
    EXPECT_EQ(Steps(), steps);
}

// One column of two rows: no row copy, the column copy works.
class OneColumnSheet : public SheetFixture {
    const char* Paper() const override { return "J01A4"; }
};

TEST_F(OneColumnSheet, TheMenuGraysWhatTheGridCannotDo) {
    AddRect(1, {10, 10, 60, 60});
    Click(1);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(CVRNFormView::IDM_SHEET_POPUP));
    // The loaded menu is a bar whose first entry holds the popup, and the states are set on that
    // popup.
    HMENU popup = menu.GetSubMenu(0)->GetSafeHmenu();
    sheet->UpdateMenuState(popup);
    auto grayed = [&](UINT id) {
        return (::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    // With one column a row has no other label to copy to, so the row copy 32885 is gray. The
    // column copy 32884 and the copy to all 32883 still have label 2 as a target.
    EXPECT_TRUE(grayed(32885));
    EXPECT_FALSE(grayed(32884));
    EXPECT_FALSE(grayed(32883));
    EXPECT_FALSE(grayed(32886));
    EXPECT_TRUE(grayed(32776));
    const int steps = Steps();
    // The command is sent although its item is gray: the handler has to refuse by itself, because
    // a command can arrive by other ways than the menu.
    frame->SendCommand(ID_SHEET_COPY_ROW);
    Pump();
    EXPECT_EQ(Steps(), steps);
    frame->SendCommand(ID_SHEET_COPY_COLUMN);
    Pump();
    EXPECT_EQ((std::vector<int>{1, 2}), Drawn(doc, 1, 4));
    sheet->UpdateMenuState(popup);
    EXPECT_FALSE(grayed(57643));
}

// The sheet view and the print step's page both come from the label drawers:
// the same sheet, scaled to the same size, shows the same designs in the
// same places.
TEST_F(SheetView, TheSheetMatchesThePrintPreviewsPage) {
    const COLORREF colours[] = {RGB(220, 40, 40), RGB(40, 160, 40), RGB(40, 40, 220)};
    // The three labels lie in different columns and rows: 1 in the first column, 6 in the third
    // and 20 in the second. A swapped or shifted page would therefore show.
    const int labels[] = {1, 6, 20};
    for (int i = 0; i < 3; ++i) {
        const CRect r = doc->GetLabelRect(labels[i], FALSE);
        // Inset by 60 and 40 units at the left and top and by 40 and 30 at the right and bottom.
        // The edge test further down uses the same four numbers and must change with them.
        AddRect(labels[i], {60, 40, r.Width() - 40, r.Height() - 30}, colours[i]);
    }
    Click(12); // the selection marks sit on a label without a design
    const QImage sheetPicture = Picture();
    const CSize paper = doc->GetPaperSize();
    const CPoint sheetOrigin = sheet->LogicalToDevice(POINT{0, 0});
    const CPoint sheetFar = sheet->LogicalToDevice(POINT{paper.cx, paper.cy});
    // Size of the paper in pixels of the sheet view; the print page is scaled to it later so that
    // one point serves for both pictures.
    const QSize sheetPage(sheetFar.x - sheetOrigin.x, sheetFar.y - sheetOrigin.y);

    // A 7 x 7 grid of points over every label, kept off the edges of the
    // designs and the outlines, where the two scalings may round apart.
    struct Sample {
        int label;
        QPoint inPage;
        QColor colour;
    };
    std::vector<Sample> samples;
    for (int k = 1; k <= 24; ++k) {
        if (k == 12) continue; // under the current label's hatch
        const CRect r = doc->GetLabelRect(k, FALSE);
        for (int i = 1; i <= 7; ++i)
            for (int j = 1; j <= 7; ++j) {
                // Steps of one eighth, from 1 to 7, never touch the label's own outline. On a
                // label 339 units high, j = 1 gives dy 42, which is 2 from the design's edge at 40
                // and is skipped; j = 2 gives 84 and is kept.
                const int x = r.left + r.Width() * i / 8, y = r.top + r.Height() * j / 8;
                const int dx = x - r.left, dy = y - r.top;
                const bool nearEdge =
                    std::abs(dx - 60) < 15 || std::abs(dx - (r.Width() - 40)) < 15 ||
                    std::abs(dy - 40) < 15 || std::abs(dy - (r.Height() - 30)) < 15;
                if (nearEdge) continue;
                const CPoint d = sheet->LogicalToDevice(POINT{x, y});
                // The place is stored relative to the paper's corner, since the print view puts
                // its page elsewhere, while the colour is read at the full view position.
                samples.push_back({k, QPoint(d.x - sheetOrigin.x, d.y - sheetOrigin.y),
                                   sheetPicture.pixelColor(d.x, d.y)});
            }
    }
    // 23 labels with more than 20 points each on average, out of 49 possible. It guards against an
    // edge test that throws nearly everything away and leaves little to compare.
    ASSERT_GT(samples.size(), 23u * 20u);

    frame->SendCommand(ID_STEP_PRINT); // the sheet view goes
    Pump();
    auto* print = dynamic_cast<CVRNView*>(frame->GetRightView());
    ASSERT_NE(print, nullptr);
    print->Invalidate(TRUE);
    print->UpdateWindow();
    POINT page[2] = {{0, 0}, {paper.cx, paper.cy}};
    // Converts both corners in place, so from here on the array holds pixels.
    print->LogicalToDevice(page);
    // Cuts the page out of the print view and brings it to the sheet's pixel size. The fast
    // transformation takes the nearest pixel and mixes no colours, which the exact comparison
    // below needs.
    const QImage printPicture =
        BackBufferOf(print->m_hWnd)
            .copy(page[0].x, page[0].y, page[1].x - page[0].x, page[1].y - page[0].y)
            .scaled(sheetPage, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int designed = 0;
    for (const Sample& s : samples) {
        ASSERT_TRUE(printPicture.rect().contains(s.inPage));
        EXPECT_EQ(s.colour, printPicture.pixelColor(s.inPage)) << "label " << s.label;
        if (s.colour != QColor(255, 255, 255)) ++designed;
    }
    // Two blank pictures would also agree, so about ten coloured points for each of the three
    // designs are required.
    EXPECT_GT(designed, 3 * 10);
}

// With 枠の外側の印刷 unticked a turned rectangle reaching past label 1's
// right edge ends at the label's bleed on the sheet view and on the print
// step's page, as the printed page cuts it: nothing of it lies in the gap
// beyond or in label 2.
TEST_F(SheetView, ATurnedObjectEndsAtItsLabelOnTheSheetAndThePrintPage) {
    // The test depends on clipping being on by default; with it off, red beyond the label would be
    // right.
    ASSERT_EQ(doc->GetPrintConfig().m_clipToFrame, 1);
    const CRect first = doc->GetLabelRect(1, FALSE), second = doc->GetLabelRect(2, FALSE);
    ASSERT_GT(second.left - first.right, 20) << "a gap between the labels";
    ASSERT_EQ(second.top, first.top);
    // Reaches from 300 units inside the right edge to 250 beyond it, so without a cut it would
    // cross the gap and enter label 2.
    CObjBase* rect = AddRect(1, {first.Width() - 300, 40, first.Width() + 250, 240});
    rect->SetAngle(30);
    doc->UpdateViews(nullptr, HINT_FULL);
    Pump();
    // Counts the red pixels of an area given in sheet units. The conversion is passed in because
    // the two views map points differently.
    auto reds = [&](const QImage& image, auto&& toDevice, const CRect& area) {
        const CPoint a = toDevice(POINT{area.left, area.top});
        const CPoint b = toDevice(POINT{area.right, area.bottom});
        int n = 0;
        // The area may reach past the picture, so the loops are limited to the pixels that exist.
        for (int y = std::max(a.y, 0); y < std::min<int>(b.y, image.height()); ++y)
            for (int x = std::max(a.x, 0); x < std::min<int>(b.x, image.width()); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The rectangle is drawn in (200, 30, 30). A pixel mixed with a quarter of white,
                // about (214, 86, 86), still counts, while white fails on green and blue.
                if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++n;
            }
        return n;
    };
    // Beyond label 1's bleed, by which printing may pass its cut line, to
    // the far side of label 2; a sheet pixel is about 4 units.
    const CRect bleed = doc->GetLabelRect(1, TRUE);
    // The 5 units step over roughly one sheet pixel at the cut, where rounding could leave a
    // trace. There must still be gap left before label 2.
    ASSERT_LT(bleed.right + 5, second.left);
    const CRect beyond(bleed.right + 5, first.top, second.right, first.bottom);
    const CRect inside(first.left, first.top, first.right, first.bottom);
    const QImage sheetPicture = Picture();
    auto onSheet = [&](POINT p) { return sheet->LogicalToDevice(p); };
    // Shows that the rectangle is drawn at all; otherwise the zero checked next would prove
    // nothing.
    EXPECT_GT(reds(sheetPicture, onSheet, inside), 50) << "the rectangle shows on the sheet";
    EXPECT_EQ(reds(sheetPicture, onSheet, beyond), 0) << "the sheet cuts it at the label";

    frame->SendCommand(ID_STEP_PRINT);
    Pump();
    auto* print = dynamic_cast<CVRNView*>(frame->GetRightView());
    ASSERT_NE(print, nullptr);
    print->Invalidate(TRUE);
    print->UpdateWindow();
    const QImage printPicture = BackBufferOf(print->m_hWnd);
    auto onPrint = [&](POINT p) {
        // This view converts points in pairs, so the point is passed twice and the first result is
        // used.
        POINT two[2] = {p, p};
        print->LogicalToDevice(two);
        return CPoint(two[0]);
    };
    EXPECT_GT(reds(printPicture, onPrint, inside), 20) << "the rectangle shows on the page";
    EXPECT_EQ(reds(printPicture, onPrint, beyond), 0) << "the page cuts it at the label";
}

TEST_F(SheetView, CopyingToAllLabelsRepaintsOnce) {
    // Static because the window procedure below belongs to a local struct and cannot reach
    // ordinary locals of the test.
    static int paints = 0;
    static WNDPROC previous = nullptr;
    struct Counter {
        static LRESULT Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
            if (message == WM_PAINT) ++paints;
            return ::CallWindowProc(previous, h, message, w, l);
        }
    };
    AddRect(1, {100, 100, 300, 200});
    Click(1);
    // Lets paints still waiting from the click arrive before the count starts at 0.
    Pump();
    paints = 0;
    previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(
        sheet->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Counter::Proc)));
    frame->SendCommand(ID_SHEET_COPY_ALL);
    Pump();
    ::SetWindowLongPtr(sheet->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    EXPECT_EQ(Objects(24), 1);
    // All 24 cells change but a single paint arrives, so the copies must not each force a repaint
    // of their own.
    EXPECT_EQ(paints, 1);
}

TEST_F(SheetView, ThePointerIsShownInMillimetresOfTheSheet) {
    const CRect r = doc->GetLabelRect(5, FALSE);
    const CPoint d = sheet->LogicalToDevice(r.TopLeft());
    QTest::mouseMove(widget, QPoint(d.x, d.y));
    Pump();
    // The pixel is turned back into sheet units, since the status bar can know no more than the
    // pixel. Rounding moves the value a little from the label's edge, hence the tolerance of 5
    // below.
    const CPoint logical = sheet->DeviceToLogical(d);
    EXPECT_EQ(frame->GetStatusBar()->GetPaneText(CVRNStatusBar::PANE_POSITION),
              CMainFrame::FormatPosition(logical));
    EXPECT_NEAR(logical.x, r.left, 5);
}

TEST_F(SheetView, InLinkModeOnlyTheFirstDesignIsEdited) {
    AddRect(1, {100, 100, 300, 200});
    doc->GetMergeTable().SetLinkMode(1);
    Click(1);
    ASSERT_EQ(doc->GetCurrentLabelNo(), 1);
    // Another label cannot be picked, and nothing copies onto others.
    Click(5);
    EXPECT_EQ(doc->GetCurrentLabelNo(), 1);
    const int steps = Steps();
    // Sent directly, past the grayed menu items, so the refusal has to come from the command
    // handlers; the drag after it tries the other way to copy.
    for (UINT command : {32883u, 32884u, 32885u})
        frame->SendCommand(command);
    QTest::mousePress(widget, Qt::LeftButton, {}, CellCentre(1));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, CellCentre(2));
    Pump();
    // One count covers the three commands and the drag: a step from any of them would show here.
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ((std::vector<int>{1}), Drawn(doc, 1, 48));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(CVRNFormView::IDM_SHEET_POPUP));
    HMENU popup = menu.GetSubMenu(0)->GetSafeHmenu();
    sheet->UpdateMenuState(popup);
    for (UINT id : {32883u, 32884u, 32885u, 32886u, 32887u, 32888u})
        EXPECT_TRUE(::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    // Copying to the clipboard still works.
    frame->SendCommand(ID_SHEET_COPY);
    EXPECT_TRUE(doc->CanPaste(nullptr, nullptr));
    doc->GetMergeTable().SetLinkMode(0);
}
