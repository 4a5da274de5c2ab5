// The label view's page, its picture against the print run's, the grid, the
// position pane, the update hints and the selection operations.
#include "ViewFixture.h"

#include <memory>

#include "APP/settings/ENVObject.h"
#include "document/LabelObj.h"
#include "document/LabelObjDrawer.h"
#include "document/papers/LabelFormManager.h"
#include "framework/bars/VRNStatusBar.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/Menu.h"

namespace {

using LabelView = LabelViewFixture;

TEST_F(LabelView, PageIsTheLabelWithItsBleedAndTheLabelSitsAtTheBleed) {
    const CLabelObj* outline = view->GetOutline();
    ASSERT_NE(outline, nullptr);
    const int b = outline->GetBleed();
    const CRect onSheet = doc->GetLabelRect(1, FALSE);
    EXPECT_EQ(view->GetPageSize().cx, onSheet.Width() + 2 * b);
    EXPECT_EQ(view->GetPageSize().cy, onSheet.Height() + 2 * b);
    EXPECT_EQ(outline->GetRect().TopLeft(), CPoint(b, b));
    // The caption names the label and the zoom.
    EXPECT_EQ(view->GetWindowText(), "ラベル1(" + std::to_string(view->GetZoom()) + "%)");
    // The label's top-left corner is (0.0, 0.0) in the position pane.
    const QPoint corner = Device(POINT{b, b});
    QTest::mouseMove(widget, corner);
    Pump();
    const CPoint back = view->DeviceToLogical(POINT{corner.x(), corner.y()});
    EXPECT_EQ(frame->GetStatusBar()->GetPaneText(CVRNStatusBar::PANE_POSITION),
              CMainFrame::FormatPosition(POINT{back.x - b, back.y - b}));
    EXPECT_LE(std::abs(back.x - b), 3);
}

TEST_F(LabelView, ATurnedFaceExchangesWidthAndHeight) {
    const SIZE upright = view->GetPageSize();
    const CRect label = view->GetOutline()->GetRect();
    doc->GetObjSetMgr().SetSetAngle(1, 90);
    view->ShowLabel(0);
    EXPECT_EQ(view->GetPageSize().cx, upright.cy);
    EXPECT_EQ(view->GetPageSize().cy, upright.cx);
    EXPECT_EQ(view->GetOutline()->GetRect().Width(), label.Height());
    EXPECT_EQ(view->GetOutline()->GetRect().Height(), label.Width());
    doc->GetObjSetMgr().SetSetAngle(1, 0);
    view->ShowLabel(0);
    EXPECT_EQ(CSize(view->GetPageSize()), CSize(upright));
}

TEST_F(LabelView, PictureEqualsThePrintRunsLabelPictureAtEachZoom) {
    // A label whose bleed rectangle is a whole number of device pixels at
    // every zoom (127 units are 48 pixels at 100 %), so that the print
    // run's label bitmap and the view map 0.1 mm alike.
    CLabelFormManager* form = doc->GetFormManager();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsGrid());
    const int b = doc->GetLabelShape()->GetBleed();
    form->m_gridManager.SetLabelWidth(635 - 2 * b);
    form->m_gridManager.SetLabelHeight(381 - 2 * b);
    view->ShowLabel(0);
    ASSERT_EQ(CSize(view->GetPageSize()), CSize(635, 381));

    AddRect({b + 40, b + 30, b + 300, b + 200}, true, 5);
    AddRect({b + 350, b + 60, b + 600, b + 340}, false, 12);
    AddEllipse({b + 100, b + 150, b + 420, b + 360}, false, 8);
    AddLine({b + 20, b + 350}, {b + 590, b + 25}, 3);
    doc->GetPrintConfig().m_printFrames = TRUE;

    for (int zoom : {25, 100, 500}) {
        SCOPED_TRACE(zoom);
        view->RestoreZoom(zoom, 40010);
        const QImage shown = Picture();

        // The print run's label drawer, into a DIB mapped as the view maps.
        QImage printed(shown.size(), QImage::Format_RGB32);
        printed.fill(Qt::white);
        {
            CImageDC dc(printed);
            view->OnPrepareDC(&dc);
            CLabelObjPrintDIB drawer(nullptr, doc, &dc, FALSE, 0, nullptr, zoom);
            std::unique_ptr<CLabelObj> outline = form->CloneLabelShape(0);
            drawer.DrawLabel(&dc, 0, 0, outline.get(), CRect(0, 0, 635, 381), nullptr, FALSE, -1);
        }
        const QPoint tl = Device(POINT{0, 0});
        const QPoint br = Device(POINT{635, 381});
        ASSERT_EQ(br.x() - tl.x(), 635 * 96 * zoom / 100 / 254);
        int differing = 0, inked = 0;
        for (int y = std::max(tl.y(), 0); y < std::min(br.y(), shown.height()); ++y)
            for (int x = std::max(tl.x(), 0); x < std::min(br.x(), shown.width()); ++x) {
                if (shown.pixel(x, y) != printed.pixel(x, y)) ++differing;
                if (qRed(shown.pixel(x, y)) < 128) ++inked;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, 0);
        if (differing) {
            shown.save(QString("%1/view%2.png").arg(LUMORA_TEST_TMPDIR).arg(zoom));
            printed.save(QString("%1/print%2.png").arg(LUMORA_TEST_TMPDIR).arg(zoom));
        }
    }
}

