#pragma once
// A file in memory. It owns the bytes it allocates; a buffer given with Attach
// stays the caller's (it is never freed or reallocated here: when it has to
// grow, the contents move to a block of our own).
#include <vector>

#include "platform/archive/File.h"

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT growBytes = 1024);
    // Reads and writes the caller's buffer; growBytes 0: the size is fixed and
    // the file holds size bytes, else it starts empty and may move when it grows.
    CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* buffer, UINT size, UINT growBytes = 0);
    // Hands over the bytes and empties the file. A block the file allocated
    // itself must be released with free(); GetLength() before Detach tells
    // how many bytes are valid.
    BYTE* Detach();
    // A copy of the file's bytes.
    std::vector<BYTE> CopyContents() const;

    BOOL Open(const std::string& path, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG newLength) override;
    void Flush() override {}
    void Close() override;
    void Abort() override;

protected:
    // Block management, replaced by CSharedFile. Alloc and Realloc return null
    // when the memory cannot be had.
    virtual BYTE* Alloc(size_t bytes);
    virtual BYTE* Realloc(BYTE* block, size_t bytes);
    virtual void Free(BYTE* block);
    // Makes room for at least newSize bytes; throws CMemoryException.
    void GrowFile(size_t newSize);
    void ResetState();

    UINT m_nGrowBytes;
    size_t m_nPosition = 0;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE; // the block is ours to free
};
