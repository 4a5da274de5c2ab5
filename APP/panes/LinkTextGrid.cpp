/*
 * Shows the active document's merge table in an editable grid and keeps the two in step. Grid row
 * 0 holds the column titles and grid column 1 the print flags, so table row r and column c sit at
 * grid cell r + 1, c + 2. Single cells are written to the grid and then stored in the table, while
 * inserting, deleting and rearranging change the table and refill the grid from it. After a change
 * of data the print rows are rebuilt and the document marked modified before the views get their
 * hint. The document is looked up anew at each use, so Refresh must run when another one becomes
 * active.
 */
#include "APP/panes/LinkTextGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QtGui/QPainter>
#include <QtWidgets/QTableView>

#include "APP/app/AppFrame.h"
#include "APP/app/OpenFiles.h"
#include "APP/app/VRNApp.h"
#include "APP/panes/LinkDialogs.h"
#include "APP/settings/AppProfile.h"
#include "document/VRNDoc.h"
#include "merge/SerialMaker.h"
#include "merge/TextTable.h"
#include "objects/model/ObjBase.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Ime.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/FileDialog.h"

namespace {
constexpr UINT kIconNotPrinted = 467, kIconPrinted = 468;
}

namespace {

// The two hint kinds travel in the high word of the view hint that SendUpdateHint builds.
constexpr int kHintRows = 7;
constexpr int kHintData = 8;
// Both limits are grid coordinates: the last row, 1000, is table row 999, and the last column, 27,
// is table column 25.
constexpr int kLastRow = 1000;
constexpr int kLastColumn = 27;

// Gives the merge commands the application's profile through the CMergeProfile interface. The
// window owns the one instance and lends it out in GetProfile.
class AppMergeProfile : public CMergeProfile {
public:
    int GetInt(const char* section, const char* entry, int defaultValue) override {
        return static_cast<int>(AppGetProfileInt(section, entry, defaultValue));
    }
    std::string GetString(const char* section, const char* entry,
                          const std::string& defaultValue) override {
        return AppGetProfileString(section, entry, defaultValue.c_str());
    }
    void WriteInt(const char* section, const char* entry, int value) override {
        AppWriteProfileInt(section, entry, value);
    }
    void WriteString(const char* section, const char* entry, const std::string& value) override {
        AppWriteProfileString(section, entry, value.c_str());
    }
};

// A tab or line break inside a cell would be read back by ClipTextToBlock as a separator, and a
// leading quote as the start of a quoted cell. Cells without these characters go out bare.
bool NeedsQuotes(const std::string& cell) {
    return cell.find_first_of("\t\r\n\"") != std::string::npos;
}

} // namespace

TextLinkTableWnd::TextLinkTableWnd() : m_profile(std::make_unique<AppMergeProfile>()) {
    MapCommands();
    // With w = 1 the grid is refilled, and a nonzero l limits that to a changed document. With w =
    // 0 only a nonzero l does anything, again only for a changed document. Other values of w are
    // ignored.
    MapMessage(WM_VRN_RELOAD, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (w == 1)
            Refresh(l != 0);
        else if (w == 0 && l != 0)
            Refresh(true);
        return 0;
    });
    // The in-place editors have no window of their own: the input method's
    // notices reach this window directly.
    MapMessage(WM_IME_NOTIFY, [this](WPARAM w, LPARAM) -> LRESULT {
        // Kept up to date during an edit, because afterEdit sets the input method back to this
        // state.
        if (w == IMN_SETOPENSTATUS) m_imeOpen = ReadImeOpen();
        return 0;
    });
}

bool TextLinkTableWnd::ReadImeOpen() const {
    HIMC ime = ImmGetContext(m_hWnd);
    const bool open = ImmGetOpenStatus(ime) != FALSE;
    ImmReleaseContext(m_hWnd, ime);
    return open;
}

TextLinkTableWnd::~TextLinkTableWnd() {
    // The window has to go while the members still exist: OnDestroy uses m_grid, which is already
    // destroyed when a base class destructor runs.
    if (m_hWnd) DestroyWindow();
}

BOOL TextLinkTableWnd::CreateGrid(CWnd* parent, const RECT& rect) {
    const char* cls = AfxRegisterWndClass(CS_DBLCLKS);
    if (!CreateEx(0, cls, "LinkText", WS_CHILD | WS_VISIBLE, rect, parent, 1000)) return FALSE;
    // Windows sends WM_INITDIALOG to dialogs only, so this plain child window sends it to itself.
    // The result comes from the direct call below, which fails when the grid cannot be created.
    SendMessage(WM_INITDIALOG, 0, 0);
    return OnInitDialog();
}

BOOL TextLinkTableWnd::OnInitDialog() {
    CRect client;
    GetClientRect(&client);
    m_grid.SetCols(kColumns);
    m_grid.SetRows(kRows);
    if (!m_grid.Create(this, client)) return FALSE;
    WireGrid();
    m_grid.SetTextMatrix(0, 1, LoadResourceString(914));
    NumberRows();
    m_grid.AutoSizeColumns(1, 1);
    m_grid.SetEditMaxLength(800);
    m_grid.SetRow(1);
    m_grid.SetCol(2);
    if (CVRNDoc* doc = GetActiveDoc()) {
        // Table cell 0, 0 is grid cell 1, 2, the one made current just above.
        doc->SetLinkTableCursor(0, 0);
        doc->GetMergeTable().BuildPrintRows();
        SendUpdateHint(0, kHintRows);
    }
    // The argument false fills the grid without asking whether the document differs from the one
    // last shown.
    Refresh(false);
    m_imeOpen = ReadImeOpen();
    return TRUE;
}

