#pragma once
// What the thumbnail tests share: a folder of their own, pictures written
// with Qt, a loader that counts its calls, and a disk cache in memory.
#include <QtGui/QImage>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/thumbs/ThumbnailCache.h"
#include "platform/ui/Wnd.h"

namespace fs = std::filesystem;

// A fresh folder below the test's own temporary folder.
fs::path FreshFolder(const std::string& name);
// A picture of that size: left half red, right half blue.
std::string WritePicture(const fs::path& folder, const std::string& name, int width, int height);

// A loader that makes a grey bitmap of the fitted size and counts its calls.
struct CountingLoader {
    CountingLoader();
    ~CountingLoader();
    std::atomic<int> calls{0};
};

// A top-level window for the lists, which records the notification codes
// they send it.
class ListHost : public CWnd {
public:
    explicit ListHost(int width = 420, int height = 420);
    ~ListHost() override;
    std::vector<int> codes;
    BOOL OnCommand(WPARAM wParam, LPARAM) override;
};

// The picture of a device bitmap.
QImage ImageOfBitmap(HBITMAP bitmap);

class MemoryDiskCache : public CThumbnailDiskCache {
public:
    struct Entry {
        std::vector<BYTE> data;
        time_t modified = 0;
    };
    std::map<std::string, Entry> entries;
    int stores = 0;
    int locks = 0;
    bool fits = true;
    void Lock() override { ++locks; }
    void UnlockAndFlush() override {}
    bool PathFits(const std::string&) override { return fits; }
    bool FindModificationTime(const std::string& key, time_t* modified) override {
        auto it = entries.find(key);
        if (it == entries.end()) return false;
        *modified = it->second.modified;
        return true;
    }
    bool MapForRead(const std::string& key, const BYTE** data, int* size) override {
        auto it = entries.find(key);
        if (it == entries.end()) return false;
        *data = it->second.data.data();
        *size = static_cast<int>(it->second.data.size());
        return true;
    }
    bool Store(const std::string& key, const void* data, int size, time_t,
               time_t modified) override {
        ++stores;
        auto& e = entries[key];
        e.data.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
        e.modified = modified;
        return true;
    }
};
