/*
 * Maps a named block and settles its data size through the header: the creator writes the size,
 * and a later opener takes the stored one over its own request. Close drops the mapping together
 * with the pointer and size that refer to it.
 */
#include "util/ShareMem.h"

#include <cstdint>
#include <cstring>

unsigned char* sharemem<unsigned char>::Open(const char* name, size_t size) {
    Close();
    // Keeps data plus header within signed 32-bit range, so the cast for the size field loses
    // nothing.
    if (size > INT32_MAX - kHeaderSize) return nullptr;
    if (!m_mapping.Open(name ? name : "", size + kHeaderSize)) return nullptr;
    unsigned char* view = m_mapping.data();
    if (m_mapping.size() < kHeaderSize) {
        m_mapping.Close();
        return nullptr;
    }
    if (m_mapping.Existed()) {
        int32_t stored;
        memcpy(&stored, view + 8, 4);
        stored = static_cast<int32_t>(le32toh(static_cast<uint32_t>(stored)));
        // In a 4096-byte mapping, stored sizes up to 4076 pass.
        if (stored < 0 || static_cast<size_t>(stored) > m_mapping.size() - kHeaderSize) {
            m_mapping.Close();
            return nullptr;
        }
        size = static_cast<size_t>(stored);
    } else {
        // The creator's bookkeeping words mean nothing to another process;
        // they stay zero rather than handing out this process's addresses.
        memset(view, 0, kHeaderSize);
        uint32_t le = htole32(static_cast<uint32_t>(size));
        memcpy(view + 8, &le, 4);
    }
    m_data = view + kHeaderSize;
    m_size = size;
    return m_data;
}

bool sharemem<unsigned char>::Close() {
    m_mapping.Close();
    m_data = nullptr;
    m_size = 0;
    return true;
}
