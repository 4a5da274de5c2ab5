/*
 * Keeps a folder tree of thumbnails in step with a catalogue list. Loading the list comes first,
 * because pruning, fetching and the lookup of a selection all ask the item map it fills. Cached
 * files and items are matched by a key made from the path below the root without the file
 * extension. Entering a folder then downloads what is missing there.
 */
#include "online/WebCatalogue.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "online/OnlineServices.h"
#include "platform/ui/Resources.h"
#include "util/PathUtil.h"
#include "util/WebPath.h"

namespace {

// Categories may use either separator, but folders on disk need '/'.
std::string NativeSeparators(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

} // namespace

CWebCatalogue::CWebCatalogue(COnlineServices& services, Kind kind, std::string root)
    : m_services(services), m_kind(kind), m_root(std::move(root)) {}

std::string CWebCatalogue::GetFilter() const {
    return m_kind == kTemplates ? std::string("*.png") : LoadResourceString(835);
}

std::string CWebCatalogue::CategoryFolder(const CWebDlRss& item) const {
    return AppendPathComponent(m_root, NativeSeparators(item.m_strCategory));
}

bool CWebCatalogue::LoadCatalogue(const std::string& xmlPath) {
    m_xmlPath = xmlPath;
    // A failed load must stop here: pruning against an unread list would find no item for the
    // cached files and delete them. A list that loads with no items returns 0 and does go on to
    // pruning.
    if (m_manager.Load(xmlPath) < 0 || m_root.empty()) return false;
    // Pruning deletes: only below both the program folder and the cache.
    const std::string& program = m_services.GetConfig().programFolder;
    if (IsUnderAppDir(m_root, program) && IsUnderAppDir(m_root, m_services.GetWebCacheFolder()))
        PruneCache(m_root);
    return true;
}

// Works depth first, so subfolders are emptied and removed before the rmdir of their parent. The
// folder passed in, even the root, goes too when nothing is left in it.
int CWebCatalogue::PruneCache(const std::string& folder) {
    int seen = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = AppendPathComponent(folder, name);
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0) continue;
            // A link is an entry like a file: removed, never followed.
            if (S_ISDIR(st.st_mode)) {
                seen += PruneCache(path);
                continue;
            }
            // Counts files and links, kept or deleted, but not folders.
            ++seen;
            std::string relative = path.size() > m_root.size() + 1 && path.starts_with(m_root)
                                       ? path.substr(m_root.size() + 1)
                                       : name;
            const size_t slash = relative.rfind('/');
            const std::string folderPart =
                slash == std::string::npos ? "" : relative.substr(0, slash);
            // Below the root, "Cards/Blue.png" gives the folder part "Cards" and the title "Blue",
            // and so the key "cards/blue". A file directly in the root has an empty folder part
            // and its key is the title alone.
            std::string title = slash == std::string::npos ? relative : relative.substr(slash + 1);
            const size_t dot = title.rfind('.');
            if (dot != std::string::npos) title.erase(dot);
            if (!m_manager.Find(CatalogKey(folderPart, title))) ::unlink(path.c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str()); // only when empty
    return seen;
}

void CWebCatalogue::SyncFolder(const std::string& folder) {
    for (const auto& [key, item] : m_manager.GetItems()) {
        const std::string category = CategoryFolder(*item);
        // The comparison ignores ASCII case and the kind of separator, so the dialog's path need
        // not be spelled like the category.
        if (CatalogPathEquals(category, folder)) {
            MakePathFolders(category);
            const std::string thumbnail = item->m_strTitle + ".png";
            struct stat st;
            // Mere existence counts; a cached thumbnail is not compared with the server's.
            if (::stat(AppendPathComponent(category, thumbnail).c_str(), &st) == 0) continue;
            if (!m_services.HttpGet(item->m_strComments, category, thumbnail.c_str(), false, true)
                     .IsSuccess())
                return;
        } else if (CatalogPathBeginsWith(category, folder)) {
            MakePathFolders(category);
        }
    }
}

void CWebCatalogue::SetFolder(const std::string& folder) {
    m_folder = folder;
    SyncFolder(folder);
}

// For "Cards/Blue.png" below the root the key is "Cards/Blue", and Find normalises its case. The
// pointer belongs to the manager and is valid only until the list is loaded again or the item is
// replaced.
const CWebDlRss* CWebCatalogue::ItemOfSelection(const std::string& selectedPath) const {
    const std::string prefix = AppendPathComponent(m_root, static_cast<const char*>(nullptr));
    if (!selectedPath.starts_with(prefix)) return nullptr;
    std::string key = selectedPath.substr(prefix.size());
    const size_t dot = key.find('.');
    if (dot == std::string::npos) return nullptr;
    key.erase(dot);
    if (key.empty()) return nullptr;
    return m_manager.Find(key);
}
