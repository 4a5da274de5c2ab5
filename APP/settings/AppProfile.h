#pragma once
// The application's profile: HKEY_CURRENT_USER\Software\<company>\<application>
// with one key per section, as the class library keeps it. The company is the
// version block's "CompanyName", the application name string 57344.
#include <string>

#include "platform/core/WinTypes.h"
#include "platform/sys/Registry.h"

// Sets where the profile lives; until then it is Korvex\Lumora.
void SetAppProfileNames(const char* company, const char* application);
const std::string& GetAppProfileCompany();
const std::string& GetAppProfileApplication();

// The entry's text, or the default when missing.
std::string AppGetProfileString(const char* section, const char* entry,
                                const char* defaultText = nullptr);
// The entry's 32-bit value, or the default when missing.
UINT AppGetProfileInt(const char* section, const char* entry, int defaultValue);
// A 32-bit value of the application's key itself (not of a section), or
// the default when missing.
UINT AppGetAppKeyInt(const char* entry, int defaultValue);
// A null entry deletes the section (with everything in it); a null value the entry.
BOOL AppWriteProfileString(const char* section, const char* entry, const char* value);
BOOL AppWriteProfileInt(const char* section, const char* entry, int value);

// Deletes a key and everything below it; FALSE for a null name or a key that
// does not open.
BOOL DeleteRegTree(HKEY parentKey, const char* subKey);
// Forgets every remembered dialog position (the profile section "DialogSize").
void ClearDialogSizes();
