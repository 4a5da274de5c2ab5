// The editing commands of the label view that act on the selected objects:
// select all, rotate, group, lock, stacking order, grid snap, alignment and
// distribution, rename and the face turn, with the rules that enable them.
// Each change is one undo step or none at all.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "APP/app/AppFrame.h"
#include "APP/app/VRNApp.h"
#include "APP/settings/ENVObject.h"
#include "APP/views/LabelUndoStep.h"
#include "APP/views/ObjRenameDlg.h"
#include "APP/views/VRNLabelView.h"
#include "document/LabelObj.h"
#include "document/papers/ChangeOrient.h"
#include "document/undo/VRNCmdPacket.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/model/ObjSet.h"
#include "objects/model/ObjVisitors.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/core/Pi.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

using namespace LabelCmd;

namespace {

// The steps recorded here differ in two fields, the operation and the label or set number they
// apply to; the rest is fixed so that the packets stay alike.
CmdPacketHeader LabelHeader(int operation, int target) {
    return CmdPacketHeader{1, PACKET_LABEL, 0, operation, target};
}

// Returns null while there is no application object, so callers test the result before reading a
// grid setting.
CENVObject* Env() {
    CVRNApp* app = GetVRNApp();
    return app ? app->GetEnv() : nullptr;
}

// Takes every object that is not a group out of a group, at any depth, in
// drawing order; the emptied inner groups go with their parent.
void FlattenGroup(CObjGroup& group, std::vector<std::unique_ptr<CObjBase>>& leaves) {
    // Ownership moves out of the group with the call, and an inner group is opened in place, which
    // keeps the order: a group holding a, a group of b and c, and d yields a, b, c, d. The emptied
    // inner group is destroyed with the temporary list when the loop ends.
    for (auto& child : group.RemoveAllChildren()) {
        if (auto* inner = dynamic_cast<CObjGroup*>(child.get()))
            FlattenGroup(*inner, leaves);
        else if (child)
            leaves.push_back(std::move(child));
    }
}

} // namespace

// ---- the map -----------------------------------------------------------------------------

void CVRNLabelView::MapEditCommands() {
    MapCommand(ID_SELECT_ALL, [this] { OnSelectAll(); });
    MapUpdateUI(ID_SELECT_ALL, [this](CCmdUI* ui) {
        CDMObjSet* set = GetObjSet();
        ui->Enable(set && set->HasObjects());
    });
    MapCommand(ID_SELECT_NONE, [this] {
        EndTransformMode();
        ClearSelection();
    });
    MapUpdateUI(ID_SELECT_NONE, [this](CCmdUI* ui) { ui->Enable(GetSelectedCount() > 0); });
    MapCommand(ID_ROTATE_90, [this] { RotateSelection(90); });
    MapCommand(ID_ROTATE_180, [this] { RotateSelection(180); });
    MapUpdateUI(ID_ROTATE_90, [this](CCmdUI* ui) { ui->Enable(CanRotateSelection(90)); });
    MapUpdateUI(ID_ROTATE_180, [this](CCmdUI* ui) { ui->Enable(CanRotateSelection(180)); });
    MapCommand(ID_OBJ_PROPERTIES, [this] {
        if (GetSelectedCount() == 1) ShowProperties(GetFirstSelectedObj(), TRUE);
    });
    MapUpdateUI(ID_OBJ_PROPERTIES, [this](CCmdUI* ui) { ui->Enable(IsSingleEditable()); });
    MapCommand(ID_GROUP, [this] { GroupSelection(); });
    MapUpdateUI(ID_GROUP, [this](CCmdUI* ui) { ui->Enable(GetSelectedCount() > 1); });
    MapCommand(ID_UNGROUP, [this] { UngroupSelection(); });
    MapUpdateUI(ID_UNGROUP, [this](CCmdUI* ui) { ui->Enable(CanUngroup()); });
    MapCommand(ID_LOCK, [this] { LockSelection(TRUE); });
    MapUpdateUI(ID_LOCK, [this](CCmdUI* ui) { ui->Enable(HasUnlockedSelection()); });
    MapCommand(ID_UNLOCK, [this] { LockSelection(FALSE); });
    MapUpdateUI(ID_UNLOCK,
                [this](CCmdUI* ui) { ui->Enable(m_selection && m_selection->CountLocked() > 0); });
    MapCommand(ID_UNLOCK_ALL, [this] { UnlockAll(); });
    MapUpdateUI(ID_UNLOCK_ALL, [this](CCmdUI* ui) {
        CDMObjSet* set = GetObjSet();
        ui->Enable(set && set->CountLocked() > 0);
    });
    // The loop relies on the four stacking commands having consecutive ids from ID_TO_FRONT to
    // ID_TO_BACK; a new id placed between them would be mapped here too. The id is captured by
    // value because the handler runs long after the loop variable is gone.
    for (UINT id = ID_TO_FRONT; id <= ID_TO_BACK; ++id) {
        MapCommand(id, [this, id] { ReorderSelection(id); });
        MapUpdateUI(id, [this](CCmdUI* ui) { ui->Enable(CanReorderSelection()); });
    }
    MapCommand(ID_SNAP_TO_GRID, [this] { AlignSelection(ALIGN_GRID); });
    MapUpdateUI(ID_SNAP_TO_GRID, [this](CCmdUI* ui) { ui->Enable(CanSnapToGrid()); });
    MapCommand(ID_RENAME, [this] { OnRename(); });
    MapUpdateUI(ID_RENAME, [this](CCmdUI* ui) { ui->Enable(IsSingleEditable()); });
    MapCommand(ID_GRID_SHOW, [this] {
        // The flag belongs to the application's settings, not to this view, and CanSnapToGrid
        // reads the same flag, so hiding the grid also disables the snap command.
        if (CENVObject* env = Env()) env->m_bGridEnable = env->m_bGridEnable ? 0 : 1;
        Invalidate(TRUE);
    });
    MapUpdateUI(ID_GRID_SHOW, [](CCmdUI* ui) {
        CENVObject* env = Env();
        ui->SetCheck(env && env->m_bGridEnable ? 1 : 0);
    });
    MapCommand(ID_TURN_FACE, [this] { OnTurnFace(); });
    // The check mark means that the face stands at an angle other than 0, which is the state
    // OnTurnFace switches back from.
    MapUpdateUI(ID_TURN_FACE, [this](CCmdUI* ui) {
        ui->Enable(GetDoc() != nullptr);
        ui->SetCheck(GetFaceAngle() != 0 ? 1 : 0);
    });
    MapClipboardCommands();
}

