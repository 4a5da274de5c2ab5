/*
 * Maps a regular file from its start into the lump base's m_data and m_size. Open begins with
 * Close and also calls it when a step after opening the descriptor fails, so no half-open state
 * remains.
 */
#include "util/FileMapper.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

filemapper::filemapper(const char* path, DWORD maxSize) {
    Open(path, maxSize, TRUE);
}

filemapper::~filemapper() {
    Close();
}

BOOL filemapper::Open(const char* path, DWORD maxSize, BOOL readOnly) {
    Close();
    if (!path) return TRUE;

    int flags = readOnly ? O_RDONLY : (O_RDWR | O_CREAT);
    m_fd = ::open(path, flags | O_CLOEXEC, 0666);
    if (m_fd < 0) return FALSE;

    struct stat st {};
    // A folder can be opened read-only too, so the type is checked here.
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return FALSE;
    }
    size_t fileSize = static_cast<size_t>(st.st_size);
    size_t size = fileSize;
    if (readOnly) {
        if (maxSize != 0 && maxSize < size) size = maxSize;
    } else if (maxSize != 0) {
        // With maxSize 4096, a 100-byte file grows to 4096 bytes, while a 10000-byte file keeps
        // its length and has only its first 4096 bytes mapped.
        size = maxSize;
        if (size > fileSize && ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
            Close();
            return FALSE;
        }
    }

    // mmap rejects a zero length, so an empty file stays open without a view.
    if (size == 0) return TRUE;

    int prot = readOnly ? PROT_READ : (PROT_READ | PROT_WRITE);
    void* view = mmap(nullptr, size, prot, MAP_SHARED, m_fd, 0);
    if (view == MAP_FAILED) {
        Close();
        return FALSE;
    }
    m_data = static_cast<unsigned char*>(view);
    m_size = size;
    m_mapped = true;
    return TRUE;
}

void filemapper::Close() {
    if (m_mapped && m_data) munmap(m_data, m_size);
    m_mapped = false;
    m_data = nullptr;
    m_size = 0;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}
