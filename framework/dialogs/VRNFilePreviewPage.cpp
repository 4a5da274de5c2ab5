/*
 * Joins a property page to the file preview part it inherits from: commands and list notifications
 * are mapped in the constructor, and data exchange, sizing and destruction are passed on to both
 * bases. The page is the preview part's host window.
 */
#include "framework/dialogs/VRNFilePreviewPage.h"

#include <iterator>

IMPLEMENT_DYNCREATE(CVRNFilePreviewPage, CVRNPropertyPage)

CVRNFilePreviewPage::CVRNFilePreviewPage(UINT templateId, UINT captionId)
    : CVRNPropertyPage(templateId, captionId) {
    MapCommand(IDC_PREVIEW_COLUMNS5, [this] { SetColumns(5); });
    MapCommand(IDC_PREVIEW_COLUMNS4, [this] { SetColumns(4); });
    MapCommand(IDC_PREVIEW_COLUMNS2, [this] { SetColumns(2); });
    MapControl(ILBN_SELCHANGE, IDC_PREVIEW_LIST, [this] { OnListSelect(); });
    MapControl(ILBN_DBLCLK, IDC_PREVIEW_LIST, [this] { OnListDblClk(); });
    MapControl(ILBN_BACK, IDC_PREVIEW_LIST, [this] { GoUp(); });
    MapControl(CBN_SELENDOK, IDC_PREVIEW_FOLDER, [this] { OnFolderSelEndOk(); });
    MapCommand(IDC_PREVIEW_UP, [this] { GoUp(); });
    MapCommand(IDC_PREVIEW_OPEN, [this] { OpenIfFolder(); });
}

void CVRNFilePreviewPage::DoDataExchange(CDataExchange* dx) {
    CVRNPropertyPage::DoDataExchange(dx);
    CFilePreviewUIImpl::DoDataExchange(dx);
}

BOOL CVRNFilePreviewPage::OnInitDialog() {
    // The host is set before the base initialisation, and InitControls follows once the page is
    // set up.
    SetHostWnd(this);
    CVRNPropertyPage::OnInitDialog();
    InitControls();
    return TRUE;
}

BOOL CVRNFilePreviewPage::OnSetActive() {
    if (!CVRNPropertyPage::OnSetActive()) return FALSE;
    // The parent may be no CVRNPropertySheet, in which case the pointer is null and there is no
    // layout to reapply.
    if (CVRNPropertySheet* sheet = GetParentSheet())
        if (sheet->m_hWnd) sheet->m_layout.Relayout(sheet->m_hWnd);
    return TRUE;
}

BOOL CVRNFilePreviewPage::GetButtonBitmap(int index, ButtonBitmap* out) {
    static constexpr ButtonBitmap table[] = {
        {IDC_PREVIEW_UP, 545},
        {IDC_PREVIEW_COLUMNS5, 544},
        {IDC_PREVIEW_COLUMNS4, 542},
        {IDC_PREVIEW_COLUMNS2, 543},
        {0, 0},
    };
    // Index 4 returns TRUE with two zeros, which ends LoadButtonBitmapTable's loop; from 5 on the
    // answer is FALSE.
    if (index < 0 || index >= static_cast<int>(std::size(table))) return FALSE;
    *out = table[index];
    return TRUE;
}

void CVRNFilePreviewPage::OnSize(UINT type, int cx, int cy) {
    CVRNPropertyPage::OnSize(type, cx, cy);
    CFilePreviewUIImpl::OnSize();
}

void CVRNFilePreviewPage::OnDestroy() {
    // Teardown runs in reverse of OnInitDialog: the preview part first, then the page.
    CFilePreviewUIImpl::OnDestroy();
    CVRNPropertyPage::OnDestroy();
}