// ---- enabling ----------------------------------------------------------------------------

BOOL CVRNLabelView::IsSingleEditable() {
    // Rename and properties share this rule. A group is refused even when it is the sole
    // selection, and so is a locked object.
    if (GetSelectedCount() != 1) return FALSE;
    CObjBase* obj = GetFirstSelectedObj();
    return obj && obj->GetType() != OBJ_GROUP && !obj->IsLocked();
}

// A single object decides for itself whether it can take the angle. Several objects are limited to
// quarter and half turns, and one member that cannot turn disables the command for the whole
// selection.
BOOL CVRNLabelView::CanRotateSelection(int angle) {
    const int n = GetSelectedCount();
    if (n == 0 || !m_selection) return FALSE;
    if (n == 1) {
        CObjBase* obj = GetFirstSelectedObj();
        return obj && obj->CanRotateTo(angle);
    }
    if (angle != 90 && angle != 180) return FALSE;
    return m_selection->CanAllRotateTo(angle);
}

// A group anywhere in the selection is enough, but the lock is tested on the first object alone;
// UngroupSelection drops the locked ones itself before it starts.
BOOL CVRNLabelView::CanUngroup() {
    CObjBase* first = GetFirstSelectedObj();
    return m_selection && m_selection->HasGroup() && first && !first->IsLocked();
}

// Stacking works on exactly one object. The background is excluded because ReorderSelection keeps
// it at the bottom.
BOOL CVRNLabelView::CanReorderSelection() {
    if (GetSelectedCount() != 1) return FALSE;
    CObjBase* obj = GetFirstSelectedObj();
    return obj && !obj->IsLocked() && obj->GetType() != OBJ_EDGE;
}

BOOL CVRNLabelView::CanSnapToGrid() {
    CENVObject* env = Env();
    if (!env || !env->m_bGridEnable) return FALSE;
    const int n = GetSelectedCount();
    if (n == 1) {
        CObjBase* obj = GetFirstSelectedObj();
        if (!obj) return TRUE;
        // A circle text is refused here because AlignSelection has no grid position for it and
        // would skip it, leaving the command without effect.
        return !obj->IsLocked() && obj->GetType() != OBJ_TEXTCIR && obj->GetType() != OBJ_EDGE;
    }
    // With several objects one unlocked member is enough, since AlignSelection passes over the
    // locked ones.
    return HasUnlockedSelection();
}

