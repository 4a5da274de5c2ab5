// The automatic update: the main program compares the server's list with the
// installed state and hands over to its updater copy, which installs the
// newer signed packages and starts the program again.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "online/AutoUpdateLog.h"
#include "online/OnlineLog.h"
#include "online/OnlineServices.h"
#include "online/PackageSignature.h"
#include "platform/core/Paths.h"
#include "platform/core/TempFile.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "util/PathUtil.h"
#include "util/ProcessLauncher.h"
#include "util/WebPath.h"

namespace {

constexpr const char* kClass = "CVRNApp";
constexpr const char* kUpdaterName = "Brevo";
constexpr const char* kProgramName = "Lumora";

// "name" or "name.exe" without case.
bool IsProgramName(std::string_view fileName, std::string_view name) {
    if (AsciiEqualNoCase(fileName, name)) return true;
    return fileName.size() == name.size() + 4 &&
           AsciiEqualNoCase(fileName.substr(0, name.size()), name) &&
           AsciiEqualNoCase(fileName.substr(name.size()), ".exe");
}

// The program file of that name in the folder, matched without case and with
// ".exe" accepted; the plain name when none exists.
std::string FindProgram(const std::string& folder, const char* name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file == name) return entry.path().string();
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (IsProgramName(file, name)) return entry.path().string();
    }
    return AppendPathComponent(folder, name);
}

// A fixed file name of the program folder, matched without case.
std::string FixedFile(const std::string& folder, const char* name) {
    const std::string wanted = AppendPathComponent(folder, name);
    const std::string found = FindPathCaseInsensitive(wanted);
    return found.empty() ? wanted : found;
}

