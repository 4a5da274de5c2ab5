#pragma once
// Rendered images of symbol objects. Entry 0 belongs to the object itself;
// entries 1 and up are shared by all objects of one class and serve merge
// rows, so that printing a thousand labels does not re-encode a symbol that
// did not change. Each entry keeps a key: what the object class needs to tell
// whether the picture still shows the object (a whole copy of the object can
// weigh many times the picture); an entry whose key no longer matches is
// cleared before use.
#include <memory>
#include <vector>

#include "objects/model/ObjBase.h"
#include "objects/pictures/VRNBitmap.h"

class CImgCacheEntity {
public:
    CImgCacheEntity() = default;
    virtual ~CImgCacheEntity() = default;
    // Cached images are never duplicated with their object.
    CImgCacheEntity(const CImgCacheEntity&) {}
    CImgCacheEntity& operator=(const CImgCacheEntity&) {
        Clear();
        return *this;
    }

    void Clear();
    void SetKey(std::unique_ptr<CObject> key) { m_key = std::move(key); }
    CObject* GetKey() const { return m_key.get(); }
    // A key and a rendered picture: the entry can be drawn as it is.
    BOOL HasImage() const { return m_key && m_bitmap.GetDib() ? TRUE : FALSE; }
    CVRNBitmap& GetBitmap() { return m_bitmap; }
    const CVRNBitmap& GetBitmap() const { return m_bitmap; }

private:
    std::unique_ptr<CObject> m_key;
    CVRNBitmap m_bitmap;
};

using CImgCacheList = std::vector<std::unique_ptr<CImgCacheEntity>>;

class CObjImgCache : public CObjBase {
    DECLARE_DYNAMIC(CObjImgCache)
public:
    CObjImgCache(uint32_t id, WORD type);
    CObjImgCache(const CObjImgCache& source);
    ~CObjImgCache() override;

    // Renders entry `index` and stores its key.
    virtual void BuildSymbolImage(int index);
    // Whether an entry rendered with `key` no longer shows this object.
    virtual BOOL IsStale(const CObject* key);
    // Index 0: the object's own entry; n >= 1: shared entry n, the list
    // grown with empty entries when needed. Never null.
    virtual CImgCacheEntity* GetCacheEntry(int index);
    virtual CImgCacheList& GetSharedEntries();

    // The entry for drawing: cleared first when it has no key or is stale.
    CImgCacheEntity* GetValidCacheEntry(int index);

protected:
    CImgCacheEntity m_entry;
};

// The common base of the barcode and QR-code objects.
class CObjSymbolImg : public CObjImgCache {
    DECLARE_DYNAMIC(CObjSymbolImg)
public:
    CObjSymbolImg(uint32_t id, WORD type) : CObjImgCache(id, type) {}
    CObjSymbolImg(const CObjSymbolImg& source) = default;
};
