/*
 * Reads and writes named values in one location that is set up beforehand, either a registry path
 * or an INI file. The setters store the path parts and the current section, and later calls with a
 * null section use that section. In registry mode a call opens the key chain, does its work and
 * closes the last key. OpenAppKey walks the chain through OpenSubKey, which trades one handle for
 * the next, so there is a single key left to close.
 */
#include "APP/settings/NRegKey.h"

#include <cstdio>

#include "platform/sys/IniFile.h"

namespace {

std::string Text(const char* s) {
    return s ? s : "";
}

} // namespace

CNRegKey::CNRegKey() : m_root(HKEY_CURRENT_USER), m_base("Software") {}

// A null base becomes "Software", but an empty one stays empty and OpenAppKey skips that level.
// Product, version and section keep their values.
void CNRegKey::SetRoot(HKEY root, const char* base) {
    m_root = root ? root : HKEY_CURRENT_USER;
    m_base = base ? base : "Software";
}

// Clearing m_iniFile switches back to registry mode. The company goes too, so the path becomes
// base\product.
void CNRegKey::SetProduct(const char* product) {
    m_company.clear();
    m_version.clear();
    m_iniFile.clear();
    m_product = Text(product);
    SetSection(nullptr);
}

void CNRegKey::SetCompanyProduct(const char* company, const char* product) {
    m_company = Text(company);
    m_product = Text(product);
    m_version.clear();
    m_iniFile.clear();
    SetSection(nullptr);
}

// Call this after SetProduct or SetCompanyProduct, since both clear the version. The current
// section is dropped as well.
void CNRegKey::SetVersion(const char* version) {
    m_version = Text(version);
    SetSection(nullptr);
}

// The registry names are cleared, so going back to the registry takes a new SetProduct or
// SetCompanyProduct. A null or empty path leaves registry mode on.
void CNRegKey::SetIniFile(const char* path) {
    m_company.clear();
    m_product.clear();
    m_version.clear();
    m_iniFile = Text(path);
    SetSection("General");
}

HKEY CNRegKey::OpenSubKey(HKEY parent, const char* name, BOOL create) {
    if (!parent) return nullptr;
    if (!name || !*name) return parent;
    HKEY child = nullptr;
    LONG rc = create ? RegCreateKeyEx(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr,
                                      &child, nullptr)
                     : RegOpenKeyEx(parent, name, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                                    &child);
    // The parent is given up whether or not the child opened, so a caller must not use it again.
    // Only the empty-name return above keeps it open, as the result.
    RegCloseKey(parent);
    return rc == ERROR_SUCCESS ? child : nullptr;
}

HKEY CNRegKey::OpenAppKey(BOOL create) {
    HKEY key = m_root;
    for (const std::string* part : {&m_base, &m_company, &m_product, &m_version}) {
        if (part->empty()) continue;
        // An empty part costs no level: without a company the walk goes from base straight to
        // product. A failed step needs no clean-up, because OpenSubKey has already closed the
        // parent.
        key = OpenSubKey(key, part->c_str(), create);
        if (!key) return nullptr;
    }
    return key;
}

BOOL CNRegKey::AppKeyExists() {
    HKEY key = OpenAppKey(FALSE);
    if (!key) return FALSE;
    RegCloseKey(key);
    return TRUE;
}

std::string CNRegKey::SectionOrCurrent(const char* section) const {
    return section ? std::string(section) : m_sectionPath;
}

HKEY CNRegKey::OpenSectionKey(const char* section, BOOL create) {
    HKEY key = OpenAppKey(create);
    std::string s = SectionOrCurrent(section);
    // A failed application key passes its null on; an empty section hands out the application key
    // itself.
    if (!key || s.empty()) return key;
    return OpenSubKey(key, s.c_str(), create);
}

// With flags 0x1F, the current user root, company A, product B and section S, the result is
// HKCU\Software\A\B\S.
std::string CNRegKey::GetPath(const char* section, const char* name, UINT flags) {
    std::string s = SectionOrCurrent(section);
    std::string path;
    if (IsIniMode()) {
        path = m_iniFile;
        if (flags & 0x10) path += "/[" + s + "]";
        if (flags & 0x20) path.append(1, '/').append(Text(name));
        return path;
    }
    // Without flag 1 the text starts with a backslash, as in \Software\A for flags 6. A root other
    // than these four adds no name.
    if (flags & 1) {
        if (m_root == HKEY_CLASSES_ROOT)
            path = "HKCR";
        else if (m_root == HKEY_CURRENT_USER)
            path = "HKCU";
        else if (m_root == HKEY_LOCAL_MACHINE)
            path = "HKLM";
        else if (m_root == HKEY_USERS)
            path = "HKU";
    }
    if ((flags & 2) && !m_base.empty()) path += "\\" + m_base;
    if ((flags & 4) && !m_company.empty()) path += "\\" + m_company;
    if ((flags & 8) && !m_product.empty()) path += "\\" + m_product;
    if (flags & 0x10) path += "\\" + s;
    if (flags & 0x20) path.append(1, '\\').append(Text(name));
    return path;
}

BOOL CNRegKey::SectionExists(const char* section) {
    if (IsIniMode()) return FALSE;
    HKEY key = OpenSectionKey(section, FALSE);
    if (!key) return FALSE;
    RegCloseKey(key);
    return TRUE;
}

