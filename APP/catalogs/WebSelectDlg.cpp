/*
 * Runs a web catalogue's file dialog and hands back the picked path. The request functions at the
 * end check the application's settings and pass the call to the online services;
 * RunWebCatalogueDialog takes a ready catalogue and shows the dialog for its kind. While it is
 * open, dialog and catalogue share one folder: each folder shown goes through SyncFolder to the
 * catalogue, which the dialog holds by reference and which must outlive it.
 */
#include "APP/catalogs/WebSelectDlg.h"

#include <memory>

#include "APP/app/VRNApp.h"
#include "APP/settings/ENVObject.h"
#include "online/OnlineServices.h"
#include "online/WebCatalogue.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Images.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

struct ButtonPicture {
    int control;
    UINT bitmap;
};
constexpr ButtonPicture kButtonPictures[] = {
    {IDC_FSD_UP, 545}, {IDC_FSD_SMALL, 544}, {IDC_FSD_MEDIUM, 542}, {IDC_FSD_LARGE, 543}};

} // namespace

CWebSelectDlg::CWebSelectDlg(CWnd* parent, UINT templateId, CWebCatalogue& catalogue)
    : CFileSelectDlg(parent, templateId), m_catalogue(catalogue) {
    SetFilter(catalogue.GetFilter());
}

BOOL CWebSelectDlg::OnInitDialog() {
    CFileSelectDlg::OnInitDialog();
    m_bitmaps.m_hInstance = AfxGetResourceHandle();
    for (const ButtonPicture& b : kButtonPictures) {
        // Get is asked only for a bitmap Find does not have. If both give null, the button keeps
        // the face its template gave it.
        HBITMAP bitmap = m_bitmaps.Find(b.bitmap);
        if (!bitmap) bitmap = m_bitmaps.Get(b.bitmap, LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS);
        if (bitmap)
            SendDlgItemMessage(b.control, BM_SETIMAGE, IMAGE_BITMAP,
                               reinterpret_cast<LPARAM>(bitmap));
    }
    return TRUE;
}

void CWebSelectDlg::OnFolderShown(const std::string& folder) {
    SyncFolder(folder);
}

void CWebSelectDlg::SyncFolder(const std::string& folder) {
    // The request synchronised the folder it opens with; a fetch is due only
    // when the user went somewhere else.
    if (folder == m_catalogue.GetFolder()) return;
    // Stays up until the function returns, so it covers the whole of SetFolder.
    CWaitCursor wait;
    m_catalogue.SetFolder(folder);
}

CTemplateSelectDlg::CTemplateSelectDlg(CWnd* parent, CWebCatalogue& catalogue)
    : CWebSelectDlg(parent, IDD, catalogue) {
    // The base constructor has already set the catalogue's own filter; this one runs later and
    // replaces it.
    SetFilter("*.png");
}

CMaterialSelectDlg::CMaterialSelectDlg(CWnd* parent, CWebCatalogue& catalogue)
    : CWebSelectDlg(parent, IDD, catalogue) {
    SetFilter(LoadResourceString(IDS_PICTURE_FILTER));
}

int RunWebCatalogueDialog(CWebCatalogue& catalogue, std::string& selectedPath) {
    // Cleared first, so that a cancelled dialog leaves an empty path and not the caller's old one.
    selectedPath.clear();
    CWnd* main = AfxGetMainWnd();
    std::unique_ptr<CWebSelectDlg> dialog;
    if (catalogue.GetKind() == CWebCatalogue::kTemplates)
        dialog = std::make_unique<CTemplateSelectDlg>(main, catalogue);
    else
        dialog = std::make_unique<CMaterialSelectDlg>(main, catalogue);
    // Set before DoModal, so that the first folder shown equals the catalogue's and SyncFolder
    // returns without a fetch.
    dialog->SetFolder(catalogue.GetFolder());
    const int result = static_cast<int>(dialog->DoModal());
    if (result == IDOK) selectedPath = dialog->GetPathName();
    return result;
}

namespace {

std::string SelectWebItem(const std::string& startFolder, bool material) {
    CVRNApp* app = GetVRNApp();
    COnlineServices* online = app ? app->GetOnline() : nullptr;
    CENVObject* env = app ? app->GetEnv() : nullptr;
    // Ends silently with an empty path, whereas an empty address below is reported to the user.
    if (!online || !env) return {};
    const std::string& address = material ? env->m_strWebMaterialUrl : env->m_strWebTemplateUrl;
    if (address.empty()) {
        AfxMessageBox(IDP_CATALOGUE_NOT_SET, MB_ICONINFORMATION);
        return {};
    }
    CWaitCursor wait;
    std::string path;
    const bool chosen = material ? online->SelectWebMaterial(path, startFolder)
                                 : online->SelectWebTemplate(path, startFolder);
    // The flag decides, not the string: a path written by a failed request is dropped.
    return chosen ? path : std::string();
}

} // namespace

std::string SelectWebTemplate(const std::string& startFolder) {
    return SelectWebItem(startFolder, false);
}

std::string SelectWebMaterial(const std::string& startFolder) {
    return SelectWebItem(startFolder, true);
}
