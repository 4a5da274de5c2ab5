#pragma once
// Property pages and sheets: pages are child dialogs shown one at a time in
// the sheet's tab control, and speak the PSN_/PSM_ protocol with it.
#include "platform/ui/ResourceTypes.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/dialogs/Dialog.h"

#include <memory>
#include <string>
#include <vector>

class CPropertySheet;

// The tab control of a sheet and the apply button of a modal one.
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;

// A page's own copy of its template, prepared as a child page.
struct PageTemplateCopy {
    DialogTemplate tmpl{};
    std::string caption;
    std::vector<DialogItemTemplate> items;
};
// The copy with the style changes of a child page: WS_VISIBLE, WS_DISABLED,
// WS_CAPTION, WS_SYSMENU and the two low bits of the high word go (mask
// 0xE734 on the high word) and WS_EX_CONTROLPARENT comes.
std::unique_ptr<PageTemplateCopy> MakeChildPageTemplate(const DialogTemplate& source);

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void SetModified(BOOL changed = TRUE);
    BOOL CreatePage(HWND sheet);

    // The template the page is made from: its own copy once prepared.
    const DialogTemplate* GetPageTemplate() const;
    void UsePrivateTemplate(std::unique_ptr<PageTemplateCopy> copy);
    std::string GetCaption() const;

    UINT m_nIDCaption = 0;
    BOOL m_bFirstSetActive = TRUE;

private:
    std::unique_ptr<PageTemplateCopy> m_private;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    CTabCtrl* GetTabControl();
    // A modeless sheet (a child when the style says WS_CHILD).
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1),
                        DWORD exStyle = 0);
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    BOOL PressButton(int button);
    // Shows the active page again, laid out for the sheet's present size.
    void ReselectActivePage() { ShowPage(GetActiveIndex()); }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::string m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    UINT m_nStartPage = 0;

protected:
    // Shows the page: creates it on first use, sends PSN_SETACTIVE, lays it
    // into the tab's display area. FALSE when the page refused.
    BOOL ShowPage(int index);
    BOOL ChangePage(int index);
    LRESULT SendToPage(CPropertyPage* page, UINT code, LPARAM lParam = 0);
    void LayoutPage(CPropertyPage* page);
    std::vector<CPropertyPage*> m_pages; // borrowed
    CTabCtrl m_tab;
    int m_active = -1;
    bool m_modal = false;
    DialogTemplate m_sheetTemplate{};
    std::vector<DialogItemTemplate> m_sheetItems;
};
