/*
 * Connects the selected object of the active document with the pages that edit it. A page finds
 * its dialog through its window parents, takes the selected object from there and accepts it only
 * if its type fits the page's parameter object. Loading copies object to parameters, applying
 * hands the parameters to the document, and delayed edit messages rename or rotate the object. The
 * tab dialogs create a sheet as a child window, choose its start page from the selection and, in
 * the auto-sizing variant, resize it with the dialog.
 */
#include "framework/dialogs/VRNPropertyPage.h"

#include "framework/AppHelp.h"
#include "framework/LabelEditAccess.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Images.h"
#include "platform/ui/dialogs/DataExchange.h"

IMPLEMENT_DYNCREATE(CVRNPropertyPage, CPropertyPage)
IMPLEMENT_DYNCREATE(CVRNMultiObjPropPage, CVRNPropertyPage)
IMPLEMENT_DYNAMIC(CVRNPropertySheet, CPropertySheet)
IMPLEMENT_DYNCREATE(CVRNTabDialog, CVRNObjDialog)
IMPLEMENT_DYNCREATE(CVRNAutoSizeTabDialog, CVRNTabDialog)

// ---- CVRNPropertyPage -----------------------------------------------------------------
CVRNPropertyPage::CVRNPropertyPage() : CVRNPropertyPage(0, 0) {}

CVRNPropertyPage::CVRNPropertyPage(UINT templateId, UINT captionId)
    : CPropertyPage(templateId, captionId) {
    // Losing the focus triggers nothing here; the rename comes with WM_VRN_DELAYED_CHANGE.
    MapControl(EN_KILLFOCUS, IDC_OBJECT_NAME, [] {});
    MapMessage(WM_VRN_DELAYED_CHANGE, [this](WPARAM w, LPARAM l) { return OnDelayedChange(w, l); });
    MapMessage(WM_VRN_DOCUMENT_EMPTIED, [this](WPARAM, LPARAM) {
        OnDocumentEmptied();
        return LRESULT{0};
    });
}

WORD CVRNPropertyPage::GetParaType() {
    CObjParaBase* para = GetParaObject();
    return para ? para->GetType() : 0;
}

