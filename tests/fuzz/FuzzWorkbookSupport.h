// A private file per process for the workbook readers, which take a path.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sheet/Workbook.h"

namespace fuzz {

inline std::string WorkbookTemp(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/lumora-fuzz-wb-XXXXXX";
        const int fd = mkstemp(tmpl.data());
        if (fd < 0) std::abort();
        close(fd);
        static std::string toRemove;
        toRemove = tmpl;
        std::atexit([] { std::remove(toRemove.c_str()); });
        return tmpl;
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

inline void ReadEverySheet(CWorkbook& wb) {
    for (size_t i = 1; i <= wb.SheetNames().size() && i <= 8; ++i) {
        CWorkbook::Sheet sheet;
        std::string reason;
        if (!wb.ReadSheet(static_cast<int>(i), 1000, 26, sheet, &reason)) continue;
        for (const auto& [at, text] : sheet.cells)
            if (at.first < 1 || at.first > 1000 || at.second < 1 || at.second > 26 ||
                at.first > sheet.usedRows || at.second > sheet.usedColumns)
                std::abort();
    }
}

} // namespace fuzz
