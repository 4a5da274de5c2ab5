// The label view's side of the mouse tools: the tool its mouse messages go
// to, the commands that start a transform mode and the mode's state, the
// free rotation by a typed angle, and cancelling a drag.
#include <memory>

#include "APP/tools/OMRotDlg.h"
#include "APP/tools/OMUIObjCreat.h"
#include "APP/tools/OMUIObjCreatSelect.h"
#include "APP/tools/OMUIObjXform.h"
#include "APP/tools/TransformMode.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/undo/VRNCmdPacket.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// Null counts as not deformable, which covers an empty selection.
bool IsDeformable(const CObjBase* obj) {
    return obj && (obj->GetType() == OBJ_RECT || obj->GetType() == OBJ_ELLIPSE ||
                   obj->GetType() == OBJ_GRAPHIC);
}

} // namespace

void CVRNLabelView::MapToolCommands() {
    MapCommand(ID_ROTATE_MOUSE, [this] { OnTransformCommand(XFORM_ROTATE); });
    MapCommand(ID_FREEFORM, [this] { OnTransformCommand(XFORM_FREEFORM); });
    MapCommand(ID_SLIDER, [this] { OnTransformCommand(XFORM_SLIDER); });
    MapCommand(ID_PYRAMID, [this] { OnTransformCommand(XFORM_PYRAMID); });
    MapCommand(ID_ROTATE_ANY, [this] { OnRotateAnyAngle(); });
    // The deforming modes need exactly one selected object that is unlocked. IsLocked is asked
    // last, after IsDeformable has ruled out null. The two rotate commands get no update handler
    // here and report an empty selection when run.
    for (UINT id : {ID_FREEFORM, ID_SLIDER, ID_PYRAMID})
        MapUpdateUI(id, [this](CCmdUI* ui) {
            ui->Enable(GetSelectedCount() == 1 && IsDeformable(GetFirstSelectedObj()) &&
                       !IsLocked(GetFirstSelectedObj()));
        });
}

IMouseTool* CVRNLabelView::Tool() {
    return GetMouseTool(0, FALSE);
}

// The tool object stays; the reset flag just clears its press state.
void CVRNLabelView::ResetTool() {
    GetMouseTool(0, TRUE);
}

bool CVRNLabelView::InTransformMode() {
    return GetTransformMode(this) != XFORM_NONE;
}

// The leading :: picks the free function, which this method's own name would otherwise hide.
void CVRNLabelView::EndTransformMode() {
    ::EndTransformMode(this);
}

CTransformMode& CVRNLabelView::GetTransform() {
    if (!m_transform) m_transform.reset(new CTransformMode);
    return *m_transform;
}

// Defined where CTransformMode is a complete type, so code with just a forward declaration can
// still destroy m_transform.
void CVRNLabelView::TransformModeDeleter::operator()(CTransformMode* mode) const {
    delete mode;
}

void CVRNLabelView::OnTransformCommand(int mode) {
    if (GetSelectedCount() == 0) {
        AfxMessageBox(IDP_NOTHING_SELECTED, MB_OK);
        return;
    }
    // Keyboard input goes to the focused window, so the view takes the focus before the mode
    // starts.
    if (m_hWnd) SetFocus();
    EnterTransformMode(this, mode);
}

void CVRNLabelView::OnRotateAnyAngle() {
    // A running mode ends first, even if nothing is selected or the dialog is then cancelled.
    EndTransformMode();
    if (GetSelectedCount() == 0) {
        AfxMessageBox(IDP_NOTHING_SELECTED, MB_OK);
        return;
    }
    COMRotDlg dialog(this);
    if (dialog.DoModal() != IDOK || dialog.m_angle == 0) return;
    if (GetSelectedCount() == 1) {
        RotateObj(GetFirstSelectedObj(), dialog.m_angle, TRUE, TRUE);
    } else {
        // The register lives until the end of this block, so it is destroyed after the last
        // rotation and before the selection group is rebuilt. Locked objects are skipped.
        CStUndoMultiModifyRegister reg(GetDoc(), 1, PACKET_LABEL, OPERATION_GROUP, 0, m_labelNo);
        reg.SetView(this);
        int pos = 0;
        for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
            if (!o->IsLocked()) RotateObj(o, dialog.m_angle, FALSE, FALSE);
    }
    RebuildSelectionGroup(TRUE);
    Invalidate(TRUE);
}

bool CVRNLabelView::CancelToolDrag() {
    COMUIObjCreatSelect* tool = GetSelectTool();
    // Either sign of a drag is enough: the tool's own flag or the capture held by this window.
    // False tells the caller there was nothing to cancel.
    if (!tool || (!tool->IsDragging() && ::GetCapture() != m_hWnd)) return false;
    // In a transform mode, ending the mode is the cancel, and CancelDrag isn't called here.
    if (GetTransformMode(this) != XFORM_NONE) {
        EndTransformMode();
        return true;
    }
    tool->CancelDrag(this);
    return true;
}
