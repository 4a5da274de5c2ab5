// The position and size the size bar types reach the label view as message
// 0x806D and change the selected object as one undo step; and the little
// sheet view of the paper guide, in which a click chooses the label.
#include "ViewFixture.h"

#include "APP/frame/ObjSizeUIWnd.h"
#include "APP/views/VRNBaseView.h"
#include "document/papers/LabelFormManager.h"
#include "platform/ui/bars/DialogBar.h"
#include "resources/lumora/LumoraIds.h"

namespace {

using SizeBar = LabelViewFixture;

LRESULT Send(CVRNLabelView* view, RECT r, LPARAM flags) {
    return view->SendMessage(0x806D, reinterpret_cast<WPARAM>(&r), flags);
}

TEST_F(SizeBar, ResultsForWhatCannotBeApplied) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    CObjRect* c = AddRect({b + 300, b + 100, b + 400, b + 160}, true);
    CObjBase* circle = doc->CreateObject(nullptr, OBJ_TEXTCIR, 1);
    EXPECT_EQ(view->SendMessage(0x806D, 0, 1), 1);
    EXPECT_EQ(Send(view, {0, 0, 10, 10}, 0), 1);
    EXPECT_EQ(Send(view, {0, 0, 10, 10}, 1), 2);
    view->SelectObj(a, FALSE);
    view->SelectObj(c, TRUE);
    EXPECT_EQ(Send(view, {0, 0, 10, 10}, 1), 3);
    view->SelectObj(circle, FALSE);
    EXPECT_EQ(Send(view, {0, 0, 10, 10}, 2), 5);
    // Outside the placeable area: message 917 and nothing moves.
    view->SelectObj(a, FALSE);
    const CRect area = view->GetWorkArea();
    const int pushed = doc->GetCmdStack().GetCount();
    responses.responder->AnswerMessage(917, IDOK);
    EXPECT_EQ(Send(view, {area.right + 100, 0, area.right + 200, 60}, 1), 4);
    EXPECT_EQ(a->GetRect(), CRect(b + 100, b + 100, b + 200, b + 160));
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(SizeBar, TheTypedRectangleMovesAndSizesTheObjectAsOneStep) {
    view->RestoreZoom(100, 40005);
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    view->SelectObj(a, FALSE);
    const int pushed = doc->GetCmdStack().GetCount();
    // Through the bar itself: the four fields, then the message to every window.
    auto* bar = dynamic_cast<CObjSizeUIWnd*>(frame->GetStatusBar()->GetObjSizeBar());
    ASSERT_NE(bar, nullptr);
    const RECT typed{150, 40, 150 + 300, 40 + 220}; // label coordinates, 0.1 mm
    bar->SendRect(typed, 3);
    CObjBase* now = doc->FindObject(1, a->GetId());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetRect(), CRect(b + 150, b + 40, b + 450, b + 260));
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed + 1);
    EXPECT_TRUE(doc->IsModified());
    // The same rectangle again changes nothing and records nothing.
    EXPECT_EQ(Send(view, typed, 3), 0);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed + 1);
    // A width below 16 pixels' worth becomes that minimum.
    const int minimum = std::abs(view->DeviceToLogicalSize(SIZE{16, 16}).cx);
    EXPECT_EQ(Send(view, {150, 40, 152, 260}, 2), 0);
    EXPECT_EQ(doc->FindObject(1, a->GetId())->GetRect().Width(), minimum);
    // One undo puts back the first change whole.
    const uint32_t id = a->GetId();
    doc->OnEditUndo();
    doc->OnEditUndo();
    ASSERT_NE(doc->FindObject(1, id), nullptr);
    EXPECT_EQ(doc->FindObject(1, id)->GetRect(), CRect(b + 100, b + 100, b + 200, b + 160));
}

