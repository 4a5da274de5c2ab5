#pragma once
// Walks the entries of a folder that match a search pattern such as
// "/dir/*.*" or "/dir/*.txt". "*.*" matches every name; names are matched
// without regard to ASCII case, as the stored patterns expect. Names that
// begin with "." are yielded only when asked for (tree deletion must see
// them, or a folder holding one never empties). Before the first Next and after each one
// the FileStat base describes the folder, then the current entry.
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "util/FileStat.h"

template <typename CharT = char> class directory;

template <> class directory<char> : public FileStat {
public:
    explicit directory(const char* pattern, bool withDotNames = false);
    explicit directory(const std::string& pattern, bool withDotNames = false)
        : directory(pattern.c_str(), withDotNames) {}
    directory(const directory&) = delete;
    directory& operator=(const directory&) = delete;
    ~directory() override = default;

    // Steps to the next entry; FALSE at the end (the current path is then empty).
    BOOL Next();

    const std::string& GetPattern() const { return m_pattern; }
    const std::string& GetFolder() const { return m_folder; }
    // The full path of the current entry.
    const std::string& GetCurrent() const { return m_current; }

private:
    std::string m_pattern;
    std::string m_folder;
    std::string m_current;
    // The matching names, taken in one pass at the first Next and walked in
    // sorted order so that every run sees the same sequence.
    std::vector<std::string> m_names;
    size_t m_next = 0;
    bool m_withDotNames = false;
    bool m_searching = false;
    bool m_finished = false;
};

directory(const char*)->directory<char>;
directory(const std::string&)->directory<char>;
directory(const char*, bool)->directory<char>;
directory(const std::string&, bool)->directory<char>;
