#pragma once
// The disk cache of thumbnails: an abstract store of byte blocks by key, read
// back through memory mappings. Callers hold the lock from Lock to
// UnlockAndFlush; data pointers from MapForRead are valid until then.
#include <ctime>

#include "platform/core/WinTypes.h"

struct inode;

class CVRNFS {
public:
    virtual ~CVRNFS() = default;
    virtual BOOL Init() = 0;
    virtual BOOL IsAvailable() = 0;
    virtual BOOL IsReady() = 0;
    virtual BOOL PathFits(const char* key) = 0;
    virtual BOOL Lock() = 0;
    virtual BOOL UnlockAndFlush() = 0;
    virtual BOOL Store(const char* key, const void* data, int size, time_t accessTime,
                       time_t modificationTime) = 0;
    virtual BOOL MapForRead(const char* key, const BYTE** data, int* size) = 0;
    virtual BOOL Remove(const char* key) = 0;
    virtual inode* Find(const char* key) = 0;
    virtual void* OpenMapper(const char* key) = 0;
    virtual BOOL Clear(int flag) = 0;
};
