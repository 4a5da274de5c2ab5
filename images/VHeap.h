#pragma once
// A large byte block committed from the system in one call and released as a
// whole; it holds a picture file that is decoded from memory.
#include <cstddef>

template <class T> class vheap {
public:
    vheap() = default;
    virtual ~vheap() { Release(); }
    vheap(const vheap&) = delete;
    vheap& operator=(const vheap&) = delete;

    // 0 returns the current block; a second allocation without a release is
    // refused so that a block is never lost.
    virtual T* Allocate(size_t bytes);
    virtual bool Release();

    T* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    T* m_data = nullptr;
    size_t m_size = 0;
};

extern template class vheap<char>;