void TextLinkTableWnd::WireGrid() {
    CVSFlexGrid::Events& ev = m_grid.events;
    ev.keyDown = [this](short& key, int shift) { OnKeyDown(key, shift); };
    ev.mouseDown = [this](int b, int s, int x, int y) { OnMouseDown(b, s, x, y); };
    ev.mouseUp = [this](int b, int s, int x, int y) { OnMouseUp(b, s, x, y); };
    // Every click on the grid comes through here; TogglePrintFlag itself turns away those outside
    // the flag column and the data rows.
    ev.click = [this] { TogglePrintFlag(m_grid.GetMouseCol(), m_grid.GetMouseRow()); };
    ev.dblClick = [this] {
        const int r = m_grid.GetMouseRow(), c = m_grid.GetMouseCol();
        // Row 0 is let through, so a double click on a title edits it; columns 0 and 1 hold the
        // row number and the flag and are not editable.
        if (r < 0 || c < 2) return;
        m_grid.Select(r, c, r, c);
        m_grid.EditCell();
    };
    ev.startEdit = [this](int row, int column, bool& cancel) {
        if (column < 2) {
            cancel = true;
            return;
        }
        m_imeOpen = ReadImeOpen();
        // The old text lets afterEdit recognise an edit that changed nothing, which then neither
        // stores the cell nor marks the document modified.
        m_editBefore = m_grid.GetTextMatrix(row, column);
    };
    ev.afterEdit = [this](int row, int column) {
        const std::string text = m_grid.GetTextMatrix(row, column);
        CTextTable* table = GetTable();
        if (text != m_editBefore && table) {
            StoreCellFromGrid(row, column);
            table->BuildPrintRows();
            SetModifiedFlag();
            SendUpdateHint(row, kHintData);
        }
        // The next edit starts in the input mode the user last typed in.
        HIMC ime = ImmGetContext(m_hWnd);
        ImmSetOpenStatus(ime, m_imeOpen);
        ImmReleaseContext(m_hWnd, ime);
    };
    ev.rowColChange = [this] {
        // The cursor is given in table coordinates, column first: grid row 5, column 4 becomes 2,
        // 4. On the title row the table row is -1. The views hear of it only when the document
        // reports true.
        if (CVRNDoc* doc = GetActiveDoc())
            if (doc->SetLinkTableCursor(m_grid.GetColSel() - 2, m_grid.GetRowSel() - 1))
                SendUpdateHint(0, kHintRows);
    };
    ev.afterColResize = [this](int row, int column) {
        if (row != -1) return;
        // Widths are kept by grid column, without the offset of 2 that cells have, because the row
        // number and flag columns have widths as well. FillGrid reads them back with the same
        // index.
        if (CTextTable* table = GetTable())
            table->SetColumnWidth(column, m_grid.GetColWidth(column));
    };
    ev.oleDragOver = [](const std::vector<std::string>& files, bool& accept) {
        accept = !files.empty();
    };
    ev.oleDragDrop = [this](const std::vector<std::string>& files) { DropFileNames(files); };
    ev.drawCell = [this](QPainter& p, int row, int column, const QRect& r) {
        if (column != 1 || row < 1) return false;
        // The print flag: icon 468 for a printed row, 467 else, square, as
        // tall as the grid's letters and a little more, at the cell's corner.
        const bool printed = m_grid.GetTextMatrix(row, 1) == "1";
        HICON icon = ::LoadIcon(AfxGetResourceHandle(), printed ? kIconPrinted : kIconNotPrinted);
        // Points become pixels at 96 per inch: 9 points give 12 pixels, and with 5 added the icon
        // is 17 wide, or 15 in a row only 15 high. The inner max with 6 keeps the upper bound from
        // falling below the lower one, which std::clamp does not allow.
        const int letters = static_cast<int>(std::lround(p.font().pointSizeF() * 96.0 / 72.0));
        const int side = std::clamp(letters + 5, 6, std::max(6, std::min(r.height(), r.width())));
        p.fillRect(r, Qt::white);
        if (icon) {
            // DrawIconEx needs a device context, so the icon is first drawn into an image and the
            // painter then copies that.
            COwnedImageDC picture(side, side);
            ::DrawIconEx(picture.m_hDC, 0, 0, icon, side, side, 0, nullptr, 3);
            p.drawImage(QRect(r.left(), r.top(), side, side), picture.Image());
        }
        return true;
    };
}

