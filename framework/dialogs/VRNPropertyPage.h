/*
 * Declares the pages, the sheet that holds them and the dialogs that hold the sheet. Derived pages
 * supply a parameter object and override the hooks; the base methods do the lookups, type checks
 * and calls to the document. The window nesting of page, sheet and dialog matters, because pages
 * find their owner by walking up it.
 */
#pragma once
// Property pages, sheets and tab dialogs of the object panes: the load and
// apply protocol between a page, its parameter object and the document, and
// the delayed changes (message 0x8068) of the name and angle edits.
#include "framework/BitmapManager.h"
#include "framework/MfcCcT.h"
#include "framework/WndPosMan.h"
#include "framework/dialogs/VRNDialog.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "resources/lumora/LumoraIds.h"

class CObjBase;
class CObjParaBase;
class CVRNPropertySheet;

class CVRNPropertyPage : public CPropertyPage {
    DECLARE_DYNCREATE(CVRNPropertyPage)
public:
    CVRNPropertyPage();
    CVRNPropertyPage(UINT templateId, UINT captionId);

    // The parameter object's type, or 0 without one; CVRNTabDialog compares it with the selected
    // object's type to choose the start page.
    virtual WORD GetParaType();
    virtual CVRNPropertySheet* GetParentSheet();
    virtual CVRNObjDialog* GetOwnerDialog();
    virtual BOOL RenameObject(const std::string& oldName, const std::string& newName);
    // The page's working copy. While it is null, loading, applying, renaming from the edit and
    // rotating do nothing.
    virtual CObjParaBase* GetParaObject() { return nullptr; }
    virtual CObjBase* GetTargetObject();
    // Called after a rotation, before the fields are rewritten; an override copies the object's
    // new state into the working copy.
    virtual void ReloadFromObject(CObjBase*) {}
    virtual void LoadFromObject();
    virtual void ApplyToObject();
    virtual void PrepareNewObject() {}
    virtual BOOL CanApply() { return TRUE; }
    virtual void OnDocumentEmptied() {}
    virtual BOOL GetButtonBitmap(int index, ButtonBitmap* out);
    virtual LRESULT OnDelayedChange(WPARAM wParam, LPARAM controlId);

    BOOL OnSetActive() override;
    // Leaving a page is never refused here, and nothing is applied at that moment.
    BOOL OnKillActive() override { return TRUE; }
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override { return CPropertyPage::PreTranslateMessage(msg); }
    BOOL OnHelpInfo(HELPINFO* info) override;

    void EnableItem(int id, BOOL enable);
    std::string GetItemText(int id) const;
    void RenameFromEdit();
    void OnAngleChanged();
    void RotateTargetTo(int angle);
    void RotateTargetBy(int difference);
    void LoadButtonBitmaps();

    CBitmapManager m_bitmaps;
    CDelayEdit m_nameEdit;
    // Tells that this page is set up. OnAngleChanged tests the owner dialog's flag of the same
    // name, not this one.
    BOOL m_bInitialized = FALSE;
};

// Behaves like its base and differs only in its runtime class.
class CVRNMultiObjPropPage : public CVRNPropertyPage {
    DECLARE_DYNCREATE(CVRNMultiObjPropPage)
public:
    CVRNMultiObjPropPage() = default;
    CVRNMultiObjPropPage(UINT templateId, UINT captionId)
        : CVRNPropertyPage(templateId, captionId) {}
};

class CVRNPropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(CVRNPropertySheet)
public:
    CVRNPropertySheet(const char* caption, CWnd* parent, UINT startPage);
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    void OnDestroy() override;
    // The tab control follows the sheet's right and bottom edges.
    void AnchorTabControl();

    // Anchors inside the sheet, separate from the dialog's own layout. It is empty until
    // AnchorTabControl is called.
    CWndPosMan m_layout;
};

// The sheet's active page when it has pages, else null.
CPropertyPage* GetActivePageIfAny(CPropertySheet* sheet);

class CVRNTabDialog : public CVRNObjDialog {
    DECLARE_DYNCREATE(CVRNTabDialog)
public:
    CVRNTabDialog();
    CVRNTabDialog(UINT templateId, CWnd* parent);

    virtual CObjBase* GetEditedObject() { return nullptr; }
    virtual void CommitActivePage() {}
    BOOL IsChildWindow(HWND hwnd) override;
    // Pages have to be added before OnInitDialog to take part in the choice of the start page.
    void AddPage(CPropertyPage* page) { m_sheet.AddPage(page); }

    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;

    // The sheet object lives as long as the dialog object, but its window exists only from
    // OnInitDialog to OnDestroy.
    CVRNPropertySheet m_sheet;
};

class CVRNAutoSizeTabDialog : public CVRNTabDialog {
    DECLARE_DYNCREATE(CVRNAutoSizeTabDialog)
public:
    CVRNAutoSizeTabDialog();
    CVRNAutoSizeTabDialog(UINT templateId, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

    // Anchors the sheet within the dialog, while m_sheet.m_layout anchors the tab control within
    // the sheet.
    CWndPosMan m_layout;
};
