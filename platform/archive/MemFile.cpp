/*
 * Keeps a byte buffer behind the file interface, with one position that reads and writes share and
 * advance. Write and SetLength ask GrowFile for room, and GrowFile gets blocks through the virtual
 * Alloc and Realloc, so a derived class can change where the bytes live. m_bAutoDelete tells
 * whether the current block may be resized and released; Attach clears it, and growth into a new
 * block sets it again. The length never exceeds the buffer size, while the position may lie beyond
 * both.
 */
#include "platform/archive/MemFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {
// Files in memory stay below the 32-bit sizes of the stored formats.
constexpr size_t kMaxMemFileSize = 0xFFFFFFFFu;
} // namespace

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes) : m_nGrowBytes(growBytes) {
    Attach(buffer, size, growBytes);
}

CMemFile::~CMemFile() {
    if (m_lpBuffer && m_bAutoDelete) CMemFile::Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

// m_nGrowBytes is left alone, so a closed file grows again with the same step.
void CMemFile::ResetState() {
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
}

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes) {
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    ResetState();
    m_lpBuffer = buffer;
    m_nBufferSize = buffer ? size : 0;
    m_nGrowBytes = growBytes;
    // A fixed buffer counts as full of data; a growable one starts at length 0 and uses size only
    // as room.
    m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
    BYTE* p = m_lpBuffer;
    // Resetting without Free keeps the returned block alive.
    ResetState();
    return p;
}

std::vector<BYTE> CMemFile::CopyContents() const {
    if (!m_lpBuffer) return {};
    return std::vector<BYTE>(m_lpBuffer, m_lpBuffer + m_nFileSize);
}

BOOL CMemFile::Open(const std::string& path, UINT, CFileException* error) {
    if (error) *error = CFileException(CFileException::genericException, EINVAL, path);
    return FALSE;
}

BYTE* CMemFile::Alloc(size_t bytes) {
    return static_cast<BYTE*>(std::malloc(bytes));
}

BYTE* CMemFile::Realloc(BYTE* block, size_t bytes) {
    return static_cast<BYTE*>(std::realloc(block, bytes));
}

void CMemFile::Free(BYTE* block) {
    std::free(block);
}

void CMemFile::GrowFile(size_t newSize) {
    if (newSize <= m_nBufferSize) return;
    if (m_nGrowBytes == 0 || newSize > kMaxMemFileSize) throw CMemoryException();
    // Grow geometrically so that many small writes stay linear overall.
    size_t size = m_nBufferSize ? m_nBufferSize : m_nGrowBytes;
    // With a step and buffer of 1024, a request for 3000 doubles to 2048, then 4096, already a
    // multiple of the step.
    while (size < newSize)
        size = size > kMaxMemFileSize / 2 ? kMaxMemFileSize : size * 2;
    size = ((size + m_nGrowBytes - 1) / m_nGrowBytes) * m_nGrowBytes;
    // Rounding up can pass the limit, while the size asked for is known to fit.
    if (size > kMaxMemFileSize) size = newSize;

    BYTE* p;
    if (!m_lpBuffer) {
        p = Alloc(size);
    } else if (m_bAutoDelete) {
        p = Realloc(m_lpBuffer, size);
    } else {
        // The caller's buffer stays where it is and stays the caller's.
        p = Alloc(size);
        if (p) std::memcpy(p, m_lpBuffer, m_nFileSize);
    }
    // Members change only after this check, so a failed allocation leaves the file as it was.
    if (!p) throw CMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = size;
    m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* buffer, UINT count) {
    // Testing the position first keeps the unsigned subtraction below from wrapping after a seek
    // past the end.
    if (count == 0 || m_nPosition >= m_nFileSize) return 0;
    size_t n = m_nFileSize - m_nPosition;
    if (n > count) n = count;
    std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    if (count == 0) return;
    size_t end = m_nPosition + count;
    if (end > kMaxMemFileSize) throw CMemoryException();
    // If this throws, no byte, length or position has changed yet.
    GrowFile(end);
    // A position set past the end leaves a gap: fill it, never expose old bytes.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
    m_nPosition = end;
    if (end > m_nFileSize) m_nFileSize = end;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    LONGLONG base = from == begin     ? 0
                    : from == current ? LONGLONG(m_nPosition)
                                      : LONGLONG(m_nFileSize);
    if (from > end) throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    LONGLONG pos = base + offset;
    if (offset > 0 && pos < base) pos = -1; // overflow
    if (pos < 0 || ULONGLONG(pos) > kMaxMemFileSize)
        throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    // A position past the end does not lengthen the file; a later Write does.
    m_nPosition = static_cast<size_t>(pos);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength) {
    if (newLength > kMaxMemFileSize) throw CMemoryException();
    size_t n = static_cast<size_t>(newLength);
    if (n > m_nBufferSize) GrowFile(n);
    // Shrinking leaves old bytes in the buffer, so growing back has to clear them.
    if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    m_nFileSize = n;
    if (m_nPosition > n) m_nPosition = n;
}

void CMemFile::Close() {
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    ResetState();
}

void CMemFile::Abort() {
    Close();
}