// The rules of the view's own menus (its context menu): the same commands,
// with the stricter rules the pop-up gives rotation and stacking order.
void CVRNLabelView::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
    // The window's own system menu holds no commands of this view and is left as it is.
    if (sysMenu || !popup) return;
    CVRNDoc* doc = GetDoc();
    CObjBase* first = GetFirstSelectedObj();
    CDMObjSet* set = GetObjSet();
    const bool rotatable = first && !first->IsLocked();
    // The result counts only when known comes back TRUE. A FALSE together with known FALSE means
    // that the id has no rule here and the command's own update handler must be asked.
    auto rule = [&](UINT id, BOOL& known) -> BOOL {
        known = TRUE;
        switch (id) {
        case ID_EDIT_UNDO:
            return doc && !doc->GetCmdStack().CannotUndo();
        case ID_EDIT_REDO:
            return doc && !doc->GetCmdStack().CannotRedo();
        case ID_EDIT_CUT:
        case ID_EDIT_DELETE:
            return CanRemoveSelection();
        case ID_EDIT_COPY:
            return GetSelectedCount() > 0;
        case ID_EDIT_PASTE:
            return doc && doc->CanPaste(this, nullptr);
        case ID_ROTATE_90:
            return rotatable && CanRotateSelection(90);
        case ID_ROTATE_180:
            return rotatable && CanRotateSelection(180);
        case ID_GROUP:
            return GetSelectedCount() > 1;
        case ID_UNGROUP:
            return CanUngroup();
        case ID_TO_FRONT:
        case ID_FORWARD:
        case ID_BACKWARD:
        case ID_TO_BACK:
            // Stricter than CanReorderSelection in one point: the label must hold more than one
            // object, as a lone object has nothing to change places with.
            return set && set->GetSize() > 1 && GetSelectedCount() == 1 && first &&
                   !first->IsLocked();
        case ID_RENAME:
        case ID_OBJ_PROPERTIES:
            return IsSingleEditable();
        default:
            known = FALSE;
            return FALSE;
        }
    };
    const HMENU menu = popup->GetSafeHmenu();
    std::vector<HMENU> menus{menu};
    // Submenus are appended to the list while it is being walked, so menus at any depth are
    // reached without recursion. The loop uses an index because push_back may move the vector's
    // storage and would invalidate an iterator.
    for (size_t k = 0; k < menus.size(); ++k) {
        const int count = ::GetMenuItemCount(menus[k]);
        for (int i = 0; i < count; ++i) {
            if (HMENU sub = ::GetSubMenu(menus[k], i)) {
                menus.push_back(sub);
                continue;
            }
            const UINT id = ::GetMenuItemID(menus[k], i);
            // Separators report 0 and entries without a command id report 0xFFFFFFFF; neither has
            // a state to set.
            if (id == 0 || id == 0xFFFFFFFF) continue;
            BOOL known = FALSE;
            BOOL on = rule(id, known);
            if (!known) {
                // Anything else follows the command's update rule.
                CCmdUI state;
                state.m_nID = id;
                // A command that nobody answers for keeps the state the menu already has.
                if (!OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
                // An update handler that sets just a check mark, like the one for showing the
                // grid, never calls Enable; its item has to count as enabled rather than take a
                // default.
                on = !state.m_bEnableChanged || state.m_enabled;
            }
            ::EnableMenuItem(menus[k], static_cast<UINT>(i),
                             MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
        }
    }
}

// ---- selection ------------------------------------------------------------------------

void CVRNLabelView::OnSelectAll() {
    EndTransformMode();
    m_currentId = 0;
    CVRNDoc* doc = GetDoc();
    CDMObjSet* set = GetObjSet();
    if (!doc || !set) return;
    if (set->GetSize() > 1) {
        // With more than one object on the label, the background and circle texts are left out: a
        // label with a background, a circle text and two plain texts ends up with the two plain
        // texts selected.
        CSelectedObjIDList list(&doc->GetObjSetMgr());
        for (int i = 0; i < set->GetSize(); ++i) {
            CObjBase* obj = set->GetObjAt(i);
            if (obj && obj->GetType() != OBJ_EDGE && obj->GetType() != OBJ_TEXTCIR)
                list.Add(obj->GetId());
        }
        SetSelection(&list);
    } else if (set->GetSize() == 1) {
        CObjBase* only = set->GetObjAt(0);
        if (only && only->GetType() != OBJ_EDGE && m_selection) {
            // A lone circle text can be selected this way, although it is left out above.
            // SetSelection is handed the view's own list here, as it is after a rotation, so it
            // has to cope with receiving m_selection itself.
            m_selection->Add(only->GetId());
            SetSelection(m_selection.get());
        }
    }
    UpdatePropertyPane(GetFirstSelectedObj(), FALSE);
    if (m_hWnd) SetFocus();
}

// ---- rotation --------------------------------------------------------------------------

void CVRNLabelView::RotateSelection(int angle) {
    CVRNDoc* doc = GetDoc();
    if (!doc) return;
    if (GetSelectedCount() == 0) {
        AfxMessageBox(IDS_NOTHING_SELECTED, MB_OK);
        return;
    }
    EndTransformMode();
    const bool several = GetSelectedCount() > 1;
    // The common frame is invalidated both before and after the turn, because the objects may
    // cover a different area afterwards and the old one must be repainted as well.
    if (several) InvalidateSelectionGroup(TRUE);
    // The step has to be opened before the first object turns: it holds the state that Restore
    // goes back to when a later object refuses.
    CLabelUndoStep step(doc, LabelHeader(OPERATION_GROUP, m_labelNo));
    bool refused = false;
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos)) {
        // A locked object is passed over and does not count as a refusal, so a mixed selection
        // turns its unlocked members and still commits.
        if (o->IsLocked()) continue;
        // Each turn is checked on its own; the step records the whole.
        if (!RotateObjChecked(o, angle)) {
            refused = true;
            break;
        }
    }
    if (refused) {
        // A refused turn puts every object back and leaves no step behind
        // (an undone step would come back with redo).
        step.Restore();
        // The label number is added to the hint, so one integer tells the other views both what
        // happened and on which label.
        doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
        Invalidate(TRUE);
    } else {
        // The texts' fitted sizes are part of the step.
        RefitSelectedTexts();
        step.Commit();
        doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    }
    if (several) InvalidateSelectionGroup(FALSE);
    SetSelection(m_selection.get());
    UpdatePropertyPane(GetFirstSelectedObj(), FALSE);
}

