/*
 * Reads a regular file through a POSIX descriptor, with the read offset kept in the object: Seek
 * only stores it, and Read passes it to pread and moves it on by what arrived. With no file open,
 * reads and lengths give 0 and seeks fail.
 */
#include "images/ImageFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ImageFile::~ImageFile() { Close(); }

bool ImageFile::Open(const std::string& path)
{
    Close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_position = 0;
    m_path = path;
    return true;
}

void ImageFile::Close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_position = 0;
}

size_t ImageFile::Read(void* buffer, size_t count)
{
    if (m_fd < 0 || count == 0) return 0;
    size_t done = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (done < count) {
        ssize_t n = ::pread(m_fd, out + done, count - done, static_cast<off_t>(m_position));
        // A signal that interrupts the call has delivered no bytes, so the same range is asked for
        // again; end of file or another error ends the loop.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
        m_position += static_cast<uint64_t>(n);
    }
    return done;
}

bool ImageFile::Seek(uint64_t position)
{
    if (m_fd < 0 || position > static_cast<uint64_t>(INT64_MAX)) return false;
    m_position = position;
    return true;
}

uint64_t ImageFile::GetLength() const
{
    if (m_fd < 0) return 0;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}
