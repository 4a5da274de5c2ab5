/*
 * Moves typed values between memory and a file through one buffer, in a byte order that does not
 * depend on the machine. When storing, m_pos counts the bytes waiting to be written; when loading,
 * the unread bytes lie between m_pos and m_end and the file's position is already past them.
 * Strings and arrays are built on the integer operators, which end in the raw block methods. Close
 * a storing archive before its file goes away, or the last buffer is written too late.
 */
#include "platform/archive/Archive.h"

#include <algorithm>
#include <cstring>

#include "platform/core/TextCodec.h"

namespace {

// Lowest byte first: the WORD 0x1234 is stored as 34 12.
template <class T> void PutLE(BYTE* p, T v) {
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Each byte is widened to T before the shift, as a 64-bit value would otherwise be shifted in a
// plain int.
template <class T> T GetLE(const BYTE* p) {
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v = static_cast<T>(v | (static_cast<T>(p[i]) << (8 * i)));
    return v;
}

} // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_nMode(mode),
      m_buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : kDefaultBufferSize)) {
    if (!file) throw CArchiveException(CArchiveException::genericException);
}

CArchive::~CArchive() {
    if (m_closed) return;
    // An exception leaving a destructor would end the program, hence the empty catch. A loading
    // archive does not give unread bytes back here; only Flush or Close does.
    if (IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        try {
            FlushOut();
        } catch (...) {
        }
    }
}

void CArchive::ThrowArchive(int cause) const {
    throw CArchiveException(cause, m_pFile ? m_pFile->GetFilePath() : std::string());
}

// The schema serves one reader: a second call gets kNewestSchema unless it was set again in
// between.
UINT CArchive::GetObjectSchema() {
    UINT schema = m_nObjectSchema;
    m_nObjectSchema = kNewestSchema;
    return schema;
}

void CArchive::FlushOut() {
    if (m_pos > 0) {
        size_t n = m_pos;
        // Cleared before the write, so if that throws these bytes are dropped and the destructor
        // does not write them again.
        m_pos = 0;
        m_pFile->Write(m_buffer.data(), static_cast<UINT>(n));
    }
}

void CArchive::Flush() {
    if (m_closed) return;
    if (IsStoring()) {
        FlushOut();
    } else if (m_pos < m_end) {
        // Give the unread bytes back so the file's position is where the reader is.
        m_pFile->Seek(-static_cast<LONGLONG>(m_end - m_pos), CFile::current);
        m_pos = m_end = 0;
    } else {
        m_pos = m_end = 0;
    }
}

void CArchive::Close() {
    if (m_closed) return;
    Flush();
    m_closed = true;
}

void CArchive::Abort() {
    m_pos = m_end = 0;
    m_closed = true;
}

// Expects needed to be no larger than the buffer. The loop repeats short reads until enough bytes
// are there; a read of 0 ends it, and the caller must check what arrived.
void CArchive::FillBuffer(size_t needed) {
    // Keep what is left, then read as much as the buffer holds.
    size_t left = m_end - m_pos;
    if (left > 0 && m_pos > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_pos, left);
    m_pos = 0;
    m_end = left;
    while (m_end < needed) {
        UINT n = m_pFile->Read(m_buffer.data() + m_end, static_cast<UINT>(m_buffer.size() - m_end));
        if (n == 0) break;
        m_end += n;
    }
}

UINT CArchive::Read(void* out, UINT count) {
    if (m_closed) ThrowArchive(CArchiveException::genericException);
    if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
    auto* dst = static_cast<BYTE*>(out);
    size_t done = 0;
    while (done < count) {
        if (m_pos == m_end) {
            size_t want = count - done;
            // Reached only with an empty buffer, so bytes stay in order. With 10 bytes buffered
            // and 5000 wanted, the 10 are copied first and the remaining 4990, more than a
            // 4096-byte buffer holds, are read directly.
            if (want >= m_buffer.size()) {
                // Large blocks go straight to the caller.
                UINT n = m_pFile->Read(dst + done, static_cast<UINT>(want));
                done += n;
                break;
            }
            FillBuffer(1);
            if (m_pos == m_end) break;
        }
        size_t n = std::min(m_end - m_pos, count - done);
        std::memcpy(dst + done, m_buffer.data() + m_pos, n);
        m_pos += n;
        done += n;
    }
    return static_cast<UINT>(done);
}