// The refusal comes back through the member m_lastRotateRefused instead of a return value. It is
// cleared before the call, since otherwise the refusal of an earlier object would be charged to
// this one.
BOOL CVRNLabelView::RotateObjChecked(CObjBase* obj, int delta) {
    // Without a step of its own: the caller's step records the whole
    // command and puts everything back after a refusal.
    m_lastRotateRefused = false;
    RotateObj(obj, delta, FALSE, TRUE);
    return !m_lastRotateRefused;
}

// ---- grouping ----------------------------------------------------------------------------

void CVRNLabelView::GroupSelection() {
    CVRNDoc* doc = GetDoc();
    CDMObjSet* set = GetObjSet();
    if (!doc || !set || !m_selection) return;
    // Locked objects leave the selection before the count is tested. With two selected and one of
    // them locked, no group is made and no step is opened; just the frame, the views and the pane
    // are refreshed below.
    m_selection->DropLocked();
    if (m_selection->GetCount() >= 2) {
        CLabelUndoStep step(doc, LabelHeader(OPERATION_GROUP, set->GetSetId()));
        CObjBase* first = GetFirstSelectedObj();
        auto* group = dynamic_cast<CObjGroup*>(set->CreateObject(OBJ_GROUP, nullptr));
        if (group) {
            group->SetName(doc->MakeObjectName(group));
            // The new group takes its place next to the first selected object in the stacking
            // order. This must happen while that object still lies in the set, because the loop
            // below moves it into the group.
            set->MoveObjectAfter(first, group);
            std::vector<CObjBase*> members;
            int pos = 0;
            for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
                members.push_back(o);
            // The members go in by stacking order, not in the order they were selected, so they
            // overlap inside the group as they did before: objects at 5, 2 and 3 are added as 2,
            // 3, 5. The sort runs before anything is removed, while the indexes still hold.
            std::stable_sort(members.begin(), members.end(), [set](CObjBase* a, CObjBase* b) {
                return set->IndexOf(a) < set->IndexOf(b);
            });
            BYTE flags = 0;
            for (CObjBase* o : members) {
                ShowHandles(o, 0);
                // The flags are read before the object is moved or deleted, and gathered over the
                // members so that the group can inherit them.
                flags |= o->GetHeader().lockFlags;
                // A selected group is dissolved into its leaves, so a group made here holds no
                // further groups. Its shell is deleted from the set after its children have
                // changed owner.
                if (auto* inner = dynamic_cast<CObjGroup*>(o)) {
                    std::vector<std::unique_ptr<CObjBase>> leaves;
                    FlattenGroup(*inner, leaves);
                    for (auto& leaf : leaves)
                        group->AddChild(std::move(leaf));
                    set->DeleteObject(inner);
                } else if (std::unique_ptr<CObjBase> taken = set->RemoveObject(o)) {
                    group->AddChild(std::move(taken));
                }
            }
            // The group's rectangle depends on its children, and the rotor below copies that
            // rectangle, so both steps have to wait until the last child is in.
            group->RecalcRect();
            ObjHeader header = group->GetHeader();
            // The lock bit is masked out so that the new group starts unlocked; the other bits
            // pass over if at least one member had them.
            header.lockFlags = static_cast<BYTE>(flags & ~LOCK_LOCKED);
            group->SetHeader(header);
            group->GetRotor().SetRect(group->GetRect(), TRUE);
            // The list still refers to the members, which now belong to the group, so it is
            // emptied before the group takes their place as the selection.
            m_selection->RemoveAll();
            SelectObj(group, FALSE);
            if (flags & LOCK_KEEPASPECT) group->SetKeepAspect(TRUE);
            step.Commit();
        }
    }
    // Reached without a new group as well, because dropping the locked objects may already have
    // changed the selection and its frame.
    RebuildSelectionGroup(TRUE);
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    UpdatePropertyPane(GetFirstSelectedObj(), FALSE);
}

