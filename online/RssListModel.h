#pragma once
// The lines of the news list: what the list control shows, kept apart from
// the control so that the start menu's list draws it and tests read it.
// Listens to the store; events arrive on the news thread.
#include <mutex>
#include <string>
#include <vector>

#include "online/RssElements.h"
#include "util/EventManage.h"
#include "util/InterLock.h"

class CRssManager;

struct RssListLine {
    std::string text;
    int item = -1; // the item's index in the store; -1 for a message line
};

class CRssListModel : public EventHandler<CRssEventObj, InterLock<int>> {
public:
    CRssListModel() = default;
    ~CRssListModel() override;

    // Shows that store and, unless told otherwise, listens to it (an owner
    // that hears the events itself hands them on).
    void SetManager(CRssManager* store, bool listen = true);
    // Rebuilds the lines from the store: "<MM/DD> <title>" per item in store
    // order ("不明" for an item without date), or the no-news line. While the
    // news thread holds the store the lines say that loading goes on.
    void Refill();
    // 869 or 868 become the only line; 0 refills.
    BOOL OnRssEvent(const CRssEventObj& event);
    BOOL OnEvent() override { return OnRssEvent(m_event); }

    std::vector<RssListLine> GetLines() const;
    // The link of the line's item when the store is free; empty otherwise.
    std::string GetLinkAt(size_t line);
    // The click on a line: opens its item's link unless the store is busy.
    void Click(size_t line);

    // The line text of one item's date: "MM/DD" in local time, or "不明".
    static std::string DateText(const CRssItem& item);

private:
    // The store is stable here: either this list holds its lock or the news
    // thread holds it and waits for the event to be handled.
    void FillFromStore();

    CRssManager* m_store = nullptr;
    mutable std::mutex m_linesLock;
    std::vector<RssListLine> m_lines;
};

// Opens a link of the feed in the browser; only links with "://" after their
// first character, and only http and https.
void OpenLink(const std::string& link);
