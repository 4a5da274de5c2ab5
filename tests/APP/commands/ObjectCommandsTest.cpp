// The label view's object commands as the menus, toolbar and context menu
// send them through the frame: each command's effect, its enabling, and the
// one undo step it leaves (or none when it is refused).
#include "../views/ViewFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "APP/settings/ENVObject.h"
#include "APP/views/ObjRenameDlg.h"
#include "document/LabelObj.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjParaFrame.h"
#include "platform/ui/Menu.h"

using namespace LabelCmd;

namespace {

// Commands go through the frame or, for some, straight to the view. Most tests read Steps before
// acting and compare afterwards, so both a missing and a surplus undo step show up.
class Commands : public LabelViewFixture {
protected:
    // The command's state as the frame's menus and toolbar ask for it.
    bool Enabled(UINT id) {
        CCmdUI state;
        state.m_nID = id;
        frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // A command counts as disabled only when a handler has explicitly set its state. If none
        // touched it, m_bEnableChanged stays false and the answer is true.
        return !state.m_bEnableChanged || state.m_enabled;
    }
    int Steps() { return doc->GetCmdStack().GetCount(); }
    void SelectBoth(CObjBase* a, CObjBase* b) {
        // FALSE replaces the current selection and TRUE adds to it, so exactly these two end up
        // selected whatever was selected before.
        view->SelectObj(a, FALSE);
        view->SelectObj(b, TRUE);
    }
    CRect Label() { return view->GetOutline()->GetRect(); }
};

TEST_F(Commands, LockingUnlockingAndUnlockingAllAreOneStepEach) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 10, b + 10, b + 100, b + 60}, true);
    CObjRect* c = AddRect({b + 120, b + 10, b + 200, b + 60}, true);
    // Adding the rectangles selects nothing and locks nothing, so neither command has an object to
    // work on.
    EXPECT_FALSE(Enabled(ID_LOCK));
    EXPECT_FALSE(Enabled(ID_UNLOCK_ALL));
    SelectBoth(a, c);
    ASSERT_TRUE(Enabled(ID_LOCK));
    const int steps = Steps();
    frame->SendCommand(ID_LOCK);
    EXPECT_TRUE(a->IsLocked());
    EXPECT_TRUE(c->IsLocked());
    EXPECT_EQ(view->GetSelectedCount(), 0); // locked objects never stay selected
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(Enabled(ID_UNLOCK_ALL));
    // This command works without a selection, which it must, since locking has just emptied it.
    frame->SendCommand(ID_UNLOCK_ALL);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_FALSE(c->IsLocked());
    EXPECT_EQ(Steps(), steps + 2);
    // The first undo takes back the unlocking, so the object is locked again; the second takes
    // back the locking itself.
    doc->OnEditUndo();
    EXPECT_TRUE(Set().FindById(a->GetId())->IsLocked());
    doc->OnEditUndo();
    EXPECT_FALSE(Set().FindById(a->GetId())->IsLocked());
}

