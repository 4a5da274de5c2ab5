#pragma once
// The binary archive of documents, templates, the clipboard and the undo
// stack: buffered little-endian values, length-prefixed CP932 strings and
// counted byte arrays over a CFile, byte for byte as the stored formats have
// them. Strings are UTF-8 in memory.
//
// Every typed read that runs past the end throws CArchiveException::endOfFile;
// a raw Read returns a short count instead. Readers of counts and lengths ask
// GetBytesRemaining (or EnsureAvailable) before they allocate.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/Exception.h"
#include "platform/archive/File.h"

class CDocument;

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };
    static constexpr int kDefaultBufferSize = 4096;
    // The schema an archive carries when nobody set one: newer than any.
    static constexpr UINT kNewestSchema = 0xFFFFFFFF;

    // The file must outlive the archive. bufferSize is kept at 4096 unless
    // given; it is only a performance matter.
    CArchive(CFile* file, UINT mode, int bufferSize = kDefaultBufferSize);
    // A storing archive that was not closed writes out its buffer here
    // (errors are swallowed: call Close to see them).
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsBufferEmpty() const { return m_pos == m_end; }
    CFile* GetFile() const { return m_pFile; }

    // The version of the records being read or written. Reading it resets it
    // to kNewestSchema; a reader that passes it on to nested records puts it
    // back with SetObjectSchema.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }
    // The schema without resetting it.
    UINT PeekObjectSchema() const { return m_nObjectSchema; }

    // Writes the buffer to the file (storing) or gives unread bytes back to
    // the file's position (loading).
    void Flush();
    // Flushes and detaches from the file; the file stays open.
    void Close();
    // Detaches without writing anything.
    void Abort();

    // Raw blocks: Read returns fewer bytes only at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Reads exactly count bytes or throws endOfFile.
    void ReadExact(void* buffer, UINT count);

    // Bytes between the read position and the end of the file (loading only).
    ULONGLONG GetBytesRemaining() const;
    // Throws endOfFile unless that many bytes remain.
    void EnsureAvailable(ULONGLONG bytes) const;

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(WORD v);
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(int16_t v);
    CArchive& operator<<(int32_t v);
    CArchive& operator<<(char v) { return *this << static_cast<BYTE>(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const std::string& utf8) { return *this << std::string_view(utf8); }
    CArchive& operator<<(const char* utf8) { return *this << std::string_view(utf8); }
    CArchive& operator<<(std::string_view utf8);
    // No stored format takes a C++ bool; long and size_t (64 bits here) have
    // no overload either, so a value of the wrong width does not compile.
    CArchive& operator<<(bool) = delete;

    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(int16_t& v);
    CArchive& operator>>(int32_t& v);
    CArchive& operator>>(char& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(std::string& utf8);
    CArchive& operator>>(bool&) = delete;

    // Strings as the stored CP932 bytes, for callers that need them unconverted.
    void WriteCp932String(std::string_view cp932);
    std::string ReadCp932String();
    // The length prefix alone (1, 3 or 7 bytes).
    void WriteStringLength(DWORD length);
    DWORD ReadStringLength();

    // Element counts of arrays: a WORD, or 0xFFFF then a DWORD.
    void WriteCount(DWORD count);
    DWORD ReadCount();
    // Byte arrays: the count, then the bytes.
    void WriteByteArray(const BYTE* bytes, size_t count);
    void WriteByteArray(const std::vector<BYTE>& bytes) {
        WriteByteArray(bytes.data(), bytes.size());
    }
    std::vector<BYTE> ReadByteArray();

    // The document being read or written, for records that need it.
    CDocument* m_pDocument = nullptr;

private:
    void FillBuffer(size_t needed);
    void ReadBytes(void* out, size_t count);
    void WriteBytes(const void* in, size_t count);
    void FlushOut();
    [[noreturn]] void ThrowArchive(int cause) const;

    CFile* m_pFile;
    UINT m_nMode;
    UINT m_nObjectSchema = kNewestSchema;
    std::vector<BYTE> m_buffer;
    size_t m_pos = 0; // next byte to read or write in m_buffer
    size_t m_end = 0; // loading: end of the valid bytes in m_buffer
    bool m_closed = false;
};
