#pragma once
// The paper catalogue: one entry per paper file that ships with the program,
// with the purposes the paper is meant for, its product number, its path and
// a search text. The start-up scan fills it under the catalogue's own lock;
// readers take the same lock, so they see the catalogue whole or wait.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "util/InterLock.h"

struct CQvfFileInfo {
    std::string reserved;
    DWORD purposes = 0;     // bit 31 = purpose 1
    std::string name;       // the product number the paper dialog lists
    std::string path;       // the paper file, full
    std::string searchText; // paper size name, product number, summary
    int32_t fileKind = 8;   // 7 ".qvf", 8 ".qvg"
};

class CQvfFileStore : public InterLock<int> {
public:
    // owns: the store deletes its entries; a filtered view only lists them.
    // The lock's token is its own address: only its being non-zero matters.
    explicit CQvfFileStore(bool owns = true) : m_owns(owns) {}
    ~CQvfFileStore() override { Clear(); }
    CQvfFileStore(const CQvfFileStore&) = delete;
    CQvfFileStore& operator=(const CQvfFileStore&) = delete;

    void Clear();
    // Takes the entry when the store owns its entries.
    void PushBack(CQvfFileInfo* entry);
    size_t size() const { return m_entries.size(); }
    CQvfFileInfo* at(size_t i) const { return m_entries.at(i); }
    const std::vector<CQvfFileInfo*>& entries() const { return m_entries; }
    bool Owns() const { return m_owns; }

private:
    bool m_owns;
    std::vector<CQvfFileInfo*> m_entries;
};

// Fills the catalogue from "<exeDir>FormData/product/*.qvg" (names matched
// without case), holding its lock for the whole scan; a file that does not
// open as a paper is skipped. Returns the number of entries.
int ScanPaperCatalogue(CQvfFileStore& store, const std::string& exeDir);
