#pragma once
// The application object's online services: the download that every service
// goes through, the lists kept in the net cache, the automatic update, the
// news thread and the web catalogues. What needs windows (progress dialog,
// dialog 530, the catalogue dialog) comes through IOnlineHost.
//
// An empty address turns a service off: nothing is requested, the update
// check finds nothing, the feed reports "no news", the catalogues are empty.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "online/DownloadProgress.h"
#include "online/HttpStatusCode.h"
#include "online/OnlineHost.h"
#include "platform/sys/NamedMutex.h"

class CRssManager;
class CWebCatalogue;

// Ceilings of the downloads: the lists (update list, feed, catalogue lists)
// and the files a catalogue offers; packages have their own in the config.
inline constexpr int64_t kMaxListBytes = int64_t{4} << 20;
inline constexpr int64_t kMaxCatalogueItemBytes = int64_t{64} << 20;

struct COnlineConfig {
    std::string programFolder; // the executable's folder
    std::string programPath;   // the executable
    std::string appFolder;     // the application folder (the "AppDir" setting)
    // The update packages' public key, 64 hex digits; the built-in key unless set.
    std::string packageKeyHex;
    // The largest update package taken.
    int64_t maxPackageBytes = int64_t{512} << 20;
};

class COnlineServices {
public:
    // The host stays the caller's and outlives the services.
    COnlineServices(COnlineConfig config, IOnlineHost& host);
    ~COnlineServices();
    COnlineServices(const COnlineServices&) = delete;
    COnlineServices& operator=(const COnlineServices&) = delete;

    const COnlineConfig& GetConfig() const { return m_config; }
    COnlineSettings& GetSettings() { return m_host->GetOnlineSettings(); }
    IOnlineHost* GetHost() const { return m_host; }

    // --- downloads ---
    // Fetches the address into folder under name (null: the address's last
    // segment). The file is replaced only by a complete transfer of a success
    // status; a body over maxBytes is refused (status 0).
    CHttpStatusCode HttpGet(const std::string& address, const std::string& folder, const char* name,
                            bool ifModifiedSince, bool progress,
                            int64_t maxBytes = kMaxCatalogueItemBytes);
    std::string GetUserAgent() const;
    // Into the net cache; path is set only on success. Logs every attempt.
    bool DownloadToNetCache(std::string& path, const std::string& address, const char* name,
                            bool ifModifiedSince, bool progress, int64_t maxBytes = kMaxListBytes);
    bool DownloadWebTemplateList(std::string& path);
    bool DownloadWebMaterialList(std::string& path);
    // Unconditional on the first call of a run, with If-Modified-Since after.
    bool DownloadRssFeed(std::string& path);

    // --- folders ---
    std::string GetNetCacheFolder() const;
    // Created with its parents when missing.
    std::string GetWebCacheFolder() const;
    std::string GetTemplateFolder() const;
    std::string GetSampleImageFolder() const;
    std::string GetUpdatePackageFolder() const;

    // --- automatic update ---
    // mode: 1 handed over, 2 updater copy; false ends the start-up.
    bool CheckAutoUpdate(int& mode);
    bool CheckForUpdate();
    bool FetchUpdateList();
    bool CompareUpdateLists();
    bool HandOverUpdate();
    bool RunUpdate();
    void DeleteUpdaterCopy();
    void AskAutoUpdate();
    // "Server.log", "Client.log", the updater copy and the program in the
    // program folder, names matched without case.
    std::string GetServerLogPath() const;
    std::string GetClientLogPath() const;
    std::string GetUpdaterCopyPath() const;
    std::string GetMainProgramPath() const;
    // The executable's name is the updater copy's ("Brevo", ".exe" accepted).
    bool IsUpdaterCopy() const;

    // --- news ---
    CRssManager& GetRssManager() { return *m_rss; }
    // Starts the news thread on the store (null: the application's) unless
    // "RssEnable" is off or a news thread still runs; true when started.
    bool StartRssThread(CRssManager* store = nullptr);
    bool IsRssThreadRunning() const { return m_rssRunning.load(); }
    // Waits for a running news thread, without end when no time is given;
    // false when it still runs after the time: it is then let go (it keeps
    // using these services, which must outlive it).
    bool JoinRssThread(int timeoutMs = -1);
    // The news thread's body; 1.
    int RssThreadProc(CRssManager& store);

    // --- catalogues ---
    bool SelectWebTemplate(std::string& path, const std::string& startFolder);
    bool SelectWebMaterial(std::string& path, const std::string& startFolder);
    // 0 when everything went; else the failures, or -1 when only errors.
    int ClearCache();

private:
    bool SelectWebItem(std::string& path, const std::string& startFolder, bool material);

    COnlineConfig m_config;
    IOnlineHost* m_host;
    std::unique_ptr<CRssManager> m_rss;
    std::atomic<bool> m_rssFetched{false};
    std::atomic<bool> m_rssRunning{false};
    std::mutex m_rssThreadLock;
    std::thread m_rssThread;
    // Held until the process ends once taken.
    CNamedMutex m_instanceMutex;
    CNamedMutex m_handOverMutex;
    CNamedMutex m_updaterMutex;
};

// The chosen path relative to the program folder's sub-folder, without a
// trailing separator; empty when it lies elsewhere.
std::string MakeRelativeFolder(const std::string& programFolder, const std::string& subFolder,
                               const std::string& chosenPath);