TEST_F(Commands, TheSelectionsMenuUnlocksALockedSelectedObjectInPlace) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 10, b + 10, b + 100, b + 60}, true);
    // What a right click on the view shows, and what it answers.
    struct Shown {
        bool offered = false, enabled = false;
        std::string text;
    };
    // The answer is queued before the click, because the menu is modal and the responder is called
    // while it is open. The callback fills shown by reference, so the result may be read only
    // after the click and the pump have finished.
    auto rightClick = [&](bool choose) {
        Shown shown;
        responses.responder->AnswerNext([&shown, choose](const ModalRequest& r) {
            EXPECT_EQ(r.kind, ModalKind::Menu);
            // GetMenuState gives all ones for an entry the menu does not have, which tells a
            // missing entry from a grayed one.
            const UINT state = ::GetMenuState(r.menu, ID_UNLOCK, MF_BYCOMMAND);
            shown.offered = state != 0xFFFFFFFF;
            shown.enabled = shown.offered && !(state & MF_GRAYED);
            char buffer[64] = {};
            ::GetMenuString(r.menu, ID_UNLOCK, buffer, sizeof buffer, MF_BYCOMMAND);
            shown.text = buffer;
            // Returning 0 closes the menu without a choice; a grayed entry is never chosen, even
            // when the caller asks for it.
            return choose && shown.enabled ? static_cast<int>(ID_UNLOCK) : 0;
        });
        // The point is the same in every call, so differences between the menus come from the
        // selection and not from the place clicked.
        QTest::mouseClick(WidgetOfWindow(view->m_hWnd), Qt::RightButton, {}, QPoint(2, 2));
        Pump();
        return shown;
    };
    // Over empty space with nothing selected: the plain object menu.
    EXPECT_FALSE(rightClick(false).offered);
    // Over a selection the command is there, grayed while nothing selected
    // is locked.
    view->SelectObj(a, FALSE);
    Shown shown = rightClick(false);
    EXPECT_TRUE(shown.offered);
    EXPECT_FALSE(shown.enabled);
    EXPECT_EQ(shown.text, "ﾛｯｸ解除(&O)");
    EXPECT_FALSE(Enabled(ID_UNLOCK));

    // The program's own commands never leave a locked object selected; the
    // lock bit set under the selection stands for any other way there.
    a->Lock();
    // Setting the lock on the object directly leaves the selection alone, unlike ID_LOCK, which
    // empties it.
    ASSERT_EQ(view->GetSelectedCount(), 1);
    ASSERT_TRUE(Enabled(ID_UNLOCK));
    const int steps = Steps();
    shown = rightClick(true);
    EXPECT_TRUE(shown.enabled);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_EQ(view->GetSelectedCount(), 1) << "unlocking keeps the selection";
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(Enabled(ID_UNLOCK));
    doc->OnEditUndo();
    // The undo must bring back the lock as well, so the object is looked up again by id and
    // tested.
    CObjBase* back = Set().FindById(a->GetId());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsLocked());
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(Commands, GroupingFlattensInnerGroupsAndUngroupingPutsChildrenInItsPlace) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 10, b + 10, b + 60, b + 60}, true);
    CObjRect* c = AddRect({b + 80, b + 10, b + 130, b + 60}, true);
    CObjRect* d = AddRect({b + 150, b + 10, b + 200, b + 60}, true);
    EXPECT_FALSE(Enabled(ID_GROUP));
    SelectBoth(a, c);
    frame->SendCommand(ID_GROUP);
    // Two of the three rectangles became one group, which leaves that group and d on the label.
    ASSERT_EQ(Set().GetSize(), 2);
    auto* inner = dynamic_cast<CObjGroup*>(view->GetFirstSelectedObj());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetChildren().GetSize(), 2);
    // The group and a plain object: one group of the three leaves.
    SelectBoth(inner, d);
    const int steps = Steps();
    frame->SendCommand(ID_GROUP);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(Set().GetSize(), 1);
    auto* outer = dynamic_cast<CObjGroup*>(Set().GetObjAt(0));
    ASSERT_NE(outer, nullptr);
    // Two leaves from the inner group and d make 3; a nested group would have given 2 children.
    EXPECT_EQ(outer->GetChildren().GetSize(), 3);
    EXPECT_EQ(outer->GetName(), "グループ 2"); // the inner group still bore 1
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(outer->GetChildren().GetObjAt(i)->GetType(), OBJ_GROUP);
    // Nothing is selected by hand here: the new group must already be the selection for ungrouping
    // to be enabled.
    ASSERT_TRUE(Enabled(ID_UNGROUP));
    frame->SendCommand(ID_UNGROUP);
    EXPECT_EQ(Set().GetSize(), 3);
    EXPECT_EQ(view->GetSelectedCount(), 3);
    // Undoing the ungrouping brings back the outer group alone, and undoing the second grouping
    // brings back the inner group and d, so the count goes 3, 1, 2.
    doc->OnEditUndo();
    EXPECT_EQ(Set().GetSize(), 1);
    doc->OnEditUndo();
    EXPECT_EQ(Set().GetSize(), 2);
}

