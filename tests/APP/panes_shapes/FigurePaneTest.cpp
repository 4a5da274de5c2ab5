// The shape and line pane as a user meets it: the figure step shows the page
// of the selected object's kind with its values, each control change is one
// undo step on the object (on every selected one), and the pane pastes new
// objects from its pages' copies.
#include "PaneFixture.h"

#include <QtWidgets/QColorDialog>
#include <QtWidgets/QLineEdit>

#include "framework/pickers/ColorTable.h"
#include "framework/pickers/LineWidthPicker.h"
#include "objects/model/ParaShape.h"
#include "resources/lumora/LumoraIds.h"

namespace {

using FigurePane = FigurePaneFixture;

// Types over the text of an editable combo box and lets its delay run out.
void TypeInto(CComboBox& combo, const char* text) {
    // The edit field is searched for inside the combo's own widget, so a combo without one stops
    // at the assertion. That assertion leaves only this helper: the calling test runs on, and its
    // next check of the object's value shows the failure.
    QWidget* box = WidgetOfWindow(combo.m_hWnd);
    auto* edit = box ? box->findChild<QLineEdit*>() : nullptr;
    ASSERT_NE(edit, nullptr);
    // Selecting the old text first makes the typed keys replace it; otherwise "35" would be
    // inserted into the rate already shown.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    AdvanceTimerClock(700);
    Pump();
}

// Answers the next line-width panel with a width, as a click on its row would.
void AnswerLineWidth(ScriptedResponder& r, int width, int* noneOffered = nullptr) {
    // The answer is queued before the click that opens the panel. The lambda keeps the noneOffered
    // pointer, not its value, so the caller's variable must still exist when the panel opens. If
    // another dialog comes up, it is cancelled and the variable keeps its old value.
    r.AnswerDialog(IDD_PEN_WIDTH, [width, noneOffered](const ModalRequest& request) {
        auto* panel =
            dynamic_cast<CPenWidthDlg*>(CWnd::FromHandlePermanent(WindowOfWidget(request.widget)));
        if (!panel) return IDCANCEL;
        if (noneOffered) *noneOffered = panel->m_noneAllowed;
        panel->m_width = width;
        return IDOK;
    });
}

TEST_F(FigurePane, TheSelectedObjectPicksItsPageAndFillsItsControls) {
    const int b = view->GetBleed();
    CObjRect* rect = AddRect({b + 100, b + 100, b + 300, b + 200}, true, 8, RGB(10, 20, 30));
    // The pattern is written straight into the data, before the object is selected, so that the
    // page reads it when it fills its controls. The combo's row is the line type itself: 3 gives
    // row 3.
    rect->Data().lineType = 3;
    rect->SetName("四角 7");
    CObjEllipse* ellipse = AddEllipse({b + 100, b + 300, b + 200, b + 400}, false, 15);
    CObjLine* line = AddLine({b + 10, b + 500}, {b + 300, b + 500}, 20);

    Select(rect);
    auto* square = dynamic_cast<CFigureSquarePage*>(ActivePage());
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->m_lineWidthView.m_row, LineWidthRow(8));
    // The row number alone would not show that anything was painted, so the black pixels along the
    // middle row of the view's back buffer are counted.
    const QImage width = BackBufferOf(square->m_lineWidthView.m_hWnd);
    int black = 0;
    for (int x = 0; x < width.width(); ++x)
        black += width.pixelColor(x, width.height() / 2) == QColor(0, 0, 0);
    EXPECT_GT(black, 10); // the width's bar is drawn
    EXPECT_EQ(square->m_fillColorBar.m_color, RGB(10, 20, 30));
    EXPECT_EQ(square->m_patternCombo.GetCurSel(), 3);
    EXPECT_EQ(square->GetDlgItemText(IDC_OBJECT_NAME), "四角 7");
    EXPECT_FALSE(square->IsDlgButtonChecked(2007));

    Select(ellipse);
    auto* circle = dynamic_cast<CFigureCirclePage*>(ActivePage());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->m_lineWidthView.m_row, LineWidthRow(15));
    EXPECT_TRUE(circle->IsDlgButtonChecked(2007)); // no fill

    Select(line);
    auto* linePage = dynamic_cast<CFigureLinePage*>(ActivePage());
    ASSERT_NE(linePage, nullptr);
    EXPECT_EQ(linePage->m_kind, OBJ_LINE);
    EXPECT_TRUE(linePage->IsDlgButtonChecked(1993));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(linePage->m_hWnd, 2012)));
}

