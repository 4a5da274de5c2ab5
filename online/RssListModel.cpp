/*
 * Keeps the news list as display lines, each with its item's index in the store or -1 for a
 * message. Refill and the store's events rebuild the lines, and a click goes back through the
 * index to the link. Two locks are involved: the store's guards the items, m_linesLock the lines.
 * Where both are needed the store's is taken first, and new code must keep that order.
 */
#include "online/RssListModel.h"

#include <cstdio>
#include <ctime>

#include "online/RssManager.h"
#include "platform/core/TimeText.h"
#include "platform/ui/Resources.h"
#include "util/WebPath.h"

namespace {

// Seconds east of UTC, computed once: the current time's UTC fields read
// back as local time.
long ZoneOffset() {
    static const long offset = [] {
        const time_t now = std::time(nullptr);
        std::tm utc{};
        UtcTime(now, &utc);
        utc.tm_isdst = 0;
        // At 03:00 UTC in a zone 9 hours east, reading 03:00 as local time gives a moment 9 hours
        // earlier, so the offset is 32400.
        const time_t back = std::mktime(&utc);
        return back == static_cast<time_t>(-1) ? 0L : static_cast<long>(now - back);
    }();
    return offset;
}

} // namespace

CRssListModel::~CRssListModel() {
    Detach();
}

void CRssListModel::SetManager(CRssManager* store, bool listen) {
    // The old store is detached before the pointer changes, while m_store still names it.
    if (m_store) Detach();
    m_store = store;
    if (m_store && listen) m_store->AddHandler(this);
}

std::string CRssListModel::DateText(const CRssItem& item) {
    // Dates the calendar conversion cannot hold convert like the empty date.
    if (item.m_date.Compare(CRssDateTime()) == 0) return "不明";
    std::tm local = item.m_date.GetDate().ToCalendarFields();
    // The fields are UTC; the whole offset goes into the seconds and the conversion carries it
    // over, so 20:00 plus 32400 seconds becomes 05:00 on the next day.
    local.tm_sec += static_cast<int>(ZoneOffset());
    const time_t t = Mktime32(&local);
    std::tm out{};
    if (t == static_cast<time_t>(-1) || !LocalTime(t, &out)) return "不明";
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", out.tm_mon + 1, out.tm_mday);
    return text;
}

// The caller must hold the store's lock. The lines are built in a local list, so m_linesLock is
// held only for the swap.
void CRssListModel::FillFromStore() {
    std::vector<RssListLine> lines;
    if (m_store) {
        for (size_t i = 0; i < m_store->GetCount(); ++i) {
            const CRssItem& item = m_store->GetItem(i);
            lines.push_back({DateText(item) + " " + item.m_strTitle, static_cast<int>(i)});
        }
    }
    if (lines.empty()) lines.push_back({LoadResourceString(868), -1});
    std::lock_guard<std::mutex> lock(m_linesLock);
    m_lines = std::move(lines);
}

void CRssListModel::Refill() {
    // The news thread may be filling the store: then it is loading.
    if (m_store && m_store->TryLock() != 0) {
        std::lock_guard<std::mutex> lock(m_linesLock);
        m_lines = {{LoadResourceString(869), -1}};
        return;
    }
    FillFromStore();
    if (m_store) m_store->Unlock();
}

BOOL CRssListModel::OnRssEvent(const CRssEventObj& event) {
    // A non-zero event number doubles as the id of the message to show.
    if (event.m_nEvent != 0) {
        std::lock_guard<std::mutex> lock(m_linesLock);
        m_lines = {{LoadResourceString(static_cast<UINT>(event.m_nEvent)), -1}};
        return TRUE;
    }
    // Delivered by the news thread, which holds the store's lock meanwhile.
    FillFromStore();
    return TRUE;
}

std::vector<RssListLine> CRssListModel::GetLines() const {
    std::lock_guard<std::mutex> lock(m_linesLock);
    return m_lines;
}

std::string CRssListModel::GetLinkAt(size_t line) {
    // Does not wait: while the store is busy a click finds no link and does nothing.
    if (!m_store || m_store->TryLock() != 0) return {};
    std::string link;
    int item = -1;
    {
        std::lock_guard<std::mutex> lock(m_linesLock);
        if (line < m_lines.size()) item = m_lines[line].item;
    }
    // The lines may be older than the store's content, so the index is checked again; -1 marks a
    // message line.
    if (item >= 0 && static_cast<size_t>(item) < m_store->GetCount())
        link = m_store->GetItem(static_cast<size_t>(item)).m_strLink;
    m_store->Unlock();
    return link;
}

void CRssListModel::Click(size_t line) {
    const std::string link = GetLinkAt(line);
    if (!link.empty()) OpenLink(link);
}

void OpenLink(const std::string& link) {
    // The search starts at 1, so at least one character must stand before "://".
    if (link.size() < 2 || link.find("://", 1) == std::string::npos) return;
    OpenURL(link.c_str());
}