TEST_F(LabelView, GridDotsStartAtTheLabelCornerAndAStoredZeroWidthIsClamped) {
    CENVObject* env = app.GetEnv();
    ASSERT_NE(env, nullptr);
    view->RestoreZoom(100, 40005);
    const int b = view->GetBleed();
    const QPoint corner = Device(POINT{b, b});
    env->m_bGridEnable = 0;
    QImage plain = Picture();
    EXPECT_NE(plain.pixel(corner + QPoint(10, 10)), qRgb(128, 128, 128));
    env->m_bGridEnable = 1;
    env->m_nGridWidth = 0; // read as the smallest width, 1 mm
    QImage grid = Picture();
    EXPECT_EQ(grid.pixel(corner + QPoint(1, 1)), qRgb(128, 128, 128));
    const QPoint next = Device(POINT{b + 10, b});
    EXPECT_EQ(grid.pixel(next + QPoint(1, 1)), qRgb(128, 128, 128));
    env->m_nGridWidth = 50;
    grid = Picture();
    const QPoint fiveMm = Device(POINT{b + 50, b + 50});
    EXPECT_EQ(grid.pixel(fiveMm + QPoint(1, 1)), qRgb(128, 128, 128));
    EXPECT_NE(grid.pixel(Device(POINT{b + 25, b + 25}) + QPoint(1, 1)), qRgb(128, 128, 128));
}

TEST_F(LabelView, SelectionOperations) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 20, b + 20, b + 120, b + 100}, true);
    CObjRect* c = AddRect({b + 200, b + 20, b + 300, b + 100}, true);
    CObjRect* locked = AddRect({b + 20, b + 150, b + 120, b + 250}, true);
    locked->Lock();
    CObjBase* circle = doc->CreateObject(nullptr, OBJ_TEXTCIR, 1);
    ASSERT_NE(circle, nullptr);
    StatusRecorder status;

    // A click selects; Ctrl+click adds, and on a selected object removes it.
    QTest::mouseClick(widget, Qt::LeftButton, {}, Device(POINT{b + 70, b + 60}));
    Pump();
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_EQ(view->GetCurrentObjId(), a->GetId());
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ControlModifier, Device(POINT{b + 250, b + 60}));
    Pump();
    EXPECT_EQ(view->GetSelectedCount(), 2);
    EXPECT_EQ(view->GetFirstSelectedObj(), c); // the most recent first
    // Two selected: "選択 2個" and only the position goes to the size bar.
    ASSERT_FALSE(status.events.empty());
    EXPECT_EQ(status.events.back().m_text, "選択 2個");
    EXPECT_EQ(status.events.back().m_flags, 0x100u);
    EXPECT_EQ(CPoint(status.events.back().m_point), CPoint(20, 20));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ControlModifier, Device(POINT{b + 250, b + 60}));
    Pump();
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_EQ(view->GetFirstSelectedObj(), a);
    // One selected: its name, its rectangle in label coordinates.
    EXPECT_EQ(status.events.back().m_text, a->GetName());
    EXPECT_EQ(status.events.back().m_flags, 0x4u);
    EXPECT_EQ(CRect(status.events.back().m_rect), CRect(20, 20, 120, 100));

    // A locked object is not selected, and a list handed over loses it.
    view->SelectObj(locked, FALSE);
    EXPECT_EQ(view->GetFirstSelectedObj(), a);
    CSelectedObjIDList list(&doc->GetObjSetMgr());
    list.Add(locked->GetId());
    list.Add(c->GetId());
    view->SetSelection(&list);
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_EQ(view->GetFirstSelectedObj(), c);

    // A text on a circle always replaces the selection, added or not.
    view->SelectObj(circle, TRUE);
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_EQ(view->GetFirstSelectedObj(), circle);
    view->SelectObj(a, TRUE);
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_EQ(view->GetFirstSelectedObj(), a);

    // A band that only touches an object selects it; never the circle text.
    view->SelectInRect(RECT{b + 110, b + 90, b + 210, b + 95});
    EXPECT_EQ(view->GetSelectedCount(), 2);
    view->SelectInRect(RECT{0, 0, view->GetPageSize().cx, view->GetPageSize().cy});
    EXPECT_EQ(view->GetSelectedCount(), 2);
    // A drag across empty space is a band selection too.
    QTest::mousePress(widget, Qt::LeftButton, {}, Device(POINT{b + 5, b + 5}));
    QTest::mouseMove(widget, Device(POINT{b + 150, b + 30}));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, Device(POINT{b + 150, b + 30}));
    Pump();
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_EQ(view->GetFirstSelectedObj(), a);

    // A click on nothing clears.
    QTest::mouseClick(widget, Qt::LeftButton, {}, Device(POINT{b + 400, b + 300}));
    Pump();
    EXPECT_EQ(view->GetSelectedCount(), 0);
    EXPECT_EQ(status.events.back().m_flags, 0u);
    EXPECT_TRUE(status.events.back().m_text.empty());
}

