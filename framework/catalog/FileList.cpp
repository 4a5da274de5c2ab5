/*
 * Builds the ordered item list of a shell folder and finds entries in it by title. FillFileItems
 * binds the folder, takes its children one at a time, joins each to the folder's list to get an
 * absolute one, and lets ItemAttributes decide which zone it belongs to. Each new item is inserted
 * straight into its place, so no sort runs at the end. Files must also pass MatchFilterPatterns.
 */
#include "framework/catalog/FileList.h"

#include <algorithm>

#include "objects/text/TextUtil.h"
#include "util/FolderUtil.h"
#include "util/PathUtil.h"
#include "util/PidlUtil.h"

namespace {

// The shell's attributes of an absolute list, except for the roots of slow
// drives (removable, network, CD-ROM), which are not asked.
ULONG ItemAttributes(LPCITEMIDLIST full, const std::string& path) {
    if (!path.empty() && GetFileNamePart(path).empty()) {
        const UINT type = GetDriveTypeOfRoot(GetRootPart(path, true));
        // The fixed answer carries both file-system bits, so FillFileItems sorts such a drive
        // among the folders and not among the ancestors.
        if (type != DRIVE_FIXED && type != DRIVE_RAMDISK)
            return SFGAO_FILESYSANCESTOR | SFGAO_FOLDER | SFGAO_FILESYSTEM;
    }
    SHFILEINFO info;
    if (!SHGetFileInfo(reinterpret_cast<const char*>(full), 0, &info, sizeof info,
                       SHGFI_ATTRIBUTES | SHGFI_PIDL))
        return 0;
    return info.dwAttributes;
}

} // namespace

bool MatchFilterPatterns(std::string_view name, std::string_view filter) {
    std::string pattern;
    // Empty tokens are skipped, so a doubled or trailing ';' adds no pattern; a negative return
    // from GetToken ends the loop.
    for (int i = 0; GetToken(pattern, filter, i, ";") >= 0; ++i)
        if (!pattern.empty() && MatchWildcard(name, pattern)) return true;
    return false;
}

bool FillFileItems(FileItemList& items, LPCITEMIDLIST folder, std::string_view filter) {
    if (!folder) return false;
    ShellFolderPtr shell(BindToPidlFolder(folder));
    if (!shell) return false;
    IEnumIDList* enumerator = nullptr;
    if (FAILED(shell->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &enumerator)) ||
        !enumerator)
        return true; // a folder that lists nothing
    // The three zones start after the items already there.
    size_t ancestorsEnd = items.size();
    // Both bounds are indexes, since an insertion can invalidate iterators. With 3 items already
    // there both start at 3; one ancestor moves both to 4, and a folder after it moves only
    // foldersEnd, to 5.
    size_t foldersEnd = ancestorsEnd;
    const auto comesBefore = [](const std::unique_ptr<CFileItem>& item,
                                const std::unique_ptr<CFileItem>& other) {
        return item->Compare(*other) < 0;
    };
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    while (enumerator->Next(1, &child, &fetched) == S_OK && fetched == 1) {
        ShellListPtr childHold(child);
        ShellListPtr full(ConcatPidls(folder, child));
        if (!full) continue;
        STRRET name{};
        std::string path;
        if (SUCCEEDED(shell->GetDisplayNameOf(child, SHGDN_FORPARSING, &name)))
            path = StrRetToString(child, &name);
        const ULONG attributes = ItemAttributes(full.get(), path);
        if (attributes & SFGAO_FOLDER) {
            if (!(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR))) continue;
            auto item = std::make_unique<CFileItem>();
            // The item takes over the list, so the holder has to give it up here. SetPidl also
            // sets the title that Compare needs, so it comes before the search.
            item->SetPidl(full.release(), false);
            if ((attributes & SFGAO_FILESYSANCESTOR) && !(attributes & SFGAO_FILESYSTEM)) {
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(ancestorsEnd++),
                             std::move(item));
            } else {
                // An upper bound places the new item behind its equals, which keeps ties in
                // enumeration order.
                const auto at = std::upper_bound(
                    items.begin() + static_cast<std::ptrdiff_t>(ancestorsEnd),
                    items.begin() + static_cast<std::ptrdiff_t>(foldersEnd), item, comesBefore);
                items.insert(at, std::move(item));
            }
            // An ancestor also pushes the folder zone along, so this counts for both branches.
            ++foldersEnd;
        } else if (!(attributes & SFGAO_LINK) && !filter.empty() &&
                   MatchFilterPatterns(GetFileNamePart(path), filter)) {
            auto item = std::make_unique<CFileItem>();
            item->SetPidl(full.release(), false);
            // Each zone stays ordered, so the first item that the new one
            // compares below is found by bisection.
            const auto at =
                std::upper_bound(items.begin() + static_cast<std::ptrdiff_t>(foldersEnd),
                                 items.end(), item, comesBefore);
            items.insert(at, std::move(item));
        }
    }
    enumerator->Release();
    return true;
}

int FindFileItem(const FileItemList& items, std::string_view title) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->GetTitle() == title) return static_cast<int>(i);
    return -1;
}