TEST_F(FigurePane, EachControlChangeIsOneUndoStepOnTheObject) {
    const int b = view->GetBleed();
    CObjRect* rect = AddRect({b + 100, b + 100, b + 300, b + 200}, true, 5);
    const uint32_t id = rect->GetId();
    Select(rect);
    CFigureBasePage* page = ActivePage();
    ASSERT_NE(page, nullptr);
    // The object is looked up by its id on each call, so no check depends on the rect pointer
    // staying valid across changes and undo.
    auto current = [&] { return static_cast<CObjRect*>(doc->FindObject(view->GetLabelNo(), id)); };

    // Line width from the panel.
    int steps = Steps();
    AnswerLineWidth(*responses.responder, 30);
    Click(page, 1492);
    EXPECT_EQ(current()->Data().lineWidth, 30);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(doc->IsModified());

    // Fill colour from the palette, line colour from the colour dialog.
    Click(page, 1489);
    // The popup is found through the mouse capture, so this has to follow the click that opens it,
    // with nothing in between that could take the capture.
    PickFromPalette(24);
    // The fill colour is stored as a palette-relative value, while the colour from the dialog
    // below arrives as plain RGB.
    EXPECT_EQ(current()->GetBackColor(), PaletteRelativeColor(24));
    responses.responder->AnswerNext([](const ModalRequest& request) {
        auto* colours = qobject_cast<QColorDialog*>(request.widget);
        if (!colours) return IDCANCEL;
        colours->setCurrentColor(QColor(0x12, 0x34, 0x56));
        return IDOK;
    });
    Click(page, 1086);
    EXPECT_EQ(current()->GetForeColor(), RGB(0x12, 0x34, 0x56));

    // Pattern, no fill, rounding.
    auto* combo = &ActivePage()->m_patternCombo;
    combo->SetCurSel(4);
    // Setting a combo's selection from code sends its parent no notification, so the page would
    // not notice the new pattern without this message. The check box below needs its BN_CLICKED
    // for the same reason.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LINE_PATTERN, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo->m_hWnd));
    EXPECT_EQ(current()->Data().lineType, 4);
    page->CheckDlgButton(IDC_NO_FILL, BST_CHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NO_FILL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(page->m_hWnd, IDC_NO_FILL)));
    EXPECT_EQ(current()->Data().fillKind, 0);
    auto* square = dynamic_cast<CFigureSquarePage*>(page);
    ASSERT_NE(square, nullptr);
    TypeInto(square->m_roundCombo, "35");
    Pump();
    EXPECT_EQ(current()->Data().rounding, 35);
    // The six steps are line width, fill colour, line colour, pattern, no fill and rounding.
    EXPECT_EQ(Steps(), steps + 6);

    // A rate past 100 is refused and the old one shown again.
    TypeInto(square->m_roundCombo, "150");
    Pump();
    EXPECT_EQ(current()->Data().rounding, 35);
    EXPECT_EQ(Steps(), steps + 6);

    // Undo takes back exactly the last change.
    doc->OnEditUndo();
    // The refused 150 left no step, so a single undo reaches the 35 and restores the initial 0.
    // The fill kind stays 0 because the no-fill step before it is still in place.
    EXPECT_EQ(current()->Data().rounding, 0);
    EXPECT_EQ(current()->Data().fillKind, 0);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(FigurePane, AChangeWithSeveralSelectedReachesEachInOneStep) {
    const int b = view->GetBleed();
    CObjRect* r1 = AddRect({b + 100, b + 100, b + 200, b + 200}, true, 5);
    CObjEllipse* e = AddEllipse({b + 300, b + 100, b + 400, b + 200}, true, 5);
    CObjLine* l = AddLine({b + 100, b + 400}, {b + 400, b + 400}, 5);
    const uint32_t ids[] = {r1->GetId(), e->GetId(), l->GetId()};
    Select(r1);
    // TRUE adds to the selection, whereas the fixture's Select passes FALSE and starts a new one.
    // The count is asserted below because a lost object would make the rest of the test
    // meaningless.
    view->SelectObj(e, TRUE);
    view->SelectObj(l, TRUE);
    ASSERT_EQ(view->GetSelectedCount(), 3);
    const int steps = Steps();
    AnswerLineWidth(*responses.responder, 15);
    Click(ActivePage(), 1492);
    EXPECT_EQ(Steps(), steps + 1);
    for (uint32_t id : ids)
        EXPECT_EQ(doc->FindObject(view->GetLabelNo(), id)->GetLineWidth(), 15) << id;
    // One undo has to bring back width 5 on all three objects, which shows that the single step
    // holds every change and not just the first object's.
    doc->OnEditUndo();
    for (uint32_t id : ids)
        EXPECT_EQ(doc->FindObject(view->GetLabelNo(), id)->GetLineWidth(), 5) << id;
}

