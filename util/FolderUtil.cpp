/*
 * Answers file questions in the Win32 manner on top of POSIX calls and QStorageInfo. The queries
 * for existence, times and size share MatchingPaths, which turns a path or pattern into
 * candidates; times and size then take the first that still stats. The folder functions take their
 * path literally and report failures through SetLastError. GetDriveTypeOfRoot sorts file systems
 * into drive kinds, and GetFileTimes consults it before touching a root.
 */
#include "util/FolderUtil.h"

#include <QStorageInfo>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/LastError.h"
#include "util/PathUtil.h"
#include "util/Wildcard.h"

namespace {

// An empty path fails without a system call and so leaves errno untouched; callers that read errno
// must test for it first.
bool StatPath(const std::string& path, struct stat& st) {
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// The path itself when it exists, else the names of its folder that its last
// component matches as a pattern, in byte order; each as a full path.
std::vector<std::string> MatchingPaths(std::string_view path) {
    const std::string literal(path);
    struct stat st {};
    // An existing file named "a*.txt" is found here and its name is not expanded.
    if (StatPath(literal, st)) return {literal};
    const std::string pattern = GetFileNamePart(path);
    if (pattern.find_first_of("*?") == std::string::npos) return {};
    const std::string folder = GetFolderPart(path);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        if (MatchWildcard(name, pattern)) names.emplace_back(name);
    }
    closedir(dir);
    // readdir gives no fixed order; sorting makes the first match the same on every run.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(folder.empty() ? name : CombinePath(folder, name));
    return paths;
}

// The first match that still stats (a dangling link does not).
bool FirstMatch(std::string_view path, std::string& found, struct stat& st) {
    // On success st belongs to the path in found, so callers need not stat it again.
    for (const std::string& candidate : MatchingPaths(path)) {
        if (StatPath(candidate, st)) {
            found = candidate;
            return true;
        }
    }
    return false;
}

FILETIME ToFileTime(int64_t seconds, uint32_t nanoseconds) {
    // Seconds from 1601-01-01 to 1970-01-01.
    constexpr int64_t kEpochDelta = 11644473600LL;
    // One second and 500 ns after the 1970 epoch gives 11644473601 * 10000000 + 5 =
    // 116444736010000005 ticks. Adding the delta before the cast keeps times between 1601 and 1970
    // positive.
    const uint64_t ticks =
        static_cast<uint64_t>(seconds + kEpochDelta) * 10000000ULL + nanoseconds / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// "/media/usb" lies under "/media", but "/media" itself and "/mediafiles/x" do not, because a
// slash must follow the prefix.
bool StartsWithFolder(const std::string& path, std::string_view folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

std::string ReadLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The removable flag of the block device behind a device node ("/dev/sdb1"
// asks sdb, the disk that holds the partition).
bool IsRemovableDevice(const std::string& device) {
    if (device.rfind("/dev/", 0) != 0) return false;
    const std::string block = "/sys/class/block/" + device.substr(5);
    struct stat st {};
    std::string disk = block;
    // Only partitions have this file in sysfs. The class entry is a link into the device tree,
    // where the partition's parent folder is its disk, so ".." resolves to the disk.
    if (stat((block + "/partition").c_str(), &st) == 0) disk = block + "/..";
    return ReadLine(disk + "/removable") == "1";
}

bool IsNetworkType(std::string_view type) {
    static const char* const kTypes[] = {
        "nfs",   "nfs4",       "cifs",        "smb3",        "smbfs",          "ncpfs",
        "afs",   "9p",         "ceph",        "glusterfs",   "lustre",         "coda",
        "davfs", "fuse.sshfs", "fuse.davfs2", "fuse.rclone", "fuse.glusterfs", "fuse.s3fs"};
    return std::any_of(std::begin(kTypes), std::end(kTypes),
                       [&](const char* t) { return type == t; });
}

} // namespace

BOOL IsExistingFolder(std::string_view path) {
    struct stat st {};
    if (!StatPath(std::string(path), st)) {
        const DWORD error = path.empty() ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno);
        SetLastError(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateFolderRecursive(std::string_view path, bool createParents) {
    std::string folder(path);
    // A path ending in a slash has no last name, so the folder part is taken as the folder to
    // create.
    if (GetFileNamePart(folder).empty()) folder = GetFolderPart(folder);
    const std::string parent = GetFolderPart(folder);
    if (parent.empty() || parent == folder) {
        SetLastError(ERROR_PATH_NOT_FOUND); // a root cannot be made
        return FALSE;
    }
    // The result is ignored on purpose of no loss: if the parent is still missing, the mkdir below
    // fails and sets the error. A folder that already exists also makes mkdir fail, so the answer
    // is then FALSE.
    if (createParents && !IsExistingFolder(parent)) CreateFolderRecursive(parent, true);
    if (mkdir(folder.c_str(), 0777) != 0) {
        // A missing parent is a missing path, not a missing file.
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL FileExists(std::string_view path) {
    // All candidates are tried, not just the first: if "a*" matches a folder a1 and a file a2, the
    // answer is TRUE.
    for (const std::string& candidate : MatchingPaths(path)) {
        struct stat st {};
        if (StatPath(candidate, st) && !S_ISDIR(st.st_mode)) return TRUE;
    }
    return FALSE;
}

BOOL GetFileTimes(std::string_view path, FILETIME* creation, FILETIME* access, FILETIME* write) {
    if (GetFileNamePart(path).empty()) {
        // Removable and network roots are not woken for a time stamp.
        const UINT type = GetDriveTypeOfRoot(path);
        if (type != DRIVE_FIXED && type != DRIVE_RAMDISK) return FALSE;
    }
    std::string found;
    struct stat st {};
    if (!FirstMatch(path, found, st)) return FALSE;
    struct statx sx {};
    const bool haveStatx =
        statx(AT_FDCWD, found.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0;
    if (creation) {
        // The mask tells whether the file system supplied a birth time; without it the field must
        // not be used.
        if (haveStatx && (sx.stx_mask & STATX_BTIME))
            *creation = ToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
        else
            *creation = ToFileTime(st.st_ctim.tv_sec, static_cast<uint32_t>(st.st_ctim.tv_nsec));
    }
    if (access) *access = ToFileTime(st.st_atim.tv_sec, static_cast<uint32_t>(st.st_atim.tv_nsec));
    if (write) *write = ToFileTime(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
    return TRUE;
}

DWORD GetFileSizeByName(std::string_view path, DWORD* high) {
    std::string found;
    struct stat st {};
    if (!FirstMatch(path, found, st)) {
        if (high) *high = 0xFFFFFFFFu;
        return 0xFFFFFFFFu;
    }
    // A 5 GiB file, 5368709120 bytes, gives a high part of 1 and a low part of 1073741824. Folders
    // count as 0.
    const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    if (high) *high = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

UINT GetDriveTypeOfRoot(std::string_view path) {
    struct stat st {};
    const std::string native(path);
    if (!StatPath(native, st)) return DRIVE_NO_ROOT_DIR;
    const QStorageInfo info(QString::fromStdString(native));
    if (!info.isValid()) return DRIVE_NO_ROOT_DIR;
    const std::string type = info.fileSystemType().toStdString();
    // The type tests come before the mount point, so a disc mounted under /media is a CD-ROM and a
    // network share under /mnt is remote, not removable.
    if (IsNetworkType(type)) return DRIVE_REMOTE;
    if (type == "iso9660" || type == "udf") return DRIVE_CDROM;
    if (type == "tmpfs" || type == "ramfs") return DRIVE_RAMDISK;
    const std::string root = info.rootPath().toStdString();
    if (StartsWithFolder(root, "/media") || StartsWithFolder(root, "/run/media") ||
        StartsWithFolder(root, "/mnt") || IsRemovableDevice(info.device().toStdString()))
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}
