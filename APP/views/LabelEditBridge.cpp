/*
 * Forwards calls from dialogs and panes to one document and one label view, either of which may be
 * null; a call whose target is null does nothing or answers null, 0, false or an empty string.
 * Selection and drawing go to the view, while changes to data and hints go mostly to the document.
 * The edited side needs neither, as it is kept behind free functions. MainFrameLabelAccess looks
 * the pair up afresh and owns the single bridge in a local static, so its next call destroys the
 * object the last one returned.
 */
#include "APP/views/LabelEditBridge.h"

#include <memory>

#include "APP/app/AppFrame.h"
#include "APP/app/VRNApp.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "document/papers/LabelFormManager.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"

CObjBase* CLabelEditBridge::GetFirstSelectedObj() {
    return m_view ? m_view->GetFirstSelectedObj() : nullptr;
}

int CLabelEditBridge::GetSelectedCount() {
    return m_view ? m_view->GetSelectedCount() : 0;
}

void CLabelEditBridge::ClearSelection() {
    if (m_view) m_view->ClearSelection();
}

void CLabelEditBridge::RotateObj(CObjBase* obj, int difference, BOOL recordUndo,
                                 BOOL checkPlacement) {
    if (m_view) m_view->RotateObj(obj, difference, recordUndo, checkPlacement);
}

void CLabelEditBridge::InvalidateObj(CObjBase* obj, BOOL erase) {
    if (m_view) m_view->InvalidateObj(obj, erase);
}

// Writes the name straight into the object: no undo step is made here and no view is told, the
// document is only marked as modified.
void CLabelEditBridge::RenameObj(CObjBase* obj, const std::string& name) {
    if (!obj) return;
    obj->SetName(name);
    if (m_doc) m_doc->SetModifiedFlag();
}

int CLabelEditBridge::GetCurrentLabelNo() {
    return m_doc ? m_doc->GetCurrentLabelNo() : 0;
}

void CLabelEditBridge::ModifyObject(const CObjParaBase& para, int labelNo, uint32_t objId,
                                    BOOL recordUndo) {
    if (!m_doc) return;
    // The document only stores the copy into the object; its interface
    // takes it unqualified because some kinds recompute while they store.
    // A pane's change names no sender: the document tells every view but
    // the sender, and the label view has to show what the pane changed.
    m_doc->ModifyObject(nullptr, const_cast<CObjParaBase*>(&para), labelNo, objId, recordUndo);
}

LRESULT CLabelEditBridge::SendToViews(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_doc ? m_doc->SendToViews(message, wParam, lParam) : 0;
}

int CLabelEditBridge::GetEditedSide() {
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::GetEditedSide();
}

void CLabelEditBridge::SetEditedSide(int side) {
    ::SetEditedSide(side);
}

void CLabelEditBridge::MapCurrentLabelToSide() {
    if (m_doc) m_doc->MapCurrentLabelToSide();
}

void CLabelEditBridge::UpdateAllViews(LPARAM hint) {
    if (m_doc) m_doc->UpdateViews(nullptr, hint);
}

bool CLabelEditBridge::HasBackSide() {
    return m_doc && m_doc->GetFormFlag() != 0;
}

std::string CLabelEditBridge::GetProductNumber() {
    CLabelFormManager* form = m_doc ? m_doc->GetFormManager() : nullptr;
    return form ? form->m_formInfo.m_paperName : std::string();
}

int CLabelEditBridge::GetLabelObjectCount() {
    CDMObjSet* set = m_view ? m_view->GetObjSet() : nullptr;
    return set ? set->GetSize() : 0;
}

CObjBase* CLabelEditBridge::GetLabelObject(int index) {
    CDMObjSet* set = m_view ? m_view->GetObjSet() : nullptr;
    // Valid indices run from 0 to the count less one: with three objects, -1 and 3 both give null.
    return set && index >= 0 && index < set->GetSize() ? set->GetObjAt(index) : nullptr;
}

void CLabelEditBridge::SelectObj(CObjBase* obj, BOOL add) {
    if (m_view && obj) m_view->SelectObj(obj, add);
}

CLabelEditAccess* MainFrameLabelAccess() {
    static std::unique_ptr<CLabelEditBridge> bridge;
    CVRNApp* app = GetVRNApp();
    IAppFrame* frame = app ? app->GetAppFrame() : nullptr;
    CVRNDoc* doc = frame ? frame->GetLabelDocument() : nullptr;
    if (!doc) {
        // A bridge handed out earlier dies here as well, so that its raw document pointer is not
        // kept.
        bridge.reset();
        return nullptr;
    }
    // The cast gives null when the right view is of another kind; the bridge is then made without
    // a view and HasLabelView answers false.
    auto* view = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
    bridge = std::make_unique<CLabelEditBridge>(doc, view);
    return bridge.get();
}
