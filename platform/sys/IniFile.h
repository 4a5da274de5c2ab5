#pragma once
// Private profile (INI) files: "[section]" lines and "key=value" lines, UTF-8.
// Section and key names compare without ASCII case. A write rewrites the file
// through a temporary file in the same folder.
#include <string>

// The value, or the default when the file, section or key is missing. The
// result is cut to size - 1 bytes, as a buffer of that size would hold it.
std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                                    const char* file, size_t size = 260);
// The leading decimal number of the value (sign allowed), else the default.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// Sets the value; a null value deletes the key, a null key the whole section.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);
