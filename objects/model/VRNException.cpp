/*
 * Composes an exception's text once, at construction, from the string table and an optional
 * suffix, and later hands it out as a string or into a buffer of fixed size.
 */
#include "objects/model/VRNException.h"

#include <cstring>

#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CVRNException, CException)

CVRNException::CVRNException(UINT id, const char* extra) : m_id(id) {
    if (id == 0) return;
    m_text = LoadResourceString(id);
    if (extra) m_text += extra;
}

BOOL CVRNException::GetErrorMessage(char* buffer, UINT size, UINT*) const {
    if (m_id == 0 || !buffer || size == 0) return FALSE;
    // One byte is kept for the NUL: a text of 10 bytes and a size of 6 start with n = 5.
    size_t n = std::min<size_t>(m_text.size(), size - 1);
    // Never leave half of a multi-byte character at the end.
    while (n > 0 && n < m_text.size() && (static_cast<unsigned char>(m_text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, m_text.data(), n);
    buffer[n] = '\0';
    return TRUE;
}

BOOL CVRNException::GetErrorMessage(std::string& message) const {
    if (m_id == 0) return FALSE;
    message = m_text;
    return TRUE;
}
