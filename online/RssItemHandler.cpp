/*
 * Builds one catalogue entry at a time from parser events and passes it to the manager when its
 * item closes and its texts pass IsSafeItem. Start tags choose the string that Characters appends
 * to; links collect in m_link and join the entry one by one.
 */
#include "online/RssItemHandler.h"

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool HasDotDotComponent(std::string_view path) {
    size_t start = 0;
    // Running to i == size closes the last component too. "a/../b" and "a\.." are found, while
    // "a..b" is not, since only whole components are compared.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            if (path.substr(start, i - start) == "..") return true;
            start = i + 1;
        }
    }
    return false;
}

} // namespace

bool RssItemHandler::IsSafeItem(const CWebDlRss& item) {
    const std::string& category = item.m_strCategory;
    const bool drive =
        category.size() >= 2 && category[1] == ':' &&
        ((category[0] >= 'A' && category[0] <= 'Z') || (category[0] >= 'a' && category[0] <= 'z'));
    if (drive || (!category.empty() && IsSeparator(category[0])) || HasDotDotComponent(category))
        return false;
    const std::string& title = item.m_strTitle;
    if (title == ".." || title.find_first_of("/\\") != std::string::npos) return false;
    if (!item.m_links.empty()) {
        // Only the last link is tested, by the part after its final separator: "x/a/.." gives ".."
        // and is refused.
        const std::string& last = item.m_links.back();
        const size_t cut = last.find_last_of("/\\");
        if (last.substr(cut == std::string::npos ? 0 : cut + 1) == "..") return false;
    }
    return true;
}

void RssItemHandler::StartElement(std::string_view, std::string_view, std::string_view qName,
                                  const CXmlAttributes&) {
    if (qName == "item") {
        m_item = std::make_unique<CWebDlRss>();
        m_target = nullptr;
        return;
    }
    if (!m_item) return;
    std::string* target = nullptr;
    if (qName == "title")
        target = &m_item->m_strTitle;
    else if (qName == "category")
        target = &m_item->m_strCategory;
    else if (qName == "comments")
        target = &m_item->m_strComments;
    else if (qName == "link")
        target = &m_link;
    // A repeated title, category or comments element therefore replaces the earlier text, while
    // links add up.
    if (target) {
        // The element's whole text counts, however many pieces it comes in.
        target->clear();
        m_target = target;
    }
}

void RssItemHandler::Characters(std::string_view text) {
    if (m_item && m_target) m_target->append(text);
}

void RssItemHandler::EndElement(std::string_view, std::string_view, std::string_view qName) {
    m_target = nullptr;
    if (!m_item) return;
    if (qName == "link") {
        // An empty link names no address.
        if (!m_link.empty()) m_item->m_links.push_back(m_link);
        m_link.clear();
    } else if (qName == "item") {
        // Taken out of m_item first, so the item is finished and freed even when it is refused,
        // and text after it is ignored.
        std::unique_ptr<CWebDlRss> item = std::move(m_item);
        if (IsSafeItem(*item)) m_manager.Insert(std::move(item));
    }
}
