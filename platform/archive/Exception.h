#pragma once
// The class library's exceptions. They are thrown and caught as C++ objects
// (throw CArchiveException(...); catch (CException& e)), never as pointers,
// so nothing has to be deleted by the catcher.
#include <exception>
#include <string>

#include "platform/archive/Object.h"

class CException : public CObject, public std::exception {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    // A text for the user or the log; FALSE when there is none.
    virtual BOOL GetErrorMessage(std::string& message) const;
    const char* what() const noexcept override;

protected:
    mutable std::string m_whatText;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException,
        readOnly,  // wrote to an archive opened for loading
        endOfFile, // a typed read ran past the end
        writeOnly, // read from an archive opened for storing
        badIndex,
        badClass,
        badSchema,
        bufferFull,
        badFormat, // bytes that no writer of ours produces (e.g. the wide-string marker)
    };

    explicit CArchiveException(int cause = none, std::string fileName = {})
        : m_cause(cause), m_strFileName(std::move(fileName)) {}
    BOOL GetErrorMessage(std::string& message) const override;

    int m_cause;
    std::string m_strFileName;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, long osError = -1, std::string fileName = {})
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}
    BOOL GetErrorMessage(std::string& message) const override;

    // Maps an errno value to a cause.
    static int OsErrorToException(long osError);
    [[noreturn]] static void ThrowOsError(long osError, const std::string& fileName = {});

    int m_cause;
    long m_lOsError;
    std::string m_strFileName;
};

// Thrown after the user has been told; catchers end the operation quietly.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
    BOOL GetErrorMessage(std::string& message) const override;
};

[[noreturn]] void AfxThrowArchiveException(int cause, const std::string& fileName = {});
[[noreturn]] void AfxThrowFileException(int cause, long osError = -1,
                                        const std::string& fileName = {});
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowMemoryException();