void TextLinkTableWnd::MapCommands() {
    MapCommand(ID_CLOSE, [this] {
        // Posted and not sent, so that this handler has returned before the parent acts on the
        // command.
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, 32973, 0);
    });
    MapCommand(ID_READ_TEXT, [this] { m_commands.OnReadText(); });
    MapCommand(ID_WRITE_TEXT, [this] { m_commands.OnWriteText(); });
    MapCommand(ID_IMPORT_EXCEL, [this] { m_commands.OnImportExcel(); });
    MapCommand(ID_SORT, [this] { m_commands.OnSort(); });
    MapCommand(ID_SERIAL, [this] { m_commands.OnSerialNumbers(); });
    MapCommand(ID_COPY, [this] { OnCopy(); });
    MapCommand(ID_CUT, [this] { OnCut(); });
    MapCommand(ID_PASTE, [this] { OnPaste(); });
    MapCommand(ID_CLEAR, [this] { OnClear(); });
    MapCommand(ID_INSERT_ROWS, [this] { OnInsertRows(); });
    MapCommand(ID_INSERT_COLUMNS, [this] { OnInsertColumns(); });
    MapCommand(ID_DELETE_ROWS, [this] { OnDeleteRows(); });
    MapCommand(ID_DELETE_COLUMNS, [this] { OnDeleteColumns(); });
    MapCommand(ID_REARRANGE, [this] { OnRearrangeColumns(); });
    MapCommand(ID_SELECT_ALL, [this] { OnSelectAll(); });
    MapCommand(ID_SELECT_ROWS, [this] { OnSelectRows(); });
    MapCommand(ID_SELECT_COLUMNS, [this] { OnSelectColumns(); });
    MapCommand(ID_PRINT_ALL, [this] { OnPrintAll(true); });
    MapCommand(ID_PRINT_NONE, [this] { OnPrintAll(false); });
    MapCommand(ID_FIT_COLUMNS, [this] { OnFitColumns(); });
    MapCommand(ID_FONT_STANDARD, [this] { OnFontSize(ID_FONT_STANDARD); });
    MapCommand(ID_FONT_LARGER, [this] { OnFontSize(ID_FONT_LARGER); });
    MapCommand(ID_FONT_SMALLER, [this] { OnFontSize(ID_FONT_SMALLER); });
    MapCommand(ID_PICTURE_FILE, [this] { OnPictureFile(); });
    // Only text can be pasted into cells.
    MapUpdateUI(ID_PASTE, [](CCmdUI* ui) {
        ui->Enable(IsClipboardFormatAvailable(CF_TEXT) ||
                   IsClipboardFormatAvailable(CF_UNICODETEXT));
    });
    MapUpdateUI(ID_SORT, [](CCmdUI* ui) { ui->Enable(TRUE); });
    // Serial numbers run down a single column, so the selection must be one column wide and lie
    // among the data columns.
    MapUpdateUI(ID_SERIAL, [this](CCmdUI* ui) {
        ui->Enable(m_grid.GetCol() == m_grid.GetColSel() && m_grid.GetCol() >= 2);
    });
}

// ---- the document ---------------------------------------------------------------------

CVRNDoc* TextLinkTableWnd::GetActiveDoc() const {
    // Gives null when the application, its frame or the document is missing. GetTable passes that
    // null on, so each caller has to test the result.
    CVRNApp* app = GetVRNApp();
    IAppFrame* frame = app ? app->GetAppFrame() : nullptr;
    return frame ? frame->GetLabelDocument() : nullptr;
}

CTextTable* TextLinkTableWnd::GetTable() const {
    CVRNDoc* doc = GetActiveDoc();
    return doc ? &doc->GetMergeTable() : nullptr;
}

bool TextLinkTableWnd::IsLinkMode() {
    CVRNDoc* doc = GetActiveDoc();
    return doc && doc->IsLinkMode();
}

std::string TextLinkTableWnd::GetDocumentTitle() {
    CVRNDoc* doc = GetActiveDoc();
    return doc ? doc->GetTitle() : std::string();
}

void TextLinkTableWnd::UpdateAllViews(LPARAM hint) {
    if (CVRNDoc* doc = GetActiveDoc()) doc->UpdateAllViews(nullptr, hint);
}

void TextLinkTableWnd::SetModifiedFlag() {
    if (CVRNDoc* doc = GetActiveDoc()) doc->SetModifiedFlag();
}

void TextLinkTableWnd::SendUpdateHint(int n, int kind) {
    // Outside link mode the views hear nothing. The kind goes in the high word and n in the low
    // one: kind 8 with n = 5 gives 0x80005. The mask keeps a negative n from spilling into the
    // kind.
    if (IsLinkMode())
        UpdateAllViews(static_cast<LPARAM>((static_cast<unsigned>(kind) << 16) |
                                           (static_cast<unsigned>(n) & 0xFFFF)));
}

bool TextLinkTableWnd::IsOtherDocument() const {
    // The stored pointer is only compared here, and Refresh sets it anew before using it, so a
    // document closed in the meantime is not reached through it.
    return GetActiveDoc() != m_shownDoc;
}

void TextLinkTableWnd::Refresh(bool onlyIfChanged) {
    if (onlyIfChanged && !IsOtherDocument()) return;
    CWaitCursor wait;
    // Set ahead of the early return below: when no document is active null is remembered, and the
    // next document then counts as a change.
    m_shownDoc = GetActiveDoc();
    CTextTable* table = GetTable();
    if (!table || !m_grid.IsCreated()) return;
    FillGrid(m_grid, *table);
    if (m_shownDoc) SetWindowText((m_shownDoc->GetTitle() + LoadResourceString(827)).c_str());
}

void TextLinkTableWnd::FillGrid(CVSFlexGrid& grid, const CTextTable& table) {
    // Redrawing stays off until all cells, titles and widths are in, so that the grid is not
    // repainted for each of them.
    grid.SetRedraw(false);
    for (int r = 0; r < CTextTable::kRows; ++r) {
        for (int c = 0; c < CTextTable::kColumns; ++c)
            grid.SetTextMatrix(r + 1, c + 2, table.GetCell(c, r));
        grid.SetTextMatrix(r + 1, 1, std::to_string(table.GetPrintFlag(r)));
    }
    for (int c = 0; c < CTextTable::kColumns; ++c)
        grid.SetTextMatrix(0, c + 2, table.GetColumnTitle(c));
    // A width of 0 would hide the column for good: such columns keep the
    // grid's own width.
    for (int c = 0; c < kColumns; ++c)
        if (table.GetColumnWidth(c) > 0) grid.SetColWidth(c, table.GetColumnWidth(c));
    grid.SetRedraw(true);
}

