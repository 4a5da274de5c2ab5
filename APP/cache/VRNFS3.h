#pragma once
// The disk cache below <application folder>/cache/img. A key's file name is
// "!" (no drive letters here) followed by the key's folder, name and
// extension; every component is kept inside the cache root ("." and ".."
// components, ':', '\' and '%' percent-encoded; a component over 255 bytes is
// refused). Stores write a temporary file and rename it, so a failed store
// leaves the old file and its inode as they were.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "APP/cache/VRNFS.h"
#include "util/FileMapper.h"

struct inode {
    int id = 0;
    int size = 0;
    int inUse = 0;
    time_t accessTime = 0;
    time_t modificationTime = 0;
    time_t changeTime = 0;
    int reserved[3] = {0, 0, 0};
    filemapper view;
};

struct dentry {
    int id = 0;
    inode* node = nullptr;
    std::string name;
};

class CVRNFS3 : public CVRNFS {
public:
    // The application folder the cache lives in.
    explicit CVRNFS3(std::string appDir);

    BOOL Init() override;
    BOOL IsAvailable() override { return IsReady(); }
    BOOL IsReady() override { return TRUE; }
    BOOL PathFits(const char* key) override;
    BOOL Lock() override;
    BOOL UnlockAndFlush() override;
    BOOL Store(const char* key, const void* data, int size, time_t accessTime,
               time_t modificationTime) override;
    BOOL MapForRead(const char* key, const BYTE** data, int* size) override;
    BOOL Remove(const char* key) override;
    inode* Find(const char* key) override;
    void* OpenMapper(const char*) override { return nullptr; }
    BOOL Clear(int flag) override;

    const std::string& GetCacheRoot() const { return m_root; }
    // The file name of a key below the root; empty when the key is refused.
    static std::string FileNameOfKey(const std::string& key);

private:
    dentry* Lookup(const std::string& name);
    inode* InodeOf(dentry* d);
    static void CloseView(inode& node);

    std::recursive_mutex m_lock;
    std::string m_appDir;
    std::string m_cacheDir;
    std::string m_root;
    int m_counter = 0;
    std::vector<std::unique_ptr<dentry>> m_dentries;
    std::vector<std::unique_ptr<inode>> m_inodes;
};