CVRNPropertySheet* CVRNPropertyPage::GetParentSheet() {
    return dynamic_cast<CVRNPropertySheet*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

// The page's parent is the sheet and the sheet's parent is the dialog, hence two steps up. Any
// other nesting gives null, and GetTargetObject then finds no object.
CVRNObjDialog* CVRNPropertyPage::GetOwnerDialog() {
    HWND parent = ::GetParent(m_hWnd);
    return parent ? dynamic_cast<CVRNObjDialog*>(CWnd::FromHandlePermanent(::GetParent(parent)))
                  : nullptr;
}

// Looks the object up afresh at each call, because the selection can change between calls. A page
// without a parameter object accepts an object of any type; otherwise a type mismatch gives null.
CObjBase* CVRNPropertyPage::GetTargetObject() {
    CVRNObjDialog* owner = GetOwnerDialog();
    if (!owner) return nullptr;
    CObjBase* obj = owner->GetObject();
    if (!obj) return nullptr;
    CObjParaBase* para = GetParaObject();
    return !para || obj->GetType() == para->GetType() ? obj : nullptr;
}

// The old name serves only to detect that nothing changed. With an active document the rename goes
// through it, otherwise straight to the object.
BOOL CVRNPropertyPage::RenameObject(const std::string& oldName, const std::string& newName) {
    CObjBase* target = GetTargetObject();
    if (!target || oldName == newName) return FALSE;
    if (CLabelEditAccess* doc = GetMainActiveDocument())
        doc->RenameObj(target, newName);
    else
        target->SetName(newName);
    return TRUE;
}

void CVRNPropertyPage::LoadFromObject() {
    CObjBase* target = GetTargetObject();
    CObjParaBase* para = GetParaObject();
    // GetTargetObject is virtual and an override need not compare types, so the types are compared
    // again before copying.
    if (target && para && target->GetType() == para->GetType()) para->LoadFromObject(target);
}

void CVRNPropertyPage::ApplyToObject() {
    CObjBase* target = GetTargetObject();
    CObjParaBase* para = GetParaObject();
    CLabelEditAccess* doc = GetMainActiveDocument();
    if (!target || !para || !doc || target->GetType() != para->GetType()) return;
    // The document gets the label number and object id rather than the object pointer.
    doc->ModifyObject(*para, doc->GetCurrentLabelNo(), target->GetId(), TRUE);
}

BOOL CVRNPropertyPage::GetButtonBitmap(int, ButtonBitmap*) {
    return FALSE;
}

LRESULT CVRNPropertyPage::OnDelayedChange(WPARAM, LPARAM controlId) {
    if (controlId == IDC_OBJECT_NAME)
        RenameFromEdit();
    else if (controlId == IDC_ANGLE)
        OnAngleChanged();
    return TRUE;
}

void CVRNPropertyPage::RenameFromEdit() {
    CObjParaBase* para = GetParaObject();
    if (!para || !::GetDlgItem(m_hWnd, IDC_OBJECT_NAME)) return;
    // The old name is the working copy's, so an edit text equal to it renames nothing.
    RenameObject(para->GetName(), GetItemText(IDC_OBJECT_NAME));
}

void CVRNPropertyPage::OnAngleChanged() {
    CVRNObjDialog* owner = GetOwnerDialog();
    // Edits that arrive while the owner dialog is still creating its sheet and pages are ignored.
    if (owner && !owner->m_bInitialized) return;
    if (!GetTargetObject()) return;
    BOOL ok = FALSE;
    const int angle = static_cast<int>(GetDlgItemInt(IDC_ANGLE, &ok, TRUE));
    // An empty or non-numeric field leaves ok at FALSE, so it does not turn the object to 0.
    if (ok) RotateTargetTo(angle);
}

void CVRNPropertyPage::RotateTargetTo(int angle) {
    CObjBase* target = GetTargetObject();
    if (!target) return;
    RotateTargetBy(angle - target->GetAngle());
}

// Brings the difference into 1 to 359 and drops a full or zero turn. From 350 to 10 the difference
// is -340, which becomes 20; -360 first becomes 360, and the second test reduces it to 0.
void CVRNPropertyPage::RotateTargetBy(int d) {
    CObjBase* obj = GetTargetObject();
    if (!obj || GetParaType() != obj->GetType()) return;
    if (d < 0) d = d % 360 + 360;
    if (d >= 360) d %= 360;
    if (d == 0) return;
    CLabelEditAccess* doc = GetMainActiveDocument();
    // Rotation needs exactly one selected object, the one the page shows.
    if (!doc || !doc->HasLabelView() || doc->GetSelectedCount() != 1) return;
    doc->RotateObj(obj, d, TRUE, TRUE);
    doc->InvalidateObj(obj, TRUE);
    // The working copy is refreshed before UpdateData writes the fields, so they show the state
    // after the rotation.
    ReloadFromObject(obj);
    UpdateData(FALSE);
}

BOOL CVRNPropertyPage::OnSetActive() {
    // Without a fitting object, or on a page without a parameter object, activating the page
    // clears the document's selection. The page is activated either way.
    if (!GetTargetObject() || !GetParaObject()) {
        CLabelEditAccess* doc = GetMainActiveDocument();
        if (doc && doc->HasLabelView()) doc->ClearSelection();
    }
    return TRUE;
}

BOOL CVRNPropertyPage::OnInitDialog() {
    m_bitmaps.m_hInstance = AfxGetResourceHandle();
    CPropertyPage::OnInitDialog();
    LoadButtonBitmaps();
    m_bInitialized = TRUE;
    if (HWND spin = ::GetDlgItem(m_hWnd, IDC_ANGLE_SPIN))
        ::SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(360, static_cast<WORD>(-1)));
    return TRUE;
}

void CVRNPropertyPage::LoadButtonBitmaps() {
    LoadButtonBitmapTable(m_hWnd, m_bitmaps,
                          [this](int i, ButtonBitmap* out) { return GetButtonBitmap(i, out); });
}

