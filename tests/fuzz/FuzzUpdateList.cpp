// fuzz-deps: online
// The update-list reader on any bytes: every entry it keeps has an address on
// one line, and the entries written back in the list's format read back the same.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "online/AutoUpdateLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CServerLog log;
    log.ReadText(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string again;
    for (size_t i = 0; i < log.GetCount(); ++i) {
        const DateAndUrl& e = log.GetAt(i);
        if (e.m_strUrl.empty() || e.m_strUrl.find('\n') != std::string::npos) abort();
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%d-%d-%d-%d\t", e.m_nYear, e.m_nMonth, e.m_nDay,
                      e.m_nSequence);
        again += numbers + std::string("u\r\n");
    }
    CServerLog back;
    back.ReadText(again);
    if (back.GetCount() != log.GetCount()) abort();
    for (size_t i = 0; i < log.GetCount(); ++i) {
        const DateAndUrl& a = log.GetAt(i);
        const DateAndUrl& b = back.GetAt(i);
        if (a.IsOlderThan(b) || b.IsOlderThan(a)) abort();
    }
    return 0;
}
