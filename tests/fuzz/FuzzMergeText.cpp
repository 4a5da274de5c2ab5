// fuzz-deps: merge
// The merge text-file reader under each separator, then the writer and a
// second read: whatever a file holds, the table stays within its limits and
// what we write reads back to the same cells. The writer writes Shift-JIS,
// and a short Shift-JIS file can also be plausible UTF-8 (e5 90 bb is "蜷ｻ"
// and "吻"); the reader's guess takes UTF-8 then, so such files are left out
// of the comparison (decided as the reader decides).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "merge/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Two tables serve every input: a table is large, and making and
    // dropping six per input cost more than all the reading.
    static CTextTable table, back;
    for (char sep : {',', '\t', ' '}) {
        table.ClearAll();
        CTextTable::TextReadReport report;
        table.ReadTextBytes(bytes, sep, &report);
        // Asked once: it scans the whole table.
        const int lastRow = table.GetLastUsedRow();
        if (lastRow >= CTextTable::kRows) std::abort();
        const std::string written = table.TextFileBytes(sep);
        const bool wide = std::any_of(written.begin(), written.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (wide && IsUtf8Text(written)) continue;
        back.ClearAll();
        back.ReadTextBytes(written, sep);
        for (int r = 0; r <= lastRow; ++r)
            for (int c = 0; c < CTextTable::kColumns; ++c)
                if (std::string(table.GetCell(c, r)) != back.GetCell(c, r)) std::abort();
    }
    return 0;
}
