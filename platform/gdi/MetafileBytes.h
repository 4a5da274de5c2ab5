#pragma once
// Bounds-checked little-endian reads of metafile records. Every read states
// the offset it wants; a read past the record's end fails instead of reading.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

class MetafileBytes {
public:
    MetafileBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    bool Has(size_t offset, size_t bytes) const {
        return offset <= m_size && bytes <= m_size - offset;
    }
    // A count of items of `itemBytes` at `offset` that really is there.
    bool HasItems(size_t offset, uint64_t count, size_t itemBytes) const {
        if (offset > m_size) return false;
        if (itemBytes == 0) return true;
        return count <= (m_size - offset) / itemBytes;
    }
    bool U32(size_t offset, uint32_t& v) const { return Get(offset, v); }
    bool I32(size_t offset, int32_t& v) const { return Get(offset, v); }
    bool U16(size_t offset, uint16_t& v) const { return Get(offset, v); }
    bool I16(size_t offset, int16_t& v) const { return Get(offset, v); }
    bool F32(size_t offset, float& v) const { return Get(offset, v); }
    // Unchecked forms for offsets already covered by a Has/HasItems check.
    int32_t I32At(size_t offset) const { return Load<int32_t>(offset); }
    uint32_t U32At(size_t offset) const { return Load<uint32_t>(offset); }
    int16_t I16At(size_t offset) const { return Load<int16_t>(offset); }
    uint16_t U16At(size_t offset) const { return Load<uint16_t>(offset); }

private:
    template <class T> bool Get(size_t offset, T& v) const {
        if (!Has(offset, sizeof(T))) return false;
        std::memcpy(&v, m_data + offset, sizeof(T));
        return true;
    }
    template <class T> T Load(size_t offset) const {
        T v;
        std::memcpy(&v, m_data + offset, sizeof(T));
        return v;
    }
    const uint8_t* m_data;
    size_t m_size;
};
