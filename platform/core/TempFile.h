#pragma once
// Private temporary files and folders in the user's temporary folder, created
// with O_EXCL and mode 0600 (folders 0700) under a random name that begins
// with a prefix ("vrn" for the program's own).
#include <string>
#include <string_view>

// $TMPDIR when it names a folder, else /tmp; no trailing '/'.
std::string GetTempFolder();

// Creates an empty file named <prefix><6 random characters><suffix> and
// returns its path, or an empty string on failure. With fd given, the open
// descriptor (read and write) is handed over; otherwise it is closed.
std::string CreatePrivateTempFile(std::string_view prefix, std::string_view suffix = {},
                                  int* fd = nullptr, std::string_view folder = {});

// Creates a folder with mode 0700; the path or empty on failure.
std::string CreatePrivateTempFolder(std::string_view prefix, std::string_view folder = {});

// A temporary file that is removed when the owner goes away, unless released.
class CTempFile {
public:
    CTempFile() = default;
    explicit CTempFile(std::string_view prefix, std::string_view suffix = {});
    ~CTempFile();
    CTempFile(CTempFile&& other) noexcept;
    CTempFile& operator=(CTempFile&& other) noexcept;
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    const std::string& GetPath() const { return m_path; }
    // Replaces the contents; false when the bytes could not all be written.
    bool WriteAll(const void* bytes, size_t count);
    // Keeps the file; the caller takes over its removal.
    std::string Release();
    // Removes the file now.
    void Remove();

private:
    std::string m_path;
};