void CVRNLabelView::UngroupSelection() {
    CVRNDoc* doc = GetDoc();
    CDMObjSet* set = GetObjSet();
    if (!doc || !set || !m_selection) return;
    m_selection->DropLocked();
    if (m_selection->GetCount() == 0) return;
    CLabelUndoStep step(doc, LabelHeader(OPERATION_GROUP, set->GetSetId()));
    CObjBase* first = GetFirstSelectedObj();
    // The maximum with 0 catches a negative index, as for a first object that does not lie
    // directly in the set, such as a child selected inside a group.
    int insertAt = std::max(0, set->IndexOf(first));
    const bool turned = first && first->GetAngle() != 0;
    // The selection is copied to a plain list first, so that moving objects between arrays below
    // cannot disturb the walk through it.
    std::vector<CObjBase*> selected;
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
        selected.push_back(o);
    CSelectedObjIDList freed(&doc->GetObjSetMgr());
    for (CObjBase* o : selected) {
        ShowHandles(o, 0);
        if (auto* group = dynamic_cast<CObjGroup*>(o)) {
            // Children are inserted from the group's own place, so they keep its level in the
            // stack. For a group at 3 with three children they land at 3, 4 and 5, and the empty
            // group is pushed up to 6. The next group continues from there or from its own index,
            // whichever is higher.
            insertAt = std::max(insertAt, set->IndexOf(group));
            for (auto& child : group->RemoveAllChildren()) {
                CObjBase* placed = set->InsertObjAt(insertAt++, std::move(child));
                if (placed) freed.Add(placed->GetId());
            }
            continue;
        }
        CDMObjArray* owner = set->FindOwnerArray(o);
        // An object that already lies directly on the label has nothing to leave. It stays where
        // it is and is not listed among the freed objects.
        if (!owner || owner == set) continue;
        std::unique_ptr<CObjBase> taken = owner->RemoveObject(o);
        if (!taken) continue;
        CObjBase* placed = set->InsertObjAt(insertAt++, std::move(taken));
        if (!placed) continue;
        // Read from the first selected object before the loop, this decides for the objects taken
        // singly out of a group whether their rectangle is set anew through a parameter copy.
        if (turned) {
            if (auto para = placed->CreatePara()) {
                para->SetRect(placed->GetRect(), TRUE);
                para->StoreToObject(placed);
            }
        }
        freed.Add(placed->GetId());
    }
    // Removes the groups emptied above, including one that lost its last child without being
    // selected itself. The walk runs downwards because a deletion shifts the indexes above it,
    // which have already been visited.
    for (int i = set->GetSize() - 1; i >= 0; --i) {
        auto* group = dynamic_cast<CObjGroup*>(set->GetObjAt(i));
        if (group && !group->GetChildren().HasObjects()) {
            ShowHandles(group, 0);
            set->DeleteObject(group);
        }
    }
    step.Commit();
    // The freed objects become the selection. If nothing was freed, what is left of the old
    // selection stays.
    if (freed.GetCount() > 0) SetSelection(&freed);
    RebuildSelectionGroup(TRUE);
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
}

// ---- locking ----------------------------------------------------------------------------

void CVRNLabelView::LockSelection(BOOL lock) {
    CVRNDoc* doc = GetDoc();
    CDMObjSet* set = GetObjSet();
    if (!doc || !set || !m_selection) return;
    if (lock) EndTransformMode();
    CLabelUndoStep step(doc, LabelHeader(OPERATION_MODIFY, set->GetSetId()));
    // Counted before the list is emptied further down, since the decision to repaint the common
    // frame depends on the old count.
    const bool several = GetSelectedCount() > 1;
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos)) {
        if (lock)
            o->Lock();
        else
            o->Unlock();
        InvalidateObj(o, TRUE);
    }
    if (several) InvalidateSelectionGroup(TRUE);
    if (lock) {
        // Locked objects never stay selected.
        int p = 0;
        // The handles are switched off through the list, so this has to run before RemoveAll;
        // afterwards the objects could no longer be reached from here.
        for (CObjBase* o = m_selection->GetFirstAt(p); o; o = m_selection->GetNextAt(p))
            o->SetTrackState(0, nullptr);
        m_selection->RemoveAll();
        ClearSelection();
    }
    UpdateWindow();
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    step.Commit();
}

void CVRNLabelView::UnlockAll() {
    CVRNDoc* doc = GetDoc();
    CDMObjSet* set = GetObjSet();
    if (!doc || !set) return;
    CLabelUndoStep step(doc, LabelHeader(OPERATION_MODIFY, set->GetSetId()));
    // Goes by the label's set instead of the selection, and visits the objects lying directly on
    // the label. Those that are not locked are skipped and not repainted.
    for (int i = 0; i < set->GetSize(); ++i) {
        CObjBase* obj = set->GetObjAt(i);
        if (!obj || !obj->IsLocked()) continue;
        obj->Unlock();
        InvalidateObj(obj, TRUE);
    }
    UpdateWindow();
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    step.Commit();
}

// ---- stacking order -----------------------------------------------------------------

