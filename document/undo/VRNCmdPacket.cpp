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

#include <memory>
#include <vector>

namespace {

bool ChangesContents(int32_t operation) {
    return operation == OPERATION_MODIFY || operation == OPERATION_MOVE;
}

// The label whose set holds the object at its top level or inside a group
// or background; the current label when no set holds it.
int LabelHolding(CVRNDoc* doc, uint32_t id) {
    const CDMObjSetMgr& sets = doc->GetObjSetMgr();
    for (int i = 0; i < sets.GetSetCount(); ++i)
        if (CDMObjSet* set = sets.GetSetAt(i))
            if (set->FindById(id)) return set->GetSetId();
    return doc->GetCurrentLabelNo();
}

// The face angle of the label: written, or read and given back to the label.
int SerializeFaceAngle(CArchive& ar, CDMObjSetMgr& sets, int label) {
    int32_t angle = sets.GetSetAngle(label);
    if (ar.IsStoring()) {
        ar << angle;
        return angle;
    }
    ar >> angle;
    sets.SetSetAngle(label, angle);
    return angle;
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

// The order of the label's objects follows the inner ids: reading a list
// puts its background first, but a z-order move may have put objects below it.
void SerializeOrder(CArchive& ar, CDMObjArray& array) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(array.GetSize());
        for (int i = 0; i < array.GetSize(); ++i)
            ar << static_cast<DWORD>(array.GetObjAt(i)->GetId());
        return;
    }
    DWORD count = 0;
    ar >> count;
    if (count != static_cast<DWORD>(array.GetSize()) || count > ar.GetBytesRemaining() / 4)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<DWORD> ids(count);
    for (DWORD& id : ids)
        ar >> id;
    std::vector<std::unique_ptr<CObjBase>> loaded = array.RemoveAll();
    for (const DWORD id : ids)
        for (auto& obj : loaded)
            if (obj && obj->GetId() == id) {
                array.InsertObjAt(array.GetSize(), std::move(obj));
                break;
            }
    for (auto& obj : loaded)
        if (obj) array.InsertObjAt(array.GetSize(), std::move(obj));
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
    const int faceAngle = sets.GetSetAngle(k);
    CDMObjSet* set = sets.FindSet(k);
    if (ar.IsLoading() && m_labelAbsent) {
        DWORD none = 0;
        ar >> none;
        SerializeFaceAngle(ar, sets, k);
        if (set) sets.DeleteSet(set);
        return;
    }
    // An image of a label whose set went since is read into a new set.
    if (!set && ar.IsLoading()) set = sets.AddSet(k);
    if (ar.IsStoring()) m_labelAbsent = set == nullptr;
    if (!set) {
        if (ar.IsStoring()) {
            ar << static_cast<DWORD>(0);
            SerializeFaceAngle(ar, sets, k);
        }
        return;
    }
    const bool update = ChangesContents(m_header.operation);
    auto serializeList = [&](CDMObjArray& array) {
        if (update)
            array.SerializeUpdate(ar);
        else
            array.SerializeWithIds(ar);
    };
    // The image begins with the face upright, turned from the face's own
    // angle (whatever side the label is on and whichever label is current).
    CDMObjSetMgr unturned;
    unturned.SetMergeContext(&m_doc->GetMergeTable());
    CDMObjArray* upright = set;
    if (ar.IsStoring() && faceAngle != 0) {
        CChangeOrient orient;
        orient.m_targetManager = &unturned;
        orient.m_label = k;
        orient.m_fromAngle = faceAngle;
        orient.m_toAngle = 0;
        if (CDMObjArray* copy = orient.Apply(m_doc)) upright = copy;
    }
    serializeList(*upright);
    // Turning the upright face back is not exact (halves are truncated,
    // anchors follow their frames, an object that would leave the work area
    // one way stays put), and undo must give back what was there: the face
    // follows as it lies, with its angle, and is what loading keeps.
    const int storedAngle = SerializeFaceAngle(ar, sets, k);
    if (storedAngle != 0) serializeList(*set);
    SerializeInnerIds(ar, *set);
    SerializeOrder(ar, *set);
}

void CVRNCmdPacket::SerializeObject(CArchive& ar) {
    const uint32_t id = static_cast<uint32_t>(m_header.target);
    CDMObjSetMgr& sets = m_doc->GetObjSetMgr();
    CObjBase* obj = sets.FindObjectById(id);
    if (!obj) return;
    auto serializeRecord = [&](CObjBase* record) {
        if (ar.IsLoading()) {
            WORD type = 0;
            ar >> type;
        }
        if (record->GetType() == OBJ_GRAPHIC && ChangesContents(m_header.operation))
            record->SerializeUpdate(ar);
        else
            record->SerializeRecord(ar, TRUE);
    };
    // The label that holds the object, not the current one: undo may run
    // after the user went on to another label.
    const int c = LabelHolding(m_doc, id);
    const int faceAngle = sets.GetSetAngle(c);
    CObjBase* upright = obj;
    CDMObjSetMgr unturned;
    unturned.SetMergeContext(&m_doc->GetMergeTable());
    if (ar.IsStoring() && faceAngle != 0) {
        const CRect size = m_doc->GetLabelRect(c, TRUE);
        CChangeOrient orient;
        orient.m_targetManager = &unturned;
        orient.m_label = c;
        orient.m_fromAngle = faceAngle;
        orient.m_toAngle = 0;
        orient.m_width = size.Width();
        orient.m_height = size.Height();
        orient.m_doc = m_doc;
        CDMObjSet* scratch = unturned.AddSet(c);
        if (CObjBase* clone = orient.RelayObject(obj, scratch, FALSE)) upright = clone;
    }
    serializeRecord(upright);
    // As for a label image: the object as it lies follows an upright one.
    DWORD asItLies = ar.IsStoring() && faceAngle != 0 ? 1 : 0;
    if (ar.IsStoring())
        ar << asItLies;
    else
        ar >> asItLies;
    if (asItLies != 0) serializeRecord(obj);
}