void TextLinkTableWnd::NumberRows() {
    for (int r = 1; r < kRows; ++r)
        m_grid.SetTextMatrix(r, 0, std::to_string(r));
}

bool TextLinkTableWnd::HasRangeSelection() const {
    // Only the cell where the selection began is looked at: it must lie in a data row and outside
    // the row number and flag columns.
    return m_grid.GetRow() > 0 && m_grid.GetCol() != 0 && m_grid.GetCol() != 1;
}

MergeGridSelection TextLinkTableWnd::GetSelection() {
    MergeGridSelection s;
    // The ends are passed on as the user made them, so endRow can be smaller than row. A drag from
    // row 8 up to row 3 gives 8 and 3 here, while SelectionBounds gives 3 and 8.
    s.row = m_grid.GetRow();
    s.column = m_grid.GetCol();
    s.endRow = m_grid.GetRowSel();
    s.endColumn = m_grid.GetColSel();
    return s;
}

void TextLinkTableWnd::SelectionBounds(int& r1, int& c1, int& r2, int& c2) const {
    r1 = std::min(m_grid.GetRow(), m_grid.GetRowSel());
    r2 = std::max(m_grid.GetRow(), m_grid.GetRowSel());
    c1 = std::min(m_grid.GetCol(), m_grid.GetColSel());
    c2 = std::max(m_grid.GetCol(), m_grid.GetColSel());
}

void TextLinkTableWnd::StoreCellFromGrid(int row, int column) {
    CTextTable* table = GetTable();
    // This is the way single cells get from the grid into the table. Cells outside the title row,
    // the data rows and the data columns are ignored without notice. Grid row 3, column 5 is
    // stored as table column 3, row 2.
    if (!table || column < 2 || column > kLastColumn || row < 0 || row > kLastRow) return;
    std::string text = m_grid.GetTextMatrix(row, column);
    // What the document cannot keep as Shift-JIS is marked now, not lost at save.
    CTextTable::ReplaceUnrepresentable(text);
    if (row == 0)
        table->SetColumnTitle(column - 2, text);
    else
        table->SetCell(column - 2, row - 1, text);
    // The table cuts long texts; the grid shows what was kept.
    const char* kept =
        row == 0 ? table->GetColumnTitle(column - 2) : table->GetCell(column - 2, row - 1);
    m_grid.SetTextMatrix(row, column, kept ? kept : "");
}

void TextLinkTableWnd::AfterCells(int hintKind, int n) {
    // The print rows are rebuilt before the hint goes out, since a view may read them as soon as
    // it is told. Code that changes many cells calls this once at the end, not for each cell.
    if (CTextTable* table = GetTable()) table->BuildPrintRows();
    SetModifiedFlag();
    SendUpdateHint(n, hintKind);
}

// ---- print flags ----------------------------------------------------------------------

void TextLinkTableWnd::TogglePrintFlag(int column, int row) {
    if (column != 1 || row < 1 || row > kLastRow) return;
    CTextTable* table = GetTable();
    // The present state is read from the grid's text, where "1" means printed; the drawCell
    // handler picks its icon from the same text.
    const bool printed = m_grid.GetTextMatrix(row, 1) == "1";
    m_grid.SetTextMatrix(row, 1, printed ? "0" : "1");
    if (!table) return;
    table->SetPrintFlag(row - 1, printed ? 0 : 1);
    AfterCells(kHintRows);
}

void TextLinkTableWnd::OnPrintAll(bool print) {
    CTextTable* table = GetTable();
    if (!table) return;
    m_grid.SetRedraw(false);
    for (int r = 0; r < CTextTable::kRows; ++r) {
        table->SetPrintFlag(r, print ? 1 : 0);
        m_grid.SetTextMatrix(r + 1, 1, print ? "1" : "0");
    }
    m_grid.SetRedraw(true);
    AfterCells(kHintRows);
}

// ---- clipboard --------------------------------------------------------------------------

std::string TextLinkTableWnd::BlockToClipText(const std::vector<std::vector<std::string>>& rows) {
    // Cells are joined by tabs and rows by line ends. A cell that needs quotes is wrapped in them
    // and its own quotes are doubled, so a"b goes out as "a""b", which ClipTextToBlock turns back
    // into a"b.
    std::string out;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r) out += "\r\n";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (c) out += '\t';
            const std::string& cell = rows[r][c];
            if (!NeedsQuotes(cell)) {
                out += cell;
                continue;
            }
            out += '"';
            for (char ch : cell) {
                if (ch == '"') out += '"';
                out += ch;
            }
            out += '"';
        }
    }
    // A last empty cell would vanish with its line end; keep the row count.
    if (!out.empty() && out.back() == '\t') out += "\r\n";
    return out;
}

