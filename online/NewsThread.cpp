// The news thread: downloads the feed into the net cache, parses it into the
// store and tells the store's listeners, holding the store's lock throughout.
#include "online/OnlineServices.h"
#include "online/RssManager.h"

#include <chrono>
#include <thread>

bool COnlineServices::StartRssThread(CRssManager* store) {
    if (!GetSettings().m_bRssEnable) return false;
    std::lock_guard<std::mutex> lock(m_rssThreadLock);
    if (m_rssRunning.load()) return false;
    // A thread that has finished stays joinable until joined, and assigning a new std::thread over
    // a joinable one would terminate the program.
    if (m_rssThread.joinable()) m_rssThread.join();
    CRssManager& target = store ? *store : *m_rss;
    // Set before the thread exists: set afterwards, it could overwrite the false of a thread that
    // ended quickly, and later starts would be refused.
    m_rssRunning.store(true);
    m_rssThread = std::thread([this, &target] {
        RssThreadProc(target);
        m_rssRunning.store(false);
    });
    return true;
}

// A negative timeout skips the polling and waits in join without limit; 0 only tests whether the
// thread has ended.
bool COnlineServices::JoinRssThread(int timeoutMs) {
    std::lock_guard<std::mutex> lock(m_rssThreadLock);
    if (!m_rssThread.joinable()) return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (timeoutMs >= 0 && m_rssRunning.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_rssRunning.load() && timeoutMs >= 0) {
        m_rssThread.detach();
        return false;
    }
    m_rssThread.join();
    return true;
}

int COnlineServices::RssThreadProc(CRssManager& store) {
    store.Lock();
    store.Send(kRssEventLoading);
    std::string path;
    // Stays 0 when the download fails, so listeners then get the same event as for a parse result
    // of 0.
    int parsed = 0;
    if (DownloadRssFeed(path)) parsed = store.ParseFile(path);
    store.Send(parsed > 0 ? kRssEventNewItems : kRssEventNoNews);
    store.Unlock();
    return 1;
}
