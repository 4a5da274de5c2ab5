/*
 * Downloads files over HTTP into local folders and works out the folders the online features use.
 * The list downloads first check that their address is set, then go through DownloadToNetCache,
 * which logs the result and returns the local path, to HttpGet, which checks the address and name
 * and streams the body into a PartFileSink. The sink only collects the body in a part file;
 * HttpGet decides from the outcome whether that part replaces the old file or is dropped. Status 0
 * stands for a download that was refused, broken, cancelled or could not be stored.
 */
#include "online/OnlineServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "online/EncodeUrl.h"
#include "online/OnlineLog.h"
#include "online/PackageSignature.h"
#include "online/RssManager.h"
#include "platform/core/TextCodec.h"
#include "platform/core/TimeText.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/VersionInfo.h"
#include "platform/ui/Resources.h"
#include "util/FileStat.h"
#include "util/PathUtil.h"
#include "util/WebPath.h"

namespace {

constexpr const char* kClass = "CVRNApp";

// A string-table folder name ("cache\au") in native form.
std::string NativeSubFolder(UINT id) {
    std::string s = LoadResourceString(id);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// "%s<name>" strings formatted with the folder and its separator.
std::string FormatFolderString(UINT id, const std::string& folder) {
    std::string pattern = LoadResourceString(id);
    // Filled by text replacement, not printf, so other percent signs in the resource stay as they
    // are; only the first "%s" is replaced.
    const size_t at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    return pattern.replace(at, 2, AppendPathComponent(folder, static_cast<const char*>(nullptr)));
}

bool IsSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The address as it is requested: http and https (any case) as they are, an
// address without a scheme as https; empty for any other scheme.
std::string RequestAddress(const std::string& address) {
    size_t n = 0;
    while (n < address.size() && IsSchemeChar(address[n], n == 0))
        ++n;
    if (n > 0 && n < address.size() && address[n] == ':') {
        const std::string scheme = AsciiToLower(address.substr(0, n));
        // Fewer than three characters left simply compare unequal, so a short address needs no
        // length check here.
        const bool slashes = address.compare(n, 3, "://") == 0;
        if (slashes && (scheme == "http" || scheme == "https")) return address;
        // "host:8080/..." is an address without a scheme; "file:", "mailto:"
        // and the like are not addresses we fetch.
        const bool port = n + 1 < address.size() && address[n + 1] >= '0' && address[n + 1] <= '9';
        if (slashes || !port) return {};
    }
    return "https://" + address;
}

// Names that would leave the target folder or cannot be a file name.
bool IsAcceptableLocalName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    // The explicit length 4 keeps the NUL in the set; built from the literal alone, the string
    // would end before it and a name with an embedded NUL would pass, to be cut short by the file
    // calls.
    return name.find_first_of(std::string("\\:/\0", 4)) == std::string::npos;
}

// Writes the body into "<name>.part" and puts it in place only when the
// transfer ended complete, so a broken one leaves the old file as it was.
class PartFileSink : public CHttpBodySink {
public:
    // m_part is built from the members because the parameters have already been moved from. This
    // relies on m_folder and m_local being declared before m_part.
    PartFileSink(std::string folder, std::string localPath, IDownloadProgress* progress)
        : m_folder(std::move(folder)), m_local(std::move(localPath)),
          m_part(PartPath(m_folder, m_local)), m_progress(progress) {}
    ~PartFileSink() override { Discard(); }

    // "<name>.part" beside the file; a name near the length limit is
    // shortened so that the suffix still fits.
    static std::string PartPath(const std::string& folder, const std::string& local) {
        std::string name = local.substr(local.rfind('/') + 1);
        // 250 bytes plus the 5 of ".part" make 255, the same limit IsAcceptableLocalName sets for
        // the final name.
        if (name.size() > 250) name.resize(250);
        return AppendPathComponent(folder, name + ".part");
    }