std::vector<std::vector<std::string>> TextLinkTableWnd::ClipTextToBlock(const std::string& text) {
    // Rows may come out with different lengths, and an empty line becomes a row with one empty
    // cell. The text a, tab, b, two line ends, c gives three rows: a and b, one empty cell, and c.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    // Tells a last line without a line end from the nothing that follows a final line end. The
    // letter a with a line end is one row; with a tab after that line end there is a second row of
    // two empty cells.
    bool lineStarted = false;
    size_t i = 0;
    const size_t n = text.size();
    auto endRow = [&] {
        row.push_back(std::move(cell));
        // A moved-from string or vector is valid but its contents are unspecified, so both are
        // emptied before they are used again.
        cell.clear();
        rows.push_back(std::move(row));
        row.clear();
        lineStarted = false;
    };
    while (i < n) {
        const char ch = text[i];
        // A quote opens a quoted cell only where the cell begins; in 5"x it is an ordinary
        // character. Inside the quotes tabs and line ends are plain text, which is how they
        // survive a copy and paste.
        if (ch == '"' && cell.empty()) {
            // A quoted cell: up to the closing quote, "" standing for one.
            size_t j = i + 1;
            std::string quoted;
            bool closed = false;
            while (j < n) {
                if (text[j] == '"') {
                    if (j + 1 < n && text[j + 1] == '"') {
                        quoted += '"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                quoted += text[j++];
            }
            if (closed) {
                cell = std::move(quoted);
                // Anything after the closing quote up to the separator stays.
                while (j < n && text[j] != '\t' && text[j] != '\r' && text[j] != '\n')
                    cell += text[j++];
                // Needed for a quoted cell that is empty: as the last thing in the text it would
                // otherwise leave no trace, and its row would be lost.
                lineStarted = true;
                i = j;
                continue;
            }
            // No closing quote: the quote is an ordinary character.
        }
        if (ch == '\t') {
            row.push_back(std::move(cell));
            cell.clear();
            lineStarted = true;
            ++i;
        } else if (ch == '\r' || ch == '\n') {
            endRow();
            // A carriage return and line feed together count as one line end, and either of them
            // alone counts as one too.
            i += (ch == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        } else if (ch == '\0') {
            break;
        } else {
            cell += ch;
            lineStarted = true;
            ++i;
        }
    }
    if (lineStarted) endRow();
    return rows;
}

void TextLinkTableWnd::OnCopy() {
    int r1, c1, r2, c2;
    SelectionBounds(r1, c1, r2, c2);
    // Titles, row numbers and flags are not copied: the selection is pushed into the data cells
    // and shown that way. With only a title selected, the cell in the first data row is copied; a
    // selection from column 0 starts at column 2.
    r1 = std::max(r1, 1);
    r2 = std::max(r2, r1);
    if (c1 <= 1) c1 = 2;
    c2 = std::max(c2, c1);
    m_grid.Select(r1, c1, r2, c2);
    std::vector<std::vector<std::string>> rows;
    for (int r = r1; r <= r2; ++r) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = c1; c <= c2; ++c)
            row.push_back(m_grid.GetTextMatrix(r, c));
    }
    const std::string cp932 = Utf8ToCp932(BlockToClipText(rows));
    if (!::OpenClipboard(m_hWnd)) return;
    ::EmptyClipboard();
    // The extra byte is the terminating zero that CF_TEXT requires. Once SetClipboardData has
    // taken the block it belongs to the system and must not be freed here.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, cp932.size() + 1)) {
        {
            // The inner scope ends the lock before the block is handed to the clipboard, which
            // wants it unlocked.
            GlobalLockGuard lock(block);
            if (auto* p = static_cast<char*>(lock.get()))
                std::memcpy(p, cp932.c_str(), cp932.size() + 1);
        }
        ::SetClipboardData(CF_TEXT, block);
    }
    ::CloseClipboard();
}

void TextLinkTableWnd::OnCut() {
    // The order matters beyond saving the text: OnCopy narrows the selection to data cells, so
    // OnClear then empties the copied cells and leaves a selected title alone.
    OnCopy();
    OnClear();
}

void TextLinkTableWnd::OnPaste() {
    const int row = m_grid.GetRow(), column = m_grid.GetCol();
    if (column < 2 || row < 1) return;
    std::string text;
    if (!::OpenClipboard(m_hWnd)) return;
    // Windows converts CF_UNICODETEXT to CF_TEXT on request, so Unicode text arrives here as well.
    // The handle remains the clipboard's, so the text is copied before closing and the block is
    // not freed. GlobalSize bounds the search for the terminating zero.
    if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
        GlobalLockGuard lock(static_cast<HGLOBAL>(h));
        if (const char* p = static_cast<const char*>(lock.get()))
            text.assign(p, strnlen(p, GlobalSize(static_cast<HGLOBAL>(h))));
    }
    ::CloseClipboard();
    const std::vector<std::vector<std::string>> block = ClipTextToBlock(Cp932ToUtf8(text));
    if (block.empty()) return;
    size_t width = 0;
    for (const auto& r : block)
        width = std::max(width, r.size());
    // What would run past the grid is dropped: three rows pasted at row 999 fill rows 999 and
    // 1000, and the third is left out.
    const int lastRow = std::min(row + static_cast<int>(block.size()) - 1, kLastRow);
    const int lastColumn = std::min(column + static_cast<int>(width) - 1, kLastColumn);
    m_grid.Select(row, column, lastRow, lastColumn);
    for (int r = row; r <= lastRow; ++r) {
        const auto& cells = block[static_cast<size_t>(r - row)];
        for (int c = column; c <= lastColumn; ++c) {
            const size_t k = static_cast<size_t>(c - column);
            // The block is as wide as its longest row; where a shorter row has no cell, the grid's
            // present text stays and is stored again unchanged.
            if (k < cells.size()) m_grid.SetTextMatrix(r, c, cells[k]);
            StoreCellFromGrid(r, c);
        }
    }
    if (!GetTable()) return;
    AfterCells(kHintData);
}