void CVRNLabelView::ReorderSelection(UINT id) {
    EndTransformMode();
    CVRNDoc* doc = GetDoc();
    CDMObjSet* set = GetObjSet();
    CObjBase* obj = GetFirstSelectedObj();
    if (!doc || !set || !obj || obj->GetType() == OBJ_EDGE) return;
    InvalidateObj(obj, TRUE);
    // The document's stacking calls find the object by its id and label number, not by pointer.
    // This method opens no undo step object of its own, unlike the other commands here.
    const uint32_t objId = obj->GetId();
    CObjBase* bottom = set->GetObjAt(0);
    // The background counts as such when it lies at index 0, which makes index 1 the lowest place
    // open to other objects.
    const bool background = bottom && bottom->GetType() == OBJ_EDGE;
    switch (id) {
    case ID_TO_FRONT:
        doc->BringObjectToFront(objId, m_labelNo, TRUE);
        break;
    case ID_FORWARD:
        doc->BringObjectForward(objId, m_labelNo, TRUE);
        break;
    case ID_BACKWARD:
        // The background stays at the bottom.
        if (background && set->IndexOf(obj) == 1) return;
        doc->SendObjectBackward(objId, m_labelNo, TRUE);
        break;
    case ID_TO_BACK:
        // Above a background, to the back means index 1: an object at 4 is put right after the
        // background. One already at 1 returns early, so the document is not marked as modified
        // for nothing.
        if (background) {
            if (set->IndexOf(obj) == 1) return;
            doc->MoveObjectAfter(bottom->GetId(), objId, m_labelNo, TRUE);
        } else {
            doc->SendObjectToBack(objId, m_labelNo, TRUE);
        }
        break;
    default:
        return;
    }
    doc->SetModifiedFlag();
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
}

// ---- alignment, grid and distribution -----------------------------------------------

POINT CVRNLabelView::SnapToGrid(POINT pt) {
    CENVObject* env = Env();
    if (!m_outline || !env) return pt;
    // The width is a divisor below, so the stored setting is clamped to its limits before use.
    const int g =
        std::clamp<int>(env->m_nGridWidth, CENVObject::kMinGridWidth, CENVObject::kMaxGridWidth);
    // The grid starts at the outline's top left corner, not at the logical origin, so the snapped
    // positions stay the same relative to the label.
    const CPoint origin = m_outline->GetRect().TopLeft();
    // Rounds the distance from the origin to the nearest grid line, on either side of it. With a
    // grid of 50 and the origin at 100, 180 is 80 away and goes to 200, 170 goes to 150, and 20
    // goes to 0. Exactly halfway, as at 175, it rounds towards the origin, to 150.
    auto axis = [g](int v, int o) {
        const int d = std::abs(v - o);
        int offset = (d / g) * g;
        if (d % g > g / 2) offset += g;
        return v < o ? o - offset : o + offset;
    };
    return POINT{axis(pt.x, origin.x), axis(pt.y, origin.y)};
}

// The offset that puts the right (or bottom) edge one device pixel inside
// the reference's, searched in logical units as the screen shows them.
int CVRNLabelView::PixelEdgeOffset(int edge, int reference, bool horizontal) {
    CPreparedDC dc(this, nullptr);
    // Without a device context the logical value passes through unchanged, and the search then
    // works on logical units.
    auto device = [&](int logical) {
        POINT p = horizontal ? POINT{logical, 0} : POINT{0, logical};
        if (dc.get()) dc->LPtoDP(&p, 1);
        return horizontal ? p.x : p.y;
    };
    const int target = device(reference) - 1;
    // Starts with both edges level and steps one unit at a time. At one unit to a pixel, an edge
    // at 300 and a reference at 500 start at 200, overshoot the target 499 by one and end at 199.
    int d = reference - edge;
    // Bounds the search, so that a mapping in which the target pixel is never met still ends the
    // loop.
    const int limit = std::abs(d) + 1000;
    for (int steps = 0; steps < limit; ++steps) {
        const int at = device(edge + d);
        if (at == target) break;
        if (at > target) {
            // Beyond the target: one step back unless it lands before it.
            if (device(edge + d - 1) < target) break;
            --d;
        } else {
            ++d;
            // When one logical unit spans several pixels, the target may fall between two units.
            // Both branches then stop on the unit just past it; without these tests the search
            // would swing to and fro until the limit.
            if (device(edge + d) > target) break;
        }
    }
    return d;
}

