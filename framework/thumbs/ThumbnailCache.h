#pragma once
// The two caches behind the file lists' thumbnails: bitmaps ready to draw in
// memory (at most kThumbnailCacheLimit, least recently used evicted first),
// and the application's disk cache, reached through an interface that the
// application sets, so that thumbnails survive between runs.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/WinTypes.h"
#include "platform/gdi/DC.h"

// Draw flags of the file items.
enum : UINT {
    FID_CONTENT_MASK = 0x000F,
    FID_THUMBNAIL = 0x0000,
    FID_LABEL = 0x0001,
    FID_ICON = 0x0002,
    FID_SMALLICON = 0x0002,
    FID_STYLE_MASK = 0x00F0,
    FID_STYLE_FRAMED = 0x0010,
    FID_STYLE_SUNKEN = 0x0020,
    FID_STYLE_ROW = 0x0030,
    FID_INSET = 0x0020,
    FID_PRESSED = 0x0100,
    FID_FOCUS = 0x0200,
    FID_SELECTED = 0x0400,
    FID_CENTER = 0x1000,
    FID_NO_SHELL_ICON = 0x2000,
    FID_NO_PICTURE = 0x4000,
    FID_NO_FRAME = 0x8000,
};

struct ThumbnailRequest {
    CDC* dc = nullptr;
    int width = 48;
    int height = 48;
    UINT flags = 0;
};

constexpr size_t kThumbnailCacheLimit = 100;

class CFileItemBmpCache {
public:
    CFileItemBmpCache(HBITMAP bitmap, HBITMAP mask) : m_bitmap(bitmap), m_mask(mask) {}
    ~CFileItemBmpCache();
    CFileItemBmpCache(const CFileItemBmpCache&) = delete;
    CFileItemBmpCache& operator=(const CFileItemBmpCache&) = delete;

    HBITMAP m_bitmap;
    HBITMAP m_mask;
    DWORD m_lastUse = 0;
};

class CFileItemBmpCacheMap {
public:
    // The key of a thumbnail of that size of the file: its folder, the size
    // asked for, the file's size and last-write time, and its name. Every
    // '%', '/', '\\' and ':' is written as %XX, so that the key is one safe
    // file name for the disk cache.
    static std::string MakeKey(const std::string& path, const ThumbnailRequest& request);

    // Removes the longest unused entries until at most `limit` are left.
    void Trim(size_t limit);
    // Marks the key's entry used now and returns false (the given entry is
    // not stored; the caller deletes it); else stores the given entry under
    // the key and returns true.
    bool Touch(const std::string& key, CFileItemBmpCache* entry);
    void Remove(const std::string& key);
    void RemoveAll();
    CFileItemBmpCache* Lookup(const std::string& key) const;
    size_t GetCount() const { return m_entries.size(); }

    // The millisecond clock of the ages (tests set one of their own).
    static void SetClock(std::function<DWORD()> clock);
    static DWORD Now();

private:
    std::unordered_map<std::string, std::unique_ptr<CFileItemBmpCache>> m_entries;
    // The order in which entries were stored, so that among equal ages the
    // first met is the oldest stored, whatever the hash order.
    std::unordered_map<std::string, unsigned long long> m_order;
    unsigned long long m_next = 0;
};

// The one map of the program.
CFileItemBmpCacheMap& GetFileItemBmpCacheMap();

// The disk cache as the thumbnails use it. Callers hold the lock from Lock to
// UnlockAndFlush; mapped data is valid until then.
class CThumbnailDiskCache {
public:
    virtual ~CThumbnailDiskCache() = default;
    virtual void Lock() = 0;
    virtual void UnlockAndFlush() = 0;
    virtual bool PathFits(const std::string& key) = 0;
    // True with the stored file's modification time when the key has one.
    virtual bool FindModificationTime(const std::string& key, time_t* modified) = 0;
    virtual bool MapForRead(const std::string& key, const BYTE** data, int* size) = 0;
    virtual bool Store(const std::string& key, const void* data, int size, time_t accessTime,
                       time_t modificationTime) = 0;
};
// Set by the application at start-up (borrowed; null: no disk cache).
void SetThumbnailDiskCache(CThumbnailDiskCache* cache);
CThumbnailDiskCache* GetThumbnailDiskCache();

// Holds the disk cache's lock for a scope (nothing without a disk cache).
class CThumbnailDiskLock {
public:
    CThumbnailDiskLock() : m_cache(GetThumbnailDiskCache()) {
        if (m_cache) m_cache->Lock();
    }
    ~CThumbnailDiskLock() {
        if (m_cache) m_cache->UnlockAndFlush();
    }
    CThumbnailDiskLock(const CThumbnailDiskLock&) = delete;
    CThumbnailDiskLock& operator=(const CThumbnailDiskLock&) = delete;
    CThumbnailDiskCache* Get() const { return m_cache; }

private:
    CThumbnailDiskCache* m_cache;
};

// The disk form: a 24-bit bottom-up BMP file image.
HBITMAP BitmapToDIBSection24(HBITMAP bitmap);
int GetDIBFileImageSize(HBITMAP dibSection);
// Writes the file image into a buffer of GetDIBFileImageSize bytes.
bool WriteDIBFileImage(HBITMAP dibSection, BYTE* buffer);
// A device bitmap from a mapped BMP file image; null when the image is
// malformed or does not fit the given size.
HBITMAP BitmapFromDIBFileImage(const BYTE* data, int size, CDC* dc);

// The picture file's size and times as the caches use them.
struct ThumbnailFileStatus {
    bool read = false;
    DWORD size = 0;
    time_t changed = 0;
    time_t modified = 0;
};
ThumbnailFileStatus ReadThumbnailFileStatus(const std::string& path);

// Level 2 for one key: a device bitmap and mask from the disk cache when the
// stored entry is current for the file; the caller holds the lock.
bool LoadThumbnailFromDisk(CThumbnailDiskCache* disk, const std::string& key,
                           const ThumbnailFileStatus& status, CDC* dc, HBITMAP* bitmap,
                           HBITMAP* mask);
// Stores a freshly made thumbnail (and its mask unless the disk holds it
// already) when the file's status was read and the key fits; the caller
// holds the lock.
void StoreThumbnailToDisk(CThumbnailDiskCache* disk, const std::string& key,
                          const ThumbnailFileStatus& status, HBITMAP bitmap, HBITMAP mask);
