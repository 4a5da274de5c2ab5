#pragma once
// A named block of shared memory with the sibling program: 20 header bytes,
// then the data. The only header field anyone reads is the data size at
// offset 8 (little-endian, signed 32-bit); an opener takes it only when it
// fits in the block the system really gives, so a peer's header can never
// point a reader past the mapping.
#include <string>

#include "platform/sys/SharedMemory.h"
#include "util/Lump.h"

template <typename T> class sharemem;

template <> class sharemem<unsigned char> : public memory_manager<unsigned char> {
public:
    static constexpr size_t kHeaderSize = 20;

    sharemem() = default;
    ~sharemem() override { Close(); }

    // Creates or opens the block with that name (null: a private one) with
    // room for size data bytes. An existing block keeps its header and its
    // data size; a new one gets a header with the size asked for. Null, and
    // nothing open, when the block cannot be mapped or its header does not fit.
    unsigned char* Open(const char* name, size_t size);
    unsigned char* Create(size_t size) { return Open(nullptr, size); }
    bool Close();

    unsigned char* Allocate(size_t size) override { return Create(size); }
    bool Release() override { return Close(); }

private:
    CSharedMemory m_mapping;
};