    bool OnResponse(int status, int64_t contentLength) override {
        // HttpGet has set the range 0 to 1, so this shows a full bar as soon as a response
        // arrives.
        if (m_progress) m_progress->SetPos(1);
        // Only a success replaces the file: 203 (a proxy's rewrite) to 298
        // report their status but keep what was there.
        if (!CHttpStatusCode(status).IsSuccess() || status == 304) return false;
        MakePathFolders(m_folder);
        // A leftover of an earlier run goes first; O_EXCL then makes sure we
        // write a file of our own and never through a planted link.
        ::unlink(m_part.c_str());
        m_fd = ::open(m_part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            // Tells a local failure from a declined status: HttpGet turns the first into 0, while
            // a status declined above without this flag can still reach the caller.
            m_writeFailed = true;
            return false;
        }
        m_length = contentLength;
        // The dialog counts in int, so longer bodies are clamped. A negative length gives the
        // range 0 to 0, and OnData then leaves the position alone.
        if (m_progress) {
            m_progress->SetRange(
                0, static_cast<int>(std::clamp<int64_t>(contentLength, 0, INT32_MAX)));
            m_progress->SetText(997);
        }
        return true;
    }
    bool OnData(const char* data, size_t size) override {
        while (size > 0) {
            // A write may take only part of the buffer, so the loop moves on by what was taken; a
            // result of 0 or an error ends the transfer.
            const ssize_t n = ::write(m_fd, data, size);
            if (n <= 0) {
                m_writeFailed = true;
                return false;
            }
            data += n;
            size -= static_cast<size_t>(n);
            m_written += n;
        }
        if (m_progress && m_length >= 0)
            m_progress->SetPos(static_cast<int>(std::min<int64_t>(m_written, INT32_MAX)));
        return true;
    }
    bool IsCancelled() override { return m_progress && m_progress->IsCancelled(); }

    bool Opened() const { return m_fd >= 0; }
    bool WriteFailed() const { return m_writeFailed; }
    int64_t Written() const { return m_written; }

    // Puts the complete body in place; false when that failed.
    bool Commit() {
        // Needs an open part, so a second call, or one after Discard, returns false.
        if (m_fd < 0) return false;
        // Closed before the rename because close can still report a write error, and the old file
        // must survive that. Setting m_fd to -1 afterwards turns a later Discard into a no-op.
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!closed) {
            ::unlink(m_part.c_str());
            return false;
        }
        if (m_written == 0) {
            // An empty body leaves no file behind, as the old file was
            // emptied and dropped by the transfer all the same.
            ::unlink(m_part.c_str());
            ::unlink(m_local.c_str());
            return true;
        }
        // Part and target lie in the same folder, so the rename stays on one file system and swaps
        // the file in one step: a reader sees the old content or the new, not a mixture.
        if (::rename(m_part.c_str(), m_local.c_str()) != 0) {
            ::unlink(m_part.c_str());
            return false;
        }
        return true;
    }
    // May be called repeatedly: it acts only while the part is open, so it never touches a file
    // that Commit has put in place.
    void Discard() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
            ::unlink(m_part.c_str());
        }
    }

private:
    std::string m_folder;
    std::string m_local;
    std::string m_part;
    // Not owned, and null when the download shows no progress.
    IDownloadProgress* m_progress;
    // -1 while no part file is open; Commit and Discard both go by this.
    int m_fd = -1;
    int64_t m_length = -1;
    int64_t m_written = 0;
    bool m_writeFailed = false;
};

} // namespace

COnlineServices::COnlineServices(COnlineConfig config, IOnlineHost& host)
    : m_config(std::move(config)), m_host(&host), m_rss(std::make_unique<CRssManager>()) {
    if (m_config.packageKeyHex.empty())
        m_config.packageKeyHex = std::string(BuiltInPackagePublicKeyHex());
}

COnlineServices::~COnlineServices() {
    // Without a time this waits until the news thread ends. It must come before the members are
    // destroyed, since that thread works with them.
    JoinRssThread();
}

