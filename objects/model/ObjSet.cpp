/*
 * Owns the object sets of a document, each known by a numeric id, and keeps a face angle and a
 * size pair for each id in tables beside them. Lookups by id go through FindSet, while searches
 * for objects walk the sets in list order and stop at the first match. Deleting a set also clears
 * its table entries, so a later set with the same id starts from zero. Serialize replaces the
 * whole content on loading and rebuilds each set through AddSet before the set reads its own
 * objects.
 */
#include "objects/model/ObjSet.h"

#include <cstring>

#include "objects/model/ObjBase.h"
#include "objects/model/ObjRecord.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

// --- set ---------------------------------------------------------------------------

CDMObjSet::CDMObjSet(WORD setId, CTextTable* mergeContext)
    : CDMObjArray(mergeContext), m_setId(setId) {}

CDMObjSet::~CDMObjSet() = default;

void CDMObjSet::Serialize(CArchive& ar, BOOL withId) {
    // Only storing handles the id here. On loading, the manager has already read it, since it
    // needs the id to create the set.
    if (ar.IsStoring()) ar << static_cast<DWORD>(m_setId);
    CDMObjArray::Serialize(ar, withId);
}

void CDMObjSet::AddObjects(CDMObjArray& other, CObjBase* parent) {
    // Without this check, RemoveAll would empty the very set that is being filled.
    if (&other == this) return;
    // Ownership of all objects moves here first, so the other array ends up empty. Whatever the
    // loop skips is destroyed with this vector on return.
    std::vector<std::unique_ptr<CObjBase>> moving = other.RemoveAll();
    for (auto& obj : moving) {
        if (!obj) continue;
        // A face has one background; a second one is dropped.
        if (obj->GetType() == OBJ_EDGE && CountOfType(OBJ_EDGE) > 0) continue;
        AddObject(std::move(obj), parent);
    }
}

// --- surface info ------------------------------------------------------------------------

CSurfaceInfo::CSurfaceInfo() {
    std::memset(faceAngle, 0, sizeof faceAngle);
    std::memset(labelSize, 0, sizeof labelSize);
}

CSurfaceInfo::~CSurfaceInfo() = default;

// --- manager ---------------------------------------------------------------------------------

CDMObjSetMgr::CDMObjSetMgr() = default;

CDMObjSetMgr::~CDMObjSetMgr() {
    DeleteAllSets();
}

CDMObjSet* CDMObjSetMgr::AddSet(int id) {
    // Ids are unique: one that is out of range or already in use yields null, and nothing is
    // added.
    if (!ValidId(id) || FindSet(id)) return nullptr;
    m_sets.push_back(std::make_unique<CDMObjSet>(static_cast<WORD>(id), m_merge));
    return m_sets.back().get();
}

CDMObjSet* CDMObjSetMgr::FindSet(int id) const {
    // Sets are mostly made label by label: set n is then the n-th.
    if (id >= 1 && static_cast<size_t>(id) <= m_sets.size() &&
        m_sets[static_cast<size_t>(id) - 1]->GetSetId() == static_cast<WORD>(id))
        return m_sets[static_cast<size_t>(id) - 1].get();
    // After a deletion or an out-of-order add, position and id no longer match. With sets 1 and 3
    // left, id 3 sits at index 1 and is found only by this walk.
    for (const auto& set : m_sets)
        if (set->GetSetId() == static_cast<WORD>(id)) return set.get();
    return nullptr;
}

CDMObjSet* CDMObjSetMgr::GetSetAt(int index) const {
    if (index < 0 || index >= GetSetCount()) return nullptr;
    return m_sets[index].get();
}

void CDMObjSetMgr::DeleteSet(CDMObjSet* set) {
    for (auto it = m_sets.begin(); it != m_sets.end(); ++it) {
        if (it->get() != set) continue;
        const WORD id = set->GetSetId();
        if (ValidId(id)) {
            m_surface.faceAngle[id] = 0;
            m_surface.labelSize[id] = {0, 0};
        }
        // Taking the set out of the list before destroying it means its destructor runs when the
        // manager no longer holds it. The caller's pointer is dangling afterwards.
        std::unique_ptr<CDMObjSet> owned = std::move(*it);
        m_sets.erase(it);
        return;
    }
}

void CDMObjSetMgr::DeleteSetById(int id) {
    if (CDMObjSet* set = FindSet(id)) DeleteSet(set);
}