TEST_F(Commands, ToTheBackStopsAboveTheBackground) {
    CObjParaFrame background;
    ASSERT_NE(view->CreateObjectFromPara(&background, nullptr, 0), 0u);
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 10, b + 10, b + 60, b + 60}, true);
    CObjRect* c = AddRect({b + 80, b + 10, b + 130, b + 60}, true);
    view->SelectObj(c, FALSE);
    const int steps = Steps();
    // The index in the set is the stacking order, with 0 at the back. The object c goes from index
    // 2 to 1, a moves up to 2, and the background keeps 0.
    frame->SendCommand(ID_TO_BACK);
    EXPECT_EQ(Set().GetObjAt(0)->GetType(), OBJ_EDGE);
    EXPECT_EQ(Set().GetObjAt(1), c);
    EXPECT_EQ(Set().GetObjAt(2), a);
    EXPECT_EQ(Steps(), steps + 1);
    // Already there: nothing more, also one place back.
    frame->SendCommand(ID_TO_BACK);
    // Only the background lies below c now, so a single place back is refused just like the move
    // to the back, and neither leaves a step.
    frame->SendCommand(ID_BACKWARD);
    EXPECT_EQ(Steps(), steps + 1);
    frame->SendCommand(ID_TO_FRONT);
    EXPECT_EQ(Set().GetObjAt(2), c);
    // A background is never reordered.
    view->SelectObj(Set().GetObjAt(0), FALSE);
    EXPECT_FALSE(Enabled(ID_TO_FRONT));
}

TEST_F(Commands, AlignAndCentreASingleObjectOnTheLabel) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 50, b + 200, b + 90}, true);
    view->SelectObj(a, FALSE);
    const int steps = Steps();
    // With one object selected, the label itself is what it is aligned to. Each of the four calls
    // records a step of its own, even though they act on the same object.
    view->AlignSelection(ALIGN_LEFT);
    EXPECT_EQ(a->GetRect().left, Label().left);
    view->AlignSelection(ALIGN_HCENTRE);
    EXPECT_EQ((a->GetRect().left + a->GetRect().right) / 2, (Label().left + Label().right) / 2);
    view->AlignSelection(ALIGN_TOP);
    EXPECT_EQ(a->GetRect().top, Label().top);
    // Right edges meet on the screen, one pixel inside the label's edge.
    view->AlignSelection(ALIGN_RIGHT);
    // This is compared in device pixels, because the rule is one pixel on the screen and its size
    // in label units depends on the scale.
    EXPECT_EQ(Device(POINT{a->GetRect().right, 0}).x(), Device(POINT{Label().right, 0}).x() - 1);
    EXPECT_EQ(Steps(), steps + 4);
    // Four undos match the four alignments and must lead back to the very first rectangle.
    doc->OnEditUndo();
    doc->OnEditUndo();
    doc->OnEditUndo();
    doc->OnEditUndo();
    EXPECT_EQ(CRect(Set().FindById(a->GetId())->GetRect()),
              CRect(b + 100, b + 50, b + 200, b + 90));
}