void TextLinkTableWnd::OnClear() {
    int r1, c1, r2, c2;
    SelectionBounds(r1, c1, r2, c2);
    m_grid.ClearSelection();
    CTextTable* table = GetTable();
    if (!table) return;
    // Grid columns become table columns, cut to the table's width. With only columns 0 and 1
    // selected, last is -1 and first is 0, so the table is left as it is.
    const int first = std::max(c1 - 2, 0), last = std::min(c2 - 2, CTextTable::kColumns - 1);
    if (first <= last) {
        if (r1 == 0)
            table->FillTitles(first, last, "");
        else
            table->FillCells(first, r1 - 1, last, std::min(r2 - 1, CTextTable::kRows - 1), "");
    }
    AfterCells(kHintRows);
}

// ---- rows and columns -----------------------------------------------------------------

void TextLinkTableWnd::OnInsertRows() {
    CTextTable* table = GetTable();
    if (!table) return;
    {
        CWaitCursor wait;
        // One row is inserted for each selected row, all at the same place: with rows 3 to 5
        // selected, InsertRow(2) runs three times.
        for (int r = m_grid.GetRow(); r <= m_grid.GetRowSel(); ++r)
            if (r >= 1) table->InsertRow(m_grid.GetRow() - 1);
        table->BuildPrintRows();
    }
    // The table was changed behind the grid's back, so the grid is filled again. The argument must
    // be false, as the document is still the one shown.
    Refresh(false);
    SetModifiedFlag();
    SendUpdateHint(0, kHintData);
}

void TextLinkTableWnd::OnInsertColumns() {
    CTextTable* table = GetTable();
    if (!table) return;
    {
        CWaitCursor wait;
        // As with rows, the place stays fixed: columns 4 to 5 selected means InsertColumn(2)
        // twice.
        for (int c = m_grid.GetCol(); c <= m_grid.GetColSel(); ++c)
            if (m_grid.GetCol() >= 2) table->InsertColumn(m_grid.GetCol() - 2);
        table->BuildPrintRows();
    }
    Refresh(false);
    SetModifiedFlag();
    SendUpdateHint(0, kHintData);
}

void TextLinkTableWnd::OnDeleteRows() {
    CTextTable* table = GetTable();
    if (!table) return;
    int r1, c1, r2, c2;
    SelectionBounds(r1, c1, r2, c2);
    // The title row cannot be deleted. With nothing but titles selected r1 is 1 and r2 is 0, and
    // the loop below does not run.
    if (r1 < 1) r1 = 1;
    {
        CWaitCursor wait;
        // The index stays the same because each deletion brings the next row to that place: rows 3
        // to 5 mean DeleteRow(2) three times.
        for (int n = r1; n <= r2; ++n)
            table->DeleteRow(r1 - 1);
        table->BuildPrintRows();
    }
    Refresh(false);
    SetModifiedFlag();
    SendUpdateHint(0, kHintData);
}

void TextLinkTableWnd::OnDeleteColumns() {
    CTextTable* table = GetTable();
    if (!table) return;
    int r1, c1, r2, c2;
    SelectionBounds(r1, c1, r2, c2);
    // Row numbers and flags are not table columns, so the deletion starts at the first data column
    // at the earliest.
    if (c1 < 2) c1 = 2;
    {
        CWaitCursor wait;
        for (int n = c1; n <= c2; ++n)
            table->DeleteColumn(c1 - 2);
        table->BuildPrintRows();
    }
    Refresh(false);
    SetModifiedFlag();
    SendUpdateHint(0, kHintData);
}

void TextLinkTableWnd::OnRearrangeColumns() {
    CTextTable* table = GetTable();
    if (!table) return;
    table->BuildPrintRows();
    // The dialog is given the document's own table. Links move and the document is marked modified
    // only on OK, while the rebuild, the refill and the hint follow in either case.
    CLinkBindDlg dlg(this, 0, table);
    dlg.SetMessage(std::make_unique<CLinkBindMessageNormal>());
    if (dlg.DoModal() == IDOK) {
        MoveLinksWithTitles(table->TitleOrder());
        SetModifiedFlag();
    }
    table->BuildPrintRows();
    Refresh(false);
    SendUpdateHint(0, kHintData);
}

// ---- selection, fonts, widths ---------------------------------------------------------

void TextLinkTableWnd::OnSelectAll() {
    m_grid.Select(1, 2, kLastRow, kLastColumn);
}

void TextLinkTableWnd::OnSelectRows() {
    // The rows stay as selected and only the columns are widened to all data columns; flags and
    // row numbers are left out.
    if (m_grid.GetRow() > 0) m_grid.Select(m_grid.GetRow(), 2, m_grid.GetRowSel(), kLastColumn);
}

void TextLinkTableWnd::OnSelectColumns() {
    if (m_grid.GetCol() > 1) m_grid.Select(1, m_grid.GetCol(), kLastRow, m_grid.GetColSel());
}

void TextLinkTableWnd::OnFontSize(UINT command) {
    // A step starts from the size the grid reports, rounded to a whole number: 9.75 counts as 10,
    // so larger gives 11 and smaller 9.
    if (command == ID_FONT_STANDARD)
        m_fontSize = 9;
    else
        m_fontSize = static_cast<int>(std::floor(m_grid.GetFontSize() + 0.5)) +
                     (command == ID_FONT_LARGER ? 1 : -1);
    m_grid.SetFontSize(m_fontSize);
}

