#pragma once
// A file in a global memory block, the form in which clipboard data travels.
#include "platform/archive/MemFile.h"
#include "platform/core/GlobalMemory.h"

class CSharedFile : public CMemFile {
    DECLARE_DYNAMIC(CSharedFile)
public:
    explicit CSharedFile(UINT allocFlags = GMEM_MOVEABLE, UINT growBytes = 4096);
    ~CSharedFile() override;

    // Hands the block over to the caller, sized to the file's length (null
    // for an empty file), and empties the file.
    HGLOBAL Detach();
    // Reads (and with allowGrow, writes) a block the caller keeps owning;
    // the file never frees it.
    void SetHandle(HGLOBAL block, BOOL allowGrow = TRUE);

    void Close() override;

protected:
    BYTE* Alloc(size_t bytes) override;
    BYTE* Realloc(BYTE* block, size_t bytes) override;
    void Free(BYTE* block) override;

    UINT m_nAllocFlags;
    HGLOBAL m_hGlobalMemory = nullptr;
    bool m_bOwnsHandle = true;
};
