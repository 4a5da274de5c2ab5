/*
 * Builds a sorted list of the filter libraries in the plug-in folder and shares it through one
 * global pointer. A scan works on a private list and takes the lock only to swap it in, so the
 * slow file reading holds up no reader. A scan that finds nothing leaves an empty list, not a null
 * one.
 */
#include "APP/app/FilterPlugins.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "APP/app/VersionInfoHolder.h"
#include "platform/core/Paths.h"
#include "util/Directory.h"
#include "util/PathUtil.h"

namespace {

constexpr const char* kFilterProduct = "OSTREL V1 FILTER";

std::mutex g_lock;
std::unique_ptr<std::vector<FilterPluginEntry>> g_plugins;

} // namespace

void ScanFilterPlugins(const std::string& appDir) {
    auto list = std::make_unique<std::vector<FilterPluginEntry>>();
    std::string folder = FindPathCaseInsensitive(AppendPathComponent(appDir, "PLUGIN"));
    if (!folder.empty()) {
        directory<char> dir(AppendPathComponent(folder, "*.DLL"));
        while (dir.Next()) {
            if (dir.IsFolder()) continue;
            CVersionInfoHolder version(dir.GetCurrent().c_str());
            // Declared inside the loop so that no value carries over from the library before.
            std::string product, comments;
            version.Query("ProductName", product);
            version.Query("Comments", comments);
            if (product != kFilterProduct) continue;
            const std::string& file = dir.GetCurrent();
            FilterPluginEntry entry{"plugin\\" + file.substr(file.rfind('/') + 1), comments};
            // After the entries with an equal path, before the greater ones.
            auto at = std::upper_bound(list->begin(), list->end(), entry,
                                       [](const FilterPluginEntry& a, const FilterPluginEntry& b) {
                                           // Compares bytes, so "plugin\Z.dll" sorts before
                                           // "plugin\a.dll".
                                           return a.path < b.path;
                                       });
            list->insert(at, std::move(entry));
        }
    }
    std::lock_guard guard(g_lock);
    g_plugins = std::move(list);
}

void FreeFilterPlugins() {
    std::lock_guard guard(g_lock);
    g_plugins.reset();
}

// The lock covers reading the pointer, not using the list: the result is valid only until the next
// scan or free.
const std::vector<FilterPluginEntry>* GetFilterPlugins() {
    std::lock_guard guard(g_lock);
    return g_plugins.get();
}
