#pragma once
// The news store: the items of the last parse, newest first, behind the
// store's own lock, and the listeners that hear what the news thread did.
#include <memory>
#include <string>
#include <vector>

#include "online/RssElements.h"
#include "util/EventManage.h"
#include "util/InterLock.h"

class CRssManager : public InterLock<int>, public EventManage<CRssEventObj, InterLock<int>> {
public:
    CRssManager() = default;
    ~CRssManager() override = default;

    // 1 parsed, -1 XML error, -2 no such file or a folder. Items read before
    // an error stay.
    int ParseFile(const std::string& path);
    void Clear() { m_items.clear(); }
    void AddItem(std::unique_ptr<CRssItem> item) { m_items.push_back(std::move(item)); }
    // By date, the later first; equal dates keep their order.
    void SortItems();

    size_t GetCount() const { return m_items.size(); }
    // Throws std::out_of_range for an index outside the items.
    const CRssItem& GetItem(size_t index) const;
    CRssChannel& GetChannel() { return m_channel; }
    const CRssChannel& GetChannel() const { return m_channel; }

    void Send(int event) { Dispatch(CRssEventObj{event}); }

private:
    std::vector<std::unique_ptr<CRssItem>> m_items;
    CRssChannel m_channel;
};