TEST_F(LabelView, SelectionMarksAreDrawnAndGoWithTheSelection) {
    const int b = view->GetBleed();
    view->RestoreZoom(100, 40005);
    CObjRect* a = AddRect({b + 40, b + 40, b + 200, b + 160}, false, 1);
    const QImage before = Picture();
    view->SelectObj(a, FALSE);
    const QImage marked = Picture();
    EXPECT_NE(before, marked);
    view->ClearSelection();
    EXPECT_EQ(Picture(), before);
    // Partial repaints leave no mark behind either.
    view->SelectObj(a, FALSE);
    view->UpdateWindow();
    view->ClearSelection();
    view->UpdateWindow();
    EXPECT_EQ(BackBufferOf(view->m_hWnd), before);
}

TEST_F(LabelView, UpdateHintsOfOtherLabelsLeaveTheViewAlone) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 40, b + 40, b + 200, b + 160}, true);
    view->SelectObj(a, FALSE);
    // After a change on label 2 the selection stays; the current label
    // changing clears it and shows the new label.
    doc->UpdateViews(nullptr, HINT_AFTER_CHANGE + 2);
    EXPECT_EQ(view->GetSelectedCount(), 1);
    doc->UpdateViews(nullptr, HINT_LINK);
    EXPECT_EQ(view->GetSelectedCount(), 0);
    view->SelectObj(a, FALSE);
    doc->SetCurrentLabelNo(3);
    EXPECT_EQ(view->GetSelectedCount(), 0);
    EXPECT_EQ(view->GetLabelNo(), 3);
    EXPECT_EQ(view->GetWindowText().rfind("ラベル3(", 0), 0u);
}

// Over empty space the menu saves the label as a template; over an object,
// whose menu never offers that, it does not. Properties belong to the
// layout pane's menu only, and their separator goes with them.
TEST_F(LabelView, RightClickMenusOfferTheTemplateOverEmptySpaceOnly) {
    const int b = view->GetBleed();
    ASSERT_NE(AddRect({b + 40, b + 40, b + 200, b + 160}, true), nullptr);
    const struct {
        POINT at;
        bool template_;
    } cases[] = {{{b + 300, b + 200}, true}, {{b + 100, b + 100}, false}};
    for (const auto& c : cases) {
        view->SelectObj(nullptr, FALSE);
        std::vector<UINT> ids;
        responses.responder->AnswerNext([&](const ModalRequest& r) {
            EXPECT_EQ(r.kind, ModalKind::Menu);
            for (int i = 0; i < ::GetMenuItemCount(r.menu); ++i)
                ids.push_back(::GetMenuItemID(r.menu, i));
            return 0;
        });
        QTest::mouseClick(widget, Qt::RightButton, {}, Device(c.at));
        Pump();
        EXPECT_EQ(responses.responder->PendingSteps(), 0u);
        EXPECT_EQ(view->GetSelectedCount(), c.template_ ? 0 : 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 32826u), 0);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 32957u), c.template_ ? 1 : 0);
        const std::vector<UINT> tail =
            c.template_ ? std::vector<UINT>{32872u, 32957u} : std::vector<UINT>{32871u, 32872u};
        ASSERT_GE(ids.size(), 2u);
        EXPECT_EQ(std::vector<UINT>(ids.end() - 2, ids.end()), tail);
    }
}

} // namespace