// Address and local name are checked before anything is requested or shown. Afterwards the
// server's status is passed on, unless the transfer or the storing failed.
CHttpStatusCode COnlineServices::HttpGet(const std::string& address, const std::string& folder,
                                         const char* name, bool ifModifiedSince, bool progress,
                                         int64_t maxBytes) {
    if (address.empty()) return CHttpStatusCode(0);
    const std::string url = RequestAddress(address);
    const std::string localName = name ? std::string(name) : GetLastUrlSegment(address);
    if (url.empty() || !IsAcceptableLocalName(localName)) return CHttpStatusCode(0);
    const std::string localPath = AppendPathComponent(folder, localName);

    HttpRequest request;
    request.url = EncodeUrl(url);
    request.userAgent = GetUserAgent();
    request.maxBodyBytes = maxBytes;
    if (ifModifiedSince) {
        struct stat st;
        // The time sent is the local copy's modification time. Without a copy the request stays
        // unconditional, as a 304 would leave the caller with no file.
        if (::stat(localPath.c_str(), &st) == 0)
            request.ifModifiedSince = AsctimeUtcText(st.st_mtime);
    }

    std::unique_ptr<IDownloadProgress> dialog =
        progress && m_host ? m_host->CreateDownloadProgress() : nullptr;
    // Until the response comes the length is unknown, so the bar runs from 0 to 1; the sink sets
    // the real range.
    if (dialog) {
        dialog->Show();
        dialog->SetPos(0);
        dialog->SetText(998);
        dialog->SetRange(0, 1);
        dialog->SetPos(0);
    }

    // Declared after the dialog, so it is destroyed first and its plain pointer to the dialog
    // stays valid throughout.
    PartFileSink sink(folder, localPath, dialog.get());
    const HttpOutcome outcome = HttpGetStream(request, sink);
    int status = outcome.status;
    if (outcome.transportError) {
        ONLINE_LOG(kClass, "ファイル ダウンロード例外:" + CutToCp932Bytes(outcome.error, 256));
        status = 0;
    } else if (outcome.cancelled) {
        // The server may already have answered 200 before the cancel, so its status must not reach
        // the caller as a success.
        status = 0;
    } else if (CHttpStatusCode(status).IsSuccess() && status != 304) {
        // The order matters: Commit runs only for a complete body that was fully written. A 200
        // that breaks off halfway fails the first test, gives 0 and leaves the old file alone.
        if (!outcome.complete || sink.WriteFailed() || !sink.Commit()) status = 0;
    }
    // Removes the part on the paths that did not reach Commit, before the caller sees the status.
    sink.Discard();
    if (dialog) dialog->Hide();
    return CHttpStatusCode(status);
}

// Platform id 2 with version 6.1 gives "Mozilla/5.0 (Windows; U; Windows NT 6.1; L) P P", where L
// is string 991 and P is string 992, used twice.
std::string COnlineServices::GetUserAgent() const {
    OSVERSIONINFOA info{};
    // The Windows call reads this field to learn which structure it was given, so it must be set
    // first.
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    const char* platform = "Unknown";
    switch (info.dwPlatformId) {
    case 0:
        platform = "Win32";
        break;
    case 1:
        platform = "Win9x";
        break;
    case 2:
        platform = "Windows NT";
        break;
    default:
        break;
    }
    const std::string language = LoadResourceString(991);
    const std::string product = LoadResourceString(992);
    char text[512];
    // Longer texts are cut at 511 characters; the terminator is always written.
    std::snprintf(text, sizeof text, "%s (Windows; U; %s %d.%d; %s) %s %s", "Mozilla/5.0", platform,
                  static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
                  language.c_str(), product.c_str(), product.c_str());
    return text;
}

