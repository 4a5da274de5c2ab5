/*
 * Holds a merge table's cells, titles, print flags and column widths, together with a size-limited
 * cache of pictures. Titles live in the same cell array as the data, in the row after the last
 * data row. A cell without text is a null pointer; StoreCell keeps that rule and the last-used
 * searches depend on it. BuildPrintRows derives the list of rows to print from the cells, the
 * flags and a shared range source, and since SetCell and SetPrintFlag do not refresh it, callers
 * rebuild it after such edits.
 */
#include "merge/TextTable.h"

#include <algorithm>
#include <cstring>

#include "merge/LinkType.h"
#include "platform/archive/Archive.h"
#include "platform/core/TextCodec.h"

IMPLEMENT_SERIAL(CTextTable, CObject, 1)

namespace {

// One source serves every table. It is created on first use and starts empty, in which case
// BuildPrintRows lists no rows.
CTextTable::PrintRowRangeSource& RangeSource() {
    static CTextTable::PrintRowRangeSource source;
    return source;
}

bool ValidColumn(int c) {
    return c >= 0 && c < CTextTable::kColumns;
}
bool ValidDataRow(int r) {
    return r >= 0 && r < CTextTable::kRows;
}

// The leading part of CP932 bytes that ends at a whole character within max bytes.
size_t WholeCp932Prefix(std::string_view cp932, size_t max) {
    // With three double-byte characters and max 5 the result is 4, as the third would end at byte
    // 6. A length of 0 also stops the walk, which could not advance otherwise.
    size_t pos = 0;
    while (pos < cp932.size()) {
        const size_t len = Cp932CharLength(cp932, pos);
        if (len == 0 || pos + len > max) break;
        pos += len;
    }
    return pos;
}

} // namespace

void CTextTable::SetPrintRowRangeSource(PrintRowRangeSource source) {
    RangeSource() = std::move(source);
}

// The cells start as null pointers, titles included, and flags and widths as 0. Default titles,
// flags of 1 and widths of -1 come from ResetPrintState.
CTextTable::CTextTable()
    : m_printFlags(kRows, 0), m_cells(static_cast<size_t>(kTitleRow + 1) * kColumns),
      m_columnWidths(kGridColumns, 0) {}

CTextTable::~CTextTable() {
    ResetPrintState();
    ClearAll();
}

// --- cells and titles --------------------------------------------------------

const char* CTextTable::GetCell(int column, int row) const {
    // Null means outside the table and "" means an empty cell, so callers must stay in range
    // before making a std::string of the result. The pointer belongs to the cell and lasts until
    // that cell changes.
    if (!ValidColumn(column) || !ValidDataRow(row)) return nullptr;
    const Cell& cell = At(column, row);
    return cell ? cell->c_str() : "";
}

void CTextTable::SetCell(int column, int row, const char* text) {
    if (!ValidColumn(column) || !ValidDataRow(row)) return;
    StoreCell(column, row, text);
}

const char* CTextTable::GetColumnTitle(int column) const {
    if (!ValidColumn(column)) return nullptr;
    const Cell& cell = At(column, kTitleRow);
    return cell ? cell->c_str() : "";
}

void CTextTable::SetColumnTitle(int column, const char* text) {
    if (!ValidColumn(column)) return;
    StoreCell(column, kTitleRow, text);
}

void CTextTable::StoreCell(int column, int row, const char* text) {
    // The title row is allowed here, unlike in SetCell, because titles are stored through this
    // method too.
    if (!ValidColumn(column) || row < 0 || row > kTitleRow) return;
    Cell& cell = At(column, row);
    // Empty text frees the cell rather than storing an empty string; otherwise GetLastUsedRow
    // would count it as used.
    if (!text || !*text) {
        cell.reset();
        return;
    }
    // Cut at a whole character so that no half of a double-byte character
    // reaches the record or a text file.
    std::string value = CutToCp932Bytes(text, kMaxCellBytes);
    // The cut may leave nothing, and the cell must then be null as well.
    if (value.empty()) {
        cell.reset();
        return;
    }
    // The value is a separate copy by now, so the text passed in may even point into this same
    // cell.
    if (cell)
        *cell = std::move(value);
    else
        cell = std::make_unique<std::string>(std::move(value));
}

