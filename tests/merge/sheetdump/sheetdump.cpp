// sheetdump FILE [--sep comma|tab|space] [--sheet N] [--write OUT]
// Reads a merge text file (with --sep) or a workbook and prints JSON:
// {"sheets": [...], "active": n, "used": [rows, cols], "rows": [[...]]}
// (the first three keys for workbooks only) or {"error": id}.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "merge/ExcelImporter.h"
#include "merge/TextTable.h"

namespace {

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + "\"";
}

std::string Rows(const Matrix& m) {
    std::string out = "[";
    for (size_t r = 0; r < m.size(); ++r) {
        if (r) out += ", ";
        out += "[";
        for (size_t c = 0; c < m[r].size(); ++c) {
            if (c) out += ", ";
            out += Json(m[r][c]);
        }
        out += "]";
    }
    return out + "]";
}

// Both bounds are last indexes, not counts, hence the <= loops. A table without data reports row
// -1, so the result is an empty matrix. Rows are padded to one common width.
Matrix TableRows(const CTextTable& t) {
    Matrix m;
    const int rows = t.GetLastUsedRow(), cols = t.GetLastUsedColumn();
    for (int r = 0; r <= rows; ++r) {
        m.emplace_back();
        for (int c = 0; c <= cols; ++c)
            m.back().emplace_back(t.GetCell(c, r));
    }
    return m;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: sheetdump FILE [--sep comma|tab|space] [--sheet N] [--write OUT]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string file = argv[1];
    int sep = 0, sheet = 0;
    std::string writeTo;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sep" && i + 1 < argc) {
            const std::string v = argv[++i];
            // An unknown name gives 0, which is also the value for no --sep at all. It has to be
            // refused here, or the file would be opened as a workbook.
            sep = v == "comma" ? ',' : v == "tab" ? '\t' : v == "space" ? ' ' : 0;
            if (!sep) return Usage();
        } else if (a == "--sheet" && i + 1 < argc) {
            sheet = std::atoi(argv[++i]);
        } else if (a == "--write" && i + 1 < argc) {
            writeTo = argv[++i];
        } else {
            return Usage();
        }
    }
    CTextTable table;
    table.ResetPrintState();
    std::string json;
    if (sep) {
        if (table.ReadText(file, static_cast<char>(sep)) != 0) {
            std::printf("{\"error\": %d}\n", 3201);
            return 1;
        }
        json = "{\"rows\": " + Rows(TableRows(table)) + "}";
    } else {
        CExcelImporter importer;
        try {
            importer.Open(file);
            const std::vector<std::string> names = importer.GetSheetNames();
            const int active = importer.GetSheetIndex();
            // Zero, a negative number or text that atoi cannot read falls back to the active
            // sheet.
            const Matrix& m = importer.ReadSheet(sheet > 0 ? sheet : active);
            // The table is filled only for --write here. The JSON rows come straight from the
            // matrix.
            table.LoadMatrix(m);
            std::string list = "[";
            for (size_t i = 0; i < names.size(); ++i)
                list += (i ? ", " : "") + Json(names[i]);
            list += "]";
            json = "{\"sheets\": " + list + ", \"active\": " + std::to_string(active) +
                   ", \"used\": [" + std::to_string(importer.GetUsedRows()) + ", " +
                   std::to_string(importer.GetUsedColumns()) + "], \"rows\": " + Rows(m) + "}";
        } catch (const CExcelUtyException& e) {
            std::printf("{\"error\": %d}\n", e.GetId());
            return 1;
        }
        // A workbook has no separator of its own, so --write uses a comma. Text input is written
        // back with the separator it was read with.
        sep = sep ? sep : ',';
    }
    std::printf("%s\n", json.c_str());
    // The JSON is already printed by now, so a failed write shows only in exit status 1.
    if (!writeTo.empty() && table.WriteText(writeTo, static_cast<char>(sep)) != 0) return 1;
    return 0;
}
