// Choosing an item of a web catalogue and downloading its files, and
// clearing the online caches.
#include <sys/stat.h>

#include <algorithm>

#include "online/OnlineLog.h"
#include "online/OnlineServices.h"
#include "online/WebCatalogue.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "util/DeleteTree.h"
#include "util/PathUtil.h"
#include "util/WebPath.h"

namespace {

constexpr const char* kClass = "CVRNApp";

// Cuts after the last separator of either kind: "files/a/b.png" gives "b.png". A link without one
// is returned whole, and one ending in a separator gives an empty name.
std::string FileNameOfLink(const std::string& link) {
    const size_t cut = link.find_last_of("/\\");
    return cut == std::string::npos ? link : link.substr(cut + 1);
}

} // namespace

bool COnlineServices::SelectWebTemplate(std::string& path, const std::string& startFolder) {
    return SelectWebItem(path, startFolder, false);
}

bool COnlineServices::SelectWebMaterial(std::string& path, const std::string& startFolder) {
    return SelectWebItem(path, startFolder, true);
}

// Downloads the list, lets the user choose in the dialog and then fetches the chosen item's files.
// Path is cleared first and set only just before success, so a false return leaves it empty.
bool COnlineServices::SelectWebItem(std::string& path, const std::string& startFolder,
                                    bool material) {
    path.clear();
    std::string xml;
    if (!(material ? DownloadWebMaterialList(xml) : DownloadWebTemplateList(xml))) return false;
    const std::string root =
        AppendPathComponent(GetWebCacheFolder(), material ? "サンプル画像" : "テンプレート");
    CWebCatalogue catalogue(*this, material ? CWebCatalogue::kMaterials : CWebCatalogue::kTemplates,
                            root);
    if (!catalogue.LoadCatalogue(xml)) return false;
    std::string start = AppendPathComponent(root, startFolder);
    // A start folder that no category begins with falls back to the root.
    if (!catalogue.GetManager().HasCategoryUnder(startFolder)) start = root;
    // Must follow the loading, whose pruning may have removed the folder or the root itself.
    // SetFolder then fetches thumbnails before the dialog opens.
    MakePathFolders(start);
    catalogue.SetFolder(start);

    std::string selected;
    // Without a host there is no dialog, which counts as a cancel.
    if (!m_host || m_host->RunCatalogueDialog(catalogue, selected) != IDOK) return false;
    const CWebDlRss* item = catalogue.ItemOfSelection(selected);
    if (!item) return false;

    std::string category = item->m_strCategory;
    std::replace(category.begin(), category.end(), '\\', '/');
    const std::string folder =
        AppendPathComponent(material ? GetSampleImageFolder() : GetTemplateFolder(), category);
    bool any = false;
    // Each link is tried even after a failure, and one success is enough to go on.
    for (const std::string& link : item->m_links)
        if (HttpGet(link, folder, nullptr, false, true).IsSuccess()) any = true;
    // Also stops an item without links, which is what makes the back() below valid.
    if (!any) return false;

    if (!material) {
        // The template is named after the item's title, not after a link.
        path = AppendPathComponent(folder, item->m_strTitle + ".qvt");
        return true;
    }
    // The last link's file, and only when it is there to be used.
    const std::string last = AppendPathComponent(folder, FileNameOfLink(item->m_links.back()));
    struct stat st;
    if (::stat(last.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    path = last;
    return true;
}

namespace {

// Empties a cache folder that lies in the application folder: the number of
// entries that could not be deleted, or -1 when the folder is not one to touch.
int ClearCacheFolder(const std::string& folder, const std::string& appFolder) {
    // Paths under four characters are refused before the folder test, as a guard against deleting
    // from a very short path.
    if (folder.size() < 4 || !IsUnderAppDir(folder, appFolder)) return -1;
    CDeleteCounter counter;
    DeleteTree(counter, folder, "*.*", false);
    return counter.m_failed;
}

} // namespace

// Clears both cache folders and the host's disk cache even if one of them fails. Refused folders
// count as errors, undeletable entries as failures. With 2 entries left in the net cache and the
// catalogue folder refused, failures is 2 and errors is 1, so the result is 2; a refusal alone
// gives -1.
int COnlineServices::ClearCache() {
    const int net =
        ClearCacheFolder(AppendPathComponent(m_config.appFolder, "cache/net"), m_config.appFolder);
    const int catalogue = ClearCacheFolder(GetWebCacheFolder(), m_config.appFolder);
    // No host means no disk cache to clear, so it counts as success.
    const int disk = m_host && !m_host->ClearDiskCache() ? 1 : 0;
    // max keeps a refusal's -1 from cancelling a real failure in the sum.
    const int failures = (disk > 0 ? 1 : 0) + std::max(net, 0) + std::max(catalogue, 0);
    const int errors = (net == -1) + (catalogue == -1);
    ONLINE_LOG(kClass, "キャッシュの削除を行います。失敗" + std::to_string(failures) + "\nエラー" +
                           std::to_string(errors));
    if (failures == 0 && errors == 0) {
        AfxMessageBox(884, MB_OK);
        return 0;
    }
    AfxMessageBox(881, MB_OK);
    return failures > 0 ? failures : -1;
}