void CTextTable::FillCells(int column1, int row1, int column2, int row2, const char* text) {
    // The corners may come in any order, and the parts outside the table are clipped instead of
    // refusing the whole fill.
    const int c0 = std::min(column1, column2), c1 = std::max(column1, column2);
    const int r0 = std::min(row1, row2), r1 = std::max(row1, row2);
    for (int r = std::max(r0, 0); r <= std::min(r1, kRows - 1); ++r)
        for (int c = std::max(c0, 0); c <= std::min(c1, kColumns - 1); ++c)
            SetCell(c, r, text);
}

void CTextTable::FillTitles(int column1, int column2, const char* text) {
    const int c0 = std::min(column1, column2), c1 = std::max(column1, column2);
    for (int c = std::max(c0, 0); c <= std::min(c1, kColumns - 1); ++c)
        SetColumnTitle(c, text);
}

void CTextTable::ClearData() {
    // The data rows lead the cells, row by row; the titles follow them.
    const auto end = m_cells.begin() + static_cast<ptrdiff_t>(kRows) * kColumns;
    for (auto it = m_cells.begin(); it != end; ++it)
        if (*it) it->reset();
}

void CTextTable::ClearAll() {
    for (Cell& cell : m_cells)
        cell.reset();
}

void CTextTable::CopyTitles(const CTextTable& source) {
    for (int c = 0; c < kColumns; ++c)
        SetColumnTitle(c, source.GetColumnTitle(c));
}

// Empty source cells clear their counterparts, so no old text survives. Print flags and widths
// stay as they are.
void CTextTable::CopyCells(const CTextTable& source) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            SetCell(c, r, source.GetCell(c, r));
}

int CTextTable::LoadMatrix(const std::vector<std::vector<std::string>>& matrix) {
    // Cleared first so that short rows and missing rows end up empty; the titles are kept.
    ClearData();
    const int rows = static_cast<int>(std::min<size_t>(matrix.size(), kRows));
    for (int i = 0; i < rows; ++i) {
        const int cols = static_cast<int>(std::min<size_t>(matrix[i].size(), kColumns));
        for (int j = 0; j < cols; ++j)
            SetCell(j, i, matrix[i][j]);
    }
    // Counts the rows offered, not those kept, so a result above kRows tells the caller that rows
    // were dropped.
    return static_cast<int>(matrix.size());
}

void CTextTable::GetDimensions(int* columns, int* rows) const {
    if (columns) *columns = kColumns;
    if (rows) *rows = kRows;
}

std::string CTextTable::DefaultTitle(int column) {
    if (!ValidColumn(column)) return "?";
    // Column 2 is titled "C".
    return std::string(1, static_cast<char>('A' + column));
}

void CTextTable::SetDefaultTitles() {
    for (int c = 0; c < kColumns; ++c)
        SetColumnTitle(c, DefaultTitle(c));
}

int CTextTable::FindColumnByTitle(const char* text) const {
    // Null is treated as an empty title and finds the first untitled column. With duplicate titles
    // the lowest column wins.
    const char* want = text ? text : "";
    for (int c = 0; c < kColumns; ++c)
        if (std::strcmp(GetColumnTitle(c), want) == 0) return c;
    return -1;
}

int CTextTable::GetColumnTitles(std::vector<std::string>& out) const {
    // Titles are appended; whatever the caller's vector already held stays in front.
    for (int c = 0; c < kColumns; ++c)
        out.emplace_back(GetColumnTitle(c));
    return kColumns;
}

int CTextTable::GetLastUsedRow() const {
    // Searches from the bottom, so the first filled cell met decides. Titles do not count as data.
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = 0; c < kColumns; ++c)
            if (At(c, r)) return r;
    return -1;
}

