/*
 * Reads the catalogue list into a map and answers lookups by path. Keys are normalised on
 * insertion and again on lookup, so callers may pass either separator and any ASCII case.
 */
#include "online/WebDlManager.h"

#include "online/RssItemHandler.h"
#include "online/RssParser.h"
#include "platform/core/TextCodec.h"
#include "platform/xml/XmlSax.h"

std::string NormalizeCatalogPath(std::string_view path) {
    std::string s = AsciiToLower(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

bool CatalogPathEquals(std::string_view a, std::string_view b) {
    return NormalizeCatalogPath(a) == NormalizeCatalogPath(b);
}

bool CatalogPathBeginsWith(std::string_view path, std::string_view prefix) {
    return NormalizeCatalogPath(path).starts_with(NormalizeCatalogPath(prefix));
}

// Trailing separators are dropped so that exactly one joins the parts: "Cards\New\" and "Blue"
// give "cards/new/blue". An empty category gives the title alone, without a leading '/'.
std::string CatalogKey(std::string_view category, std::string_view title) {
    std::string key(category);
    while (!key.empty() && (key.back() == '/' || key.back() == '\\'))
        key.pop_back();
    if (!key.empty()) key += '/';
    key += title;
    return NormalizeCatalogPath(key);
}

int CWebDlManager::Load(const std::string& path) {
    Clear();
    std::string bytes;
    const int read = ReadXmlFile(path, bytes);
    if (read != 0) {
        if (read == -1) LogXmlError("cannot read " + path);
        return read;
    }
    RssItemHandler handler(*this);
    std::string error;
    if (!ParseXmlSax(bytes.data(), bytes.size(), handler, &error)) {
        LogXmlError(error);
        return -1;
    }
    // The size of the map, so items sharing a key count once.
    return static_cast<int>(m_items.size());
}

const CWebDlRss* CWebDlManager::Find(std::string_view key) const {
    auto it = m_items.find(NormalizeCatalogPath(key));
    return it == m_items.end() ? nullptr : it->second.get();
}

bool CWebDlManager::HasCategoryUnder(std::string_view folder) const {
    // An empty folder is a prefix of any category, so it matches as soon as there is one item.
    for (const auto& [key, item] : m_items)
        if (CatalogPathBeginsWith(item->m_strCategory, folder)) return true;
    return false;
}

void CWebDlManager::Insert(std::unique_ptr<CWebDlRss> item) {
    // The key is built before the item is moved away. Replacing an item destroys the earlier one,
    // and pointers from Find to it dangle.
    std::string key = CatalogKey(item->m_strCategory, item->m_strTitle);
    m_items[std::move(key)] = std::move(item);
}
