/*
 * Keeps an ordered selection of object ids and turns an id into an object only at the moment of
 * use, through the document's look-up. An id counts as live when the look-up yields an object
 * whose own id is not 0; Find, the counts and the start of a walk first purge the others. Walks
 * come in two forms: one on a position the caller holds, so that several can run side by side, and
 * one on the shared cursor, where a second walk would disturb the first.
 */
#include "objects/model/SelectedObjIDList.h"

#include <algorithm>

#include "objects/model/ObjBase.h"

CSelectedObjIDList::CSelectedObjIDList(IObjectLookup* document) : m_document(document) {}

CSelectedObjIDList::~CSelectedObjIDList() = default;

void CSelectedObjIDList::Reset(IObjectLookup* document) {
    m_document = document;
    m_ids.clear();
    m_cursor = 0;
}

CObjBase* CSelectedObjIDList::Resolve(uint32_t id) const {
    return m_document ? m_document->LookupObject(id) : nullptr;
}

bool CSelectedObjIDList::IsLive(uint32_t id) const {
    CObjBase* obj = Resolve(id);
    return obj && obj->GetId() != 0;
}

int CSelectedObjIDList::Compact() {
    std::erase_if(m_ids, [this](uint32_t id) { return !IsLive(id); });
    return static_cast<int>(m_ids.size());
}

int CSelectedObjIDList::Find(uint32_t id) {
    Compact();
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? 0 : static_cast<int>(it - m_ids.begin()) + 1;
}

int CSelectedObjIDList::Add(uint32_t id) {
    // Find answers one-based, so a duplicate keeps its place and only its index comes back: with
    // ids 7 and 9, Add(9) finds 2 and returns 1.
    if (int pos = Find(id)) return pos - 1;
    m_ids.push_back(id);
    return static_cast<int>(m_ids.size()) - 1;
}

void CSelectedObjIDList::AddFront(uint32_t id) {
    if (Find(id)) return;
    m_ids.insert(m_ids.begin(), id);
}

BOOL CSelectedObjIDList::Remove(uint32_t id) {
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end()) return FALSE;
    m_ids.erase(it);
    return TRUE;
}

CObjBase* CSelectedObjIDList::GetObjAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_ids.size())) return nullptr;
    return Resolve(m_ids[index]);
}

CObjBase* CSelectedObjIDList::GetLiveObjAt(int index) {
    CObjBase* obj = GetObjAt(index);
    return obj && obj->GetId() != 0 ? obj : nullptr;
}

CObjBase* CSelectedObjIDList::GetFirstAt(int& position) {
    Compact();
    position = 0;
    return GetNextAt(position);
}

CObjBase* CSelectedObjIDList::GetNextAt(int& position) {
    if (position < 0) position = 0;
    while (position < static_cast<int>(m_ids.size())) {
        // The position moves past the entry before the entry is judged, so it names the next one
        // to look at, and an id that died during the walk is skipped without ending it.
        CObjBase* obj = GetLiveObjAt(position++);
        if (obj) return obj;
    }
    return nullptr;
}

CObjBase* CSelectedObjIDList::GetFirst() {
    return GetFirstAt(m_cursor);
}

CObjBase* CSelectedObjIDList::GetNext() {
    return GetNextAt(m_cursor);
}

int CSelectedObjIDList::CountLocked() {
    int count = 0;
    int pos = 0;
    for (CObjBase* obj = GetFirstAt(pos); obj; obj = GetNextAt(pos))
        if (obj->IsLocked()) ++count;
    return count;
}

int CSelectedObjIDList::CountUnlocked() {
    int count = 0;
    int pos = 0;
    for (CObjBase* obj = GetFirstAt(pos); obj; obj = GetNextAt(pos))
        if (!obj->IsLocked()) ++count;
    return count;
}

BOOL CSelectedObjIDList::CanAllRotateTo(int angle) {
    int pos = 0;
    for (CObjBase* obj = GetFirstAt(pos); obj; obj = GetNextAt(pos))
        if (!obj->CanRotateTo(angle)) return FALSE;
    // An empty selection also ends here, since no object refuses the angle.
    return TRUE;
}

BOOL CSelectedObjIDList::HasGroup() {
    int pos = 0;
    for (CObjBase* obj = GetFirstAt(pos); obj; obj = GetNextAt(pos))
        if (obj->GetType() == OBJ_GROUP) return TRUE;
    return FALSE;
}

int CSelectedObjIDList::DropLocked() {
    for (CObjBase* obj = GetFirst(); obj; obj = GetNext()) {
        if (!obj->IsLocked()) continue;
        // The entry just returned sits before the cursor; step back over it.
        --m_cursor;
        // With ids 3, 5, 8 and 5 locked, the cursor is 2 when 5 is returned; stepped back to 1 it
        // erases 5 and then names 8, so no entry is missed.
        m_ids.erase(m_ids.begin() + m_cursor);
    }
    return Compact();
}

int CSelectedObjIDList::CopyFrom(const CSelectedObjIDList& other) {
    if (&other != this) m_ids = other.m_ids;
    return Compact();
}