int CTextTable::GetLastUsedColumn() const {
    for (int c = kColumns - 1; c > 0; --c)
        for (int r = 0; r < kRows; ++r)
            if (At(c, r)) return c;
    // Also the answer for a table without data, so 0 does not prove that the first column is used.
    return 0;
}

// --- rows and columns --------------------------------------------------------

void CTextTable::InsertRow(int row) {
    if (!ValidDataRow(row)) return;
    for (int c = 0; c < kColumns; ++c) {
        // The last row's text is lost to make room. Moving from the bottom up keeps each text from
        // being overwritten before it has moved, and a moved-from pointer is null, so the inserted
        // row comes out empty.
        At(c, kRows - 1).reset();
        for (int r = kRows - 2; r >= row; --r)
            At(c, r + 1) = std::move(At(c, r));
    }
    for (int r = kRows - 2; r >= row; --r)
        m_printFlags[r + 1] = m_printFlags[r];
    // A new row is marked for printing, and so is the row that DeleteRow frees at the end.
    m_printFlags[row] = 1;
    BuildPrintRows();
}

void CTextTable::DeleteRow(int row) {
    if (!ValidDataRow(row)) return;
    for (int c = 0; c < kColumns; ++c) {
        At(c, row).reset();
        // Here the move runs downwards from the gap, the opposite of InsertRow, so that each row
        // goes into a place already vacated. The last row ends up empty.
        for (int r = row + 1; r < kRows; ++r)
            At(c, r - 1) = std::move(At(c, r));
    }
    for (int r = row + 1; r < kRows; ++r)
        m_printFlags[r - 1] = m_printFlags[r];
    m_printFlags[kRows - 1] = 1;
    BuildPrintRows();
}

void CTextTable::InsertColumn(int column) {
    if (!ValidColumn(column)) return;
    // Runs through the title row, so titles move with their data. The last column drops out, and
    // the new column has neither title nor text.
    for (int r = 0; r <= kTitleRow; ++r) {
        At(kColumns - 1, r).reset();
        for (int c = kColumns - 2; c >= column; --c)
            At(c + 1, r) = std::move(At(c, r));
    }
}

void CTextTable::DeleteColumn(int column) {
    if (!ValidColumn(column)) return;
    for (int r = 0; r <= kTitleRow; ++r) {
        At(column, r).reset();
        for (int c = column + 1; c < kColumns; ++c)
            At(c - 1, r) = std::move(At(c, r));
    }
}

bool CTextTable::IsPermutation(const std::vector<int32_t>& order) {
    if (order.size() != static_cast<size_t>(kColumns)) return false;
    // With the right size, no value out of range and none repeated, each column must occur exactly
    // once.
    bool seen[kColumns] = {};
    for (int32_t v : order) {
        if (!ValidColumn(v) || seen[v]) return false;
        seen[v] = true;
    }
    return true;
}

void CTextTable::ApplyColumnOrder() {
    // Only pointers move. An order that is not a whole permutation would
    // leave one text in two cells, so it is not applied.
    if (IsPermutation(m_titleOrder)) {
        // Entry i names the column that place i takes from: an order beginning 2, 0, 1 puts C, A,
        // B in front. The detour through a second vector is needed because moving in place would
        // overwrite titles not yet taken. Titles and data have separate orders, and an invalid one
        // skips just its own part.
        std::vector<Cell> titles(kColumns);
        for (int i = 0; i < kColumns; ++i)
            titles[i] = std::move(At(m_titleOrder[i], kTitleRow));
        for (int i = 0; i < kColumns; ++i)
            At(i, kTitleRow) = std::move(titles[i]);
    }
    if (IsPermutation(m_dataOrder)) {
        // One buffer serves all rows, as moving the cells back leaves it full of null pointers.
        std::vector<Cell> row(kColumns);
        for (int r = 0; r < kRows; ++r) {
            for (int j = 0; j < kColumns; ++j)
                row[j] = std::move(At(m_dataOrder[j], r));
            for (int j = 0; j < kColumns; ++j)
                At(j, r) = std::move(row[j]);
        }
    }
}

