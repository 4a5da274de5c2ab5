// The windows of the rooms above the application object, as it opens them.
#include "APP/app/AppWindows.h"

#include "APP/catalogs/WebSelectDlg.h"
#include "APP/frame/AboutDlg.h"
#include "APP/frame/AutoUpdateCfgDlg.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/ProgressWindows.h"
#include "APP/panes/LinkEnableWarnDlg.h"
#include "APP/views/LabelEditBridge.h"

namespace {

// Stateless bridge that lets the application object open these windows through IAppWindows alone.
// The modal dialogs live on the stack for one call; only the splash outlives its call.
class CAppWindows : public IAppWindows {
public:
    const CRuntimeClass* GetFrameClass() override { return RUNTIME_CLASS(CMainFrame); }
    void SetProductVersion(const std::string& version) override {
        CAboutDlg::SetProductVersion(version);
    }
    std::unique_ptr<CDialog> ShowSplash() override {
        auto splash = std::make_unique<CAboutDlg>();
        // On failure the unique_ptr frees the half-made dialog and the caller gets null.
        if (!splash->CreateSplash(nullptr)) return nullptr;
        splash->ShowWindow(SW_SHOWNORMAL);
        // Paints at once, without waiting for a message loop to deliver WM_PAINT.
        splash->UpdateWindow();
        // The caller owns the splash; destroying the object also destroys its window if that is
        // still open.
        return splash;
    }
    void RunAboutBox() override {
        CAboutDlg about;
        about.DoModal();
    }
    bool RunAutoUpdateDialog(bool& checked) override {
        CAutoUpdateCfgDlg dialog(AfxGetMainWnd());
        dialog.m_bUse = checked ? TRUE : FALSE;
        const bool ok = dialog.DoModal() == IDOK;
        // Copied back whatever the result, because the dialog stores the check on Cancel too.
        checked = dialog.m_bUse != FALSE;
        return ok;
    }
    int RunLinkEnableWarning(CWnd* parent) override {
        CLinkEnableWarnDlg dialog(parent);
        return static_cast<int>(dialog.DoModal());
    }
    int RunCatalogueDialog(CWebCatalogue& catalogue, std::string& selectedPath) override {
        return RunWebCatalogueDialog(catalogue, selectedPath);
    }
    // The leading :: reaches the free function; without it the method would call itself without
    // end.
    void InstallProgressWindows() override { ::InstallProgressWindows(); }
    void RemoveProgressWindows() override { ::RemoveProgressWindows(); }
    CLabelEditAccess* ActiveLabelAccess() override { return MainFrameLabelAccess(); }
};

} // namespace

std::unique_ptr<IAppWindows> CreateAppWindows() {
    return std::make_unique<CAppWindows>();
}
