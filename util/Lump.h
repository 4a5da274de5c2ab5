#pragma once
// Byte blocks: `lump` is a view (pointer and size) that owns nothing; the
// allocators derived from it own their block and release it themselves.
#include <cstddef>
#include <new>
#include <sys/mman.h>

template <typename T> class lump {
public:
    lump() = default;
    lump(T* data, size_t size) : m_data(data), m_size(size) {}
    lump(const lump&) = default;
    lump& operator=(const lump&) = default;
    virtual ~lump() = default;

    T* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0 || m_data == nullptr; }
    T* begin() const { return m_data; }
    T* end() const { return m_data ? m_data + m_size : m_data; }

protected:
    T* m_data = nullptr;
    size_t m_size = 0;
};

// An allocator block: Allocate(size) gives a fresh block (0 keeps the current
// one), Release frees it. Owners are not copyable.
template <typename T> class memory_manager : public lump<T> {
public:
    memory_manager() = default;
    memory_manager(const memory_manager&) = delete;
    memory_manager& operator=(const memory_manager&) = delete;
    virtual T* Allocate(size_t size) = 0;
    virtual bool Release() = 0;
};

// A block on the heap.
template <typename T> class nheap : public memory_manager<T> {
public:
    nheap() = default;
    ~nheap() override { Release(); }

    T* Allocate(size_t size) override {
        if (size == 0) return this->m_data;
        // A second allocation would otherwise lose the first block.
        Release();
        this->m_data = new (std::nothrow) T[size]();
        if (this->m_data) this->m_size = size;
        return this->m_data;
    }
    bool Release() override {
        delete[] this->m_data;
        this->m_data = nullptr;
        this->m_size = 0;
        return true;
    }
};

// A large block taken from the system in one piece and given back as a whole;
// reading a whole file into memory uses it when the file cannot be mapped.
template <typename T> class vheap : public memory_manager<T> {
public:
    vheap() = default;
    ~vheap() override { Release(); }

    T* Allocate(size_t size) override {
        if (size == 0) return this->m_data;
        Release();
        size_t bytes = size * sizeof(T);
        if (bytes / sizeof(T) != size) return nullptr;
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        this->m_data = static_cast<T*>(p);
        this->m_size = size;
        return this->m_data;
    }
    bool Release() override {
        if (this->m_data) munmap(this->m_data, this->m_size * sizeof(T));
        this->m_data = nullptr;
        this->m_size = 0;
        return true;
    }
};