// --- print flags, widths and the print run -----------------------------------

int32_t CTextTable::GetPrintFlag(int row) const {
    return ValidDataRow(row) ? m_printFlags[row] : 0;
}

void CTextTable::SetPrintFlag(int row, int32_t value) {
    if (ValidDataRow(row)) m_printFlags[row] = value;
}

int32_t CTextTable::GetColumnWidth(int gridColumn) const {
    // The -1 for a bad column is also the value ResetPrintState stores for each width.
    return (gridColumn >= 0 && gridColumn < kGridColumns) ? m_columnWidths[gridColumn] : -1;
}

void CTextTable::SetColumnWidth(int gridColumn, int32_t width) {
    if (gridColumn >= 0 && gridColumn < kGridColumns) m_columnWidths[gridColumn] = width;
}

int CTextTable::BuildPrintRows() {
    // Emptied before the source is asked, so no old list remains when there is no source or it
    // gives no range.
    m_rowsToPrint.clear();
    int first = 0, last = -1;
    const PrintRowRangeSource& source = RangeSource();
    if (!source || !source(first, last)) return 0;
    // The range is cut at the last used row. For a range of 2 to 50, data up to row 10 and row 4
    // unflagged, the list is 2, 3 and 5 to 10.
    int end = GetLastUsedRow();
    if (end >= last) end = last;
    for (int r = std::max(first, 0); r <= end; ++r)
        if (m_printFlags[r]) m_rowsToPrint.push_back(r);
    return static_cast<int>(m_rowsToPrint.size());
}

int CTextTable::GetRowToPrint(int n) const {
    if (n < 0 || n >= static_cast<int>(m_rowsToPrint.size())) return -1;
    return m_rowsToPrint[n];
}

int CTextTable::GetPrintRow(int n, int perRecord, int first, int /*side*/, BOOL useList) const {
    if (perRecord == 0) return -1;
    // Widened before subtracting, so extreme values of n and first cannot overflow.
    const int64_t d = static_cast<int64_t>(n) - first;
    if (d < 0) return -1;
    // Each group of perRecord numbers shares one row: n 7, first 1 and perRecord 3 give 6 / 3 = 2.
    // With useList that is an index into the print list, otherwise the row itself.
    const int64_t row = d / perRecord;
    if (useList) return row > INT32_MAX ? -1 : GetRowToPrint(static_cast<int>(row));
    // Rows past 999 feed no data: the cell readers answer them with empty text.
    return static_cast<int>(std::clamp<int64_t>(row, INT32_MIN, INT32_MAX));
}

// Resets far more than the print list: data and pictures are dropped and the titles go back to
// their defaults.
void CTextTable::ResetPrintState() {
    m_linkMode = 0;
    std::fill(m_printFlags.begin(), m_printFlags.end(), 1);
    std::fill(m_columnWidths.begin(), m_columnWidths.end(), -1);
    DropCellPictures();
    ClearData();
    SetDefaultTitles();
    // The list was built from data that is gone.
    m_rowsToPrint.clear();
}

// --- pictures ----------------------------------------------------------------

CObject* CTextTable::GetCellPicture(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    auto it = m_pictures.find(fileName);
    if (it == m_pictures.end()) return nullptr;
    // Moves the entry to the front as most recently used. splice keeps the list iterator valid, so
    // the one stored in the map need not be updated. The cache still owns the returned picture,
    // which may go when another is added.
    m_pictureUse.splice(m_pictureUse.begin(), m_pictureUse, it->second.use);
    return it->second.picture.get();
}

