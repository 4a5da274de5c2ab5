/*
 * Maps memory blocks that processes share by name, or a private block when the name is empty. Open
 * first drops the block held before, then tries to create the object, and attaches to an existing
 * one only when the name is already taken. Which of the two happened is remembered until Close,
 * where it decides whether the name is removed.
 */
#include "platform/sys/SharedMemory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool CSharedMemory::IsValidName(std::string_view name) {
    // The name reaches the system through c_str(), so an inner zero byte would cut it short and
    // let two different names meet in one object.
    return !name.empty() && name.size() < 250 && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool CSharedMemory::Open(std::string_view name, size_t size) {
    Close();
    if (size == 0) return false;
    if (name.empty()) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        m_view = static_cast<unsigned char*>(p);
        m_size = size;
        return true;
    }
    if (!IsValidName(name)) return false;
    std::string shmName(1, '/');
    shmName += name;
    int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool created = fd >= 0;
    if (!created) {
        if (errno != EEXIST) return false;
        fd = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) return false;
    } else if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        shm_unlink(shmName.c_str());
        return false;
    }
    struct stat st {};
    // An object that its creator has not sized yet has length 0, which mmap cannot map, so Open
    // fails on it.
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
        close(fd);
        if (created) shm_unlink(shmName.c_str());
        return false;
    }
    size_t real = static_cast<size_t>(st.st_size);
    void* p = mmap(nullptr, real, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p == MAP_FAILED) {
        if (created) shm_unlink(shmName.c_str());
        return false;
    }
    m_view = static_cast<unsigned char*>(p);
    m_size = real;
    m_existed = !created;
    m_created = created;
    m_name = shmName;
    return true;
}

void CSharedMemory::Close() {
    if (m_view) munmap(m_view, m_size);
    // The block goes with its creator, as a paging-file mapping goes with its
    // last handle; a peer that still has it mapped keeps its view.
    if (m_created) shm_unlink(m_name.c_str());
    m_view = nullptr;
    m_size = 0;
    m_existed = false;
    m_created = false;
    m_name.clear();
}