void CVRNPropertyPage::DoDataExchange(CDataExchange* dx) {
    // Templates without a name field skip the exchange, so m_nameEdit stays unattached there.
    if (!::GetDlgItem(m_hWnd, IDC_OBJECT_NAME)) return;
    DDX_Control(dx, IDC_OBJECT_NAME, m_nameEdit);
    // Without a target the field shows the working copy's name, so that a
    // deselected object's name does not stay behind as if it still applied.
    if (CObjBase* target = GetTargetObject())
        m_nameEdit.SetWindowText(target->GetName());
    else if (!dx || !dx->m_bSaveAndValidate)
        m_nameEdit.SetWindowText(GetParaObject() ? GetParaObject()->GetName() : std::string());
}

BOOL CVRNPropertyPage::OnHelpInfo(HELPINFO* info) {
    return RunContextHelp(m_hWnd, info, [this] { AppWinHelp(m_nIDHelp + 0x20000, HELP_CONTEXT); });
}

void CVRNPropertyPage::EnableItem(int id, BOOL enable) {
    if (HWND c = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(c, enable);
}

std::string CVRNPropertyPage::GetItemText(int id) const {
    return GetDlgItemTextUtf8(m_hWnd, id);
}

// ---- CVRNPropertySheet --------------------------------------------------------------
CVRNPropertySheet::CVRNPropertySheet(const char* caption, CWnd* parent, UINT startPage)
    : CPropertySheet(caption, parent, startPage) {}

BOOL CVRNPropertySheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    // Tabs that do not fit in one row wrap to further rows instead of scrolling.
    if (CTabCtrl* tab = GetTabControl()) tab->ModifyStyle(TCS_RAGGEDRIGHT, TCS_MULTILINE);
    return TRUE;
}

void CVRNPropertySheet::OnSize(UINT type, int cx, int cy) {
    CPropertySheet::OnSize(type, cx, cy);
    // The tab control takes its new size before the active page is reselected against it.
    // Reselecting can move the focus, so it is put back if its window still exists.
    m_layout.Relayout(m_hWnd);
    if (GetActivePage()) {
        HWND focus = ::GetFocus();
        ReselectActivePage();
        if (focus && IsWindow(focus)) ::SetFocus(focus);
    }
}

BOOL CVRNPropertySheet::OnHelpInfo(HELPINFO* info) {
    // The help request is passed on to the active page, whose own help id then picks the topic.
    return RunContextHelp(m_hWnd, info, [this, info] {
        CPropertyPage* page = GetTabControl() ? GetActivePage() : nullptr;
        if (page && page->m_hWnd)
            ::SendMessage(page->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(info));
    });
}

void CVRNPropertySheet::OnDestroy() {
    CPropertySheet::OnDestroy();
    // The recorded window handles die with the sheet, so a sheet created again must register its
    // controls anew.
    m_layout.RemoveAll();
}

void CVRNPropertySheet::AnchorTabControl() {
    if (CTabCtrl* tab = GetTabControl())
        m_layout.AddControl(m_hWnd, tab->m_hWnd, WPM_BOTTOM | WPM_RIGHT);
}

CPropertyPage* GetActivePageIfAny(CPropertySheet* sheet) {
    return sheet && sheet->GetPageCount() > 0 ? sheet->GetActivePage() : nullptr;
}

// ---- CVRNTabDialog ---------------------------------------------------------------------
CVRNTabDialog::CVRNTabDialog() : CVRNTabDialog(0, nullptr) {}

CVRNTabDialog::CVRNTabDialog(UINT templateId, CWnd* parent)
    : CVRNObjDialog(templateId, parent), m_sheet("", nullptr, 0) {}

// Counts the dialog's own controls only: the sheet and everything inside it answer FALSE.
BOOL CVRNTabDialog::IsChildWindow(HWND hwnd) {
    if (!::IsChild(m_hWnd, hwnd)) return FALSE;
    return hwnd != m_sheet.m_hWnd && !::IsChild(m_sheet.m_hWnd, hwnd);
}