void CVRNLabelView::AlignSelection(int mode) {
    CVRNDoc* doc = GetDoc();
    CObjBase* first = GetFirstSelectedObj();
    if (!doc || !first || !m_outline) return;
    EndTransformMode();
    // Reference: the selection's extent, or the label for a single object.
    CRect reference = first->GetRect();
    reference.NormalizeRect();
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos)) {
        // Locked objects and circle texts do not widen the extent, but the first selected object
        // has already set its starting value, whatever it is.
        if (o->IsLocked() || o->GetType() == OBJ_TEXTCIR) continue;
        CRect r = o->GetRect();
        r.NormalizeRect();
        reference.UnionRect(&reference, &r);
    }
    // A single object measured against its own extent would never move, so the outline takes over
    // as the reference.
    if (GetSelectedCount() == 1) reference = m_outline->GetRect();

    // A planned move, collected before anything changes. For an ordinary object circle is null and
    // the offsets are applied by the document; for a circle text the copy already holds the new
    // position and is simply stored.
    struct Move {
        CObjBase* obj;
        int dx, dy;
        std::unique_ptr<CObjParaBase> circle; // a text on a circle moves by its copy
    };
    std::vector<Move> moves;
    pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos)) {
        if (o->IsLocked()) continue;
        CRect r = o->GetRect();
        r.NormalizeRect();
        int dx = 0, dy = 0;
        if (o->GetType() == OBJ_TEXTCIR) {
            // Circle texts know the four edge alignments alone: mode indexes the four-entry table
            // below, and a higher value would read past its end.
            if (mode > ALIGN_BOTTOM) continue;
            auto* text = dynamic_cast<CObjTextCir*>(o);
            auto para = o->CreatePara();
            auto* copy = dynamic_cast<CObjParaTextCir*>(para.get());
            if (!text || !copy) continue;
            const double rad = std::max<int>(1, text->CirData().radius);
            const double bases[4] = {3 * kPi / 2, kPi / 2, 0, kPi};
            // Angles run clockwise from the top, so the table holds left, right, top and bottom.
            // The start is turned back by about half the text's width: for radius 100 and width
            // 100 that is about 0.50 radians, and aligned to the top the text starts 48 left of
            // the centre and 87 above it.
            const double theta = bases[mode] - (r.Width() / (2 * rad)) * kPi * 0.319;
            const POINT c = text->CirData().centre;
            dx = static_cast<int>(std::trunc(rad * std::sin(theta))) + c.x - r.left;
            dy = c.y - static_cast<int>(std::trunc(rad * std::cos(theta))) - r.top;
            if (dx == 0 && dy == 0) continue;
            // Centre and radius are written back after Offset, so that the text slides round its
            // own circle instead of taking the circle along.
            const WORD radius = copy->CirData().radius;
            copy->Offset(POINT{dx, dy});
            copy->CirData().centre = c;
            copy->CirData().radius = radius;
            RECT bounds;
            copy->GetBounds(&bounds);
            // A circle text that cannot go there stays; the others move.
            if (!CheckPlaceableRect(bounds, TRUE)) continue;
            moves.push_back(Move{o, dx, dy, std::move(para)});
            continue;
        }
        switch (mode) {
        case ALIGN_LEFT:
            dx = reference.left - r.left;
            break;
        case ALIGN_RIGHT:
            // Right and bottom edges are matched in device pixels, while left and top use the
            // plain logical difference.
            dx = PixelEdgeOffset(r.right, reference.right, true);
            break;
        case ALIGN_TOP:
            dy = reference.top - r.top;
            break;
        case ALIGN_BOTTOM:
            dy = PixelEdgeOffset(r.bottom, reference.bottom, false);
            break;
        case ALIGN_HCENTRE:
            dx = (reference.left + reference.right) / 2 - (r.left + r.right) / 2;
            break;
        case ALIGN_VCENTRE:
            dy = (reference.top + reference.bottom) / 2 - (r.top + r.bottom) / 2;
            break;
        case ALIGN_GRID: {
            // Just the top left corner is snapped. The size stays as it is, so the right and
            // bottom edges may lie between grid lines.
            const POINT snapped = SnapToGrid(r.TopLeft());
            dx = snapped.x - r.left;
            dy = snapped.y - r.top;
            break;
        }
        default:
            return;
        }
        // An object already in place is neither checked nor listed, so it can neither veto the
        // command nor lead to an undo step.
        if (dx == 0 && dy == 0) continue;
        CRect moved = r;
        moved.OffsetRect(dx, dy);
        // Every object is checked before any moves: one refusal and nothing
        // moves, nothing is recorded.
        if (!CheckPlaceableRect(moved, TRUE)) return;
        moves.push_back(Move{o, dx, dy, nullptr});
    }
    if (moves.empty()) return;
    CLabelUndoStep step(doc, LabelHeader(OPERATION_MODIFY, m_labelNo));
    for (Move& m : moves) {
        if (m.circle) {
            m.circle->StoreToObject(m.obj);
            // The copy is stored straight into the object without going through the document, so
            // the modified flag has to be set here.
            doc->SetModifiedFlag();
        } else {
            doc->OffsetObject(Sender(), m.dx, m.dy, m_labelNo, m.obj, FALSE);
        }
    }
    step.Commit();
    Invalidate(TRUE);
    RebuildSelectionGroup(TRUE);
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
}

