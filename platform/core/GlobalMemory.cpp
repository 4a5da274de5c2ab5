/*
 * Backs each handle with a small record that holds a malloc block, its size and a lock count. The
 * handle is the record's address, so it stays the same when resizing moves the bytes.
 */
#include "platform/core/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

struct GlobalBlockData {
    unsigned char* bytes = nullptr;
    size_t size = 0;
    int locks = 0;
};

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    if (bytes == 0) return nullptr;
    auto* h = new (std::nothrow) GlobalBlockData;
    if (!h) return nullptr;
    h->bytes = static_cast<unsigned char*>((flags & GMEM_ZEROINIT) ? std::calloc(bytes, 1)
                                                                   : std::malloc(bytes));
    if (!h->bytes) {
        delete h;
        return nullptr;
    }
    h->size = bytes;
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, UINT flags) {
    if (!h || bytes == 0) return nullptr;
    // May move the bytes, so pointers from an earlier GlobalLock must be fetched again.
    auto* p = static_cast<unsigned char*>(std::realloc(h->bytes, bytes));
    if (!p) return nullptr;
    // Only the added tail is cleared.
    if ((flags & GMEM_ZEROINIT) && bytes > h->size) std::memset(p + h->size, 0, bytes - h->size);
    h->bytes = p;
    h->size = bytes;
    return h;
}

void* GlobalLock(HGLOBAL h) {
    if (!h) return nullptr;
    // The count does not hold back GlobalReAlloc or GlobalFree.
    ++h->locks;
    return h->bytes;
}

BOOL GlobalUnlock(HGLOBAL h) {
    if (!h || h->locks == 0) return FALSE;
    --h->locks;
    // FALSE after the last lock goes, as well as when none was held.
    return h->locks > 0;
}

size_t GlobalSize(HGLOBAL h) {
    return h ? h->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    if (!h) return nullptr;
    std::free(h->bytes);
    delete h;
    return nullptr;
}
