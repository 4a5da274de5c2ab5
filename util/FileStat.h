#pragma once
// What a path is: whether it exists, whether it is a folder, its size and its
// times (local time). A path that does not exist leaves everything but the
// path cleared.
#include <cstdint>
#include <ctime>
#include <string>

#include "util/DateTimeRecord.h"

class FileStat {
public:
    FileStat() = default;
    explicit FileStat(const char* path) { Set(path); }
    explicit FileStat(const std::string& path) { Set(path.c_str()); }
    virtual ~FileStat() = default;

    // Fills the record again for the path; null empties it.
    void Set(const char* path);
    void Set(const std::string& path) { Set(path.c_str()); }

    static DateTimeRecord TimeToRecord(time_t t, bool utc);

    const std::string& GetPath() const { return m_path; }
    bool Exists() const { return m_exists; }
    bool IsFolder() const { return m_folder; }
    // The path itself is a symbolic link (whatever it points at); tree walks
    // that delete use this so as never to follow one.
    bool IsLink() const { return m_link; }
    // Files beyond the 32-bit range report the largest signed 32-bit size.
    int32_t GetSize() const { return m_size; }
    const DateTimeRecord& GetCreated() const { return m_created; }
    const DateTimeRecord& GetModified() const { return m_modified; }
    const DateTimeRecord& GetAccessed() const { return m_accessed; }

private:
    void Clear();

    std::string m_path;
    bool m_exists = false;
    DateTimeRecord m_created;
    DateTimeRecord m_modified;
    DateTimeRecord m_accessed;
    int32_t m_size = 0;
    bool m_folder = false;
    bool m_link = false;
};
