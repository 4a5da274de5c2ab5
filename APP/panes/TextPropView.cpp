/*
 * Keeps the three text pages in step with the object being edited. SetObject picks the page from
 * the object's type, brings it to the front and reloads its controls; PasteNew goes the other way
 * and hands the active page's own object to the label view. After its initial update the view
 * calls SetObject again with the object the dialog already holds, so that the pane starts on the
 * right page.
 */
#include "APP/panes/TextPropView.h"

#include "APP/views/VRNLabelView.h"
#include "objects/model/ObjRecord.h"
#include "platform/ui/WinApi.h"

IMPLEMENT_DYNAMIC(CTextPropDialog, CVRNAutoSizeTabDialog)
IMPLEMENT_DYNCREATE(CTextPropView, CVRNPropertyView)

namespace {
constexpr UINT WM_VRN_HELP_QUERY = 0x806E;
constexpr UINT WM_VRN_HELP_TOPIC = 0x806F;
} // namespace

CTextPropDialog::CTextPropDialog() : CVRNAutoSizeTabDialog(IDD, nullptr) {
    MapControl(BN_CLICKED, IDC_PASTE_NEW, [this] { PasteNew(); });
    MapMessage(WM_VRN_HELP_QUERY, [this](WPARAM w, LPARAM l) { return OnHelpTopicQuery(w, l); });
}

BOOL CTextPropDialog::OnInitDialog() {
    // The sheet loses its pages with the window; a new window gets them again.
    if (m_sheet.GetPageCount() == 0) {
        AddPage(&m_normalPage);
        AddPage(&m_effectPage);
        AddPage(&m_circlePage);
    }
    return CVRNAutoSizeTabDialog::OnInitDialog();
}

CTextBasePage* CTextPropDialog::GetActiveTextPage() {
    // Null when no page is active and also when the active page is not a text page, so callers
    // test the result.
    return dynamic_cast<CTextBasePage*>(GetActivePageIfAny(&m_sheet));
}

CTextBasePage* CTextPropDialog::PageForType(WORD type) {
    switch (type) {
    case OBJ_TEXT:
        return &m_normalPage;
    case OBJ_TEXTTRF:
        return &m_effectPage;
    case OBJ_TEXTCIR:
        return &m_circlePage;
    default:
        return nullptr;
    }
}

void CTextPropDialog::SetObject(CObjBase* obj) {
    CVRNAutoSizeTabDialog::SetObject(obj);
    // Without an object the page in front stays and is given null to show. An object of another
    // type finds no page, and the sheet is left as it is.
    CTextBasePage* page = obj ? PageForType(obj->GetType()) : GetActiveTextPage();
    if (!page || !m_sheet.m_hWnd) return;
    if (page != GetActiveTextPage()) {
        // Changing the page can move the keyboard focus, so it goes back to the window that had
        // it, if that window still exists.
        HWND focus = ::GetFocus();
        m_sheet.SetActivePage(page);
        if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    }
    page->ShowObject(obj);
    if (page->m_hWnd) page->UpdateData(FALSE);
}

void CTextPropDialog::PasteNew() {
    CTextBasePage* page = GetActiveTextPage();
    CVRNLabelView* view = CTextBasePage::LabelView();
    if (!page || !view) return;
    page->PrepareNewObject();
    view->CreateObjectFromPara(page->GetParaObject(), page, 0);
}

LRESULT CTextPropDialog::OnHelpTopicQuery(WPARAM, LPARAM) {
    CTextBasePage* page = GetActiveTextPage();
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_VRN_HELP_TOPIC, static_cast<WPARAM>(page ? page->GetHelpTopic() : 0),
                          static_cast<LPARAM>(::GetDlgCtrlID(m_hWnd)));
    return 0;
}

std::unique_ptr<CDialog> CTextPropView::CreateDialogObject() {
    return std::make_unique<CTextPropDialog>();
}

void CTextPropView::OnInitialUpdate() {
    CVRNPropertyView::OnInitialUpdate();
    // The pane opens on what the label view has selected.
    if (CTextPropDialog* dialog = GetTextDialog(); dialog && dialog->m_hWnd)
        dialog->SetObject(dialog->GetObject());
}