TEST_F(SizeBar, KeepAspectFollowsTheChangedSide) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 100, b + 300, b + 200}, true); // 2:1
    a->SetKeepAspect(TRUE);
    view->SelectObj(a, FALSE);
    EXPECT_EQ(Send(view, {100, 100, 100 + 400, 100 + 100}, 2), 0);
    CObjBase* now = doc->FindObject(1, a->GetId());
    EXPECT_EQ(now->GetRect().Width(), 400);
    EXPECT_EQ(now->GetRect().Height(), 200);
    EXPECT_EQ(Send(view, {100, 100, 100 + 400, 100 + 300}, 2), 0);
    now = doc->FindObject(1, a->GetId());
    EXPECT_EQ(now->GetRect().Width(), 600);
    EXPECT_EQ(now->GetRect().Height(), 300);
}

using PaperGuide = LabelViewFixture;

TEST_F(PaperGuide, AClickInTheLittleSheetChoosesTheLabel) {
    // A new document shows the paper guide; its command hides and shows it.
    ASSERT_NE(frame->GetPaperGuide(), nullptr);
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    EXPECT_EQ(frame->GetPaperGuide(), nullptr);
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    CDialogBar* guide = frame->GetPaperGuide();
    ASSERT_NE(guide, nullptr);
    auto* bar = dynamic_cast<CDlgBarFormView*>(guide);
    ASSERT_NE(bar, nullptr);
    CVRNSimpleFormView* sheet = bar->GetFormView();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->m_hWnd);
    QWidget* sheetWidget = WidgetOfWindow(sheet->m_hWnd);
    ASSERT_NE(sheetWidget, nullptr);
    CLabelFormManager* form = doc->GetFormManager();
    auto centreOf = [&](int index) {
        const CRect r = form->GetLabelRect(index, FALSE);
        const CPoint d = sheet->LogicalToDevice(r.CenterPoint());
        return QPoint(d.x, d.y);
    };
    // Whole paper in the bar.
    const CPoint far =
        sheet->LogicalToDevice(POINT{doc->GetPaperSize().cx, doc->GetPaperSize().cy});
    RECT client;
    sheet->GetClientRect(&client);
    EXPECT_LE(far.x, client.right);
    EXPECT_LE(far.y, client.bottom);

    QTest::mouseClick(sheetWidget, Qt::LeftButton, {}, centreOf(2));
    Pump();
    EXPECT_EQ(doc->GetCurrentLabelNo(), 3);
    EXPECT_EQ(view->GetLabelNo(), 3);
    // Outside every label nothing changes.
    const CPoint corner = sheet->LogicalToDevice(POINT{2, 2});
    QTest::mouseClick(sheetWidget, Qt::LeftButton, {}, QPoint(corner.x, corner.y));
    Pump();
    EXPECT_EQ(doc->GetCurrentLabelNo(), 3);
    // In link mode only the first label can be chosen; others beep.
    doc->GetMergeTable().SetLinkMode(1);
    RecordedBeeps().clear();
    QTest::mouseClick(sheetWidget, Qt::LeftButton, {}, centreOf(4));
    Pump();
    EXPECT_EQ(doc->GetCurrentLabelNo(), 3);
    EXPECT_EQ(RecordedBeeps().size(), 1u);
    QTest::mouseClick(sheetWidget, Qt::LeftButton, {}, centreOf(0));
    Pump();
    EXPECT_EQ(doc->GetCurrentLabelNo(), 1);
    doc->GetMergeTable().SetLinkMode(0);
    // The current label is filled cyan in the little sheet.
    sheet->Invalidate(TRUE);
    sheet->UpdateWindow();
    const QImage picture = BackBufferOf(sheet->m_hWnd);
    EXPECT_EQ(picture.pixel(centreOf(0)), qRgb(0, 255, 255));
    EXPECT_NE(picture.pixel(centreOf(1)), qRgb(0, 255, 255));
    // The command hides it again.
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    EXPECT_EQ(frame->GetPaperGuide(), nullptr);
}

} // namespace
