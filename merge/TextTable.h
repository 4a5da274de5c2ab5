#pragma once
// The merge table of a label document: 26 columns by 1000 data rows of text,
// a title per column (row 1000), a print flag per data row, the grid window's
// 28 column widths, the rows that a merge print run visits, pictures loaded
// for cells that name picture files, and the document's link-mode switch.
//
// Cells hold UTF-8 in memory; their limit of 800 bytes counts the CP932 form
// that the record and the text files carry.
#include <cstdint>
#include <functional>
#include <istream>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/Object.h"
#include "platform/core/WinTypes.h"

class CArchive;

// Whether a text file's bytes read as UTF-8 rather than Shift-JIS, decided
// as the table's own reader decides.
bool IsUtf8Text(std::string_view bytes);

class CTextTable : public CObject {
    DECLARE_SERIAL(CTextTable)
public:
    static constexpr int kColumns = 26;
    static constexpr int kRows = 1000;      // data rows 0-999
    static constexpr int kTitleRow = 1000;  // the column titles
    static constexpr int kGridColumns = 28; // row numbers, print flags, A-Z
    static constexpr size_t kMaxCellBytes = 800;

    // The active document's print row range (first and last data row of the
    // print settings); answers false when no document is active. Set by the
    // application; without one there is no active document.
    using PrintRowRangeSource = std::function<bool(int& first, int& last)>;
    static void SetPrintRowRangeSource(PrintRowRangeSource source);

    CTextTable();
    ~CTextTable() override;
    CTextTable(const CTextTable&) = delete;
    CTextTable& operator=(const CTextTable&) = delete;

    void Serialize(CArchive& ar) override;

    // --- cells and titles --------------------------------------------------
    // Data rows 0-999 only; "" for an empty cell, null for any other index.
    const char* GetCell(int column, int row) const;
    void SetCell(int column, int row, const char* text);
    void SetCell(int column, int row, const std::string& text) {
        SetCell(column, row, text.c_str());
    }
    const char* GetColumnTitle(int column) const;
    void SetColumnTitle(int column, const char* text);
    void SetColumnTitle(int column, const std::string& text) {
        SetColumnTitle(column, text.c_str());
    }
    // Rows 0-1000, unchecked by contract; out-of-range indexes are ignored
    // all the same. Text is cut at the last whole character within 800 bytes.
    void StoreCell(int column, int row, const char* text);
    void FillCells(int column1, int row1, int column2, int row2, const char* text);
    void FillTitles(int column1, int column2, const char* text);
    void ClearData();
    void ClearAll();
    void CopyTitles(const CTextTable& source);
    void CopyCells(const CTextTable& source);
    int LoadMatrix(const std::vector<std::vector<std::string>>& matrix);
    void GetDimensions(int* columns, int* rows) const;
    static std::string DefaultTitle(int column);
    void SetDefaultTitles();
    int FindColumnByTitle(const char* text) const;
    int GetColumnTitles(std::vector<std::string>& out) const;
    int GetLastUsedRow() const;
    int GetLastUsedColumn() const;

    // --- text files ----------------------------------------------------------
    // What a read found besides the cells: whether the file could be read,
    // and how many characters had no Shift-JIS form (stored as U+3013) with
    // the line and field (1-based) of the first.
    struct TextReadReport {
        bool opened = false;
        int replaced = 0;
        int firstLine = 0;
        int firstField = 0;
        bool moreRows = false; // the file held more rows than the table
        bool utf16 = false;    // not read: the file is UTF-16, which we do not read
    };
    // Reads a comma, tab or blank separated file (Shift-JIS, or UTF-8 when it
    // says so by its mark or its bytes) into the data rows; titles stay. A file
    // that cannot be read leaves the table as it was and answers -1, else 0.
    int ReadText(const std::string& path, char separator, TextReadReport* report = nullptr);
    // The same from bytes in memory, and from a stream read a piece at a time
    // (only up to the rows the table holds).
    int ReadTextBytes(std::string_view bytes, char separator, TextReadReport* report = nullptr);
    int ReadTextStream(std::istream& in, char separator, TextReadReport* report = nullptr);
    // Writes the data rows as Shift-JIS with CR LF line ends and a final NUL,
    // through a temporary file, so a failed write leaves an old file whole.
    // 0 when written, -1 on failure.
    int WriteText(const std::string& path, char separator) const;
    std::string TextFileBytes(char separator) const;
    // Replaces every character without a Shift-JIS form (and every invalid
    // byte) by U+3013; answers how many were replaced.
    static int ReplaceUnrepresentable(std::string& text);

    // --- rows and columns ---------------------------------------------------
    void InsertRow(int row);
    void DeleteRow(int row);
    void InsertColumn(int column);
    void DeleteColumn(int column);
    // Filled by the binding dialog with a permutation of 0-25 each; an order
    // that is not a whole permutation is left unapplied.
    std::vector<int32_t>& DataColumnOrder() { return m_dataOrder; }
    std::vector<int32_t>& TitleOrder() { return m_titleOrder; }
    void ApplyColumnOrder();
    // Whether the order names each of the 26 columns once.
    static bool IsPermutation(const std::vector<int32_t>& order);

    // --- print flags, widths and the print run ------------------------------
    int32_t GetPrintFlag(int row) const;
    void SetPrintFlag(int row, int32_t value);
    int32_t GetColumnWidth(int gridColumn) const;
    void SetColumnWidth(int gridColumn, int32_t width);
    int BuildPrintRows();
    int GetRowToPrint(int n) const;
    int GetRowsToPrintCount() const { return static_cast<int>(m_rowsToPrint.size()); }
    int GetPrintRow(int n, int perRecord, int first, int side, BOOL useList) const;
    void ResetPrintState();

    BYTE GetLinkMode() const { return m_linkMode; }
    void SetLinkMode(BYTE mode) { m_linkMode = mode; }

    // --- pictures named by cells --------------------------------------------
    // The cache owns its pictures (picture objects, deleted through their
    // virtual destructor). Null for an empty name or a name with no picture;
    // a picture found counts as used.
    CObject* GetCellPicture(const std::string& fileName);
    // bytes: what the picture's pixels take. The cache keeps at most
    // kPictureBudget of them, dropping the least recently used pictures
    // (never the one just added).
    void SetCellPicture(const std::string& fileName, std::unique_ptr<CObject> picture,
                        size_t bytes = 0);
    static constexpr size_t kPictureBudget = 256u * 1024 * 1024;
    size_t GetCellPictureBytes() const { return m_pictureBytes; }
    size_t GetCellPictureCount() const { return m_pictures.size(); }

private:
    using Cell = std::unique_ptr<std::string>;
    Cell& At(int column, int row) { return m_cells[static_cast<size_t>(row) * kColumns + column]; }
    const Cell& At(int column, int row) const {
        return m_cells[static_cast<size_t>(row) * kColumns + column];
    }

    std::vector<int32_t> m_dataOrder;
    std::vector<int32_t> m_titleOrder;
    std::vector<int32_t> m_printFlags;
    // Row by row, 1001 x 26; null is an empty cell and costs no text.
    std::vector<Cell> m_cells;
    struct CachedPicture {
        std::unique_ptr<CObject> picture;
        size_t bytes = 0;
        std::list<std::string>::iterator use;
    };
    void DropCellPictures();
    std::map<std::string, CachedPicture> m_pictures;
    std::list<std::string> m_pictureUse; // most recently used first
    size_t m_pictureBytes = 0;
    std::vector<int32_t> m_rowsToPrint;
    BYTE m_linkMode = 0;
    std::vector<int32_t> m_columnWidths;
};
