#pragma once
// The selection of an editing view: object ids, not pointers, resolved on
// every access through the document, so that deleting, undoing or reloading
// objects never leaves a dangling reference.
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"

class CObjBase;

// The document's look-up of objects by id.
class IObjectLookup {
public:
    virtual ~IObjectLookup() = default;
    virtual CObjBase* LookupObject(uint32_t id) = 0;
};

class CSelectedObjIDList {
public:
    explicit CSelectedObjIDList(IObjectLookup* document = nullptr);
    virtual ~CSelectedObjIDList();

    void Reset(IObjectLookup* document);
    // Drops every id whose object is gone; the count that remains.
    int Compact();
    int GetCount() { return Compact(); }
    // Position + 1, or 0 when absent.
    int Find(uint32_t id);
    int Add(uint32_t id);
    void AddFront(uint32_t id);
    BOOL Remove(uint32_t id);
    CObjBase* GetObjAt(int index);
    CObjBase* GetLiveObjAt(int index);
    CObjBase* GetFirst();
    CObjBase* GetNext();
    CObjBase* GetFirstAt(int& position);
    CObjBase* GetNextAt(int& position);
    int CountLocked();
    int CountUnlocked();
    BOOL CanAllRotateTo(int angle);
    BOOL HasGroup();
    int DropLocked();
    int CopyFrom(const CSelectedObjIDList& other);
    void RemoveAll() { m_ids.clear(); }
    const std::vector<uint32_t>& GetIds() const { return m_ids; }

private:
    CObjBase* Resolve(uint32_t id) const;
    bool IsLive(uint32_t id) const;

    std::vector<uint32_t> m_ids;
    IObjectLookup* m_document;
    int m_cursor = 0;
};