void CDMObjSetMgr::DeleteAllSets() {
    // From the last, as DeleteSet one at a time would, without looking each up.
    while (!m_sets.empty()) {
        std::unique_ptr<CDMObjSet> owned = std::move(m_sets.back());
        m_sets.pop_back();
        const WORD id = owned->GetSetId();
        if (ValidId(id)) {
            m_surface.faceAngle[id] = 0;
            m_surface.labelSize[id] = {0, 0};
        }
    }
}

BOOL CDMObjSetMgr::HasObjects(int id) const {
    // Id 0 asks about the manager as a whole and is TRUE as soon as one set exists, even an empty
    // one.
    if (id == 0) return !m_sets.empty();
    const CDMObjSet* set = FindSet(id);
    return set && set->HasObjects();
}

CObjBase* CDMObjSetMgr::FindObjectById(uint32_t id) const {
    for (const auto& set : m_sets)
        if (CObjBase* obj = set->FindById(id)) return obj;
    return nullptr;
}

CObjBase* CDMObjSetMgr::FindObjectByName(const std::string& name) const {
    for (const auto& set : m_sets)
        if (CObjBase* obj = set->FindByName(name)) return obj;
    return nullptr;
}

int CDMObjSetMgr::CountOfType(WORD type) const {
    int count = 0;
    for (const auto& set : m_sets)
        count += set->CountOfType(type);
    return count;
}

BOOL CDMObjSetMgr::HasMaskedObject() const {
    for (const auto& set : m_sets)
        if (set->HasMaskedObject()) return TRUE;
    return FALSE;
}

int CDMObjSetMgr::GetSetAngle(int id) const {
    // The table holds DWORDs; the cast back to a signed value lets a negative angle such as -90
    // survive the round trip. An invalid id reads as 0.
    return ValidId(id) ? static_cast<int32_t>(m_surface.faceAngle[id]) : 0;
}

void CDMObjSetMgr::SetSetAngle(int id, int angle) {
    if (ValidId(id)) m_surface.faceAngle[id] = static_cast<DWORD>(angle);
}

SIZE CDMObjSetMgr::GetSetPair(int id) const {
    if (!ValidId(id)) return SIZE{0, 0};
    return SIZE{m_surface.labelSize[id].width, m_surface.labelSize[id].height};
}

void CDMObjSetMgr::SetSetPair(int id, int width, int height) {
    if (ValidId(id)) m_surface.labelSize[id] = {width, height};
}

void CDMObjSetMgr::Serialize(CArchive& ar, BOOL withId) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_sets.size());
        for (const auto& set : m_sets) {
            set->Serialize(ar, withId);
            // The face angle follows the set's objects, and loading reads in the same order. The
            // size pair is not written, so it is zero after a load until SetSetPair is called.
            ar << static_cast<DWORD>(GetSetAngle(set->GetSetId()));
        }
        return;
    }
    const UINT schema = ar.GetObjectSchema();
    // Reading the schema consumes it, so it is put back for the object records, which look it up
    // through RecordSchema.
    ar.SetObjectSchema(schema);
    // The old sets go before anything is checked: a load that throws leaves the manager empty or
    // with only the sets created so far.
    DeleteAllSets();
    // Schemas 97 to 111 are refused with a message before any count or set is read.
    if (schema >= 97 && schema <= 111) {
        AfxMessageBox(IDP_FILE_VERSION_DIFFERS, MB_ICONWARNING);
        AfxThrowUserException();
    }
    DWORD count = 0;
    ar >> count;
    // Every set takes its id, list count and face angle: 12 bytes at least.
    if (count > ar.GetBytesRemaining() / 12) AfxThrowArchiveException(CArchiveException::endOfFile);
    for (DWORD i = 0; i < count; ++i) {
        DWORD id = 0;
        ar >> id;
        // The tables hold 256 ids; a second set with the same id would leave
        // its list unread and the rest of the archive misread.
        if (id >= kMaxSetIds || FindSet(static_cast<int>(id)))
            AfxThrowArchiveException(CArchiveException::badIndex);
        CDMObjSet* set = AddSet(static_cast<int>(id));
        m_surface.faceAngle[id] = 0;
        m_surface.labelSize[id] = {0, 0};
        set->Serialize(ar, withId);
        DWORD face = 0;
        ar >> face;
        // Up to schema 96 the value is only a yes or no for a quarter turn: 1 becomes 90. From 112
        // on it is the angle itself.
        if (schema <= 96)
            m_surface.faceAngle[id] = face ? 90 : 0;
        else
            m_surface.faceAngle[id] = face;
    }
}
