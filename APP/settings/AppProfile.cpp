/*
 * Keeps the application's settings in the registry, under a key made from a company and an
 * application name. The names sit in one shared record, and each read or write builds a new key
 * object from them, so a change of names takes effect from the next call on. Values of the
 * application's key itself and the removal of whole sections go through a raw handle, which is
 * closed here after use.
 */
#include "APP/settings/AppProfile.h"

#include <mutex>

#include "APP/settings/NRegKey.h"

namespace {

struct ProfileNames {
    std::mutex lock;
    std::string company = "Korvex";
    std::string application = "Lumora";
};

ProfileNames& Names() {
    static ProfileNames names;
    return names;
}

// One lock spans both names, so a key never pairs a new company with an old application.
CNRegKey ProfileKey() {
    CNRegKey key;
    std::lock_guard guard(Names().lock);
    key.SetCompanyProduct(Names().company.c_str(), Names().application.c_str());
    return key;
}

} // namespace

void SetAppProfileNames(const char* company, const char* application) {
    std::lock_guard guard(Names().lock);
    Names().company = company ? company : "";
    Names().application = application ? application : "";
}

const std::string& GetAppProfileCompany() {
    return Names().company;
}

const std::string& GetAppProfileApplication() {
    return Names().application;
}

std::string AppGetProfileString(const char* section, const char* entry, const char* defaultText) {
    return ProfileKey().GetString(section ? section : "", entry, defaultText);
}

UINT AppGetProfileInt(const char* section, const char* entry, int defaultValue) {
    return static_cast<UINT>(ProfileKey().GetInt(section ? section : "", entry, defaultValue));
}

UINT AppGetAppKeyInt(const char* entry, int defaultValue) {
    CNRegKey key = ProfileKey();
    HKEY app = key.OpenAppKey(FALSE);
    if (!app || !entry) {
        if (app) RegCloseKey(app);
        return static_cast<UINT>(defaultValue);
    }
    DWORD stored = 0, type = 0, size = sizeof stored;
    UINT value = static_cast<UINT>(defaultValue);
    // Only a four-byte value replaces the default; a default of -1 comes back as 4294967295.
    if (RegQueryValueEx(app, entry, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) ==
            ERROR_SUCCESS &&
        size == sizeof stored)
        value = stored;
    RegCloseKey(app);
    return value;
}

BOOL AppWriteProfileString(const char* section, const char* entry, const char* value) {
    CNRegKey key = ProfileKey();
    if (!entry) {
        HKEY app = key.OpenAppKey(FALSE);
        if (!app) return FALSE;
        // A null or empty section is refused there, so this path cannot erase the whole
        // application key.
        BOOL ok = DeleteRegTree(app, section);
        RegCloseKey(app);
        return ok;
    }
    return key.WriteString(section ? section : "", entry, value);
}

BOOL AppWriteProfileInt(const char* section, const char* entry, int value) {
    return ProfileKey().WriteInt(section ? section : "", entry, value);
}

BOOL DeleteRegTree(HKEY parentKey, const char* subKey) {
    // RegDeleteTree without a subkey name would empty the parent key itself.
    if (!subKey || !*subKey) return FALSE;
    return RegDeleteTree(parentKey, subKey) == ERROR_SUCCESS;
}

void ClearDialogSizes() {
    CNRegKey key = ProfileKey();
    HKEY app = key.OpenAppKey(FALSE);
    if (!app) return;
    DeleteRegTree(app, "DialogSize");
    RegCloseKey(app);
}