TEST_F(Commands, AGridSnapThatOneObjectRefusesMovesNoneAndRecordsNothing) {
    CENVObject* env = app.GetEnv();
    // The grid setting belongs to the application's environment and not to the label, so it is
    // switched off again at the end of the test.
    env->m_bGridEnable = 1;
    env->m_nGridWidth = 50;
    const CRect area = view->GetWorkArea();
    const int ox = Label().left;
    // Right edge on the work area, left 30 past a grid line: snaps right, out.
    int left = area.right - 100;
    // The remainder in C++ keeps the sign of the dividend, so 50 is added and the remainder taken
    // again to get 0 to 49. With left 20 before ox, -20 becomes 30, and left goes back to the grid
    // line at -50.
    left -= ((left - ox) % 50 + 50) % 50;
    left += 30;
    CObjRect* out =
        AddRect({left, area.top + 200, left + (area.right - left), area.top + 240}, true);
    CObjRect* fine =
        AddRect({Label().left + 12, Label().top + 12, Label().left + 60, Label().top + 40}, true);
    SelectBoth(fine, out);
    ASSERT_TRUE(Enabled(ID_SNAP_TO_GRID));
    const CRect outBefore = out->GetRect(), fineBefore = fine->GetRect();
    const int steps = Steps();
    // The refusal shows message 917, so its answer has to be waiting before the command is sent.
    responses.responder->AnswerMessage(917, IDOK);
    frame->SendCommand(ID_SNAP_TO_GRID);
    EXPECT_EQ(CRect(out->GetRect()), outBefore);
    // This object could have snapped by itself, as the second half shows; here it must stay
    // because the other one cannot move.
    EXPECT_EQ(CRect(fine->GetRect()), fineBefore);
    EXPECT_EQ(Steps(), steps);
    // Alone, the good one snaps: one step.
    view->SelectObj(fine, FALSE);
    frame->SendCommand(ID_SNAP_TO_GRID);
    // The grid starts at the label's corner, and 12 past a line is nearer to that line than to the
    // next, so the left edge returns to the label's left.
    EXPECT_EQ(fine->GetRect().left, Label().left);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(responses.responder->Problems().empty());
    env->m_bGridEnable = 0;
}

TEST_F(Commands, ARotationThatOneObjectRefusesPutsAllBackWithoutAStep) {
    const CRect area = view->GetWorkArea();
    const int b = view->GetBleed();
    CObjRect* small = AddRect({b + 10, b + 10, b + 60, b + 40}, true);
    // The bar is nearly as long as the work area is wide. In an area of 600 x 400 it is 590 long,
    // so upright it no longer fits the height and the turn is refused.
    CObjRect* bar = AddRect({area.left + 5, area.top + area.Height() / 2 - 10, area.right - 5,
                             area.top + area.Height() / 2 + 10},
                            true);
    SelectBoth(small, bar);
    ASSERT_TRUE(Enabled(ID_ROTATE_90));
    const CRect smallBefore = small->GetRect(), barBefore = bar->GetRect();
    // The ids are kept so that the objects can be found again after the command, without relying
    // on the old pointers.
    const uint32_t smallId = small->GetId(), barId = bar->GetId();
    const int steps = Steps();
    responses.responder->AnswerMessage(917, IDOK);
    frame->SendCommand(ID_ROTATE_90);
    EXPECT_EQ(Steps(), steps);
    // Turning the objects and then taking it back must not leave something to redo, so the redo
    // side is checked as well as the step count.
    EXPECT_TRUE(doc->GetCmdStack().CannotRedo());
    EXPECT_EQ(CRect(Set().FindById(smallId)->GetRect()), smallBefore);
    EXPECT_EQ(Set().FindById(smallId)->GetAngle(), 0);
    EXPECT_EQ(CRect(Set().FindById(barId)->GetRect()), barBefore);
    // The small one alone turns: one step.
    view->SelectObj(Set().FindById(smallId), FALSE);
    frame->SendCommand(ID_ROTATE_90);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Set().FindById(smallId)->GetAngle(), 90);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(Commands, RenameOpensTheDialogFromTheContextMenuAndCancelKeepsTheName) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 10, b + 10, b + 60, b + 40}, true);
    view->SelectObj(a, FALSE);
    const std::string old = a->GetName();
    std::string shownName;
    // The object pop-up, as a right click opens it, then the dialog.
    responses.responder->AnswerMenu(ID_RENAME);
    // Both answers are queued before the menu opens, because choosing the entry leads straight
    // into the dialog.
    responses.responder->AnswerDialog(IDD_OBJ_RENAME, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        shownName = GetDlgItemTextUtf8(h, IDC_OBJ_NAME);
        // The name field must have the focus on opening, so that a new name can be typed at once.
        EXPECT_EQ(GetFocus(), GetDlgItem(h, IDC_OBJ_NAME));
        SetDlgItemText(h, IDC_OBJ_NAME, "見出し");
        // The button's own notification is sent to the dialog, so the text goes through its normal
        // OK handling.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return IDOK;
    });
    const int steps = Steps();
    view->ShowContextMenu(POINT{5, 5});
    Pump();
    EXPECT_EQ(shownName, old);
    EXPECT_EQ(a->GetName(), "見出し");
    EXPECT_EQ(Steps(), steps); // renaming records nothing
    EXPECT_TRUE(doc->IsModified());
    responses.responder->AnswerDialog(IDD_OBJ_RENAME, IDCANCEL);
    frame->SendCommand(ID_RENAME);
    EXPECT_EQ(a->GetName(), "見出し");
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(Commands, TheContextMenuEnablesByTheSelection) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 10, b + 10, b + 60, b + 40}, true);
    // The object is locked but not selected, so there is nothing to copy or rename.
    a->Lock();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(277));
    CMenu* popup = menu.GetSubMenu(0);
    // The message that precedes a pop-up is sent by hand, as the menu is never shown. The view
    // sets the entries' states on it, so it must be sent again after the selection changes.
    view->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()), 0);
    // A missing entry gives all ones, which includes the gray bit, so it counts as disabled.
    auto enabled = [&](UINT id) { return !(popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED); };
    EXPECT_FALSE(enabled(ID_EDIT_COPY));
    EXPECT_FALSE(enabled(ID_RENAME));
    // Neither adding the rectangle nor setting its lock directly leaves a step to undo.
    EXPECT_FALSE(enabled(ID_EDIT_UNDO));
    a->Unlock();
    view->SelectObj(a, FALSE);
    view->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()), 0);
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    EXPECT_TRUE(enabled(ID_EDIT_DELETE));
    EXPECT_TRUE(enabled(ID_RENAME));
    EXPECT_FALSE(enabled(ID_TO_FRONT)); // one object on the label only
    EXPECT_TRUE(enabled(ID_ROTATE_90));
}