// Copies the executable to target through a temporary file renamed into
// place, executable by its owner and others.
bool CopyProgram(const std::string& source, const std::string& target) {
    std::error_code ec;
    const std::string temp = target + ".new";
    std::filesystem::remove(temp, ec);
    if (!std::filesystem::copy_file(source, temp, ec)) return false;
    if (::chmod(temp.c_str(), 0755) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

std::string COnlineServices::GetServerLogPath() const {
    return FixedFile(m_config.programFolder, "Server.log");
}

std::string COnlineServices::GetClientLogPath() const {
    return FixedFile(m_config.programFolder, "Client.log");
}

std::string COnlineServices::GetUpdaterCopyPath() const {
    return AppendPathComponent(m_config.programFolder, kUpdaterName);
}

std::string COnlineServices::GetMainProgramPath() const {
    return FindProgram(m_config.programFolder, kProgramName);
}

bool COnlineServices::IsUpdaterCopy() const {
    const std::string file = std::filesystem::path(m_config.programPath).filename().string();
    return IsProgramName(file, kUpdaterName);
}

bool COnlineServices::CheckAutoUpdate(int& mode) {
    if (IsUpdaterCopy()) {
        mode = 2;
        return RunUpdate();
    }
    if (!CheckForUpdate()) return true;
    if (AfxMessageBox(993, MB_YESNO) != IDYES) return true;
    // Every other instance must have ended before files are replaced.
    while (!m_instanceMutex.Create("KORVEX:LUMORA")) {
        if (AfxMessageBox(994, MB_OKCANCEL) != IDOK) return true;
    }
    mode = 1;
    return HandOverUpdate();
}

bool COnlineServices::CheckForUpdate() {
    if (GetSettings().m_strAutoUpdateUrl.empty()) {
        ONLINE_LOG(kClass, "AutoUpdateUrlが設定されていないため更新を確認しません。");
        return false;
    }
    if (!FetchUpdateList()) {
        AfxMessageBox(996, MB_OK);
        return false;
    }
    return CompareUpdateLists();
}

bool COnlineServices::FetchUpdateList() {
    const std::string& address = GetSettings().m_strAutoUpdateUrl;
    const bool ok =
        HttpGet(address, m_config.programFolder, nullptr, false, true, kMaxListBytes).IsSuccess();
    ONLINE_LOG(kClass,
               (ok ? "自動更新一覧を取得しました。(" : "自動更新一覧を取得できませんでした。(") +
                   address + ")");
    return ok;
}

bool COnlineServices::CompareUpdateLists() {
    CServerLog server;
    CClientLog client;
    server.Read(GetServerLogPath());
    client.Read(GetClientLogPath());
    for (size_t i = 0; i < server.GetCount(); ++i) {
        if (client.IsEmpty() || client.GetAt(0).IsOlderThan(server.GetAt(i))) {
            ONLINE_LOG(kClass, "更新可能項目があります。");
            return true;
        }
    }
    ONLINE_LOG(kClass, "更新の必要はありません。");
    return false;
}

bool COnlineServices::HandOverUpdate() {
    if (!m_handOverMutex.Create("KORVEX:LUMORA:AUTOUPDATE:1")) return false;
    if (m_host && !m_host->SaveAllModified()) return false;
    const std::string copy = GetUpdaterCopyPath();
    ::unlink(copy.c_str());
    CProcessLauncher launcher;
    launcher.m_showWindow = TRUE;
    launcher.m_inheritHandles = FALSE;
    const bool started =
        CopyProgram(m_config.programPath, copy) && launcher.Run(copy.c_str(), nullptr);
    ONLINE_LOG(kClass,
               std::string("Brevo.exeを起動します") +
                   (started ? "Brevo.exeを起動しました。" : "Brevo.exeの起動に失敗しました。"));
    return false;
}

bool COnlineServices::RunUpdate() {
    if (!m_updaterMutex.Create("KORVEX:LUMORA:AUTOUPDATE:2")) {
        ONLINE_LOG(kClass, "自動更新処理2の多重起動はできません。中止します。");
        return false;
    }
    CServerLog server;
    CClientLog client;
    server.Read(GetServerLogPath());
    const std::string clientPath = GetClientLogPath();
    client.Read(clientPath);
    const std::string folder = GetUpdatePackageFolder();
    PackagePublicKey key{};
    const bool haveKey = ParsePackagePublicKey(m_config.packageKeyHex, key);

    // From the last line to the first: each installed entry becomes the
    // installed state that the following ones are compared with.
    for (size_t i = server.GetCount(); i-- > 0;) {
        const DateAndUrl& entry = server.GetAt(i);
        if (!client.IsEmpty() && !client.GetAt(0).IsOlderThan(entry)) continue;
        if (!HttpGet(entry.m_strUrl, folder, nullptr, false, true, m_config.maxPackageBytes)
                 .IsSuccess())
            continue;
        const std::string package = AppendPathComponent(folder, GetLastUrlSegment(entry.m_strUrl));
        ONLINE_LOG(kClass, "ダウンロード成功: " + package);
        std::string signedVersion;
        if (!haveKey || !VerifyPackageSignature(package, key, &signedVersion)) {
            ONLINE_LOG(kClass, "署名を確認できないため実行しません: " + package);
            ::unlink(package.c_str());
            continue;
        }
        // The signature must name this very entry: an older signed package
        // served under a newer entry is not an update.
        const std::string listed =
            std::to_string(entry.m_nYear) + "-" + std::to_string(entry.m_nMonth) + "-" +
            std::to_string(entry.m_nDay) + "-" + std::to_string(entry.m_nSequence);
        if (signedVersion != listed) {
            ONLINE_LOG(kClass, "署名の版(" + signedVersion + ")が一覧の版(" + listed +
                                   ")と違うため実行しません: " + package);
            ::unlink(package.c_str());
            continue;
        }
        CProcessLauncher launcher;
        if (::chmod(package.c_str(), 0700) != 0 || !launcher.Run(package.c_str(), nullptr)) {
            // Not recorded: the next run tries it again.
            ONLINE_LOG(kClass, "起動できませんでした: " + package);
            continue;
        }
        launcher.Wait(-1);
        client.Clear();
        client.Add(entry);
        client.Write(clientPath);
    }

    m_host->ForgetDialogSizes();
    ONLINE_LOG(kClass, "Lumora.exeを起動。");
    CProcessLauncher launcher;
    const std::string program = GetMainProgramPath();
    if (!launcher.Run(program.c_str(), nullptr))
        AfxMessageBox("Lumora.exeを起動することができませんでした。", MB_OK);
    return false;
}

void COnlineServices::DeleteUpdaterCopy() {
    // A copy that still runs is removed at a later start.
    ::unlink(GetUpdaterCopyPath().c_str());
}

void COnlineServices::AskAutoUpdate() {
    bool checked = true;
    if (!m_host->RunAutoUpdateDialog(checked)) return;
    GetSettings().m_bAutoUpdate = checked ? 1 : 0;
    m_host->SaveAutoUpdateSetting(checked);
}
