/*
 * Works out the program's three base folders and hands out paths below them. SetNames comes first,
 * then Resolve, which takes each folder from the registry or else from a chain of fallbacks; the
 * getters join subfolders to the results and can create them. Later folders fall back on earlier
 * ones, so the order inside Resolve matters.
 */
#include "APP/settings/CommonEnv.h"

#include "APP/settings/NRegKeyEx.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/sys/Module.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/Resources.h"
#include "util/PathUtil.h"

namespace {

std::string Join(const std::string& folder, const std::string& sub) {
    if (sub.empty()) return folder;
    return AppendPathComponent(folder, sub);
}

// A null or empty sub gives the base folder itself, which is then what create makes.
std::string WithSub(const std::string& folder, const char* sub, bool create) {
    std::string path = Join(folder, sub ? sub : "");
    // A folder that cannot be made is returned anyway; the caller's file
    // operation reports the failure.
    if (create && !path.empty()) MakePathFolders(path);
    return path;
}

std::string ReadFolder(CNRegKeyEx& keys, const char* name) {
    return FolderValueToNative(ExpandEnvironmentPath(keys.GetString("", name, "")));
}

} // namespace

std::string FolderValueToNative(const std::string& value) {
    // Tested before the conversion: in UTF-8 a backslash byte is never part of another character,
    // while in code page 932 it can be. "C:Data" and "Forms\A4" are converted, "/srv/forms" is
    // returned as it is.
    bool stored = value.find('\\') != std::string::npos ||
                  (value.size() >= 2 && value[1] == ':' &&
                   ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z')));
    if (!stored) return value;
    return StoredPathToNative(Utf8ToCp932(value));
}

// Takes effect at the next Resolve; folders already resolved stay as they are.
void CCommonEnv::SetNames(const char* company, const char* product) {
    m_company = company ? company : "";
    m_product = product ? product : "";
}

void CCommonEnv::Resolve() {
    CNRegKeyEx keys;
    keys.SetCompanyProduct(m_company.c_str(), m_product.c_str());
    int standardFolder = keys.GetInt("", "StandardFolder", 0);

    m_appDir = ReadFolder(keys, "AppDir");
    if (m_appDir.empty()) m_appDir = GetModuleFolder();

    m_appDataDir = ReadFolder(keys, "AppDataDir");
    if (m_appDataDir.empty() && standardFolder != 0) {
        std::string common = GetSpecialFolderPath(0x23);
        // An empty company drops its level, leaving the product directly below the common folder.
        if (!common.empty()) m_appDataDir = Join(Join(common, m_company), m_product);
    }
    if (m_appDataDir.empty()) {
        m_appDataDir = m_appDir;
        MakePathFolders(m_appDataDir);
    }
    keys.WriteString("", "AppLastDataDir", m_appDataDir.c_str());

    m_userDataDir = ReadFolder(keys, "UserDataDir");
    if (m_userDataDir.empty() && standardFolder != 0) {
        std::string appData = GetSpecialFolderPath(0x1a);
        if (!appData.empty()) m_userDataDir = Join(Join(appData, m_company), m_product);
    }
    if (m_userDataDir.empty()) {
        // Tried whatever StandardFolder says, and without the company level.
        std::string documents = GetSpecialFolderPath(0x05);
        if (!documents.empty()) m_userDataDir = Join(documents, m_product);
    }
    if (m_userDataDir.empty()) m_userDataDir = m_appDataDir;
}

std::string CCommonEnv::GetAppDir(const char* subFolder) const {
    // Unlike for the two data folders, the caller cannot ask for the path without creating it.
    return WithSub(m_appDir, subFolder, true);
}

std::string CCommonEnv::GetAppDir(UINT subFolderId) const {
    // The resource text may be in stored form, so it is converted like a registry value.
    return GetAppDir(FolderValueToNative(LoadResourceString(subFolderId)).c_str());
}

std::string CCommonEnv::GetAppDataDir(const char* subFolder, BOOL create) const {
    return WithSub(m_appDataDir, subFolder, create);
}

std::string CCommonEnv::GetAppDataDir(UINT subFolderId, BOOL create) const {
    return GetAppDataDir(FolderValueToNative(LoadResourceString(subFolderId)).c_str(), create);
}

std::string CCommonEnv::GetUserDataDir(const char* subFolder, BOOL create) const {
    return WithSub(m_userDataDir, subFolder, create);
}

std::string CCommonEnv::GetUserDataDir(UINT subFolderId, BOOL create) const {
    return GetUserDataDir(FolderValueToNative(LoadResourceString(subFolderId)).c_str(), create);
}