TEST_F(Commands, SelectAllLeavesOutTheBackgroundAndCutKeepsLockedObjects) {
    // An empty label has nothing to select, so the command is disabled.
    EXPECT_FALSE(Enabled(ID_SELECT_ALL));
    CObjParaFrame background;
    ASSERT_NE(view->CreateObjectFromPara(&background, nullptr, 0), 0u);
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 10, b + 10, b + 60, b + 40}, true);
    CObjRect* c = AddRect({b + 80, b + 10, b + 130, b + 40}, true);
    frame->SendCommand(ID_SELECT_ALL);
    // Three objects are on the label, but the background does not count.
    EXPECT_EQ(view->GetSelectedCount(), 2);
    ASSERT_TRUE(Enabled(ID_SELECT_NONE));
    frame->SendCommand(ID_SELECT_NONE);
    EXPECT_EQ(view->GetSelectedCount(), 0);
    EXPECT_FALSE(Enabled(ID_SELECT_NONE));
    // Cut with a locked object selected: it is copied but stays.
    view->SelectObj(a, FALSE);
    view->SelectObj(c, TRUE);
    // The lock is set directly so that c stays selected; the lock command would have dropped it
    // from the selection.
    c->Lock();
    const int steps = Steps();
    frame->SendCommand(ID_EDIT_CUT);
    EXPECT_EQ(Steps(), steps + 1);
    // Only a was removed. The background is still at index 0, and c has moved down from index 2 to
    // 1.
    ASSERT_EQ(Set().GetSize(), 2);
    EXPECT_EQ(Set().GetObjAt(1), c);
    frame->SendCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Set().GetSize(), 4); // both came back from the clipboard
}

