/*
 * Builds the paper catalogue by opening each paper file in the product folder and copying its
 * texts into an entry. The scan empties the store first, so a missing folder leaves an empty
 * catalogue. An owning store deletes its entries when it is cleared; one that only lists them
 * drops the pointers.
 */
#include "document/papers/QvfFileStore.h"

#include <algorithm>
#include <filesystem>

#include "document/papers/FormEditDoc.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"

void CQvfFileStore::Clear() {
    if (m_owns)
        for (CQvfFileInfo* e : m_entries)
            delete e;
    m_entries.clear();
}

void CQvfFileStore::PushBack(CQvfFileInfo* entry) {
    if (entry) m_entries.push_back(entry);
}

int ScanPaperCatalogue(CQvfFileStore& store, const std::string& exeDir) {
    // Held until the function returns, early returns included, so readers that take the lock never
    // see a half-filled list.
    LockScope<InterLock<int>> hold(store);
    store.Clear();
    namespace fs = std::filesystem;
    std::string base = exeDir;
    if (!base.empty() && base.back() != '/') base += '/';
    const std::string folder = FindPathCaseInsensitive(base + "FormData/product");
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return 0;

    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string name = item.path().filename().string();
        // The length test comes first because the subtraction would wrap for names shorter than
        // four characters.
        if (name.size() < 4 || !AsciiEqualNoCase(name.substr(name.size() - 4), ".qvg")) continue;
        if (!item.is_regular_file(ec)) continue;
        files.push_back(item.path());
    }
    // The folder's own order is arbitrary; the catalogue lists by file name.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(name.back())));
        if (last != 'f' && last != 'g') continue;
        // The document lives for one pass of the loop, so the entry takes copies of its texts.
        CFormEditDoc paper;
        if (!paper.OnOpenDocument(file.string())) continue;
        const CLabelFormManager& form = paper.GetFormManager();
        auto entry = std::make_unique<CQvfFileInfo>();
        entry->purposes = form.m_formInfo.m_purposes;
        entry->name = form.m_formInfo.m_paperName;
        entry->path = file.string();
        // -1 lies outside the table, which makes GetPaperName use the paper's own kind.
        entry->searchText = form.m_paperInfo.GetPaperName(-1) + form.m_formInfo.m_paperName +
                            form.m_formInfo.m_summary;
        entry->fileKind = last == 'g' ? 8 : 7;
        store.PushBack(entry.release());
    }
    return static_cast<int>(store.size());
}
