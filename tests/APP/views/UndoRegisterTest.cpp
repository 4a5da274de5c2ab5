// The registers that make in-place edits one undo step, the label view's
// rotation of one object through them, and the bridge through which the
// window layer's pages reach the active label document.
#include "ViewFixture.h"

#include "APP/views/StUndoRegister.h"
#include "document/undo/VRNCmdPacket.h"
#include "framework/LabelEditAccess.h"

namespace {

using Registers = LabelViewFixture;

TEST_F(Registers, ALabelChangeUndoesToTheCapturedArrayAndRedoesAgain) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    const CRect before = a->GetRect();
    // Undo and redo load fresh objects: only the ids stay.
    const uint32_t id = a->GetId();
    const int pushed = doc->GetCmdStack().GetCount();
    doc->SetModifiedFlag(FALSE);
    {
        CStUndoMultiModifyRegister reg(doc, 1, PACKET_LABEL, OPERATION_GROUP, 0,
                                       view->GetLabelNo());
        reg.SetView(view);
        doc->OffsetObject(nullptr, 50, 30, view->GetLabelNo(), a, FALSE);
    }
    ASSERT_EQ(doc->GetCmdStack().GetCount(), pushed + 1);
    EXPECT_TRUE(doc->IsModified());
    const CRect after = Set().FindById(id)->GetRect();
    EXPECT_EQ(after,
              CRect(before.left + 50, before.top + 30, before.right + 50, before.bottom + 30));
    doc->OnEditUndo();
    EXPECT_EQ(Set().FindById(id)->GetRect(), before);
    doc->OnEditRedo();
    EXPECT_EQ(Set().FindById(id)->GetRect(), after);

    // A cancelled register records nothing.
    {
        CStUndoModifyRegister reg(doc, 1, PACKET_OBJECT, OPERATION_GROUP, OBJ_RECT,
                                  static_cast<int>(id));
        reg.Cancel();
    }
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed + 1);
    EXPECT_EQ(doc->GetCmdStack().GetCursor(), pushed + 1);
}

TEST_F(Registers, RotateObjTurnsLinesByTheirPointsAndSkipsBackgroundsAndUnrecordedTurns) {
    const int b = view->GetBleed();
    CObjLine* line = AddLine({b + 100, b + 200}, {b + 300, b + 200}, 3);
    const int pushed = doc->GetCmdStack().GetCount();
    view->RotateObj(line, 90, TRUE, TRUE);
    ASSERT_EQ(doc->GetCmdStack().GetCount(), pushed + 1);
    EXPECT_EQ(line->GetAngle(), 0);
    // Turned a quarter about its middle: vertical now, 200 long.
    EXPECT_EQ(line->Data().start.x, line->Data().end.x);
    EXPECT_EQ(std::abs(line->Data().end.y - line->Data().start.y), 200);
    EXPECT_NEAR(line->Data().start.x, b + 200, 1);
    const uint32_t lineId = line->GetId();
    doc->OnEditUndo();
    line = static_cast<CObjLine*>(Set().FindById(lineId));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(CPoint(line->Data().start), CPoint(b + 100, b + 200));
    EXPECT_EQ(CPoint(line->Data().end), CPoint(b + 300, b + 200));

    // Without record, nothing is pushed, but the object turns.
    CObjRect* rect = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    const int now = doc->GetCmdStack().GetCount();
    view->RotateObj(rect, 30, FALSE, FALSE);
    EXPECT_EQ(rect->GetAngle(), 30);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), now);
    // Angles fold into 0..359.
    view->RotateObj(rect, -60, FALSE, FALSE);
    EXPECT_EQ(rect->GetAngle(), 330);
    view->RotateObj(nullptr, 10, TRUE, TRUE);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), now);
}

TEST_F(Registers, ATurnOutOfThePlaceableAreaIsRefusedAndLeavesNoStep) {
    const CRect area = view->GetWorkArea();
    // A long thin bar across the label: a quarter turn cannot fit.
    CObjRect* bar = AddRect({area.left + 5, area.top + area.Height() / 2 - 10, area.right - 5,
                             area.top + area.Height() / 2 + 10},
                            true);
    const CRect before = bar->GetRect();
    const uint32_t id = bar->GetId();
    const int pushed = doc->GetCmdStack().GetCount();
    responses.responder->AnswerMessage(917, IDOK);
    view->RotateObj(bar, 90, TRUE, TRUE);
    Pump();
    EXPECT_TRUE(responses.responder->Problems().empty());
    CObjBase* now = Set().FindById(id);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetAngle(), 0);
    EXPECT_EQ(now->GetRect(), before);
    // A refused turn leaves no step: redo cannot bring it back.
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed);
    EXPECT_EQ(doc->GetCmdStack().GetCursor(), pushed);
}

TEST_F(Registers, PagesReachTheActiveDocumentsLabelViewThroughTheBridge) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    view->SelectObj(a, FALSE);
    CLabelEditAccess* access = GetMainActiveDocument();
    ASSERT_NE(access, nullptr);
    EXPECT_TRUE(access->HasLabelView());
    EXPECT_EQ(access->GetFirstSelectedObj(), a);
    EXPECT_EQ(access->GetSelectedCount(), 1);
    EXPECT_EQ(access->GetCurrentLabelNo(), view->GetLabelNo());
    ASSERT_EQ(access->GetLabelObjectCount(), 1);
    EXPECT_EQ(access->GetLabelObject(0), a);
    EXPECT_EQ(access->GetLabelObject(1), nullptr);
    // A page's change of the object: one step, undone by the document.
    auto para = a->CreatePara();
    para->SetRect(RECT{b + 10, b + 10, b + 90, b + 70}, TRUE);
    const int pushed = doc->GetCmdStack().GetCount();
    access->ModifyObject(*para, view->GetLabelNo(), a->GetId(), TRUE);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed + 1);
    EXPECT_EQ(Set().FindById(a->GetId())->GetRect(), CRect(b + 10, b + 10, b + 90, b + 70));
    access->RotateObj(Set().FindById(a->GetId()), 45, TRUE, TRUE);
    EXPECT_EQ(Set().FindById(a->GetId())->GetAngle(), 45);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed + 2);
}

} // namespace
