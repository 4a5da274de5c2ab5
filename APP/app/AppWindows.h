#pragma once
// The windows the application object opens, and the frame class its
// documents are shown in: they live in the rooms above it (the frame, the
// panes, the catalogues, the views), which the application knows by this
// interface only. CreateAppWindows, defined with the frame
// (APP/frame/AppWindows.cpp), makes the program's one.
#include <memory>
#include <string>

class CDialog;
class CLabelEditAccess;
class CWebCatalogue;
class CWnd;
struct CRuntimeClass;

class IAppWindows {
public:
    virtual ~IAppWindows() = default;

    // The main frame's class, which the document templates make.
    virtual const CRuntimeClass* GetFrameClass() = 0;
    // The executable's product version, which the About box and the splash show.
    virtual void SetProductVersion(const std::string& version) = 0;
    // The splash, shown; null when it could not be made.
    virtual std::unique_ptr<CDialog> ShowSplash() = 0;
    // The About box, modal.
    virtual void RunAboutBox() = 0;
    // The update question (dialog 530) on the setting; false when cancelled.
    virtual bool RunAutoUpdateDialog(bool& checked) = 0;
    // The warning before merge mode goes on; its answer.
    virtual int RunLinkEnableWarning(CWnd* parent) = 0;
    // A web catalogue's dialog; its answer and the file chosen.
    virtual int RunCatalogueDialog(CWebCatalogue& catalogue, std::string& selectedPath) = 0;
    // The progress window that serves the progress model, and its end.
    virtual void InstallProgressWindows() = 0;
    virtual void RemoveProgressWindows() = 0;
    // The main frame's label document as the window layer's pages edit it.
    virtual CLabelEditAccess* ActiveLabelAccess() = 0;
};

std::unique_ptr<IAppWindows> CreateAppWindows();
