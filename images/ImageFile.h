#pragma once
// The read-only file that the codecs decode from. Every picture file is
// outside input: reads report how much really arrived, seeks past the end are
// allowed (the next read then returns nothing), and nothing here throws.
#include <cstdint>
#include <string>

class ImageFile {
public:
    ImageFile() = default;
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // Opens for reading only; false when the file cannot be opened or is no
    // regular file.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Bytes really read (short at the end of the file or on an error).
    size_t Read(void* buffer, size_t count);
    // Reads exactly count bytes or reports false.
    bool ReadExact(void* buffer, size_t count) { return Read(buffer, count) == count; }
    bool Seek(uint64_t position);
    uint64_t GetPosition() const { return m_position; }
    uint64_t GetLength() const;
    const std::string& GetFilePath() const { return m_path; }

private:
    int m_fd = -1;
    uint64_t m_position = 0;
    std::string m_path;
};