int CNRegKey::GetInt(const char* section, const char* name, int defaultValue) {
    std::string s = SectionOrCurrent(section);
    if (IsIniMode()) return GetPrivateProfileInt(s.c_str(), name, defaultValue, m_iniFile.c_str());
    HKEY key = OpenSectionKey(s.c_str(), FALSE);
    if (!key) return defaultValue;
    int value = defaultValue;
    DWORD stored = 0, type = 0, size = sizeof stored;
    // The size decides, not the type: a four-byte value is taken as the number. A longer one fails
    // the query and a shorter one fails the size test, so both give the default.
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) ==
            ERROR_SUCCESS &&
        size == sizeof stored)
        value = static_cast<int>(stored);
    RegCloseKey(key);
    return value;
}

std::string CNRegKey::GetString(const char* section, const char* name, const char* defaultText) {
    std::string s = SectionOrCurrent(section);
    if (IsIniMode())
        return GetPrivateProfileString(s.c_str(), name, defaultText, m_iniFile.c_str(), 260);
    std::string value = Text(defaultText);
    HKEY key = OpenSectionKey(s.c_str(), FALSE);
    if (!key) return value;
    DWORD type = 0, size = 0;
    // This query has no buffer and fetches just the type and length. A number stored under the
    // name therefore yields the default, not its raw bytes.
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // The extra zero byte ends the text even if the stored data has no terminator.
        // REG_EXPAND_SZ text is returned with its variables unexpanded.
        std::vector<BYTE> buffer(size + 1);
        if (RegQueryValueEx(key, name, nullptr, &type, buffer.data(), &size) == ERROR_SUCCESS)
            value.assign(reinterpret_cast<const char*>(buffer.data()));
    }
    RegCloseKey(key);
    return value;
}

BOOL CNRegKey::GetBinary(const char* section, const char* name, std::vector<BYTE>& block,
                         UINT& size) {
    block.clear();
    size = 0;
    if (IsIniMode()) return FALSE;
    HKEY key = OpenSectionKey(SectionOrCurrent(section).c_str(), FALSE);
    if (!key) return FALSE;
    DWORD type = 0, need = 0;
    BOOL ok = FALSE;
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &need) == ERROR_SUCCESS) {
        block.resize(need);
        // A value that grew since the first query fails here; block is then emptied and size stays
        // 0, so FALSE comes without partial data.
        ok = RegQueryValueEx(key, name, nullptr, &type, block.data(), &need) == ERROR_SUCCESS;
        if (ok)
            size = need;
        else
            block.clear();
    }
    RegCloseKey(key);
    return ok;
}

BOOL CNRegKey::WriteInt(const char* section, const char* name, int value) {
    std::string s = SectionOrCurrent(section);
    if (IsIniMode()) {
        // The longest int, -2147483648, takes eleven characters and the end mark, so it fits.
        char text[16];
        snprintf(text, sizeof text, "%d", value);
        return WritePrivateProfileString(s.c_str(), name, text, m_iniFile.c_str());
    }
    HKEY key = OpenSectionKey(s.c_str(), TRUE);
    if (!key) return FALSE;
    // A negative number is stored as its 32-bit pattern, -1 as 0xFFFFFFFF, and the cast in GetInt
    // turns it back.
    DWORD stored = static_cast<DWORD>(value);
    LONG rc = RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                            sizeof stored);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL CNRegKey::WriteString(const char* section, const char* name, const char* text) {
    std::string s = SectionOrCurrent(section);
    if (IsIniMode()) return WritePrivateProfileString(s.c_str(), name, text, m_iniFile.c_str());
    if (!name) {
        HKEY app = OpenAppKey(FALSE);
        if (!app) return FALSE;
        // RegDeleteKey refuses a key that still has subkeys, so a section with children stays and
        // the result is FALSE.
        LONG rc = RegDeleteKey(app, s.c_str());
        RegCloseKey(app);
        return rc == ERROR_SUCCESS;
    }
    // The key is created only when there is text to store. Deleting a value from a missing section
    // returns FALSE and leaves no empty key behind.
    HKEY key = OpenSectionKey(s.c_str(), text != nullptr);
    if (!key) return FALSE;
    LONG rc;
    if (!text) {
        rc = RegDeleteValue(key, name);
    } else {
        std::string value = text;
        // The length counts the closing zero, which REG_SZ data is expected to include.
        rc = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
    }
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL CNRegKey::WriteBinary(const char* section, const char* name, const BYTE* bytes, UINT size) {
    if (IsIniMode()) return FALSE;
    HKEY key = OpenSectionKey(SectionOrCurrent(section).c_str(), TRUE);
    if (!key) return FALSE;
    LONG rc = RegSetValueEx(key, name, 0, REG_BINARY, bytes, size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// A new base drops the child, so SetSectionChild has to come after SetSection. The joined path is
// rebuilt at once because null-section calls read it, not the two parts.
void CNRegKey::SetSection(const char* base) {
    m_sectionBase = Text(base);
    m_sectionChild.clear();
    m_sectionPath = MakeSectionPath();
}

void CNRegKey::SetSectionChild(const char* child) {
    m_sectionChild = Text(child);
    m_sectionPath = MakeSectionPath();
}

// Base A and child B give A\B; with just one of them set, the result is that one without a stray
// backslash.
std::string CNRegKey::MakeSectionPath() {
    if (!m_sectionBase.empty() && !m_sectionChild.empty())
        return m_sectionBase + "\\" + m_sectionChild;
    return m_sectionBase + m_sectionChild;
}
