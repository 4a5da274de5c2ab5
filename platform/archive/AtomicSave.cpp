#include "platform/archive/AtomicSave.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/archive/Exception.h"
#include "platform/archive/File.h"
#include "platform/core/TempFile.h"

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's file-creation mask without changing it (umask() would, for
// a moment, for every thread).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return; // the rename is done; a folder we cannot open cannot be forced either
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string ResolveSaveTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return current;
        std::string link(buffer, static_cast<size_t>(n));
        current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
    }
    throw CFileException(CFileException::badPath, ELOOP, path);
}

void SaveFileAtomically(const std::string& path, const std::function<void(CFile&)>& write) {
    const std::string target = ResolveSaveTarget(path);
    const std::string folder = FolderOf(target);

    int fd = -1;
    // The temporary name shows whose file it is, unless that makes it too long.
    std::string temp = CreatePrivateTempFile("." + NameOf(target) + ".", ".tmp", &fd, folder);
    if (temp.empty() && errno == ENAMETOOLONG)
        temp = CreatePrivateTempFile(".vrn", ".tmp", &fd, folder);
    if (temp.empty()) CFileException::ThrowOsError(errno ? errno : EACCES, target);

    CFile file;
    file.m_hFile = fd;
    file.SetFilePath(temp);
    try {
        struct stat old;
        if (::stat(target.c_str(), &old) == 0) {
            if (!S_ISREG(old.st_mode))
                throw CFileException(CFileException::accessDenied, EISDIR, target);
            // The same owner where we may set it; the same mode in any case.
            if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
                // Not ours to give away: the file becomes ours, as any new file would.
            }
            if (::fchmod(fd, old.st_mode & 07777) != 0) CFileException::ThrowOsError(errno, target);
        } else {
            if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0)
                CFileException::ThrowOsError(errno, target);
        }
        write(file);
        if (::fsync(file.m_hFile) != 0) CFileException::ThrowOsError(errno, target);
        file.Close();
        if (::rename(temp.c_str(), target.c_str()) != 0)
            CFileException::ThrowOsError(errno, target);
    } catch (...) {
        file.Abort();
        ::unlink(temp.c_str());
        throw;
    }
    SyncFolder(folder);
}
