#pragma once
// The web catalogue: items of an RSS-shaped list, each with a category folder,
// a title, a thumbnail address and download addresses, kept by the key
// "<category>/<title>" with '\' as '/' and ASCII letters in lower case.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "online/RssElements.h"

class CWebDlRss : public CRssElm {
public:
    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetCategory() const { return m_strCategory; }
    const std::string& GetComments() const { return m_strComments; }
    const std::vector<std::string>& GetLinks() const { return m_links; }

    std::string m_strTitle;
    std::string m_strCategory; // folder below the catalogue root, '/' or '\'
    std::vector<std::string> m_links;
    std::string m_strComments; // the thumbnail's address
};

// '\' to '/', ASCII letters to lower case.
std::string NormalizeCatalogPath(std::string_view path);
bool CatalogPathEquals(std::string_view a, std::string_view b);
// The first begins with the second, both normalised.
bool CatalogPathBeginsWith(std::string_view path, std::string_view prefix);
// The key of a category and title.
std::string CatalogKey(std::string_view category, std::string_view title);

class CWebDlManager {
public:
    CWebDlManager() = default;
    virtual ~CWebDlManager() = default;

    // Number of items; -1 XML error (logged); -2 no such file or a folder.
    int Load(const std::string& path);
    const CWebDlRss* Find(std::string_view key) const;
    bool HasCategoryUnder(std::string_view folder) const;
    // A later item of the same key replaces the earlier.
    void Insert(std::unique_ptr<CWebDlRss> item);
    void Clear() { m_items.clear(); }
    size_t GetCount() const { return m_items.size(); }
    const std::map<std::string, std::unique_ptr<CWebDlRss>>& GetItems() const { return m_items; }

private:
    std::map<std::string, std::unique_ptr<CWebDlRss>> m_items;
};
