#pragma once
// Version blocks and the system's version record.
//
// A version block is the VS_VERSIONINFO tree that Windows files carry: our
// own programs answer with a block built here (company "Korvex", product
// "Lumora", strings under 041103a4); any other file must be a PE file with
// an RT_VERSION resource, which is read with every offset and size checked
// against the file. Nothing is ever loaded or run to read a block.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/WinTypes.h"

// The strings of our own programs' block, in order.
std::vector<std::pair<std::string, std::string>> OwnVersionStrings(std::string_view fileName);
// A VS_VERSIONINFO block with one string table (language, code page).
std::vector<uint8_t>
BuildVersionBlock(const std::vector<std::pair<std::string, std::string>>& strings, WORD language,
                  WORD codePage);

// The RT_VERSION resource of a PE image in memory; empty when there is none
// or the image is damaged.
std::vector<uint8_t> ReadPeVersionResource(const uint8_t* image, size_t size);

// The block of a file: built-in for the programs in our own folder, read
// from the resource for PE files. False when the file has none.
bool GetFileVersionInfo(const char* path, std::vector<uint8_t>& block);

// Looks a value up by its path ("\\StringFileInfo\\041103a4\\ProductName");
// names compare without ASCII case. Only text values; the result is UTF-8.
bool VerQueryString(const std::vector<uint8_t>& block, std::string_view subBlock,
                    std::string& value);

// The system's version record: Windows XP (NT 5.1, build 2600) unless a
// test sets another.
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
BOOL GetVersionExA(OSVERSIONINFOA* info);
void SetVersionRecord(DWORD major, DWORD minor, DWORD build, DWORD platformId);
