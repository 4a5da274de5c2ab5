/*
 * Stores the memory file's bytes in a global block by replacing the allocation hooks that GrowFile
 * calls. The block stays locked once while the file uses it, which keeps m_lpBuffer usable.
 * m_bOwnsHandle, not m_bAutoDelete, decides whether Free releases the block or only unlocks it.
 */
#include "platform/archive/SharedFile.h"

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT allocFlags, UINT growBytes)
    : CMemFile(growBytes), m_nAllocFlags(allocFlags) {}

CSharedFile::~CSharedFile() {
    // This must empty m_lpBuffer before the base destructor runs, which would pass it to
    // std::free.
    CSharedFile::Close();
}

BYTE* CSharedFile::Alloc(size_t bytes) {
    HGLOBAL h = GlobalAlloc(m_nAllocFlags, bytes);
    if (!h) return nullptr;
    m_hGlobalMemory = h;
    m_bOwnsHandle = true;
    return static_cast<BYTE*>(GlobalLock(h));
}

BYTE* CSharedFile::Realloc(BYTE*, size_t bytes) {
    if (!m_hGlobalMemory) return nullptr;
    // Unlocking before and locking again after, on failure too, keeps the lock count level.
    GlobalUnlock(m_hGlobalMemory);
    HGLOBAL h = GlobalReAlloc(m_hGlobalMemory, bytes, m_nAllocFlags);
    if (!h) {
        GlobalLock(m_hGlobalMemory);
        return nullptr;
    }
    m_hGlobalMemory = h;
    return static_cast<BYTE*>(GlobalLock(h));
}

void CSharedFile::Free(BYTE*) {
    if (!m_hGlobalMemory) return;
    GlobalUnlock(m_hGlobalMemory);
    if (m_bOwnsHandle) GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

HGLOBAL CSharedFile::Detach() {
    HGLOBAL h = m_hGlobalMemory;
    // Read now, because CMemFile::Detach sets the length to 0.
    size_t length = m_nFileSize;
    bool owned = m_bOwnsHandle;
    if (h) GlobalUnlock(h);
    m_hGlobalMemory = nullptr;
    m_bOwnsHandle = true;
    CMemFile::Detach();
    if (h && owned) {
        if (length == 0) {
            GlobalFree(h);
            return nullptr;
        }
        // Readers size their reads by the block, so it holds exactly the data.
        if (GlobalSize(h) > length) {
            // With a step of 4096, one write of 5000 bytes takes 8192, cut to 5000 here; on
            // failure the larger block is returned.
            if (HGLOBAL shrunk = GlobalReAlloc(h, length, m_nAllocFlags)) h = shrunk;
        }
    }
    return h;
}

void CSharedFile::SetHandle(HGLOBAL block, BOOL allowGrow) {
    Close();
    if (!block) return;
    m_hGlobalMemory = block;
    m_bOwnsHandle = false;
    m_lpBuffer = static_cast<BYTE*>(GlobalLock(block));
    m_nBufferSize = GlobalSize(block);
    m_nFileSize = m_nBufferSize;
    m_nPosition = 0;
    // The block may grow in place (the handle stays the same), so growing
    // a borrowed block is safe for its owner.
    m_bAutoDelete = TRUE;
    // A step of 0 makes GrowFile throw, which fixes the size.
    if (!allowGrow)
        m_nGrowBytes = 0;
    else if (m_nGrowBytes == 0)
        m_nGrowBytes = 4096;
}

void CSharedFile::Close() {
    if (m_hGlobalMemory) Free(m_lpBuffer);
    ResetState();
}
