#pragma once
// Fills the news store from an RSS document: each "item" with its title,
// link and pubDate, and the channel's "ttl". Element names are compared in
// lower case; everything else of the document is ignored.
#include <memory>
#include <string>

#include "online/RssElements.h"
#include "platform/xml/XmlSax.h"

class CRssManager;

class CRssBuilder : public CXmlSaxHandler {
public:
    explicit CRssBuilder(CRssManager& store) : m_store(store) {}

    void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                      const CXmlAttributes& attrs) override;
    void EndElement(std::string_view uri, std::string_view localName,
                    std::string_view qName) override;
    void Characters(std::string_view text) override;

private:
    CRssManager& m_store;
    std::unique_ptr<CRssItem> m_item;
    bool m_channelSeen = false;
    std::string* m_target = nullptr;
    std::string m_dateText;
    std::string m_ttlText;
};
