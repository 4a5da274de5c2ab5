#pragma once
// Unbuffered binary files, with the class library's open modes and errors.
// Paths are native (UTF-8, '/').
#include <string>

#include "platform/archive/Exception.h"
#include "platform/archive/Object.h"

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000, // no meaning here: files are always binary
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile();
    // Opens or throws CFileException.
    CFile(const std::string& path, UINT openFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the cause in *error when given.
    virtual BOOL Open(const std::string& path, UINT openFlags, CFileException* error = nullptr);
    // Reads up to count bytes; fewer only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // Writes everything or throws.
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    BOOL IsOpen() const { return m_hFile != hFileNull; }
    // The full path, the name with extension, the name without it.
    const std::string& GetFilePath() const { return m_strFileName; }
    std::string GetFileName() const;
    std::string GetFileTitle() const;
    void SetFilePath(const std::string& path) { m_strFileName = path; }

    // Throw CFileException on failure. Rename replaces an existing target.
    static void Remove(const std::string& path);
    static void Rename(const std::string& oldPath, const std::string& newPath);

    int m_hFile = hFileNull;

protected:
    std::string m_strFileName;
    [[noreturn]] void ThrowErrno(int err) const;
};
