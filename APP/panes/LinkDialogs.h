#pragma once
// The merge dialogs: binding objects to columns (CLinkManageDlg with its
// object list), rearranging columns before imported data replaces the table
// (CLinkBindDlg with its two swap lists and its texts), choosing a worksheet,
// sorting, and making serial numbers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/MultiColListBox.h"
#include "framework/controls/ToolTip2.h"
#include "framework/dialogs/VRNDialog.h"
#include "framework/dialogs/VRNDialog2.h"
#include "platform/ui/controls/CtrlWrappers.h"

class CObjBase;
class CTextTable;
class CSerialMaker;
class CVRNDoc;
class CVRNPropertyPage;

// ---- the rearranging dialog's texts -------------------------------------------------------

class CLinkBindMessage {
public:
    virtual ~CLinkBindMessage() = default;
    virtual std::string GetHint() const;
    virtual std::string GetTitleCaption() const;
    // A format with one %d for the 1-based preview row.
    virtual std::string GetDataCaption() const = 0;
};
class CLinkBindMessageCsv : public CLinkBindMessage {
public:
    std::string GetDataCaption() const override;
};
class CLinkBindMessageExcel : public CLinkBindMessage {
public:
    std::string GetDataCaption() const override;
};
class CLinkBindMessageNormal : public CLinkBindMessage {
public:
    std::string GetDataCaption() const override;
};

// A list whose entries change places by dragging one onto another: the two
// entries are exchanged, those between stay where they are.
class CListBox2 : public CListBox {
public:
    int GetDragItem() const { return m_dragItem; }
    // The entry at a point of the client area, -1 when none.
    int ItemAt(POINT pt) const;
    // Exchanges the item data of two entries; the owner shows them again.
    void SwapEntries(int a, int b);
    std::function<void()> onSwapped;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_dragItem = -1;
};

class CLinkBindDlg : public CVRNDialog {
public:
    enum : UINT {
        IDD = 464,
        IDC_TITLES = 1947,
        IDC_DATA = 1948,
        IDC_SCROLL = 1949,
        IDC_DATA_CAPTION = 1950,
        IDC_TITLE_CAPTION = 1951,
        IDC_HINT = 1952,
    };
    // unused: kept as the callers hand it in.
    CLinkBindDlg(CWnd* parent, int unused, CTextTable* table);
    void SetMessage(std::unique_ptr<CLinkBindMessage> message);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    // Shows data row n (0-based) in the data list; rows outside 0 to the last
    // used row are refused.
    void SetPreviewRow(int row);
    int GetPreviewRow() const { return m_previewRow; }
    CListBox2& GetTitleList() { return m_titles; }
    CListBox2& GetDataList() { return m_data; }

private:
    void FillLists();
    CListBox2 m_titles;
    CListBox2 m_data;
    CTextTable* m_table;
    int m_previewRow = 0;
    int m_lastRow = -1;
    std::unique_ptr<CLinkBindMessage> m_message;
};

// ---- binding objects to columns -----------------------------------------------------------

class CObjLinkListBox : public CMultiColListBox {
public:
    struct Entry {
        CObjBase* object; // borrowed
        int column;
    };
    void SetObjects(const std::vector<CObjBase*>& objects);
    std::vector<Entry>& GetEntries() { return m_entries; }
    std::string GetColumnText(int item, int column) override;
    bool IsEntryDisabled(CDC* dc, int item, const RECT& cell) override;
    // The table whose column titles the second column shows; borrowed.
    void SetTable(const CTextTable* table) { m_table = table; }
    // A phone-payload QR code cannot feed from a column.
    static bool IsPhoneQr(const CObjBase* object);
    CToolTip2& GetTip() { return m_tip; }

protected:
    void OnLButtonDown(UINT flags, CPoint pt) override;

private:
    bool IsPhoneQrItem(int item) const;
    std::vector<Entry> m_entries;
    CToolTip2 m_tip;
    const CTextTable* m_table = nullptr;
};

class CLinkManageDlg : public CVRNDialog2 {
public:
    enum : UINT {
        IDD = 667,
        IDC_OBJECTS = 1916,
        IDC_BIND = 2218,
        IDC_UNBIND = 2219,
        IDC_COLUMNS = 2243,
    };
    CLinkManageDlg(CWnd* parent, CTextTable* table);
    void SetObjects(const std::vector<CObjBase*>& objects, CObjBase* preselect);
    void ApplyBindings();
    BOOL OnInitDialog() override;
    BYTE GetAnchorFlags(HWND child) override;
    CObjLinkListBox& GetObjectList() { return m_objects; }
    void Bind();
    void Unbind();

private:
    CObjLinkListBox m_objects;
    CListBox m_columns;
    CTextTable* m_table;
    std::vector<CObjBase*> m_pending;
    CObjBase* m_preselect = nullptr;
};

// The document's link setting: the linkable objects of the first front and
// back labels, the selected one preselected; on OK the bindings go to the
// objects and the views hear of it. True on OK.
bool RunLinkManageDialog(CWnd* parent, CVRNDoc* doc, CObjBase* selected);
// The pages' link-settings button: the same for one object, in link mode only.
bool RunLinkSettingsFor(CWnd* page, CVRNDoc* doc, CObjBase* target);
// The same for the object a page shows, in the active label view's document;
// on OK the page reloads the object. True on OK.
bool RunLinkSettingsForPage(CVRNPropertyPage* page);

// ---- worksheet, sort, serial numbers --------------------------------------------------------

class CSheetSelectDlg : public CVRNDialog2 {
public:
    enum : UINT { IDD = 677, IDC_SHEETS = 2216 };
    explicit CSheetSelectDlg(CWnd* parent);
    void SetSheets(const std::vector<std::string>* names, int preselected);
    int GetSheetIndex() const { return m_sheet; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    BYTE GetAnchorFlags(HWND child) override;

private:
    const std::vector<std::string>* m_names = nullptr;
    int m_sheet = -1;
};

class CLTTSortDlg : public CVRNDialog {
public:
    enum : UINT {
        IDD = 505,
        IDC_KEY = 1370,
        IDC_ASCENDING = 1362,
        IDC_DESCENDING = 2363,
        IDC_AUTO = 2364,
        IDC_NUMERIC = 2365,
        IDC_TEXT_WITH_CASE = 2366,
        IDC_TEXT_NO_CASE = 2367,
        IDC_ALL_ROWS = 1368,
        IDC_SELECTED_ROWS = 1369,
    };
    explicit CLTTSortDlg(CWnd* parent);
    void AddKey(const std::string& text) { m_keys.push_back(text); }
    void SetKeyIndex(int n) { m_keyPreset = n; }
    BOOL OnInitDialog() override;
    void OnOK() override;

    std::vector<std::string> m_keys;
    int m_keyPreset = -1;
    std::string m_keyText;
    bool m_ascending = true;
    int m_comparison = 0;
    bool m_allRows = true;
    int m_keyChosen = -1;
};

class CLinkTextSerialMakerDlg : public CVRNDialog {
public:
    enum : UINT {
        IDD = 526,
        IDC_BEGIN = 2003,
        IDC_HEAD = 2004,
        IDC_FOOT = 2005,
        IDC_COUNT = 2006,
        IDC_DIGITS = 2007,
        IDC_STEP = 2009,
        IDC_FIXED = 2094,
    };
    // The settings are the maker's: loaded from and stored to the profile by
    // the command around the dialog.
    CLinkTextSerialMakerDlg(CWnd* parent, CSerialMaker& maker);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void EnableDigits();
    CSerialMaker& m_maker;
    int m_fixed = 0;
};
