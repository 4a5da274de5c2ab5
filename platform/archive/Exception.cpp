/*
 * Turns failure causes into readable text and errno values into causes. Every request for a text
 * meets in the virtual GetErrorMessage, which what() calls too, so a derived class overrides that
 * one method. ThrowOsError picks the cause for an errno value and keeps the raw number, so the
 * message can show both. The text tables are indexed by the header's cause enums and must stay in
 * the same order.
 */
#include "platform/archive/Exception.h"

#include <cerrno>
#include <cstring>
#include <iterator>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

BOOL CException::GetErrorMessage(std::string& message) const {
    message.clear();
    return FALSE;
}

// The text lives in the mutable m_whatText because the returned pointer must outlast the call; the
// next what() on the same object rewrites it. A class without a text, such as CUserException,
// answers with its class name.
const char* CException::what() const noexcept {
    try {
        if (!GetErrorMessage(m_whatText)) m_whatText = GetRuntimeClass()->m_lpszClassName;
    } catch (...) {
        // Building the text can run out of memory, and an exception leaving a noexcept function
        // ends the program; a literal needs no allocation.
        return "exception";
    }
    return m_whatText.c_str();
}

namespace {

std::string WithFile(const char* text, const std::string& fileName) {
    std::string s = text;
    if (!fileName.empty()) s += ": " + fileName;
    return s;
}

} // namespace

BOOL CArchiveException::GetErrorMessage(std::string& message) const {
    static const char* const texts[] = {
        "no error",
        "archive error",
        "write to an archive opened for loading",
        "unexpected end of file",
        "read from an archive opened for storing",
        "bad index in archive",
        "bad class in archive",
        "unknown schema in archive",
        "archive buffer full",
        "bad format in archive",
    };
    // m_cause is a plain int, so a value outside the table, such as 10 here, gets the generic text
    // instead of a read past the end.
    const char* text = (m_cause >= 0 && m_cause < int(std::size(texts))) ? texts[m_cause]
                                                                         : texts[genericException];
    message = WithFile(text, m_strFileName);
    return TRUE;
}

BOOL CFileException::GetErrorMessage(std::string& message) const {
    static const char* const texts[] = {
        "no error",
        "file error",
        "file not found",
        "bad path",
        "too many open files",
        "access denied",
        "invalid file",
        "cannot remove the current folder",
        "folder full",
        "bad seek",
        "hardware I/O error",
        "sharing violation",
        "lock violation",
        "disk full",
        "unexpected end of file",
    };
    const char* text = (m_cause >= 0 && m_cause < int(std::size(texts))) ? texts[m_cause]
                                                                         : texts[genericException];
    std::string s = text;
    // The default of -1 and 0 carry no system error to describe. ENOSPC with the name /a/b gives
    // "disk full (No space left on device): /a/b".
    if (m_lOsError > 0) s += std::string(" (") + std::strerror(int(m_lOsError)) + ")";
    message = WithFile(s.c_str(), m_strFileName);
    return TRUE;
}

int CFileException::OsErrorToException(long osError) {
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return sharingViolation;
    case ETXTBSY:
        return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    // An unlisted value such as EXDEV gets the generic cause, but ThrowOsError still passes its
    // number on for the message.
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(long osError, const std::string& fileName) {
    throw CFileException(OsErrorToException(osError), osError, fileName);
}

BOOL CMemoryException::GetErrorMessage(std::string& message) const {
    message = "out of memory";
    return TRUE;
}

void AfxThrowArchiveException(int cause, const std::string& fileName) {
    throw CArchiveException(cause, fileName);
}

void AfxThrowFileException(int cause, long osError, const std::string& fileName) {
    throw CFileException(cause, osError, fileName);
}

void AfxThrowUserException() {
    throw CUserException();
}

void AfxThrowMemoryException() {
    throw CMemoryException();
}
