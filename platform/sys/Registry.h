#pragma once
// The registry: one REGEDIT4 text file per root in $XDG_CONFIG_HOME/Lumora
// (HKEY_CURRENT_USER.reg, HKEY_LOCAL_MACHINE.reg, HKEY_CLASSES_ROOT.reg).
// Names compare without ASCII case and keep their spelling. Every call reads
// the file afresh; every change takes the file's lock, reads it again, writes
// a temporary file beside it and renames that over the old one, so several
// processes may write one store at once without losing each other's values.
//
// Machine-wide values: reads under HKEY_LOCAL_MACHINE that the user's store
// does not answer fall back to Lumora/HKEY_LOCAL_MACHINE.reg in each folder
// of $XDG_CONFIG_DIRS (read only; changes always go to the user's store).
//
// A few values that the system would answer itself come from the XDG folders
// unless a store holds them: under HKEY_LOCAL_MACHINE
// SOFTWARE\Microsoft\Windows\CurrentVersion "ProgramFilesDir" and
// "CommonFilesDir", under HKEY_CURRENT_USER
// Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders "Desktop",
// "Personal", "My Pictures" and "Programs".
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/LastError.h"
#include "platform/core/WinTypes.h"
#include "platform/sys/RegFile.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Win32's calls over the stores. Handles are closed with RegCloseKey; the
// predefined roots need no closing. Text values are UTF-8; a REG_SZ read
// reports its size with the terminating zero, as the callers expect.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options,
                    REGSAM access, void* security, PHKEY result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* size);
LONG RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);
LONG RegDeleteValue(HKEY key, const char* name);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY key, const char* subKey);
// Deletes the key with everything below it; a null sub-key empties the key itself.
LONG RegDeleteTree(HKEY key, const char* subKey);
// The index-th sub-key name; name receives up to *nameSize bytes with the zero.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                  char* className, DWORD* classSize, void* lastWrite);

// The same stores for code that prefers whole values.
namespace Registry {

// "HKEY_CURRENT_USER" for the predefined roots, empty for anything else.
std::string RootName(HKEY root);
// The root for a name such as "HKEY_LOCAL_MACHINE" (exact spelling), else null.
HKEY RootFromName(std::string_view name);

// The user's store file of a root (machine-wide copies are never written).
std::string StoreFile(HKEY root);

bool KeyExists(HKEY root, std::string_view path);
// The value as stored (or answered from the XDG folders); false when missing.
bool GetValue(HKEY root, std::string_view path, std::string_view name, RegFileValue& value);
bool GetString(HKEY root, std::string_view path, std::string_view name, std::string& text);
bool GetDword(HKEY root, std::string_view path, std::string_view name, DWORD& value);
std::vector<std::string> SubKeyNames(HKEY root, std::string_view path);
// The names of the key's own values, each once.
std::vector<std::string> ValueNames(HKEY root, std::string_view path);

// Changes: each creates the key with its parents first; false when the store
// could not be written.
bool CreateKey(HKEY root, std::string_view path);
bool SetValue(HKEY root, std::string_view path, RegFileValue value);
bool SetString(HKEY root, std::string_view path, std::string_view name, std::string_view text);
bool SetDword(HKEY root, std::string_view path, std::string_view name, DWORD value);
bool DeleteValue(HKEY root, std::string_view path, std::string_view name);
// Removes the key and everything below it; false when it did not exist.
bool DeleteTree(HKEY root, std::string_view path);

} // namespace Registry
