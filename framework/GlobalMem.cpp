/*
 * Allocates, locks and frees a movable global block; Lock fills the view in m_data and m_size, and
 * Unlock clears it once the count in m_locks is zero.
 */
#include "framework/GlobalMem.h"

char* globalmem<char>::Lock() {
    if (!m_handle) return nullptr;
    auto* p = static_cast<char*>(GlobalLock(m_handle));
    if (!p) return nullptr;
    ++m_locks;
    m_data = p;
    // GlobalSize may round up, so this can exceed the size given to Alloc.
    m_size = GlobalSize(m_handle);
    return m_data;
}

bool globalmem<char>::Unlock() {
    if (m_handle && m_locks > 0) {
        GlobalUnlock(m_handle);
        --m_locks;
    }
    if (m_locks == 0) {
        m_data = nullptr;
        m_size = 0;
    }
    return empty();
}

HGLOBAL globalmem<char>::Alloc(size_t size) {
    if (m_owned) Free();
    m_handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    m_owned = m_handle != nullptr;
    return m_handle;
}

void globalmem<char>::Free() {
    if (m_handle) {
        // Locks nest, so each counted one is undone before freeing.
        while (m_locks > 0) {
            GlobalUnlock(m_handle);
            --m_locks;
        }
        GlobalFree(m_handle);
    }
    m_handle = nullptr;
    m_owned = false;
    m_data = nullptr;
    m_size = 0;
}