void TextLinkTableWnd::OnFitColumns() {
    m_grid.AutoSizeColumns(0, kLastColumn);
    CTextTable* table = GetTable();
    if (!table) return;
    for (int c = 0; c < kColumns; ++c)
        table->SetColumnWidth(c, m_grid.GetColWidth(c));
    // The fitted widths are kept in the document's table, from which FillGrid restores them, so
    // this counts as a change to the document.
    SetModifiedFlag();
}

void TextLinkTableWnd::OnPictureFile() {
    const int row = m_grid.GetRow(), column = m_grid.GetCol();
    if (column < 2 || row < 1) return;
    std::string chosen;
    if (COpenGrpFile::DoModal(chosen, this) != IDOK || chosen.empty()) return;
    m_grid.SetTextMatrix(row, column, chosen);
    if (!GetTable()) return;
    StoreCellFromGrid(row, column);
    // The hint carries the grid row, as it does after an edit in place.
    AfterCells(kHintData, row);
}

void TextLinkTableWnd::DropFileNames(const std::vector<std::string>& files) {
    const int column = m_grid.GetMouseCol();
    int row = m_grid.GetMouseRow();
    if (column < 2 || column > kLastColumn || row < 0) return;
    // Over the titles the names start with the first data row.
    row = std::max(row, 1);
    // Kept to see afterwards whether a name was stored; with an empty list the document is not
    // marked modified.
    const int first = row;
    for (const std::string& file : files) {
        // Each file takes one row, downwards from the drop point. Three files dropped at row 999
        // fill rows 999 and 1000, and the third is left out.
        if (row > kLastRow) break;
        m_grid.SetTextMatrix(row, column, file);
        StoreCellFromGrid(row, column);
        ++row;
    }
    if (row == first || !GetTable()) return;
    AfterCells(kHintData);
}

// ---- keys and mouse -------------------------------------------------------------------

void TextLinkTableWnd::OnKeyDown(short& key, int shift) {
    // Keys are compared by number. A key that is dealt with here is set to 0 through the
    // reference, which tells the grid that nothing is left to handle.
    const bool ctrl = shift & CVSFlexGrid::CtrlMask;
    const bool shiftDown = shift & CVSFlexGrid::ShiftMask;
    UINT command = 0;
    if (ctrl && shiftDown) {
        // Each pair is the same key on the main keyboard and on the number pad: zero, then plus,
        // then minus.
        if (key == 48 || key == 96)
            command = ID_FONT_STANDARD;
        else if (key == 107 || key == 187)
            command = ID_FONT_LARGER;
        else if (key == 109 || key == 189)
            command = ID_FONT_SMALLER;
    } else if (ctrl) {
        // 45 is Insert and 46 is Delete. The other pairs are the capital and the small letter,
        // such as 67 and 99 for C.
        switch (key) {
        case 45:
            command = ID_INSERT_COLUMNS;
            break;
        case 46:
            command = ID_DELETE_ROWS;
            break;
        case 65:
        case 97:
            command = ID_SELECT_ALL;
            break;
        case 67:
        case 99:
            command = ID_COPY;
            break;
        case 79:
        case 111:
            command = ID_PICTURE_FILE;
            break;
        case 86:
        case 118:
            command = ID_PASTE;
            break;
        case 88:
        case 120:
            command = ID_CUT;
            break;
        default:
            break;
        }
    } else if (shiftDown && key == 45) {
        command = ID_INSERT_ROWS;
    }
    if (command) {
        key = 0;
        // Sent as a command, so that a key takes the same path as the menu entry with that number.
        SendMessage(WM_COMMAND, command, 0);
        return;
    }
    // With Shift held, Enter, Space and Delete keep the grid's own meaning. Ctrl+Enter and
    // Ctrl+Space do get past this line and act as they do without Ctrl.
    if (shiftDown) return;
    if (key == 13) {
        key = 0;
        if (m_grid.GetCol() >= 2) m_grid.EditCell();
    } else if (key == 32) {
        key = 0;
        // The key is used up in every column, although TogglePrintFlag reacts only in the flag
        // column.
        TogglePrintFlag(m_grid.GetCol(), m_grid.GetRow());
    } else if (key == 46) {
        key = 0;
        SendMessage(WM_COMMAND, ID_CLEAR, 0);
    }
}

void TextLinkTableWnd::OnMouseDown(int button, int, int, int) {
    // A right press on a data column's title edits the title.
    if (button != CVSFlexGrid::RightButton) return;
    const int r = m_grid.GetMouseRow(), c = m_grid.GetMouseCol();
    if (r == 0 && c >= 2) {
        // EditCell takes no position and works on the current cell, so the title has to be
        // selected first.
        m_grid.Select(0, c, 0, c);
        m_grid.EditCell();
    }
}

void TextLinkTableWnd::OnMouseUp(int button, int, int, int) {
    if (button != CVSFlexGrid::RightButton) return;
    const int r = m_grid.GetMouseRow(), c = m_grid.GetMouseCol();
    // No menu opens over the titles, where the right press has just started an edit, nor over the
    // row numbers and flags.
    if (r < 1 || c < 2) return;
    int r1, c1, r2, c2;
    SelectionBounds(r1, c1, r2, c2);
    // A click inside the selection keeps it, so that the menu's commands apply to the whole block;
    // a click elsewhere first makes that cell the current one.
    if (r < r1 || r > r2 || c < c1 || c > c2) m_grid.SetCurrentFromUser(r, c, false);
    CMenu menu;
    if (!menu.LoadMenu(ContextMenuFor(c))) return;
    if (CMenu* popup = menu.GetSubMenu(1)) {
        POINT pt{};
        ::GetCursorPos(&pt);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
    }
}

