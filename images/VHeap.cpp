/*
 * Gets blocks as private anonymous mappings, whose pages start zeroed, and keeps the byte length
 * because munmap needs it again at release.
 */
#include "images/VHeap.h"

#include <sys/mman.h>

template <class T> T* vheap<T>::Allocate(size_t bytes) {
    if (bytes == 0 || m_data) return m_data;
    void* p = ::mmap(nullptr, bytes * sizeof(T), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    m_data = static_cast<T*>(p);
    m_size = bytes * sizeof(T);
    return m_data;
}

template <class T> bool vheap<T>::Release() {
    if (m_data) ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
    return true;
}

template class vheap<char>;