TEST_F(FigurePane, NoLineIsOfferedOnlyForAFilledClosedShape) {
    const int b = view->GetBleed();
    const struct {
        CObjBase* obj;
        int offered;
    } cases[] = {
        {AddRect({b + 100, b + 100, b + 200, b + 200}, true), 1},
        {AddRect({b + 300, b + 100, b + 400, b + 200}, false), 0},
        {AddEllipse({b + 100, b + 300, b + 200, b + 400}, true, 5), 1},
        {AddLine({b + 100, b + 500}, {b + 300, b + 500}, 5), 0},
    };
    for (const auto& c : cases) {
        Select(c.obj);
        // Starting at -1 makes a panel that never opened fail in every case, including those that
        // expect 0.
        int offered = -1;
        AnswerLineWidth(*responses.responder, 0, &offered);
        Click(ActivePage(), 1492);
        EXPECT_EQ(offered, c.offered) << c.obj->GetType();
    }
}

TEST_F(FigurePane, PasteNewMakesEachKindFromItsPageCopy) {
    const int b = view->GetBleed();
    // The square page's copy keeps the last edit: the next rectangle has it.
    CObjRect* rect = AddRect({b + 100, b + 100, b + 300, b + 200}, true, 5);
    Select(rect);
    AnswerLineWidth(*responses.responder, 40);
    Click(ActivePage(), 1492);
    const struct {
        int page;
        WORD type;
    } cases[] = {{2, OBJ_RECT}, {1, OBJ_ELLIPSE}, {0, OBJ_LINE}};
    for (const auto& c : cases) {
        // With the selection emptied first, the object found selected after the paste can only be
        // the new one.
        view->ClearSelection();
        dialog->m_sheet.SetActivePage(c.page);
        Pump();
        const int steps = Steps();
        Click(dialog, IDC_PASTE_NEW);
        EXPECT_EQ(Steps(), steps + 1);
        CObjBase* made = view->GetFirstSelectedObj();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetType(), c.type);
        // Only the square page was edited above, so the width of 40 is expected of the rectangle
        // alone.
        if (c.type == OBJ_RECT) {
            EXPECT_EQ(made->GetLineWidth(), 40);
        }
    }
}

TEST_F(FigurePane, ALineBecomesACurveAndBackAsOneStepEach) {
    const int b = view->GetBleed();
    const POINT a{b + 100, b + 300}, z{b + 400, b + 300};
    CObjLine* line = AddLine(a, z, 8);
    const uint32_t lineId = line->GetId();
    Select(line);
    auto* page = dynamic_cast<CFigureLinePage*>(ActivePage());
    ASSERT_NE(page, nullptr);
    const int steps = Steps();
    page->CheckRadioButton(1993, 1994, 1994);
    Click(page, 1994);
    EXPECT_EQ(Steps(), steps + 1);
    // The curve is a new object that takes the line's place in the selection, which is why it is
    // fetched from there; further down, the line's id is no longer found in the document.
    auto* curve = dynamic_cast<CObjBezier*>(view->GetFirstSelectedObj());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->Data().p[0].x, a.x);
    EXPECT_EQ(curve->Data().p[3].x, z.x);
    EXPECT_EQ(curve->Data().lineWidth, 8);
    // A flat line: its frame is 60 high; the control points its top-left
    // and bottom-right corners.
    EXPECT_EQ(curve->Data().p[1].y, a.y - 30);
    EXPECT_GE(curve->Data().p[2].y, a.y + 30);
    EXPECT_LE(curve->Data().p[2].y, a.y + 31); // the line's bounds are one unit high
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page->m_hWnd, 2012)));
    EXPECT_EQ(doc->FindObject(view->GetLabelNo(), lineId), nullptr);

    page->CheckRadioButton(1993, 1994, 1993);
    Click(page, 1993);
    EXPECT_EQ(Steps(), steps + 2);
    auto* back = dynamic_cast<CObjLine*>(view->GetFirstSelectedObj());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Data().start.x, a.x);
    EXPECT_EQ(back->Data().end.x, z.x);
    doc->OnEditUndo();
    doc->OnEditUndo();
    // A count of one shows that neither conversion, once undone, leaves its replacement beside the
    // original line.
    EXPECT_EQ(Set().GetSize(), 1);
    EXPECT_EQ(Set().GetObjAt(0)->GetType(), OBJ_LINE);
}

} // namespace

