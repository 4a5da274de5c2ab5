// Shared by the workbook fuzz targets: the readers take a path.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sheet/Workbook.h"
#include "tests/fuzz/FuzzTemp.h"

namespace fuzz {

// The returned path names the one file per process, so the next call overwrites the bytes behind
// an earlier path.
inline std::string WorkbookTemp(const uint8_t* data, size_t size) {
    return WriteTemp(data, size);
}

inline void ReadEverySheet(CWorkbook& wb) {
    // Sheet numbers start at 1; stopping at 8 bounds the time one input can take.
    for (size_t i = 1; i <= wb.SheetNames().size() && i <= 8; ++i) {
        CWorkbook::Sheet sheet;
        std::string reason;
        if (!wb.ReadSheet(static_cast<int>(i), 1000, 26, sheet, &reason)) continue;
        // Keys are 1-based (row, column): a cell at (5, 3) needs usedRows of at least 5 and
        // usedColumns of at least 3, or the run aborts.
        for (const auto& [at, text] : sheet.cells)
            if (at.first < 1 || at.first > 1000 || at.second < 1 || at.second > 26 ||
                at.first > sheet.usedRows || at.second > sheet.usedColumns)
                std::abort();
    }
}

} // namespace fuzz
