#pragma once
// Update lists: the server's list ("Server.log") and the installed state
// ("Client.log") share one text format, one entry a line:
// "<year>-<month>-<day>-<sequence>\t<package address>\n".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The most of a list file that is read (the download's ceiling).
inline constexpr long long kMaxUpdateListBytes = 4LL << 20;

struct DateAndUrl {
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    int m_nSequence = 0; // orders the entries of one date
    std::string m_strUrl;

    // Year, month, day, then sequence, each compared as a signed number.
    bool IsOlderThan(const DateAndUrl& other) const;
};

class CAutoUpdateLog {
public:
    CAutoUpdateLog() = default;
    virtual ~CAutoUpdateLog() = default;

    // Appends the entries of the file in file order; false when it cannot be
    // opened (the list is then unchanged).
    virtual bool Read(const std::string& path);
    // Writes the first entry alone; false for an empty list or a file that
    // cannot be written. The file is replaced whole.
    virtual bool Write(const std::string& path) const;

    // The entries of a list held in memory (the file's bytes).
    void ReadText(std::string_view text);

    void Add(const DateAndUrl& entry) { m_entries.push_back(std::make_unique<DateAndUrl>(entry)); }
    void Clear() { m_entries.clear(); }
    size_t GetCount() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }
    const DateAndUrl& GetAt(size_t i) const { return *m_entries.at(i); }

private:
    std::vector<std::unique_ptr<DateAndUrl>> m_entries;
};

class CServerLog : public CAutoUpdateLog {};
class CClientLog : public CAutoUpdateLog {};
