#pragma once
// The merge grid's file, workbook, sort and serial-number commands without
// the grid window: everything the commands need of the window, the active
// document and their dialogs comes through CMergeCommandHost, which the grid
// window implements and tests script.
#include <cstdint>
#include <string>
#include <vector>

#include "merge/ExcelImporter.h"
#include "platform/core/WinTypes.h"
#include "resources/lumora/LumoraIds.h"

class CTextTable;
class CSerialMaker;
class CMergeProfile;

// The grid's selection in grid coordinates: row 0 holds the titles, column 0
// the row numbers and column 1 the print flags; data column c is grid column
// c + 2 and data row r grid row r + 1.
struct MergeGridSelection {
    int row = 1, column = 2;       // current cell
    int endRow = 1, endColumn = 2; // the other end of the selection
};

struct MergeSortChoice {
    int keyEntry = -1; // entry of the key list, -1 when none
    std::string keyText;
    bool ascending = true;
    int comparison = 0; // 0 automatic, 1 numeric, 2 ignoring case, 3 with case
    bool allRows = true;
};

class CMergeCommandHost {
public:
    virtual ~CMergeCommandHost() = default;
    // The active document's table; null without an active document.
    virtual CTextTable* GetDocumentTable() = 0;
    virtual bool IsLinkMode() = 0;
    virtual std::string GetDocumentTitle() = 0;
    virtual void UpdateAllViews(LPARAM hint) = 0;
    virtual void SetModifiedFlag() = 0;
    // Fills the grid from the document's table again.
    virtual void ReloadGrid() = 0;
    virtual MergeGridSelection GetSelection() = 0;

    // File dialogs with "desc|pattern|" filters: true on OK with the chosen
    // path and the 1-based filter index.
    virtual bool AskOpenFile(const std::string& filter, std::string& path, int& filterIndex) = 0;
    virtual bool AskSaveFile(const std::string& filter, const std::string& defaultExtension,
                             const std::string& fileName, std::string& path, int& filterIndex) = 0;
    // The column-binding dialog over the scratch table; true on OK.
    enum BindSource { BindFromText, BindFromWorkbook };
    virtual bool RunBindDialog(CTextTable& scratch, BindSource source) = 0;
    // The column titles were rearranged in that order (the column each new
    // place took its title from): the objects bound by title move with them.
    virtual void MoveLinksWithTitles(const std::vector<int32_t>& titleOrder) = 0;
    // The sheet dialog: the chosen 1-based index, or 0 on Cancel.
    virtual int RunSheetSelectDialog(const std::vector<std::string>& names, int preselected) = 0;
    // The sort dialog: false on Cancel.
    virtual bool RunSortDialog(const std::vector<std::string>& keys, int preselectedEntry,
                               bool allRowsPreset, MergeSortChoice& choice) = 0;
    // The serial-number dialog over its settings: false on Cancel.
    virtual bool RunSerialDialog(CSerialMaker& maker) = 0;
    // Where the serial-number settings are remembered.
    virtual CMergeProfile* GetProfile() = 0;
};

class TextLinkTable {
public:
    explicit TextLinkTable(CMergeCommandHost& host) : m_host(host) {}

    // Command 35101.
    void OnReadText();
    void ImportText(const std::string& path, char separator);
    // Command 35102.
    void OnWriteText();
    void ExportText(const std::string& path, char separator);
    // Command 33055.
    void OnImportExcel();
    void ImportMatrix(const Matrix& matrix);
    // Command 32975.
    void OnSort();
    // Command 33019.
    void OnSerialNumbers();

    // The export path for the chosen file and filter index, with the separator
    // the filter stands for (1 comma/csv, 2 tab/tsv, 3+ blank/prn, 0 blank).
    static std::string MakeExportPath(const std::string& chosen, int filterIndex, char& separator);
    static char SeparatorForFilter(int filterIndex);
    // The file name proposed for an export of a document with that title.
    static std::string ProposedExportName(const std::string& documentTitle);

private:
    void AfterTableChange(CTextTable& table, LPARAM hint);
    CMergeCommandHost& m_host;
};
