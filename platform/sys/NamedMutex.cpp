/*
 * Turns a name into a lock file in a folder of the user and holds the mutex as an flock on the
 * open descriptor. Create takes the lock without waiting, Release or the destructor gives it up,
 * and m_fd is -1 whenever nothing is held.
 */
#include "platform/sys/NamedMutex.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/TempFile.h"

namespace {

// A folder only this user may use: the runtime folder, else a fixed folder
// in the temporary folder that must be ours, no link and closed to others.
std::string LockFolder() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat st {};
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
    }
    std::string folder = GetTempFolder() + "/lumora-" + std::to_string(getuid());
    // The result is not tested because the folder may exist already; lstat then checks what is
    // really there without following a link.
    mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

} // namespace

std::string CNamedMutex::LockFilePath(std::string_view name) {
    std::string folder = LockFolder();
    if (folder.empty()) return {};
    std::string encoded;
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : name) {
        // Encoding '%' too keeps names apart: "a/b" becomes "a%2Fb", while a literal "a%2Fb"
        // becomes "a%252Fb".
        if (c == '/' || c == '%') {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        } else {
            encoded += static_cast<char>(c);
        }
    }
    return folder + "/lumora-mutex-" + encoded + ".lock";
}

bool CNamedMutex::Create(std::string_view name) {
    Release();
    m_alreadyExists = false;
    std::string path = LockFilePath(name);
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // errno is read before close, which may change it.
        m_alreadyExists = errno == EWOULDBLOCK;
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CNamedMutex::Release() {
    if (m_fd < 0) return;
    // The file itself stays, since removing it would let two processes lock different files under
    // one name.
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}
