/*
 * Turns one worksheet into a matrix of texts and reports failures as exceptions that carry a
 * string-table id. CExcelImporter is the entry point and keeps its own copy of the names and
 * cells, while CExcelSheetUty holds the workbook and the selected sheet. Open has to come before
 * GetSheetNames and ReadSheet, which throw 875 without a workbook. Progress goes out through a
 * single sink pointer shared by the whole program.
 */
#include "merge/ExcelImporter.h"

#include "platform/sheet/Workbook.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace {
// Borrowed, not owned: set it back to null before the sink is destroyed, as Post calls whatever is
// stored here.
CMergeProgressSink* g_sink = nullptr;

void Post(int kind, const std::string& text, int lower, int upper, int position) {
    if (g_sink) g_sink->OnProgress(kind, text, lower, upper, position);
}
} // namespace

void SetMergeProgressSink(CMergeProgressSink* sink) {
    g_sink = sink;
}
CMergeProgressSink* GetMergeProgressSink() {
    return g_sink;
}

CExcelUtyException::CExcelUtyException(int id, std::string detail)
    : std::runtime_error(""), m_id(id),
      m_text(id ? LoadResourceString(static_cast<UINT>(id)) : std::string()),
      m_detail(std::move(detail)) {}

CExcelUty::CExcelUty() = default;
CExcelUty::~CExcelUty() = default;

void CExcelUty::Start() {}

void CExcelUty::Quit() {
    m_workbook.reset();
    m_path.clear();
}

std::string CExcelUty::toA1Str(int row, int column) {
    if (row < 1 || column < 1) throw std::out_of_range("CExcelUty::toA1Str");
    std::string letters;
    // Letters have no zero digit, hence the c - 1 in both steps: 28 gives B, then 27 / 26 = 1
    // gives A, so AB; 26 gives Z and stops.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

CExcelSheetUty::CExcelSheetUty() = default;
CExcelSheetUty::~CExcelSheetUty() = default;

void CExcelSheetUty::Quit() {
    m_sheet = 0;
    CExcelUty::Quit();
}

int CExcelSheetUty::GetVersion10() {
    return 120;
}

void CExcelSheetUty::OpenWorkbook(const std::string& path) {
    if (m_workbook) throw CExcelUtyException(875);
    std::string reason;
    // The :: is needed because the member of the same name hides the global function.
    m_workbook = ::OpenWorkbook(path, &reason);
    if (!m_workbook) throw CExcelUtyException(875, reason);
    m_path = path;
}

const std::vector<std::string>& CExcelSheetUty::SheetNames() const {
    static const std::vector<std::string> none;
    return m_workbook ? m_workbook->SheetNames() : none;
}

int CExcelSheetUty::ActiveSheetIndex() const {
    if (!m_workbook) throw CExcelUtyException(875);
    return m_workbook->ActiveSheet();
}

void CExcelSheetUty::SelectSheet(int index) {
    // The order matters: a negative index is refused before the cast could make it huge, and the
    // workbook is tested before it is used.
    if (index < 1 || !m_workbook || static_cast<size_t>(index) > m_workbook->SheetNames().size())
        throw CExcelUtyException(875);
    m_sheet = index;
}

Matrix CExcelSheetUty::ReadRange(int rowLimit, int columnLimit, int& usedRows, int& usedColumns) {
    Post(1, "Excel 読込中", 0, 1, 0);
    try {
        if (!m_workbook || m_sheet < 1) throw CExcelUtyException(875);
        CWorkbook::Sheet sheet;
        std::string reason;
        if (!m_workbook->ReadSheet(m_sheet, rowLimit, columnLimit, sheet, &reason))
            throw CExcelUtyException(875, reason);
        // An empty sheet reports its last cell as A1, as a spreadsheet does.
        usedRows = std::max(sheet.usedRows, 1);
        usedColumns = std::max(sheet.usedColumns, 1);
        // Only the matrix is cut; the out parameters are left as they are. With limits 1000 x 26,
        // a used range of 1500 x 3 gives 1000 rows of 3 and usedRows 1500.
        const int rows = std::min(rowLimit, usedRows);
        const int columns = std::min(columnLimit, usedColumns);
        Post(2, "", 0, rows * columns, 0);
        Matrix m(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns)));
        int n = 0;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                m[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = sheet.Text(r, c);
                Post(n % 500 == 0 ? 4 : 3, "", 0, rows * columns, n);
                ++n;
            }
        }
        Post(5, "", 0, 0, 0);
        return m;
    } catch (...) {
        // The end step goes out on failure too, so a listener that saw kind 1 is not left waiting.
        Post(5, "", 0, 0, 0);
        throw;
    }
}

CExcelImporter::CExcelImporter() : m_connection(std::make_unique<CExcelSheetUty>()) {
    m_connection->m_startErrorId = 873;
}

CExcelImporter::~CExcelImporter() {
    try {
        Close();
    } catch (...) {
    }
}

void CExcelImporter::Open(const std::string& path) {
    // Needed for reopening, since OpenWorkbook throws 875 while a workbook is still held.
    Close();
    if (path.empty()) throw CExcelUtyException(872);
    m_path = path;
    m_names.clear();
    m_result.clear();
    m_connection->Start();
    if (m_connection->GetVersion10() < 90) throw CExcelUtyException(874);
    m_connection->OpenWorkbook(path);
}

void CExcelImporter::Close() {
    m_connection->Quit();
    m_names.clear();
    m_result.clear();
    m_path.clear();
    m_sheetIndex = -1;
}

const std::vector<std::string>& CExcelImporter::GetSheetNames() {
    m_sheetIndex = m_connection->ActiveSheetIndex();
    const std::vector<std::string>& names = m_connection->SheetNames();
    if (names.empty()) throw CExcelUtyException(876);
    m_names = names;
    return m_names;
}

const Matrix& CExcelImporter::ReadSheet(int index) {
    m_sheetIndex = index;
    m_connection->SelectSheet(index);
    int usedRows = 0, usedColumns = 0;
    m_result = m_connection->ReadRange(1000, 26, usedRows, usedColumns);
    m_usedRows = usedRows;
    m_usedColumns = usedColumns;
    // One past the limits given to ReadRange: 1000 rows pass silently, 1001 bring up the notice,
    // and the cut matrix is still returned.
    if (usedRows >= 1001 || usedColumns >= 27) AfxMessageBox(878, MB_ICONINFORMATION);
    // ReadRange gives an empty sheet as one empty cell, so this shape means there is no data.
    if (m_result.size() == 1 && m_result[0].size() == 1 && m_result[0][0].empty())
        throw CExcelUtyException(877);
    return m_result;
}
