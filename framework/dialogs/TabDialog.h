#pragma once
// A dialog that shows property pages in its own tab control (id 12320) and
// speaks the property-sheet protocol to them without being a sheet.
#include "platform/ui/dialogs/PropertySheet.h"

#include <vector>

class CTabDialog : public CDialog {
    DECLARE_DYNAMIC(CTabDialog)
public:
    CTabDialog(UINT templateId, CWnd* parent, int startPage = 0);
    ~CTabDialog() override;

    BOOL AddPage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    BOOL SetActivePage(int index);
    CTabCtrl* GetTabControl();
    BOOL PressButton(int button);

    BOOL DestroyWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange*) override {}

    // Sends a page notification from the dialog (id 0); 0 for a page not made yet.
    LRESULT NotifyPage(int index, UINT code, LPARAM lParam = 0);
    // To every made page in order; a PSN_APPLY answered 2 makes that page
    // active and stops. The last answer.
    LRESULT NotifyAllPages(UINT code, LPARAM lParam);
    void SelectTab(int index);

    UINT m_nTabId = 12320;
    int m_nStartPage = 0;
    RECT m_rcPage{0, 0, 0, 0};
    CWnd* m_pCurrentPage = nullptr;
    BOOL m_bFocusFirstControl = FALSE;

protected:
    BOOL InsertTab(int index);
    void LayoutPages();
    BOOL OnSelChanging();
    void OnSelChange();
    void OnApplyNow();
    void OnHelpButton();
    HWND TabHandle() const;
    std::vector<CPropertyPage*> m_pages; // borrowed
    CTabCtrl m_tab;                      // the template's tab control, once the window exists
};
