/*
 * Wraps one POSIX descriptor, m_hFile, in the class library's file interface. Open translates the
 * mode bits into open() flags and an optional lock, and sets m_hFile once everything has
 * succeeded. Reading, writing, seeking and the length calls throw invalidFile without an open
 * descriptor, while Flush, Close and Abort then do nothing. Close reports a failure and Abort
 * swallows it. The position is the kernel's, so reads and writes share it.
 */
#include "platform/archive/File.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() = default;

// When this throws, the destructor does not run; nothing leaks because Open leaves m_hFile null on
// each failure.
CFile::CFile(const std::string& path, UINT openFlags) {
    CFileException error;
    if (!Open(path, openFlags, &error)) throw error;
}

// Abort rather than Close, since a destructor must not throw. A caller who needs to hear of a
// failed close calls Close first.
CFile::~CFile() {
    if (m_hFile != hFileNull) Abort();
}

BOOL CFile::Open(const std::string& path, UINT openFlags, CFileException* error) {
    if (m_hFile != hFileNull) Abort();
    m_strFileName = path;
    int flags = O_CLOEXEC;
    switch (openFlags & 3) {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        if (error) *error = CFileException(CFileException::genericException, EINVAL, path);
        return FALSE;
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Copied at once, because building the exception may change errno.
        int err = errno;
        if (error) *error = CFileException(CFileException::OsErrorToException(err), err, path);
        return FALSE;
    }
    // open() accepts a folder for reading, so it is turned away here instead of at the first Read.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error) *error = CFileException(CFileException::accessDenied, EISDIR, path);
        return FALSE;
    }
    // Sharing modes become advisory locks among our own processes; a file
    // that another process of ours holds exclusively reports a sharing violation.
    UINT share = openFlags & 0x70;
    if (share == shareExclusive || share == shareDenyWrite || share == shareDenyRead) {
        // Only a reader that denies writers shares its lock: two opens with modeRead and
        // shareDenyWrite coexist, while a third with shareExclusive fails. The lock lasts as long
        // as the open file.
        int how = (share == shareDenyWrite && (openFlags & 3) == modeRead) ? LOCK_SH : LOCK_EX;
        if (::flock(fd, how | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            if (error) *error = CFileException(CFileException::sharingViolation, EWOULDBLOCK, path);
            return FALSE;
        }
    }
    m_hFile = fd;
    return TRUE;
}

void CFile::ThrowErrno(int err) const {
    CFileException::ThrowOsError(err, m_strFileName);
}

// One read() may deliver less than asked, so the loop runs until count is reached or read()
// returns 0. With 7 bytes left and count 10, it gets 7, then 0, and returns 7.
UINT CFile::Read(void* buffer, UINT count) {
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::read(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

// A throw can come after part of the data is already in the file.
void CFile::Write(const void* buffer, UINT count) {
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::write(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        // Without this throw, a write() that makes no progress would loop forever.
        if (n == 0) throw CFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    // An unknown origin was mapped to SEEK_END above, so it has to be rejected before lseek moves
    // anything.
    if (from > end) throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    off_t r = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (r < 0) throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0) throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    struct stat st;
    if (::fstat(m_hFile, &st) != 0) ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

// Growing fills with zero bytes; the position stays put, even beyond a shortened end.
void CFile::SetLength(ULONGLONG newLength) {
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    // EINVAL and EROFS mean that the descriptor does not support syncing, which is not treated as
    // a lost write.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
    if (m_hFile == hFileNull) return;
    int fd = m_hFile;
    // Cleared before the close, so that a throw leaves no stale number behind: the destructor
    // would close it again, and by then it could belong to another file.
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void CFile::Abort() {
    if (m_hFile == hFileNull) return;
    ::close(m_hFile);
    m_hFile = hFileNull;
}

std::string CFile::GetFileName() const {
    size_t slash = m_strFileName.find_last_of('/');
    return slash == std::string::npos ? m_strFileName : m_strFileName.substr(slash + 1);
}

// A leading dot starts no extension: ".profile" stays whole, while "a.tar.gz" gives "a.tar".
std::string CFile::GetFileTitle() const {
    std::string name = GetFileName();
    size_t dot = name.find_last_of('.');
    return (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
}

void CFile::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) CFileException::ThrowOsError(errno, path);
}

// The exception names the old path, even when the new one caused the failure.
void CFile::Rename(const std::string& oldPath, const std::string& newPath) {
    if (::rename(oldPath.c_str(), newPath.c_str()) != 0)
        CFileException::ThrowOsError(errno, oldPath);
}
