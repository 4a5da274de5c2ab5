#pragma once
// Workbooks read without a spreadsheet program: the worksheets' names, the
// active one, and every cell as the text a spreadsheet displays. The kind is
// told by content (a zip package or an OLE2 compound file), never by the name.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CWorkbook {
public:
    virtual ~CWorkbook() = default;

    // Worksheets only (chart sheets are not listed), in workbook order.
    const std::vector<std::string>& SheetNames() const { return m_names; }
    // 1-based index into SheetNames of the sheet that was active when saved.
    int ActiveSheet() const { return m_active; }

    struct Sheet {
        // The last used row and column (1-based; 0 when the sheet has no value).
        int usedRows = 0;
        int usedColumns = 0;
        // Displayed texts of the cells within the limits asked for, by
        // (row, column), 1-based; cells without a value are absent.
        std::map<std::pair<int, int>, std::string> cells;
        std::string Text(int row, int column) const {
            auto it = cells.find({row, column});
            return it == cells.end() ? std::string() : it->second;
        }
    };
    // Reads worksheet `index` (1-based), keeping texts for rows up to rowLimit
    // and columns up to columnLimit. The used range is the sheet's note of
    // it where the sheet has one; else what the rows show up to the first
    // value past rowLimit: usedRows past rowLimit says more rows follow, and
    // the rest of a large sheet is not read. False with *reason on a damaged
    // sheet.
    virtual bool ReadSheet(int index, int rowLimit, int columnLimit, Sheet& out,
                           std::string* reason) = 0;

protected:
    std::vector<std::string> m_names;
    int m_active = 1;
};

// Opens a workbook; null with *reason (a short English text naming the cause:
// not a workbook, password, damaged part) when it cannot be read.
std::unique_ptr<CWorkbook> OpenWorkbook(const std::string& path, std::string* reason);

// The package readers, for tests and the fuzz targets.
std::unique_ptr<CWorkbook> OpenXlsxWorkbook(const std::string& path, std::string* reason);
std::unique_ptr<CWorkbook> OpenXlsWorkbook(const std::string& path, std::string* reason);

// Limits that keep a hostile package from taking the machine's memory.
inline constexpr size_t kMaxWorkbookPartBytes = 256u << 20;
inline constexpr size_t kMaxSharedStrings = 4u << 20;
