/*
 * Turns parser events into news items and the channel's ttl. A start tag points m_target at the
 * string to fill, Characters appends to it, and the end tag clears it, so text between elements is
 * dropped.
 */
#include "online/RssBuilder.h"

#include <cstdlib>

#include "online/RssManager.h"
#include "platform/core/TextCodec.h"

void CRssBuilder::StartElement(std::string_view, std::string_view, std::string_view qName,
                               const CXmlAttributes&) {
    const std::string name = AsciiToLower(qName);
    if (name == "item") {
        m_item = std::make_unique<CRssItem>();
        m_target = nullptr;
    } else if (name == "channel") {
        m_channelSeen = true;
        m_target = nullptr;
    } else if (m_item) {
        if (name == "title") {
            m_target = &m_item->m_strTitle;
        } else if (name == "link") {
            m_target = &m_item->m_strLink;
        } else if (name == "pubdate") {
            m_dateText.clear();
            m_target = &m_dateText;
        }
    } else if (m_channelSeen && name == "ttl") {
        m_target = &m_ttlText;
    }
}

void CRssBuilder::Characters(std::string_view text) {
    // An entity or a CDATA section splits a text into several calls.
    if (m_target) m_target->append(text);
}

void CRssBuilder::EndElement(std::string_view, std::string_view, std::string_view qName) {
    m_target = nullptr;
    const std::string name = AsciiToLower(qName);
    if (m_item) {
        if (name == "item") {
            // Parsed only now, when all pieces of the date have arrived; clearing the text below
            // keeps it from reaching the next item.
            m_item->m_date.Parse(m_dateText);
            // The move leaves m_item null, which ends the item and lets a later ttl count.
            m_store.AddItem(std::move(m_item));
            m_dateText.clear();
        }
    } else if (m_channelSeen && name == "ttl") {
        m_store.GetChannel().m_nTtl = std::atol(m_ttlText.c_str());
    }
}
