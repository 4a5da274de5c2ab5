#pragma once
// Fills a catalogue from its XML list: per "item" the "title", "category",
// "comments" (thumbnail address) and every non-empty "link". Element names
// are compared as written. Items whose texts would leave the catalogue's
// folders as local names are dropped.
#include <memory>
#include <string>

#include "online/WebDlManager.h"
#include "platform/xml/XmlSax.h"

class RssItemHandler : public CXmlSaxHandler {
public:
    explicit RssItemHandler(CWebDlManager& manager) : m_manager(manager) {}

    void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                      const CXmlAttributes& attrs) override;
    void EndElement(std::string_view uri, std::string_view localName,
                    std::string_view qName) override;
    void Characters(std::string_view text) override;

    // Whether the item's category, title and last link name stay inside the
    // catalogue's folders.
    static bool IsSafeItem(const CWebDlRss& item);

private:
    CWebDlManager& m_manager;
    std::unique_ptr<CWebDlRss> m_item;
    std::string* m_target = nullptr;
    std::string m_link;
};
