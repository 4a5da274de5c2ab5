#pragma once
// Registry routines over one root key, as the program and the Installer use
// them: every call opens and closes its key, and a missing key or value reads
// as empty or 0.
#include <string>

#include "platform/core/WinTypes.h"
#include "platform/sys/Registry.h"

class RegKey {
public:
    explicit RegKey(HKEY root = HKEY_CURRENT_USER) : m_root(root) {}

    // The string value without its terminating zero; empty when missing.
    std::string GetString(const char* subKey, const char* name) const;
    // The 32-bit value; 0 when missing.
    DWORD GetDword(const char* subKey, const char* name) const;
    // Create the key when needed; FALSE when the store could not be written.
    BOOL SetString(const char* subKey, const char* name, const char* value) const;
    BOOL SetDword(const char* subKey, const char* name, DWORD value) const;
    BOOL DeleteValue(const char* subKey, const char* name) const;
    // Deletes the key with all its sub-keys; FALSE when it could not be opened.
    BOOL DeleteKeyTree(const char* subKey) const;

    HKEY GetRoot() const { return m_root; }

private:
    HKEY m_root;
};
