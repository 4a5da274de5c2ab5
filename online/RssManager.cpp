/*
 * Fills the news store from a feed file by clearing it, parsing into it and sorting what arrived,
 * and hands out items by checked index.
 */
#include "online/RssManager.h"

#include <algorithm>
#include <stdexcept>

#include "online/RssParser.h"

int CRssManager::ParseFile(const std::string& path) {
    Clear();
    const int result = CRssParser::Parse(path, *this);
    // Sorts after a failed parse too, since items may already be stored.
    SortItems();
    return result;
}

void CRssManager::SortItems() {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const std::unique_ptr<CRssItem>& a, const std::unique_ptr<CRssItem>& b) {
                         return a->m_date.Compare(b->m_date) > 0;
                     });
}

const CRssItem& CRssManager::GetItem(size_t index) const {
    if (index >= m_items.size()) throw std::out_of_range("invalid vector<T> subscript");
    return *m_items[index];
}
