#pragma once
// The merge grid window of the link-text pane: the active document's merge
// table in a grid of 1001 rows (titles, then rows 1-1000) by 28 columns (row
// numbers, print flags, A-Z). Every change goes to the table at once; the
// table is the master and the grid is filled from it again whenever rows or
// columns move.
#include <memory>
#include <string>
#include <vector>

#include "merge/TextLinkTable.h"
#include "platform/grid/VSFlexGrid.h"
#include "platform/ui/Wnd.h"

class CTextTable;
class CVRNDoc;

class TextLinkTableWnd : public CWnd, public CMergeCommandHost {
public:
    enum : UINT {
        ID_CLOSE = 35100,
        ID_READ_TEXT = 35101,
        ID_WRITE_TEXT = 35102,
        ID_SELECT_ROWS = 35104,
        ID_SELECT_COLUMNS = 35105,
        ID_INSERT_ROWS = 35106,
        ID_INSERT_COLUMNS = 35107,
        ID_DELETE_ROWS = 35108,
        ID_DELETE_COLUMNS = 35109,
        ID_PICTURE_FILE = 35110,
        ID_FONT_STANDARD = 35111,
        ID_FONT_LARGER = 35112,
        ID_FONT_SMALLER = 35113,
        ID_FIT_COLUMNS = 35114,
        ID_REARRANGE = 35115,
        ID_PRINT_ALL = 35116,
        ID_PRINT_NONE = 35117,
        ID_CLEAR = 32777,
        ID_SORT = 32975,
        ID_SERIAL = 33019,
        ID_IMPORT_EXCEL = 33055,
        ID_COPY = 57634,
        ID_CUT = 57635,
        ID_PASTE = 57637,
        ID_SELECT_ALL = 57642,
        IDR_MENU = 453,
        IDR_FILENAME_MENU = 485,
    };
    static constexpr UINT WM_VRN_RELOAD = 0x8066;
    static constexpr int kRows = 1001;
    static constexpr int kColumns = 28;

    TextLinkTableWnd();
    ~TextLinkTableWnd() override;

    // A child window "LinkText" with id 1000 over rect, initialised at once.
    BOOL CreateGrid(CWnd* parent, const RECT& rect);
    BOOL OnInitDialog();

    // Fills the grid from the table; only when the document changed unless
    // told otherwise.
    void Refresh(bool onlyIfChanged);
    bool HasRangeSelection() const;
    void SendUpdateHint(int n, int kind);
    CVRNDoc* GetActiveDoc() const;
    CTextTable* GetTable() const;
    CVSFlexGrid& GetGrid() { return m_grid; }
    int GetFontSize() const { return m_fontSize; }
    // The input method's status last seen while editing, given back after
    // each edit.
    bool GetImeOpen() const { return m_imeOpen; }

    // Every text, flag and width of the table into the grid, repainted once.
    static void FillGrid(CVSFlexGrid& grid, const CTextTable& table);
    void TogglePrintFlag(int column, int row);
    void NumberRows();

    // Commands.
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnClear();
    void OnInsertRows();
    void OnInsertColumns();
    void OnDeleteRows();
    void OnDeleteColumns();
    void OnRearrangeColumns();
    void OnSelectAll();
    void OnSelectRows();
    void OnSelectColumns();
    void OnPrintAll(bool print);
    void OnFitColumns();
    void OnFontSize(UINT command);
    void OnPictureFile();
    // File names dropped from the shell, one per row of the column under the
    // mouse from the row under it down.
    void DropFileNames(const std::vector<std::string>& files);

    // The text of a block as the clipboard carries it for spreadsheets: tab
    // between cells, CR LF between rows, a cell holding a tab, a line end or a
    // quote in double quotes; and the same read back (LF or CR LF rows).
    static std::string BlockToClipText(const std::vector<std::vector<std::string>>& rows);
    static std::vector<std::vector<std::string>> ClipTextToBlock(const std::string& text);

    // CMergeCommandHost.
    CTextTable* GetDocumentTable() override { return GetTable(); }
    bool IsLinkMode() override;
    std::string GetDocumentTitle() override;
    void UpdateAllViews(LPARAM hint) override;
    void SetModifiedFlag() override;
    void ReloadGrid() override { Refresh(false); }
    MergeGridSelection GetSelection() override;
    bool AskOpenFile(const std::string& filter, std::string& path, int& filterIndex) override;
    bool AskSaveFile(const std::string& filter, const std::string& defaultExtension,
                     const std::string& fileName, std::string& path, int& filterIndex) override;
    bool RunBindDialog(CTextTable& scratch, BindSource source) override;
    void MoveLinksWithTitles(const std::vector<int32_t>& titleOrder) override;
    int RunSheetSelectDialog(const std::vector<std::string>& names, int preselected) override;
    bool RunSortDialog(const std::vector<std::string>& keys, int preselectedEntry,
                       bool allRowsPreset, MergeSortChoice& choice) override;
    bool RunSerialDialog(CSerialMaker& maker) override;
    CMergeProfile* GetProfile() override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    UINT OnGetDlgCode() override;
    void OnSetFocus(CWnd* old) override;

private:
    void MapCommands();
    void WireGrid();
    bool IsOtherDocument() const;
    // The ordered selection, optionally cut to the data cells.
    void SelectionBounds(int& r1, int& c1, int& r2, int& c2) const;
    void AfterCells(int hintKind, int n = 0);
    void StoreCellFromGrid(int row, int column);
    bool ReadImeOpen() const;
    void OnKeyDown(short& key, int shift);
    void OnMouseUp(int button, int shift, int x, int y);
    // The menu of a cell's right click, by what the column feeds.
    UINT ContextMenuFor(int column);
    void OnMouseDown(int button, int shift, int x, int y);

    CVSFlexGrid m_grid;
    TextLinkTable m_commands{*this};
    std::string m_editBefore;
    int m_fontSize = 9;
    bool m_imeOpen = true;
    CVRNDoc* m_shownDoc = nullptr; // borrowed
    std::unique_ptr<CMergeProfile> m_profile;
};
