#include "online/AutoUpdateLog.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/archive/AtomicSave.h"
#include "platform/archive/File.h"
#include "platform/core/TextCodec.h"

namespace {

// Fields longer than this end the reading, as the list's reader always did.
constexpr size_t kMaxField = 10239;

} // namespace

bool DateAndUrl::IsOlderThan(const DateAndUrl& other) const {
    if (m_nYear != other.m_nYear) return m_nYear < other.m_nYear;
    if (m_nMonth != other.m_nMonth) return m_nMonth < other.m_nMonth;
    if (m_nDay != other.m_nDay) return m_nDay < other.m_nDay;
    return m_nSequence < other.m_nSequence;
}

bool CAutoUpdateLog::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // No list is larger than its download may be: what lies past that is
    // never read into memory.
    std::string bytes(static_cast<size_t>(kMaxUpdateListBytes), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    ReadText(bytes);
    return true;
}

void CAutoUpdateLog::ReadText(std::string_view raw) {
    // Text mode: a CR in front of a line feed is dropped.
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];

    size_t pos = 0;
    for (;;) {
        // The date field runs to the next TAB, across line ends.
        const size_t tab = text.find('\t', pos);
        if (tab == std::string::npos || tab == pos || tab - pos > kMaxField) return;
        const std::string date = text.substr(pos, tab - pos);
        pos = tab + 1;
        DateAndUrl entry;
        if (std::sscanf(date.c_str(), "%d-%d-%d-%d", &entry.m_nYear, &entry.m_nMonth, &entry.m_nDay,
                        &entry.m_nSequence) != 4)
            continue; // the rest of that line counts towards the next field
        const size_t lf = text.find('\n', pos);
        // An address cut off by the end of the file drops its entry.
        if (lf == std::string::npos || lf - pos > kMaxField) return;
        // The lists are written in the system code page; text in memory is UTF-8.
        entry.m_strUrl = Cp932ToUtf8(std::string_view(text).substr(pos, lf - pos));
        pos = lf + 1;
        if (entry.m_strUrl.empty()) continue;
        Add(entry);
    }
}

bool CAutoUpdateLog::Write(const std::string& path) const {
    std::string text;
    if (!m_entries.empty()) {
        const DateAndUrl& e = *m_entries.front();
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%d-%d-%d-%d\t", e.m_nYear, e.m_nMonth, e.m_nDay,
                      e.m_nSequence);
        text = numbers + Utf8ToCp932(e.m_strUrl) + "\r\n";
    }
    try {
        SaveFileAtomically(path, [&](CFile& file) {
            if (!text.empty()) file.Write(text.data(), static_cast<UINT>(text.size()));
        });
    } catch (...) {
        return false;
    }
    return !m_entries.empty();
}