namespace {

TEST_F(FigurePane, NameAndAngleTypedInThePageRenameAndTurnTheObject) {
    const int b = view->GetBleed();
    CObjRect* rect = AddRect({b + 100, b + 100, b + 300, b + 200}, true, 5);
    const uint32_t id = rect->GetId();
    Select(rect);
    CFigureBasePage* page = ActivePage();
    ASSERT_NE(page, nullptr);
    auto type = [&](int control, const char* text) {
        QWidget* edit = WidgetOfWindow(::GetDlgItem(page->m_hWnd, control));
        ASSERT_NE(edit, nullptr);
        // The control's widget may be the line edit itself or only contain one, so both are tried.
        auto* line = qobject_cast<QLineEdit*>(edit) ? qobject_cast<QLineEdit*>(edit)
                                                    : edit->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClicks(line, text);
        AdvanceTimerClock(700);
        Pump();
    };
    type(IDC_OBJECT_NAME, "Box7");
    EXPECT_EQ(doc->FindObject(view->GetLabelNo(), id)->GetName(), "Box7");
    // The count is taken after the rename, so the one step expected below belongs to the angle
    // alone.
    const int steps = Steps();
    type(IDC_ANGLE, "30");
    EXPECT_EQ(doc->FindObject(view->GetLabelNo(), id)->GetAngle(), 30);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(FigurePane, TheHelpQueryNamesTheActivePagesTopic) {
    AppWriteProfileString("ENVObject", "HelpUrl", "help.example.test");
    std::vector<std::string> opened;
    // The opener is set on the class and holds a reference to the local vector, so it is cleared
    // at the end of the test, before the vector goes away.
    CMainFrame::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    const struct {
        int page;
        const char* topic;
    } cases[] = {{0, "id=1281"}, {1, "id=1282"}, {2, "id=1283"}, {3, "id=1284"}};
    for (const auto& c : cases) {
        dialog->m_sheet.SetActivePage(c.page);
        Pump();
        // The query goes to the frame and not to the page, so the topic has to follow from the
        // page active at that moment: page 2 gives id=1283.
        frame->SendMessage(0x806E, 0, 0);
        ASSERT_FALSE(opened.empty());
        EXPECT_NE(opened.back().find(c.topic), std::string::npos) << opened.back();
    }
    CMainFrame::SetUrlOpener(nullptr);
}

} // namespace

namespace {

TEST_F(FigurePane, APageOfAnotherKindChangesOnlyItsCopy) {
    const int b = view->GetBleed();
    CObjRect* rect = AddRect({b + 100, b + 100, b + 300, b + 200}, true, 5);
    Select(rect);
    dialog->m_sheet.SetActivePage(1); // the circle page, the rectangle still selected
    Pump();
    // Changing the page must leave the rectangle selected; without that, the unchanged width below
    // would prove nothing.
    ASSERT_EQ(view->GetFirstSelectedObj(), rect);
    const int steps = Steps();
    AnswerLineWidth(*responses.responder, 40);
    Click(ActivePage(), 1492);
    EXPECT_EQ(rect->GetLineWidth(), 5);
    // The width lands in the circle page's copy, from which its next new ellipse is made, while
    // the rectangle keeps 5 and no undo step is recorded.
    EXPECT_EQ(CFigureCirclePage::Copy().Data().lineWidth, 40);
    EXPECT_EQ(Steps(), steps);
}

} // namespace
