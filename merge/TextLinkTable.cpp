/*
 * Carries out the merge table's commands: reading and writing delimited text, importing a
 * workbook, sorting rows and filling in serial numbers. Choices and confirmations come first, then
 * the document's table is changed, and the host is told to reload the grid and, in link mode, to
 * update the views. Both imports load a scratch table and copy it into the document's table after
 * the binding dialog is accepted. Rows and columns of a selection arrive in grid coordinates and
 * are shifted to data coordinates here.
 */
#include "merge/TextLinkTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "merge/SerialMaker.h"
#include "merge/TableSort.h"
#include "merge/TextTable.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"

namespace {

// The imports send kHintRows to the views; sorting and serial numbers send kHintData.
constexpr LPARAM kHintRows = 0x70000;
constexpr LPARAM kHintData = 0x80000;

// Replaces each "%s" by hand instead of through printf, so other percent signs in the pattern are
// harmless. The inserted value is not scanned again: a path that itself holds "%s" is shown as it
// is.
std::string Format1(const std::string& pattern, const std::string& value) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += value;
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

// Values are used from left to right: "%d / %d" with {3, 7} gives "3 / 7". Once they run out, a
// further "%d" is copied literally.
std::string FormatInts(const std::string& pattern, std::initializer_list<int> values) {
    std::string out;
    auto it = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' &&
            it != values.end()) {
            out += std::to_string(*it++);
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

// The exact path, taken literally: a name may hold '*' or '?' on this system.
bool PathExists(const std::string& path) {
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as
    // existing.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

char TextLinkTable::SeparatorForFilter(int filterIndex) {
    return filterIndex == 1 ? ',' : filterIndex == 2 ? '\t' : ' ';
}

std::string TextLinkTable::ProposedExportName(const std::string& documentTitle) {
    std::string name = documentTitle;
    const size_t dot = name.rfind('.');
    // A dot in first place does not start an extension: "a.b.txt" proposes "a.b.csv", but ".list"
    // proposes ".list.csv".
    if (dot != std::string::npos && dot != 0) name.erase(dot);
    return name + ".csv";
}

std::string TextLinkTable::MakeExportPath(const std::string& chosen, int filterIndex,
                                          char& separator) {
    separator = SeparatorForFilter(filterIndex);
    // Without a filter the chosen path is kept as typed; the separator has already been set to a
    // blank.
    if (filterIndex <= 0) return chosen;
    const char* ext = filterIndex == 1 ? "csv" : filterIndex == 2 ? "tsv" : "prn";
    // The folder is split off before the dot is looked for, so a dot in a folder name is not taken
    // for an extension: "/a.b/list" with filter 1 gives "/a.b/list.csv".
    const size_t slash = chosen.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : chosen.substr(0, slash);
    const std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // "txt" is accepted with every filter and still gets that filter's separator: "data.txt" with
    // filter 2 keeps its name and is written with tabs, while "data.csv" becomes "data.tsv".
    if (extension == ext || extension == "txt") return chosen;
    const std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    // An empty folder after a slash was found means the root, so "/list" must get its slash back;
    // a bare name gets none.
    std::string out = folder.empty() && slash == std::string::npos ? std::string() : folder + "/";
    return out + title + "." + ext;
}

// Shared ending of sorting and serial numbering. The print list is rebuilt first because it
// depends on the flags and on the last used row, and both may just have changed.
void TextLinkTable::AfterTableChange(CTextTable& table, LPARAM hint) {
    table.BuildPrintRows();
    m_host.SetModifiedFlag();
    m_host.ReloadGrid();
    if (m_host.IsLinkMode()) m_host.UpdateAllViews(hint);
}

void TextLinkTable::OnReadText() {
    std::string path;
    int filterIndex = 0;
    if (!m_host.AskOpenFile(LoadResourceString(923), path, filterIndex)) return;
    ImportText(path, SeparatorForFilter(filterIndex));
}

void TextLinkTable::ImportText(const std::string& path, char separator) {
    CTextTable* table = m_host.GetDocumentTable();
    if (table) {
        // The file is read into a scratch table that starts with the document's titles, so a
        // failed read or a cancelled dialog leaves the document's titles and cells untouched.
        CTextTable scratch;
        scratch.CopyTitles(*table);
        CTextTable::TextReadReport report;
        if (scratch.ReadText(path, separator, &report) != 0) {
            // Nothing was read: say so, and leave the document's data alone.
            AfxMessageBox(
                Format1(LoadResourceString(report.utf16 ? IDS_MERGE_UTF16 : IDS_MERGE_READ_FAILED),
                        path),
                MB_ICONERROR);
            return;
        }
        // These two messages do not stop the import; what could be read still goes to the binding
        // dialog.
        if (report.moreRows)
            AfxMessageBox(FormatInts(LoadResourceString(IDS_MERGE_MORE_ROWS),
                                     {CTextTable::kRows, CTextTable::kRows + 1}),
                          MB_ICONINFORMATION);
        if (report.replaced > 0)
            AfxMessageBox(FormatInts(LoadResourceString(IDS_MERGE_CHARS_REPLACED),
                                     {report.replaced, report.firstLine, report.firstField}),
                          MB_ICONWARNING);
        const bool ok = m_host.RunBindDialog(scratch, CMergeCommandHost::BindFromText);
        if (ok) {
            table->CopyTitles(scratch);
            table->CopyCells(scratch);
            // CopyTitles carries over the texts but not their order, so the order is taken from
            // the scratch table for moving the bound objects.
            m_host.MoveLinksWithTitles(scratch.TitleOrder());
            table->BuildPrintRows();
            m_host.SetModifiedFlag();
        }
        // Reached after Cancel as well as after OK; only the modified flag depends on the answer.
        m_host.ReloadGrid();
        table->BuildPrintRows();
    }
    if (m_host.IsLinkMode()) m_host.UpdateAllViews(kHintRows);
}

void TextLinkTable::OnWriteText() {
    const std::string title = m_host.GetDocumentTable() ? m_host.GetDocumentTitle() : "";
    const std::string proposed = m_host.GetDocumentTable() ? ProposedExportName(title) : "";
    std::string chosen;
    int filterIndex = 0;
    if (!m_host.AskSaveFile(LoadResourceString(923), ".csv", proposed, chosen, filterIndex)) return;
    char separator = ' ';
    const std::string path = MakeExportPath(chosen, filterIndex, separator);
    // Asked for the final path, not the chosen one, because MakeExportPath may have changed the
    // extension after the file dialog closed. Anything but Yes drops the export.
    if (PathExists(path) && AfxMessageBox(Format1(LoadResourceString(826), path),
                                          MB_ICONWARNING | MB_YESNO, 826) != IDYES)
        return;
    ExportText(path, separator);
}

void TextLinkTable::ExportText(const std::string& path, char separator) {
    CTextTable* table = m_host.GetDocumentTable();
    if (!table) return;
    if (table->WriteText(path, separator) != 0)
        AfxMessageBox(Format1(LoadResourceString(IDS_MERGE_WRITE_FAILED), path), MB_ICONERROR);
}

void TextLinkTable::OnImportExcel() {
    std::string path;
    int filterIndex = 0;
    if (!m_host.AskOpenFile(LoadResourceString(871), path, filterIndex)) return;
    CExcelImporter importer;
    try {
        importer.Open(path);
        const std::vector<std::string> names = importer.GetSheetNames();
        int sheet = 0;
        // A workbook with a single sheet needs no question. Otherwise the dialog answers 0 on
        // Cancel, which the test for sheet > 0 below turns into no import.
        if (names.size() == 1)
            sheet = importer.GetSheetIndex();
        else
            sheet = m_host.RunSheetSelectDialog(names, importer.GetSheetIndex());
        // ImportMatrix runs inside the try block, so an exception thrown during the import is
        // reported like one from opening the workbook.
        if (sheet > 0) ImportMatrix(importer.ReadSheet(sheet));
    } catch (const CExcelUtyException& e) {
        if (!e.Detail().empty()) {
            // The reader's own reason follows the general message.
            AfxMessageBox(static_cast<UINT>(e.GetId()), MB_ICONERROR);
            AfxMessageBox(e.Detail(), MB_ICONERROR | MB_SETFOREGROUND);
        } else {
            AfxMessageBox(static_cast<UINT>(e.GetId()), MB_ICONERROR);
        }
    } catch (const std::exception& e) {
        AfxMessageBox(std::string(e.what()), MB_ICONERROR);
    } catch (...) {
        AfxMessageBox(875, MB_ICONERROR);
        AfxMessageBox(std::string("General Exception caught."), MB_ICONERROR);
    }
    try {
        // Runs after success, Cancel and failure alike. An exception while closing is swallowed so
        // that it cannot escape from the command.
        importer.Close();
    } catch (...) {
    }
}

void TextLinkTable::ImportMatrix(const Matrix& matrix) {
    CTextTable* table = m_host.GetDocumentTable();
    if (table) {
        // Cells the document could not store as Shift-JIS are marked, as a
        // text-file import marks them.
        Matrix cells = matrix;
        int replaced = 0, firstRow = 0, firstColumn = 0;
        // Cells beyond the table's limits are not checked, since LoadMatrix will drop them and a
        // warning would name text that is not imported.
        for (size_t r = 0; r < cells.size() && r < CTextTable::kRows; ++r)
            for (size_t c = 0; c < cells[r].size() && c < CTextTable::kColumns; ++c) {
                const int n = CTextTable::ReplaceUnrepresentable(cells[r][c]);
                // Tested before the count grows, so the first marked cell alone sets the position.
                // It is reported 1-based: cells[2][0] is row 3, column 1.
                if (n && !replaced) {
                    firstRow = static_cast<int>(r) + 1;
                    firstColumn = static_cast<int>(c) + 1;
                }
                replaced += n;
            }
        if (replaced)
            AfxMessageBox(FormatInts(LoadResourceString(IDS_MERGE_CHARS_REPLACED),
                                     {replaced, firstRow, firstColumn}),
                          MB_ICONWARNING);
        CTextTable scratch;
        scratch.CopyTitles(*table);
        scratch.LoadMatrix(cells);
        if (m_host.RunBindDialog(scratch, CMergeCommandHost::BindFromWorkbook)) {
            table->CopyTitles(scratch);
            table->CopyCells(scratch);
            m_host.MoveLinksWithTitles(scratch.TitleOrder());
            m_host.SetModifiedFlag();
        }
        m_host.ReloadGrid();
        table->BuildPrintRows();
    }
    if (m_host.IsLinkMode()) m_host.UpdateAllViews(kHintRows);
}

void TextLinkTable::OnSort() {
    CTextTable* table = m_host.GetDocumentTable();
    if (!table) return;
    const MergeGridSelection sel = m_host.GetSelection();
    std::vector<std::string> keys;
    std::vector<int> keyColumns;
    int preselected = -1;
    for (int c = 0; c < CTextTable::kColumns; ++c) {
        const std::string title = table->GetColumnTitle(c);
        if (title.empty()) continue;
        // The preselection is a position in the key list, not a column, because untitled columns
        // are skipped. With titles in columns 0 and 2, a cell in grid column 4 is data column 2
        // and preselects entry 1; keyColumns[1] leads back to column 2.
        if (sel.column - 2 == c) preselected = static_cast<int>(keys.size());
        keys.push_back(title);
        keyColumns.push_back(c);
    }
    MergeSortChoice choice;
    // A selection within one row presets sorting of all rows, as there is no range to sort.
    if (!m_host.RunSortDialog(keys, preselected, sel.row == sel.endRow, choice)) return;
    if (choice.keyEntry < 0 || static_cast<size_t>(choice.keyEntry) >= keys.size() ||
        choice.keyText.empty())
        return;
    const int column = keyColumns[static_cast<size_t>(choice.keyEntry)];
    int first = 0, last = 0;
    if (choice.allRows) {
        // The answer is -1 when no data cell is filled, and then there is nothing to sort.
        last = table->GetLastUsedRow();
        if (last < 0) return;
    } else {
        if (sel.row == sel.endRow) return;
        // The ends may come in either order, and the title row is left out: grid rows 5 to 2 give
        // data rows 1 to 4, and 0 to 5 give 0 to 4.
        first = std::max(std::min(sel.row, sel.endRow), 1) - 1;
        last = std::max(sel.row, sel.endRow) - 1;
    }
    SortTableRows(*table, column, SortCodeFor(choice.comparison, choice.ascending), first, last);
    // Read back as the grid would give it: flags are 1 or 0.
    for (int r = 0; r < CTextTable::kRows; ++r)
        table->SetPrintFlag(r, table->GetPrintFlag(r) ? 1 : 0);
    AfterTableChange(*table, kHintData);
}

void TextLinkTable::OnSerialNumbers() {
    const MergeGridSelection sel = m_host.GetSelection();
    // The result is negative when the selection reaches into the row numbers or print flags, and
    // the row likewise when it includes the titles; both are refused before writing.
    const int column = std::min(sel.column, sel.endColumn) - 2;
    const int firstRow = std::min(sel.row, sel.endRow) - 1;
    CSerialMaker maker;
    CMergeProfile* profile = m_host.GetProfile();
    if (profile) maker.Load(*profile);
    // The selection's height replaces any loaded count before the dialog opens: grid rows 3 to 7
    // give 5.
    maker.count = std::abs(sel.row - sel.endRow) + 1;
    const bool ok = m_host.RunSerialDialog(maker);
    // Stored before the answer is looked at, so the settings are remembered even after Cancel.
    if (profile) maker.Store(*profile);
    if (!ok) return;
    // Existing cells will be overwritten, so Cancel is the default button.
    if (AfxMessageBox(853, MB_ICONERROR | MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
    CTextTable* table = m_host.GetDocumentTable();
    if (!table || column < 0 || column >= CTextTable::kColumns || firstRow < 0) return;
    maker.ResetCounter();
    // Computed in 64 bits so that a huge count cannot overflow, then held to the table's last row;
    // numbers that would run past it are not made.
    const long long last = std::min<long long>(static_cast<long long>(firstRow) + maker.count - 1,
                                               CTextTable::kRows - 1);
    for (long long r = firstRow; r <= last; ++r) {
        std::string text;
        maker.NextValue(text);
        table->SetCell(column, static_cast<int>(r), text);
    }
    AfterTableChange(*table, kHintData);
}
