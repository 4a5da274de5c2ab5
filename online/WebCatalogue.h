#pragma once
// What the catalogue dialog works on: the catalogue read from its list, the
// root of its thumbnail cache and the folder the dialog shows. Entering a
// folder fetches the thumbnails its items lack and creates the folders of the
// categories below it; opening drops cached files no item explains.
#include <string>

#include "online/WebDlManager.h"

class COnlineServices;

class CWebCatalogue {
public:
    enum Kind { kTemplates, kMaterials };

    CWebCatalogue(COnlineServices& services, Kind kind, std::string root);

    // Reads the list; true when it was read and a root is set. Prunes the
    // cache when the root lies in the program folder's catalogue cache.
    bool LoadCatalogue(const std::string& xmlPath);
    // Deletes the cached files below folder that no item explains and the
    // folders left empty; the number of files seen.
    int PruneCache(const std::string& folder);
    // Fetches the missing thumbnails of the folder's items (a failed fetch
    // ends the run) and creates the folders of categories below it.
    void SyncFolder(const std::string& folder);
    // The dialog's folder changed.
    void SetFolder(const std::string& folder);

    Kind GetKind() const { return m_kind; }
    // "*.png" for templates, the picture patterns for materials.
    std::string GetFilter() const;
    const std::string& GetRoot() const { return m_root; }
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetXmlPath() const { return m_xmlPath; }
    CWebDlManager& GetManager() { return m_manager; }
    // The item a chosen file stands for: the path below the root up to its
    // first "."; null for anything else.
    const CWebDlRss* ItemOfSelection(const std::string& selectedPath) const;
    // The folder of an item's category below the root.
    std::string CategoryFolder(const CWebDlRss& item) const;

private:
    COnlineServices& m_services;
    Kind m_kind;
    CWebDlManager m_manager;
    std::string m_xmlPath;
    std::string m_root;
    std::string m_folder;
};