// Ctrl+O puts a picture file's path into the cell. Where the column feeds
// only texts and codes, the path is a file name like any other text, and
// the menu says so.
UINT TextLinkTableWnd::ContextMenuFor(int column) {
    CVRNDoc* doc = GetActiveDoc();
    if (!doc) return IDR_MENU;
    bool feedsOthers = false;
    for (CObjBase* obj : doc->CollectLinkable(FALSE)) {
        if (obj->GetLink().GetColumn() != column - 2) continue;
        // One picture object on the column decides at once, whatever else is linked to it. The
        // file name menu needs at least one linked object and no picture among them; a column
        // without links gets the ordinary menu.
        if (obj->GetType() == OBJ_GRAPHIC) return IDR_MENU;
        feedsOthers = true;
    }
    return feedsOthers ? IDR_FILENAME_MENU : IDR_MENU;
}

// ---- window ---------------------------------------------------------------------------

void TextLinkTableWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    m_grid.MoveWindow(CRect(0, 0, cx, cy));
}

void TextLinkTableWnd::OnDestroy() {
    m_grid.Destroy();
    // With the grid gone no cell is current, so the document's table cursor is set to -1, -1.
    if (CVRNDoc* doc = GetActiveDoc()) doc->SetLinkTableCursor(-1, -1);
    CWnd::OnDestroy();
}

void TextLinkTableWnd::OnSetFocus(CWnd* old) {
    CWnd::OnSetFocus(old);
    // The keys belong to the grid inside.
    if (QTableView* view = m_grid.GetView()) view->setFocus();
}

UINT TextLinkTableWnd::OnGetDlgCode() {
    // Without these flags a surrounding dialog would take Tab, Enter and the arrow keys for its
    // own navigation before the grid could see them.
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
}

// ---- the dialogs the merge commands ask for -------------------------------------------

bool TextLinkTableWnd::AskOpenFile(const std::string& filter, std::string& path, int& filterIndex) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str(),
                    this);
    // On Cancel the caller's path and filter index stay as they were.
    if (dlg.DoModal() != IDOK) return false;
    path = dlg.GetPathName();
    filterIndex = dlg.m_filterIndex;
    return true;
}

bool TextLinkTableWnd::AskSaveFile(const std::string& filter, const std::string& defaultExtension,
                                   const std::string& fileName, std::string& path,
                                   int& filterIndex) {
    CFileDialog dlg(FALSE, defaultExtension.c_str(), fileName.c_str(), OFN_HIDEREADONLY,
                    filter.c_str(), this);
    if (dlg.DoModal() != IDOK) return false;
    path = dlg.GetPathName();
    filterIndex = dlg.m_filterIndex;
    return true;
}

bool TextLinkTableWnd::RunBindDialog(CTextTable& scratch, BindSource source) {
    CLinkBindDlg dlg(this, 0, &scratch);
    // Every source other than a workbook gets the CSV texts.
    if (source == BindFromWorkbook)
        dlg.SetMessage(std::make_unique<CLinkBindMessageExcel>());
    else
        dlg.SetMessage(std::make_unique<CLinkBindMessageCsv>());
    return dlg.DoModal() == IDOK;
}

void TextLinkTableWnd::MoveLinksWithTitles(const std::vector<int32_t>& titleOrder) {
    if (CVRNDoc* doc = GetActiveDoc()) doc->MoveLinksWithTitles(titleOrder);
}

int TextLinkTableWnd::RunSheetSelectDialog(const std::vector<std::string>& names, int preselected) {
    CSheetSelectDlg dlg(this);
    // The dialog keeps only a pointer to the names, which must therefore outlive DoModal; the
    // caller's vector does.
    dlg.SetSheets(&names, preselected);
    return dlg.DoModal() == IDOK ? dlg.GetSheetIndex() : 0;
}

bool TextLinkTableWnd::RunSortDialog(const std::vector<std::string>& keys, int preselectedEntry,
                                     bool allRowsPreset, MergeSortChoice& choice) {
    CLTTSortDlg dlg(this);
    for (const std::string& k : keys)
        dlg.AddKey(k);
    dlg.SetKeyIndex(preselectedEntry);
    dlg.m_allRows = allRowsPreset;
    // The choice is written only on OK, so after Cancel the caller still holds its former values.
    if (dlg.DoModal() != IDOK) return false;
    choice.keyEntry = dlg.m_keyChosen;
    choice.keyText = dlg.m_keyText;
    choice.ascending = dlg.m_ascending;
    choice.comparison = dlg.m_comparison;
    choice.allRows = dlg.m_allRows;
    return true;
}

bool TextLinkTableWnd::RunSerialDialog(CSerialMaker& maker) {
    // The dialog works on the caller's maker by reference, so the settings entered need no copying
    // back.
    CLinkTextSerialMakerDlg dlg(this, maker);
    return dlg.DoModal() == IDOK;
}

CMergeProfile* TextLinkTableWnd::GetProfile() {
    // The window keeps ownership, so the pointer is good only as long as this object lives.
    return m_profile.get();
}