BOOL CVRNTabDialog::OnInitDialog() {
    CVRNObjDialog::OnInitDialog();
    if (CObjBase* obj = GetObject()) {
        // The last page made for the selected object's kind starts.
        for (int i = 0; i < m_sheet.GetPageCount(); ++i) {
            auto* page = dynamic_cast<CVRNPropertyPage*>(m_sheet.GetPage(i));
            if (page && page->GetParaType() == obj->GetType())
                m_sheet.m_nStartPage = static_cast<UINT>(i);
        }
    }
    // The start page has to be set before this call creates the sheet. WS_EX_CONTROLPARENT lets
    // the Tab key move into the sheet's controls.
    m_sheet.Create(this, WS_CHILD, WS_EX_CONTROLPARENT);
    // Set after Create, so angle changes raised while the pages are being made are still ignored
    // by OnAngleChanged.
    m_bInitialized = TRUE;
    RECT place{0, 0, 0, 0};
    if (HWND holder = ::GetDlgItem(m_hWnd, IDC_SHEET_PLACEHOLDER)) {
        ::GetWindowRect(holder, &place);
        ScreenToClient(&place);
    }
    if (m_sheet.m_hWnd) {
        // The tab control fills the sheet from its origin, and the sheet takes the placeholder's
        // place. A placeholder from (10, 20) to (310, 220) gives both 300 by 200, the sheet
        // standing at (10, 20). Without a placeholder both get size zero.
        if (CTabCtrl* tab = m_sheet.GetTabControl())
            tab->SetWindowPos(nullptr, 0, 0, place.right - place.left, place.bottom - place.top,
                              SWP_NOZORDER | SWP_SHOWWINDOW);
        m_sheet.SetWindowPos(nullptr, place.left, place.top, place.right - place.left,
                             place.bottom - place.top, SWP_NOZORDER | SWP_SHOWWINDOW);
        m_sheet.ReselectActivePage();
        m_sheet.Invalidate();
    }
    return TRUE;
}

BOOL CVRNTabDialog::OnEraseBkgnd(CDC* dc) {
    if (dc && m_sheet.m_hWnd) {
        RECT r;
        m_sheet.GetWindowRect(&r);
        ScreenToClient(&r);
        // Keeps the dialog's background off the sheet's area, which would otherwise be painted
        // twice and flicker.
        dc->ExcludeClipRect(r.left, r.top, r.right, r.bottom);
    }
    return CVRNObjDialog::OnEraseBkgnd(dc);
}

void CVRNTabDialog::OnDestroy() {
    CVRNObjDialog::OnDestroy();
    m_sheet.DestroyWindow();
    // Pages leave from the end, after their window is gone. The sheet is then empty, so pages must
    // be added again before the dialog is created anew.
    while (m_sheet.GetPageCount() > 0)
        m_sheet.RemovePage(m_sheet.GetPageCount() - 1);
}

// ---- CVRNAutoSizeTabDialog -----------------------------------------------------------------
CVRNAutoSizeTabDialog::CVRNAutoSizeTabDialog() : CVRNAutoSizeTabDialog(0, nullptr) {}

CVRNAutoSizeTabDialog::CVRNAutoSizeTabDialog(UINT templateId, CWnd* parent)
    : CVRNTabDialog(templateId, parent) {}

BOOL CVRNAutoSizeTabDialog::OnInitDialog() {
    CVRNTabDialog::OnInitDialog();
    // The base call must come first, since it creates the sheet and tab control that are anchored
    // here.
    m_sheet.AnchorTabControl();
    m_layout.AddControl(m_hWnd, m_sheet.m_hWnd, WPM_BOTTOM);
    return TRUE;
}

void CVRNAutoSizeTabDialog::OnSize(UINT type, int cx, int cy) {
    CVRNTabDialog::OnSize(type, cx, cy);
    // Resizing runs in two stages: this moves the sheet, whose own OnSize then adjusts its tab
    // control and page.
    m_layout.Relayout(m_hWnd);
}

void CVRNAutoSizeTabDialog::OnDestroy() {
    CVRNTabDialog::OnDestroy();
    m_layout.RemoveAll();
}
