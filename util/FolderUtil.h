#pragma once
// File and folder queries of the file dialogs, the caches and the settings.
// A missing path whose last component holds '*' or '?' is taken as a pattern
// over its folder's names (MatchWildcard); an existing path is always taken
// literally, since names here may hold those characters.
#include <string>
#include <string_view>

#include "platform/core/WinTypes.h"

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// TRUE for an existing folder; otherwise FALSE with the last error set (a
// missing path gives ERROR_PATH_NOT_FOUND).
BOOL IsExistingFolder(std::string_view path);
// Creates the folder (and, when asked, its missing parents). FALSE with
// ERROR_PATH_NOT_FOUND for a root or a name without a folder; otherwise the
// system's answer, its error left as the last error.
BOOL CreateFolderRecursive(std::string_view path, bool createParents);
// TRUE when the path, or a name its pattern matches, is something other than
// a folder.
BOOL FileExists(std::string_view path);
// The creation (birth, else status change), access and write times of the
// path or the first name its pattern matches. A path ending in '/' is only
// asked when it lies on a fixed or RAM drive.
BOOL GetFileTimes(std::string_view path, FILETIME* creation, FILETIME* access, FILETIME* write);
// The size of the path or of the first name its pattern matches (low 32 bits,
// the high ones in *high); 0xFFFFFFFF in both when nothing matches, a value
// no existing file reports with a high part of 0xFFFFFFFF.
DWORD GetFileSizeByName(std::string_view path, DWORD* high = nullptr);
// The kind of the file system holding the path: network, CD-ROM or RAM by
// its type; removable for mounts under /media, /run/media, /mnt or on a
// removable device; fixed otherwise; DRIVE_NO_ROOT_DIR for a missing path.
UINT GetDriveTypeOfRoot(std::string_view path);
