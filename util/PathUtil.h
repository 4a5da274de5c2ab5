#pragma once
// Path functions over native paths (UTF-8, '/' between components). Texts are
// walked by whole characters, so a byte inside a multi-byte character is never
// taken for a separator or a member of a character set.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WinTypes.h"

// Drive (always empty on this platform), folder with its trailing '/', name
// and extension (from the last '.' of the file name, the '.' included).
void SplitPath(std::string_view path, std::string* drive, std::string* folder, std::string* name,
               std::string* ext);

// The folder that holds the path's last component, without a trailing '/';
// the root keeps its "/" so that joining onto it stays absolute.
std::string GetParentDir(std::string_view path);

// A copy without a final separator.
std::string StripTrailingBackslash(std::string_view path);

// Joins with exactly one separator. A null component only ends a non-empty
// path with a separator.
std::string AppendPathComponent(std::string_view path, const char* component);
std::string AppendPathComponent(std::string_view path, std::string_view component);

// The first character of text that is one of the characters of set, or the
// terminating zero; both texts are NUL-terminated.
const char* MbsPbrk(const char* text, const char* set);

// The non-empty stretches between separators, in order.
void SplitPathComponents(std::string_view path, std::vector<std::string>& parts);

// Creates every missing folder of the path, from the root down. Folders that
// exist or cannot be created are not reported: the caller finds out on use.
BOOL MakePathFolders(const char* path);
inline BOOL MakePathFolders(const std::string& path) {
    return MakePathFolders(path.c_str());
}

// The text after the last '.' of the path's file name; "" without one.
std::string GetExtension(std::string_view path);
// Every byte shifted in from the right (value * 256 + byte): "BMP" gives
// 0x424D50. Only the last four bytes count. For switching on extensions.
uint32_t PackStringCode(std::string_view text);

// ---- path parts ---------------------------------------------------------------
// A path's root is "/" when it begins with one, else empty; its folder ends at
// its last '/' after the root (or is the root); its name follows; its
// extension is the text after the last '.' of the name. Each function returns
// a new string. A "separator" flag adds '/' only where the part lacks one, so
// an empty part becomes "/".
std::string GetRootPart(std::string_view path, bool addSeparator = false);
std::string GetFolderPart(std::string_view path, bool addSeparator = false);
std::string GetFileNamePart(std::string_view path);
// The name without its extension ("" for ".profile"); with wholePath, the
// whole path without the extension.
std::string GetFileTitlePart(std::string_view path, bool wholePath = false);
// folder + '/' + name, the '/' left out when the folder already ends in one.
std::string CombinePath(std::string_view folder, std::string_view name);
// Without one trailing '/'; "/" stays whole.
std::string RemoveTrailingBackslash(std::string_view path);
// The current folder; empty when the system cannot say.
std::string GetCurrentFolder();