void CArchive::ReadExact(void* out, UINT count) {
    if (Read(out, count) != count) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::ReadBytes(void* out, size_t count) {
    // The short way for values that lie wholly in the buffer. A closed or storing archive must
    // take the long way, where Read throws the fitting exception.
    if (m_pos + count <= m_end && !m_closed && IsLoading()) {
        std::memcpy(out, m_buffer.data() + m_pos, count);
        m_pos += count;
        return;
    }
    ReadExact(out, static_cast<UINT>(count));
}

void CArchive::Write(const void* in, UINT count) {
    if (m_closed) ThrowArchive(CArchiveException::genericException);
    if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
    const auto* src = static_cast<const BYTE*>(in);
    // A block that just fills the buffer is kept until the next write. At position 4000 of 4096,
    // 96 bytes fit, while 97 flush first and then start the buffer anew.
    if (count <= m_buffer.size() - m_pos) {
        std::memcpy(m_buffer.data() + m_pos, src, count);
        m_pos += count;
        return;
    }
    // What is buffered must reach the file before a large block is written past the buffer, or the
    // two would change places.
    FlushOut();
    if (count >= m_buffer.size()) {
        m_pFile->Write(src, count);
    } else {
        std::memcpy(m_buffer.data(), src, count);
        m_pos = count;
    }
}

void CArchive::WriteBytes(const void* in, size_t count) {
    Write(in, static_cast<UINT>(count));
}

ULONGLONG CArchive::GetBytesRemaining() const {
    if (m_closed || !IsLoading()) return 0;
    ULONGLONG length = m_pFile->GetLength();
    ULONGLONG position = m_pFile->GetPosition();
    // Buffered bytes are added because the file's position is already past them. For a file of
    // 10000 at position 4096 with 100 of the buffered bytes consumed, 3996 + 5904 gives 9900.
    return (m_end - m_pos) + (length > position ? length - position : 0);
}

void CArchive::EnsureAvailable(ULONGLONG bytes) const {
    // The buffer is asked first, which spares the file queries when it already holds enough.
    if (bytes > m_end - m_pos && bytes > GetBytesRemaining())
        ThrowArchive(CArchiveException::endOfFile);
}

// Signed values pass through their unsigned type, so the shifts carry no sign: the int16_t -2 is
// stored as FE FF and read back as -2.
#define LUMORA_ARCHIVE_INT(T)                                                                      \
    CArchive& CArchive::operator<<(T v) {                                                          \
        BYTE b[sizeof(T)];                                                                         \
        PutLE(b, static_cast<std::make_unsigned_t<T>>(v));                                         \
        WriteBytes(b, sizeof b);                                                                   \
        return *this;                                                                              \
    }                                                                                              \
    CArchive& CArchive::operator>>(T& v) {                                                         \
        BYTE b[sizeof(T)];                                                                         \
        /* From the buffer at a known size (a move, not a call), else the long way. */             \
        if (m_pos + sizeof b <= m_end && !m_closed && IsLoading()) {                               \
            std::memcpy(b, m_buffer.data() + m_pos, sizeof b);                                     \
            m_pos += sizeof b;                                                                     \
        } else {                                                                                   \
            ReadBytes(b, sizeof b);                                                                \
        }                                                                                          \
        v = static_cast<T>(GetLE<std::make_unsigned_t<T>>(b));                                     \
        return *this;                                                                              \
    }

LUMORA_ARCHIVE_INT(BYTE)
LUMORA_ARCHIVE_INT(WORD)
LUMORA_ARCHIVE_INT(DWORD)
LUMORA_ARCHIVE_INT(int16_t)
LUMORA_ARCHIVE_INT(int32_t)
#undef LUMORA_ARCHIVE_INT

CArchive& CArchive::operator>>(char& v) {
    BYTE b;
    *this >> b;
    v = static_cast<char>(b);
    return *this;
}

CArchive& CArchive::operator<<(float v) {
    uint32_t bits;
    // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3F800000, stored as
    // 00 00 80 3F.
    std::memcpy(&bits, &v, sizeof bits);
    return *this << static_cast<DWORD>(bits);
}

CArchive& CArchive::operator>>(float& v) {
    DWORD bits;
    *this >> bits;
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

CArchive& CArchive::operator<<(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    BYTE b[8];
    // There is no 64-bit integer operator, so the eight bytes are laid out here.
    PutLE(b, bits);
    WriteBytes(b, sizeof b);
    return *this;
}

CArchive& CArchive::operator>>(double& v) {
    BYTE b[8];
    ReadBytes(b, sizeof b);
    uint64_t bits = GetLE<uint64_t>(b);
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

// Length 3 is stored as 03, and 300 as FF 2C 01. 0xFFFE already takes the seven-byte form, because
// as a WORD it would read as the wide-string mark.
void CArchive::WriteStringLength(DWORD length) {
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
}

DWORD CArchive::ReadStringLength() {
    BYTE b;
    *this >> b;
    if (b < 0xFF) return b;
    WORD w;
    *this >> w;
    // 0xFFFE announces a wide-character string, which no writer of these
    // formats produces.
    if (w == 0xFFFE) ThrowArchive(CArchiveException::badFormat);
    if (w < 0xFFFF) return w;
    DWORD d;
    *this >> d;
    // 0xFFFFFFFF would announce a 64-bit length: never written, never valid.
    if (d == 0xFFFFFFFF) ThrowArchive(CArchiveException::badFormat);
    return d;
}

void CArchive::WriteCp932String(std::string_view cp932) {
    // Keeps 0xFFFFFFFF out of the prefix, since ReadStringLength refuses it.
    if (cp932.size() > 0xFFFFFFFEu) ThrowArchive(CArchiveException::genericException);
    WriteStringLength(static_cast<DWORD>(cp932.size()));
    WriteBytes(cp932.data(), cp932.size());
}

std::string CArchive::ReadCp932String() {
    DWORD length = ReadStringLength();
    // Checked before the allocation, so a damaged length cannot demand up to 4 GB for a short
    // file.
    EnsureAvailable(length);
    std::string s(length, '\0');
    ReadBytes(s.data(), length);
    return s;
}

CArchive& CArchive::operator<<(std::string_view utf8) {
    // The prefix counts CP932 bytes, so the conversion must come before the length is taken.
    WriteCp932String(Utf8ToCp932(utf8));
    return *this;
}

CArchive& CArchive::operator>>(std::string& utf8) {
    // The target is assigned only after the whole string was read; a throw while reading leaves it
    // unchanged.
    utf8 = Cp932ToUtf8(ReadCp932String());
    return *this;
}

// Unlike string lengths, 0xFFFE is an ordinary count here and stays a WORD. 65535 is the first to
// need the long form: FF FF, then FF FF 00 00.
void CArchive::WriteCount(DWORD count) {
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF) << count;
    }
}

DWORD CArchive::ReadCount() {
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD d;
    *this >> d;
    return d;
}

void CArchive::WriteByteArray(const BYTE* bytes, size_t count) {
    if (count > 0xFFFFFFFEu) ThrowArchive(CArchiveException::genericException);
    WriteCount(static_cast<DWORD>(count));
    // An empty array may have a null pointer, which memcpy must not be given even for zero bytes.
    if (count) WriteBytes(bytes, count);
}

std::vector<BYTE> CArchive::ReadByteArray() {
    DWORD count = ReadCount();
    EnsureAvailable(count);
    std::vector<BYTE> bytes(count);
    if (count) ReadBytes(bytes.data(), count);
    return bytes;
}
