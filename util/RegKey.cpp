/*
 * Reads, writes and deletes registry values below the root key that the object holds. Each value
 * call stands alone: it opens the sub-key, does its one job and closes the handle again, so
 * nothing but the root carries over between calls. The setters create a missing sub-key, while the
 * getters and DeleteValue only open one and so leave no empty key behind.
 */
#include "util/RegKey.h"

#include <vector>

std::string RegKey::GetString(const char* subKey, const char* name) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::string text;
    DWORD type = 0, size = 0;
    // Asks for type and byte count first, without a buffer, so that the buffer can be made to fit.
    // Any type but the two text ones leaves the result empty.
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 0 &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<BYTE> buffer(size);
        if (RegQueryValueEx(key, name, nullptr, &type, buffer.data(), &size) == ERROR_SUCCESS) {
            // The second query sets size to the bytes really delivered. Stored text may or may not
            // carry its terminating zero, so all zeros at the end are cut: "abc" plus a zero
            // arrives as 4 bytes and leaves 3.
            text.assign(reinterpret_cast<const char*>(buffer.data()), size);
            while (!text.empty() && text.back() == '\0')
                text.pop_back();
        }
    }
    RegCloseKey(key);
    return text;
}

DWORD RegKey::GetDword(const char* subKey, const char* name) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD value = 0, type = 0, size = sizeof value;
    // A longer value makes the query fail and a shorter one fills only part of the four bytes;
    // both read as 0.
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        size != sizeof value)
        value = 0;
    RegCloseKey(key);
    return value;
}

BOOL RegKey::SetString(const char* subKey, const char* name, const char* value) const {
    HKEY key = nullptr;
    if (RegCreateKeyEx(m_root, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    std::string text = value ? value : "";
    // The count includes the terminating zero: "abc" is stored as 4 bytes, a null or empty value
    // as 1.
    LONG rc = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL RegKey::SetDword(const char* subKey, const char* name, DWORD value) const {
    HKEY key = nullptr;
    if (RegCreateKeyEx(m_root, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    LONG rc =
        RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL RegKey::DeleteValue(const char* subKey, const char* name) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_root, subKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return FALSE;
    LONG rc = RegDeleteValue(key, name);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL RegKey::DeleteKeyTree(const char* subKey) const {
    // Without a sub-key name the deletion would apply to the root key's own contents.
    if (!subKey || !*subKey) return FALSE;
    return RegDeleteTree(m_root, subKey) == ERROR_SUCCESS;
}
