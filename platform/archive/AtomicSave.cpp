#include "platform/archive/AtomicSave.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/file.h>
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

bool IsTempLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The start of this process as wall-clock time: the boot's wall-clock time
// (now less the time since boot, to the nanosecond; the kernel's btime is
// whole seconds) plus the process's start in clock ticks. A file last
// written before it cannot belong to a save of ours that is still running.
// Kept per process: a forked child started later than its parent.
timespec ProcessStartTime() {
    static pid_t cachedFor = 0;
    static timespec cached{};
    if (cachedFor == ::getpid()) return cached;
    timespec now{}, sinceBoot{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    cachedFor = ::getpid();
    cached = now;
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    // The command name may hold spaces and brackets: fields count from the last ')'.
    const size_t close = stat.rfind(')');
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (close == std::string::npos || ticks <= 0) return cached;
    size_t at = close + 2;
    for (int field = 3; field < 22 && at < stat.size(); ++field) {
        at = stat.find(' ', at);
        if (at == std::string::npos) return cached;
        ++at;
    }
    const unsigned long long since = std::strtoull(stat.c_str() + at, nullptr, 10);
    constexpr long long kNano = 1000000000LL;
    const long long bootNs = (static_cast<long long>(now.tv_sec) - sinceBoot.tv_sec) * kNano +
                             (now.tv_nsec - sinceBoot.tv_nsec);
    const long long startNs = bootNs + static_cast<long long>(since / ticks) * kNano +
                              static_cast<long long>(since % ticks) * (kNano / ticks);
    cached.tv_sec = static_cast<time_t>(startNs / kNano);
    cached.tv_nsec = static_cast<long>(startNs % kNano);
    return cached;
}

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The path through which the system names the open file fd.
std::string OpenFilePath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// A file of no name in folder, opened for writing, or -1 where the file
// system has none (or the open file cannot be named later).
int OpenUnnamedFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::access(OpenFilePath(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Gives the unnamed file fd in folder a save's temporary name there, from
// prefix or, where that makes it too long, from ".vrn"; the name, or empty
// with errno set.
std::string NameUnnamedFile(int fd, const std::string& folder, const std::string& prefix) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string head = prefix;
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = folder + "/" + head;
        for (int i = 0; i < 6; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        name += ".tmp";
        if (::linkat(AT_FDCWD, OpenFilePath(fd).c_str(), AT_FDCWD, name.c_str(),
                     AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno == ENAMETOOLONG && head != ".vrn")
            head = ".vrn";
        else if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

} // namespace

bool IsSaveTemporaryName(const std::string& name) {
    // ".<target>.XXXXXX.tmp", or ".vrnXXXXXX.tmp" when the target's name was too long.
    constexpr size_t kRandom = 6;
    const std::string suffix = ".tmp";
    if (name.size() < 1 + kRandom + suffix.size() || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const size_t random = name.size() - suffix.size() - kRandom;
    for (size_t i = random; i < random + kRandom; ++i)
        if (!IsTempLetter(name[i])) return false;
    const std::string head = name.substr(0, random);
    if (head == ".vrn") return true;
    return head.size() >= 3 && head.back() == '.';
}

int RemoveStaleSaveTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const timespec start = ProcessStartTime();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsSaveTemporaryName(name)) continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            !Before(st.st_mtim, start))
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A save in progress holds its temporary file locked; so does a sweep
        // of another process that got there first.
        struct stat opened;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
            ::lstat(path.c_str(), &st) == 0 && st.st_ino == opened.st_ino &&
            ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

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

void SaveFileAtomically(const std::string& path, const std::function<void(CFile&)>& write,
                        SaveTemporary how) {
    const std::string target = ResolveSaveTarget(path);
    const std::string folder = FolderOf(target);

    // Saves killed before their rename left their temporary files here.
    RemoveStaleSaveTemporaries(folder);

    // The temporary name shows whose file it is, unless that makes it too long.
    std::string prefix(1, '.');
    prefix += NameOf(target);
    prefix += '.';
    // Written without a name where it can be: a save killed while it writes
    // then leaves nothing behind, and the file has a name only for the
    // moment before the rename.
    int fd = how == SaveTemporary::Unnamed ? OpenUnnamedFile(folder) : -1;
    std::string temp;
    if (fd < 0) {
        temp = CreatePrivateTempFile(prefix, ".tmp", &fd, folder);
        if (temp.empty() && errno == ENAMETOOLONG)
            temp = CreatePrivateTempFile(".vrn", ".tmp", &fd, folder);
        if (temp.empty()) CFileException::ThrowOsError(errno ? errno : EACCES, target);
    }

    // Held until the file is renamed or removed, so that no other save's sweep
    // takes it for the leftover of a killed one.
    ::flock(fd, LOCK_EX | LOCK_NB);
    CFile file;
    file.m_hFile = fd;
    file.SetFilePath(temp.empty() ? target : temp);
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
        const bool unnamed = temp.empty();
        if (unnamed) {
            // Named and renamed at once, the file closed after: a kill between
            // the two calls is all that can leave it behind. Unlocked first, so
            // that no reader of the target meets the save's lock on it; for that
            // moment its fresh time keeps any sweep away.
            ::flock(file.m_hFile, LOCK_UN);
            temp = NameUnnamedFile(file.m_hFile, folder, prefix);
            if (temp.empty()) CFileException::ThrowOsError(errno, target);
        } else {
            file.Close();
        }
        if (::rename(temp.c_str(), target.c_str()) != 0)
            CFileException::ThrowOsError(errno, target);
        temp.clear();
        if (unnamed) file.Close();
    } catch (...) {
        file.Abort();
        if (!temp.empty()) ::unlink(temp.c_str());
        throw;
    }
    SyncFolder(folder);
}