void CVRNLabelView::DistributeSelection(BOOL horizontal) {
    CVRNDoc* doc = GetDoc();
    if (!doc || !GetFirstSelectedObj() || !m_outline) return;
    EndTransformMode();
    std::vector<CObjBase*> objs;
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
        if (!o->IsLocked() && o->GetType() != OBJ_TEXTCIR) objs.push_back(o);
    // At least two objects are needed for the division by n - 1 below. Circle texts and locked
    // objects have been left out by then.
    if (objs.size() < 2) return;
    auto rectOf = [](CObjBase* o) {
        CRect r = o->GetRect();
        r.NormalizeRect();
        return r;
    };
    // Orders the list from left to right or top to bottom by centre, the smaller object first when
    // centres coincide. It is a local list, so the stacking order on the label is untouched.
    std::stable_sort(objs.begin(), objs.end(), [&](CObjBase* a, CObjBase* b) {
        const CRect ra = rectOf(a), rb = rectOf(b);
        const int ca = horizontal ? (ra.left + ra.right) / 2 : (ra.top + ra.bottom) / 2;
        const int cb = horizontal ? (rb.left + rb.right) / 2 : (rb.top + rb.bottom) / 2;
        if (ca != cb) return ca < cb;
        return horizontal ? ra.Width() < rb.Width() : ra.Height() < rb.Height();
    });
    const int n = static_cast<int>(objs.size());
    auto centre = [&](CObjBase* o) {
        const CRect r = rectOf(o);
        return horizontal ? r.left + r.Width() / 2 : r.top + r.Height() / 2;
    };
    const int firstCentre = centre(objs.front());
    // The outer two objects stay and the centres between them are spaced evenly: centres at 100,
    // 180 and 400 give a step of 150, and the middle one moves by 70 to 250. The division drops
    // the remainder, which falls to the last gap: four objects from 0 to 100 stand at 0, 33, 66
    // and 100.
    const int step = (centre(objs.back()) - firstCentre) / (n - 1);
    CLabelUndoStep record(doc, LabelHeader(OPERATION_MODIFY, m_labelNo));
    for (int k = 1; k < n - 1; ++k) {
        const int d = firstCentre + k * step - centre(objs[k]);
        if (d != 0)
            doc->OffsetObject(Sender(), horizontal ? d : 0, horizontal ? 0 : d, m_labelNo, objs[k],
                              FALSE);
    }
    record.Commit();
    Invalidate(TRUE);
    RebuildSelectionGroup(TRUE);
}

// ---- rename, face ---------------------------------------------------------------------

void CVRNLabelView::OnRename() {
    EndTransformMode();
    CObjBase* obj = GetFirstSelectedObj();
    if (!obj) return;
    CObjRenameDlg dialog(this);
    dialog.m_name = obj->GetName();
    // Leaving the dialog with anything but OK keeps the old name and the selection as they are.
    if (dialog.DoModal() != IDOK) return;
    RenameObj(obj, dialog.m_name);
    SelectObj(obj, FALSE);
    UpdatePropertyPane(obj, FALSE);
}

void CVRNLabelView::RenameObj(CObjBase* obj, const std::string& name) {
    CVRNDoc* doc = GetDoc();
    if (!obj || !doc) return;
    // The document gets the old and the new name together, so this must run before SetName
    // overwrites the old one.
    doc->AcceptName(obj->GetName(), name);
    obj->SetName(name);
    doc->SetModifiedFlag();
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    CVRNApp* app = GetVRNApp();
    if (IAppFrame* frame = app ? app->GetAppFrame() : nullptr) frame->UpdateLinkTextPane();
}

void CVRNLabelView::OnTurnFace() {
    ClearSelection();
    CVRNDoc* doc = GetDoc();
    if (!doc || m_labelNo == 0) return;
    const int current = doc->GetObjSetMgr().GetSetAngle(m_labelNo);
    // A turned face goes back to 0, whatever its angle. From 0 the direction depends on the side
    // being edited, -90 on side 1 and 90 otherwise.
    const int angle = current != 0 ? 0 : (GetEditedSide() == 1 ? -90 : 90);
    SetFaceAngle(angle);
}

void CVRNLabelView::SetFaceAngle(int angle) {
    CVRNDoc* doc = GetDoc();
    if (!doc || m_labelNo == 0) return;
    const int old = doc->GetObjSetMgr().GetSetAngle(m_labelNo);
    // Setting the angle the label already has ends here, so no orientation change is applied.
    if (old == angle) return;
    CChangeOrient change;
    change.m_label = m_labelNo;
    change.m_fromAngle = old;
    change.m_toAngle = angle;
    change.m_doc = doc;
    change.Apply(doc);
    // The outline is set up again after the angle has changed, and the scroll sizes are
    // recalculated after that, so that they fit the turned label. Without a window the work ends
    // there, with nothing to repaint.
    SetupLabel(doc->GetLabelShape());
    RecalcScrollSizes(FALSE);
    if (!m_hWnd) return;
    Invalidate(TRUE);
    ShowWindow(SW_SHOW);
}
