#pragma once
// The disk cache as the file lists' thumbnails reach it: the application
// sets one of these over its CVRNFS with SetThumbnailDiskCache, since the
// framework below it may not know the cache's own class.
#include "APP/cache/VRNFS3.h"
#include "framework/thumbs/ThumbnailCache.h"

class CVRNFSThumbnailCache : public CThumbnailDiskCache {
public:
    explicit CVRNFSThumbnailCache(CVRNFS& fs) : m_fs(fs) {}
    void Lock() override { m_fs.Lock(); }
    void UnlockAndFlush() override { m_fs.UnlockAndFlush(); }
    bool PathFits(const std::string& key) override { return m_fs.PathFits(key.c_str()) != FALSE; }
    bool FindModificationTime(const std::string& key, time_t* modified) override {
        const inode* node = m_fs.Find(key.c_str());
        if (!node) return false;
        *modified = node->modificationTime;
        return true;
    }
    bool MapForRead(const std::string& key, const BYTE** data, int* size) override {
        return m_fs.MapForRead(key.c_str(), data, size) != FALSE;
    }
    bool Store(const std::string& key, const void* data, int size, time_t accessTime,
               time_t modificationTime) override {
        return m_fs.Store(key.c_str(), data, size, accessTime, modificationTime) != FALSE;
    }

private:
    CVRNFS& m_fs;
};