TEST_F(Commands, DistributingSpacesCentresEvenlyAsOneStep) {
    const int b = view->GetBleed();
    CObjRect* l = AddRect({b + 10, b + 10, b + 30, b + 30}, true);
    CObjRect* m = AddRect({b + 40, b + 10, b + 80, b + 30}, true);
    CObjRect* r = AddRect({b + 200, b + 10, b + 220, b + 30}, true);
    view->SelectObj(l, FALSE);
    view->SelectObj(m, TRUE);
    view->SelectObj(r, TRUE);
    const int steps = Steps();
    // TRUE spreads the objects horizontally. The centres lie at b + 20, b + 60 and b + 210; the
    // middle one moves to b + 115, so its left edge goes from b + 40 to b + 95, while the outer
    // two stay.
    view->DistributeSelection(TRUE);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(m->GetRect().left + m->GetRect().Width() / 2, (b + 20 + b + 210) / 2);
    EXPECT_EQ(l->GetRect().left, b + 10);
    EXPECT_EQ(r->GetRect().left, b + 200);
}

TEST_F(Commands, GridDisplayAndTheFaceTurnAreCheckedItems) {
    auto checked = [&](UINT id) {
        CCmdUI state;
        state.m_nID = id;
        frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        return state.m_check;
    };
    EXPECT_EQ(checked(ID_GRID_SHOW), 0);
    frame->SendCommand(ID_GRID_SHOW);
    EXPECT_EQ(checked(ID_GRID_SHOW), 1);
    EXPECT_TRUE(app.GetEnv()->m_bGridEnable);
    // Sending it a second time turns the grid off again, so the environment is not left changed.
    frame->SendCommand(ID_GRID_SHOW);
    EXPECT_EQ(checked(ID_TURN_FACE), 0);
    const CSize upright = view->GetOutline()->GetRect().Size();
    frame->SendCommand(ID_TURN_FACE);
    EXPECT_EQ(checked(ID_TURN_FACE), 1);
    EXPECT_EQ(view->GetFaceAngle(), 90);
    // A quarter turn swaps the sides: a face of 500 x 300 becomes 300 x 500.
    EXPECT_EQ(view->GetOutline()->GetRect().Size(), CSize(upright.cy, upright.cx));
    // The command switches between two states, so the second one returns to 0 and does not go on
    // to 180.
    frame->SendCommand(ID_TURN_FACE);
    EXPECT_EQ(view->GetFaceAngle(), 0);
}

} // namespace

namespace {

TEST_F(Commands, EditKeysActOnTheLabelViewButNotInAPanesFields) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    view->SelectObj(a, FALSE);
    // Key presses are meant for the view only while it has the focus, so that is set and pumped
    // through first.
    widget->setFocus();
    Pump();
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    Pump();
    // Copy and paste by key make a second object; Delete then removes just the one selected, which
    // leaves 1.
    ASSERT_EQ(Set().GetSize(), 2);
    QTest::keyClick(widget, Qt::Key_Delete);
    Pump();
    EXPECT_EQ(Set().GetSize(), 1);

    // Typed into a field of the pane, the same keys edit the field.
    view->SelectObj(Set().GetObjAt(0), FALSE);
    QWidget* pane = WidgetOfWindow(frame->GetLeftPane()->m_hWnd);
    ASSERT_NE(pane, nullptr);
    QLineEdit* field = nullptr;
    // Hidden and read-only fields are passed over, since a key typed there would change nothing.
    // The last usable field found is kept; which one it is does not matter.
    for (QLineEdit* e : pane->findChildren<QLineEdit*>())
        if (e->isVisible() && !e->isReadOnly()) field = e;
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText("ab");
    // Delete removes the character after the cursor, so from position 0 the text "ab" must become
    // "b".
    field->setCursorPosition(0);
    const int steps = Steps();
    QTest::keyClick(field, Qt::Key_Delete);
    Pump();
    // An object is still selected at this point, so a Delete that reached the view would remove it
    // and add a step. The unchanged object count and step count show that the key stayed in the
    // field.
    EXPECT_EQ(Set().GetSize(), 1);
    EXPECT_EQ(field->text(), "b");
    EXPECT_EQ(Steps(), steps);
}

} // namespace