void CTextTable::SetCellPicture(const std::string& fileName, std::unique_ptr<CObject> picture,
                                size_t bytes) {
    // A null picture leaves an entry already cached under that name in place.
    if (!picture) return;
    if (fileName.empty()) return; // the picture is deleted as it goes out of scope
    auto it = m_pictures.find(fileName);
    // The old entry is taken out first, or its bytes would be counted twice and its name would
    // stand in the use list twice.
    if (it != m_pictures.end()) {
        m_pictureBytes -= it->second.bytes;
        m_pictureUse.erase(it->second.use);
        m_pictures.erase(it);
    }
    // A merge run naming a thousand photographs must not hold them all: the
    // least recently used go first, the new one always stays.
    while (!m_pictureUse.empty() && m_pictureBytes + bytes > kPictureBudget) {
        // The new size is counted before it is added: with a budget of 100, 90 held and 30 coming,
        // entries go until at most 70 remain. A picture larger than the budget empties the cache
        // and is stored all the same.
        auto old = m_pictures.find(m_pictureUse.back());
        m_pictureBytes -= old->second.bytes;
        m_pictures.erase(old);
        m_pictureUse.pop_back();
    }
    // Must come before the map entry, which stores the iterator to this new front element.
    m_pictureUse.push_front(fileName);
    m_pictures[fileName] = CachedPicture{std::move(picture), bytes, m_pictureUse.begin()};
    m_pictureBytes += bytes;
}

void CTextTable::DropCellPictures() {
    m_pictures.clear();
    m_pictureUse.clear();
    m_pictureBytes = 0;
}

// --- record ------------------------------------------------------------------

void CTextTable::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Column-major: each column's data rows, then its title.
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r <= kTitleRow; ++r) {
                const Cell& cell = At(c, r);
                const std::string cp932 = cell ? Utf8ToCp932(*cell) : std::string();
                // The limit is applied to the converted bytes, which are what the record holds,
                // and again at a whole character.
                const size_t length = WholeCp932Prefix(cp932, kMaxCellBytes);
                if (length == 0) {
                    ar << static_cast<int16_t>(0);
                    continue;
                }
                // The length includes the closing zero byte: "AB" is written as 3, then A, B and
                // 0. An empty cell is a bare 0 with nothing after it.
                ar << static_cast<int16_t>(length + 1);
                ar.Write(cp932.data(), static_cast<UINT>(length));
                ar << static_cast<BYTE>(0);
            }
        }
        // Widths, flags and link mode follow the cells without any marker, so reading must keep
        // exactly this order.
        for (int32_t w : m_columnWidths)
            ar << w;
        for (int32_t f : m_printFlags)
            ar << f;
        ar << m_linkMode;
        return;
    }

    const UINT schema = ar.GetObjectSchema();
    // In MFC, asking for the schema resets it, so it is put back for whoever asks next.
    ar.SetObjectSchema(schema);
    // Files older than 80 carry no merge table.
    if (schema >= 80) {
        std::string bytes;
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r <= kTitleRow; ++r) {
                int16_t n = 0;
                ar >> n;
                // The length is signed: 0, 1 and anything negative are empty
                // cells, and an empty cell empties what the table held there
                // (most of a table's 26,026 cells are empty).
                if (n <= 1) {
                    At(c, r).reset();
                    continue;
                }
                // The stored length covers the closing zero, so that byte is read too and cut off
                // below. Should a record lack it, the string's own terminator still stops strlen.
                bytes.resize(static_cast<size_t>(n));
                ar.ReadExact(bytes.data(), static_cast<UINT>(n));
                std::string_view text(bytes.data(),
                                      std::min(bytes.size(), std::strlen(bytes.c_str())));
                // A record longer than the cell limit, or one ending in half a character, is
                // shortened before conversion.
                text = text.substr(0, WholeCp932Prefix(text, kMaxCellBytes));
                StoreCell(c, r, text.empty() ? "" : Cp932ToUtf8(text).c_str());
            }
        }
        for (int32_t& w : m_columnWidths)
            ar >> w;
        for (int32_t& f : m_printFlags)
            ar >> f;
        ar >> m_linkMode;
    }
    // Done for every schema. Below 80 nothing was read, and the list is rebuilt from what the
    // table already held.
    BuildPrintRows();
}
