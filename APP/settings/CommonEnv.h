#pragma once
// Where the program keeps its files: the application folder, the shared data
// folder and the user's data folder, resolved once at start-up from the
// folder keys (Software\<company>\<product> under both roots).
#include <string>

#include "platform/archive/Object.h"
#include "platform/core/WinTypes.h"

class CCommonEnv : public CObject {
public:
    void SetNames(const char* company, const char* product);
    void Resolve();

    // The folder, or the folder joined with a sub-folder (a name, or a string
    // id below 0x10000). The application folder's result is created when
    // missing; the two others only when create is set.
    std::string GetAppDir(const char* subFolder = nullptr) const;
    std::string GetAppDir(UINT subFolderId) const;
    std::string GetAppDataDir(const char* subFolder = nullptr, BOOL create = FALSE) const;
    std::string GetAppDataDir(UINT subFolderId, BOOL create = FALSE) const;
    std::string GetUserDataDir(const char* subFolder = nullptr, BOOL create = FALSE) const;
    std::string GetUserDataDir(UINT subFolderId, BOOL create = FALSE) const;

    const std::string& GetCompany() const { return m_company; }
    const std::string& GetProduct() const { return m_product; }

private:
    std::string m_company;
    std::string m_product;
    std::string m_appDir;
    std::string m_appDataDir;
    std::string m_userDataDir;
};

// A folder value from the registry as a native path: values written by setup
// scripts are in the stored form ("C:\...\..."), others are native already.
std::string FolderValueToNative(const std::string& value);
