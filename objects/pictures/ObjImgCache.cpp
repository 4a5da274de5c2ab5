/*
 * Hands out cache entries for rendered symbols, clearing those that are unkeyed or stale; derived
 * classes supply the rendering and the staleness test.
 */
#include "objects/pictures/ObjImgCache.h"

IMPLEMENT_DYNAMIC(CObjImgCache, CObjBase)
IMPLEMENT_DYNAMIC(CObjSymbolImg, CObjImgCache)

void CImgCacheEntity::Clear() {
    m_key.reset();
    m_bitmap.Clear();
}

CObjImgCache::CObjImgCache(uint32_t id, WORD type) : CObjBase(id, type) {}

// A copy starts with an empty own entry and renders again on first drawing.
CObjImgCache::CObjImgCache(const CObjImgCache& source) : CObjBase(source) {}

CObjImgCache::~CObjImgCache() {
    m_entry.Clear();
}

void CObjImgCache::BuildSymbolImage(int) {}

BOOL CObjImgCache::IsStale(const CObject*) {
    return FALSE;
}

// One list serves every class that does not override this.
CImgCacheList& CObjImgCache::GetSharedEntries() {
    static CImgCacheList shared;
    return shared;
}

CImgCacheEntity* CObjImgCache::GetCacheEntry(int index) {
    if (index <= 0) return &m_entry;
    CImgCacheList& list = GetSharedEntries();
    // Index 3 on an empty list adds three entries and returns the last. Growth leaves earlier
    // entry pointers valid, as the list holds pointers.
    while (static_cast<int>(list.size()) < index)
        list.push_back(std::make_unique<CImgCacheEntity>());
    return list[static_cast<size_t>(index - 1)].get();
}

CImgCacheEntity* CObjImgCache::GetValidCacheEntry(int index) {
    CImgCacheEntity* entry = GetCacheEntry(index);
    if (!entry->GetKey() || IsStale(entry->GetKey())) entry->Clear();
    return entry;
}