bool COnlineServices::DownloadToNetCache(std::string& path, const std::string& address,
                                         const char* name, bool ifModifiedSince, bool progress,
                                         int64_t maxBytes) {
    const std::string folder = GetNetCacheFolder();
    const CHttpStatusCode status =
        HttpGet(address, folder, name, ifModifiedSince, progress, maxBytes);
    ONLINE_LOG(kClass,
               "ファイル ダウンロード(" + address + ")" + (status.IsSuccess() ? ":成功" : ":失敗"));
    if (!status.IsSuccess()) return false;
    // Must derive the name as HttpGet does, from the address as given, or the path would point to
    // a file that was not written.
    path = AppendPathComponent(folder, name ? std::string(name) : GetLastUrlSegment(address));
    return true;
}

namespace {

// True tells the caller to stop; the log line names the setting that is empty.
bool ServiceOff(const std::string& address, const char* setting) {
    if (!address.empty()) return false;
    ONLINE_LOG(kClass, std::string(setting) + "が設定されていないため接続しません。");
    return true;
}

} // namespace

bool COnlineServices::DownloadWebTemplateList(std::string& path) {
    if (ServiceOff(GetSettings().m_strWebTemplateUrl, "WebTemplateUrl")) return false;
    // The fixed local name makes each new list replace the last one, whatever the address calls
    // the file.
    return DownloadToNetCache(path, GetSettings().m_strWebTemplateUrl, "webtempl.xml", false, true);
}

bool COnlineServices::DownloadWebMaterialList(std::string& path) {
    if (ServiceOff(GetSettings().m_strWebMaterialUrl, "WebMaterialUrl")) return false;
    return DownloadToNetCache(path, GetSettings().m_strWebMaterialUrl, "webmatl.xml", false, true);
}

bool COnlineServices::DownloadRssFeed(std::string& path) {
    if (ServiceOff(GetSettings().m_strRssUrl, "RssUrl")) return false;
    // The exchange sets the flag and returns its old value in one step, so only one caller gets
    // false even when threads overlap. A call with no address returns earlier and does not use up
    // the first fetch.
    const bool later = m_rssFetched.exchange(true);
    return DownloadToNetCache(path, GetSettings().m_strRssUrl, "rss.xml", later, false);
}

std::string COnlineServices::GetNetCacheFolder() const {
    // Not created here; the sink makes the folder when there is a body to store.
    return AppendPathComponent(m_config.programFolder, "cache/net");
}

std::string COnlineServices::GetWebCacheFolder() const {
    const std::string folder = AppendPathComponent(m_config.appFolder, NativeSubFolder(861));
    MakePathFolders(folder);
    return folder;
}

std::string COnlineServices::GetTemplateFolder() const {
    return FormatFolderString(814, m_config.programFolder);
}

std::string COnlineServices::GetSampleImageFolder() const {
    return FormatFolderString(815, m_config.programFolder);
}

std::string COnlineServices::GetUpdatePackageFolder() const {
    return AppendPathComponent(m_config.programFolder, NativeSubFolder(858));
}

std::string MakeRelativeFolder(const std::string& programFolder, const std::string& subFolder,
                               const std::string& chosenPath) {
    std::string base = AppendPathComponent(programFolder, subFolder);
    // The closing separator keeps a sibling out: with the base "/app/tmpl/", the choice
    // "/app/tmpl2" does not match.
    base = AppendPathComponent(base, static_cast<const char*>(nullptr));
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(chosenPath, ec);
    if (ec || chosenPath.empty()) return {};
    // Normalising resolves "." and ".." as text, without following links: "/app/tmpl/a/../b"
    // becomes "/app/tmpl/b/", and with the base "/app/tmpl/" the result is "b". Choosing the base
    // itself gives the empty text, just as a folder elsewhere does.
    std::string text =
        AppendPathComponent(full.lexically_normal().string(), static_cast<const char*>(nullptr));
    // Compared without ASCII case; the result keeps the letters as they were,
    // since names differ by case here.
    const size_t at = AsciiToLower(text).find(AsciiToLower(base));
    if (at == std::string::npos) return {};
    return StripTrailingBackslash(text.substr(at + base.size()));
}
