#pragma once
// A whole file mapped into memory. Read-only views cover exactly the bytes the
// file has (never past its end); a read-write mapping grows the file to the
// size asked for, as the readers and the disk cache expect.
#include <string>

#include "platform/core/WinTypes.h"
#include "util/Lump.h"

class filemapper : public lump<unsigned char> {
public:
    filemapper() = default;
    // A null path opens nothing; 0 as the maximum size maps the whole file.
    explicit filemapper(const char* path, DWORD maxSize = 0);
    explicit filemapper(const std::string& path, DWORD maxSize = 0)
        : filemapper(path.c_str(), maxSize) {}
    filemapper(const filemapper&) = delete;
    filemapper& operator=(const filemapper&) = delete;
    ~filemapper() override;

    // FALSE when the file is missing or cannot be mapped (the object is then
    // closed with size 0). An empty file opens with size 0 and no data.
    BOOL Open(const char* path, DWORD maxSize = 0, BOOL readOnly = TRUE);
    BOOL Open(const std::string& path, DWORD maxSize = 0, BOOL readOnly = TRUE) {
        return Open(path.c_str(), maxSize, readOnly);
    }
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    bool IsMapped() const { return m_mapped; }

private:
    int m_fd = -1;
    bool m_mapped = false;
};
