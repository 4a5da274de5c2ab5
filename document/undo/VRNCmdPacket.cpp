#include "document/undo/VRNCmdPacket.h"

#include "document/VRNDoc.h"
#include "document/papers/ChangeOrient.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjSet.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/pictures/ObjPicture.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"

#include <vector>

namespace {

bool ChangesContents(int32_t operation) {
    return operation == OPERATION_MODIFY || operation == OPERATION_MOVE;
}

// The face angle a label of that number is edited at when turned.
int TurnedAngleOf(CVRNDoc* doc, int label) {
    return label <= doc->GetLabelCount() ? 90 : -90;
}

// Objects held inside others (a group's children, a background's picture),
// depth first: the list records of a label image carry only the outer ids.
void CollectInner(CObjBase* obj, std::vector<CObjBase*>& inner) {
    if (obj->GetType() == OBJ_GROUP) {
        CDMObjArray& children = static_cast<CObjGroup*>(obj)->GetChildren();
        for (int i = 0; i < children.GetSize(); ++i) {
            CObjBase* child = children.GetObjAt(i);
            inner.push_back(child);
            CollectInner(child, inner);
        }
    } else if (obj->GetType() == OBJ_EDGE) {
        inner.push_back(&static_cast<CObjEdge*>(obj)->GetPicture());
    }
}

std::vector<CObjBase*> InnerObjects(CDMObjArray& array) {
    std::vector<CObjBase*> inner;
    for (int i = 0; i < array.GetSize(); ++i)
        CollectInner(array.GetObjAt(i), inner);
    return inner;
}

// The ids of the inner objects follow the list record, so that undo and redo
// give them back the ids they had and a saved file does not change.
void SerializeInnerIds(CArchive& ar, CDMObjArray& array) {
    const std::vector<CObjBase*> inner = InnerObjects(array);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(inner.size());
        for (const CObjBase* obj : inner)
            ar << static_cast<DWORD>(obj->GetId());
        return;
    }
    DWORD count = 0;
    ar >> count;
    if (count != inner.size() || count > ar.GetBytesRemaining() / 4)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (CObjBase* obj : inner) {
        DWORD id = 0;
        ar >> id;
        obj->SetId(id);
        CObjBase::NoteLoadedId(id);
    }
}

} // namespace

void CVRNCmdOperation::StoreUndo(CCmdPacket& packet) {
    CCmdOperation::StoreUndo(packet);
    if (auto* own = dynamic_cast<CVRNCmdPacket*>(&packet))
        m_undoLabelAbsent = own->LabelWasAbsent();
}

void CVRNCmdOperation::StoreRedo(CCmdPacket& packet) {
    CCmdOperation::StoreRedo(packet);
    if (auto* own = dynamic_cast<CVRNCmdPacket*>(&packet))
        m_redoLabelAbsent = own->LabelWasAbsent();
}

void CVRNCmdOperation::Undo() {
    CVRNCmdPacket packet(m_doc);
    packet.SetLabelWasAbsent(m_undoLabelAbsent);
    m_undo.Load(packet);
}

void CVRNCmdOperation::Redo() {
    CVRNCmdPacket packet(m_doc);
    packet.SetLabelWasAbsent(m_redoLabelAbsent);
    m_redo.Load(packet);
}

void CVRNCmdPacket::Serialize(CArchive& ar) {
    if (ar.IsStoring()) m_doc->SetModifiedFlag();
    CCmdPacket::Serialize(ar);
    switch (m_header.type) {
    case PACKET_DOCUMENT:
        m_doc->Serialize(ar);
        break;
    case PACKET_ALL_SETS:
        m_doc->GetObjSetMgr().Serialize(ar, TRUE);
        break;
    case PACKET_LABEL:
        SerializeLabel(ar);
        break;
    case PACKET_OBJECT:
        SerializeObject(ar);
        break;
    default:
        break;
    }
}

void CVRNCmdPacket::SerializeLabel(CArchive& ar) {
    const int k = m_header.target;
    CDMObjSetMgr& sets = m_doc->GetObjSetMgr();
    const BOOL turned = sets.GetSetAngle(k) != 0;
    CDMObjArray* array = nullptr;
    CDMObjSetMgr unturned;
    unturned.SetMergeContext(&m_doc->GetMergeTable());
    if (ar.IsStoring() && turned) {
        CChangeOrient orient;
        orient.m_targetManager = &unturned;
        orient.m_label = k;
        orient.m_fromAngle = TurnedAngleOf(m_doc, m_doc->GetCurrentLabelNo());
        orient.m_toAngle = 0;
        array = orient.Apply(m_doc);
    } else {
        array = sets.FindSet(k);
        if (ar.IsLoading() && m_labelAbsent) {
            DWORD none = 0;
            ar >> none;
            if (CDMObjSet* made = sets.FindSet(k)) sets.DeleteSet(made);
            return;
        }
        // An image of a label whose set went since is read into a new set.
        if (!array && ar.IsLoading()) array = sets.AddSet(k);
    }
    if (ar.IsStoring()) m_labelAbsent = sets.FindSet(k) == nullptr;
    if (!array) {
        if (ar.IsStoring()) ar << static_cast<DWORD>(0);
        return;
    }
    if (ChangesContents(m_header.operation))
        array->SerializeUpdate(ar);
    else
        array->SerializeWithIds(ar);
    SerializeInnerIds(ar, *array);
    if (ar.IsLoading() && turned) {
        CChangeOrient orient;
        orient.m_label = k;
        orient.m_fromAngle = 0;
        orient.m_toAngle = TurnedAngleOf(m_doc, k);
        orient.Apply(m_doc);
    }
}

void CVRNCmdPacket::SerializeObject(CArchive& ar) {
    const uint32_t id = static_cast<uint32_t>(m_header.target);
    const int c = m_doc->GetCurrentLabelNo();
    CDMObjSetMgr& sets = m_doc->GetObjSetMgr();
    const BOOL turned = sets.GetSetAngle(c) != 0;
    CObjBase* obj = sets.FindObjectById(id);
    CDMObjSetMgr unturned;
    unturned.SetMergeContext(&m_doc->GetMergeTable());
    const CRect size = m_doc->GetLabelRect(c, TRUE);
    if (ar.IsStoring() && turned && obj) {
        CChangeOrient orient;
        orient.m_targetManager = &unturned;
        orient.m_label = c;
        orient.m_fromAngle = TurnedAngleOf(m_doc, c);
        orient.m_toAngle = 0;
        orient.m_width = size.Width();
        orient.m_height = size.Height();
        orient.m_doc = m_doc;
        CDMObjSet* set = unturned.AddSet(c);
        if (CObjBase* clone = orient.RelayObject(obj, set, FALSE)) obj = clone;
    }
    if (!obj) return;
    if (ar.IsLoading()) {
        WORD type = 0;
        ar >> type;
    }
    if (obj->GetType() == OBJ_GRAPHIC && ChangesContents(m_header.operation))
        obj->SerializeUpdate(ar);
    else
        obj->SerializeRecord(ar, TRUE);
    if (ar.IsLoading() && turned) {
        CChangeOrient orient;
        orient.m_label = c;
        orient.m_fromAngle = 0;
        orient.m_toAngle = TurnedAngleOf(m_doc, c);
        orient.m_width = size.Width();
        orient.m_height = size.Height();
        orient.m_doc = m_doc;
        orient.RelayObject(obj, nullptr, FALSE);
    }
}
