#pragma once
// Global memory blocks: the handle type in which packed pictures and clipboard
// data travel between owners. A handle owns its bytes until GlobalFree.
#include <memory>

#include "platform/core/WinTypes.h"

struct GlobalBlockData;
typedef GlobalBlockData* HGLOBAL;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null on a zero size or when the memory cannot be had; never throws.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Keeps the contents up to the smaller size; null (the old block intact) on failure.
HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, UINT flags);
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);
size_t GlobalSize(HGLOBAL h);
// Returns null on success, as the platform does.
HGLOBAL GlobalFree(HGLOBAL h);

// Owner of one global block for code that keeps it in scope.
struct GlobalFreeDeleter {
    void operator()(GlobalBlockData* h) const { GlobalFree(h); }
};
using GlobalBlockPtr = std::unique_ptr<GlobalBlockData, GlobalFreeDeleter>;

// Locks a block for the lifetime of the guard.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL h) : m_h(h), m_p(GlobalLock(h)) {}
    ~GlobalLockGuard() {
        if (m_p) GlobalUnlock(m_h);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    void* get() const { return m_p; }
    template <class T> T* as() const { return static_cast<T*>(m_p); }
    size_t size() const { return GlobalSize(m_h); }

private:
    HGLOBAL m_h;
    void* m_p;
};
