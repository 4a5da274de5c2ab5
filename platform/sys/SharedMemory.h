#pragma once
// A named block of POSIX shared memory ("/" + name), mapped read and write.
// The name goes when the process that created the object closes it; peers
// that still have it mapped keep their views.
#include <cstddef>
#include <string>
#include <string_view>

class CSharedMemory {
public:
    CSharedMemory() = default;
    ~CSharedMemory() { Close(); }
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;

    // Opens the named object when it exists (mapping its whole real size),
    // else creates it with size bytes, zeroed. An empty name makes a private
    // block. False when nothing could be mapped.
    bool Open(std::string_view name, size_t size);
    void Close();

    bool IsOpen() const { return m_view != nullptr; }
    // True when Open found an existing object.
    bool Existed() const { return m_existed; }
    unsigned char* data() const { return m_view; }
    size_t size() const { return m_size; }

    // "/" + name; names holding '/' are not valid for the system.
    static bool IsValidName(std::string_view name);

private:
    unsigned char* m_view = nullptr;
    size_t m_size = 0;
    bool m_existed = false;
    bool m_created = false;
    std::string m_name;
};
