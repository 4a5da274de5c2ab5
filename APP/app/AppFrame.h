#pragma once
// The main frame as the rooms below it meet it: the application object,
// the views, the tools, the panes and the paper dialogs reach the frame
// through this, which CMainFrame (APP/frame/, the top room) implements, and
// never include the frame's own header. CVRNApp::GetAppFrame gives it.
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDocument;
class CMainFrame;
class CObjBase;
class CVRNDoc;
class CWnd;

class IAppFrame {
public:
    // The frame's own class, for its room and the tests.
    virtual CMainFrame* GetMainFrame() = 0;

    // ---- what the frame shows ----
    // The document of the active view, as the frame window answers it.
    virtual CDocument* GetActiveDocument() = 0;
    // The label document of the frame; null without one.
    virtual CVRNDoc* GetLabelDocument() = 0;
    // The view on the right of the splitter (label, sheet or print view).
    virtual CWnd* GetRightView() const = 0;
    // The pages the shell's last print command handed over whole.
    virtual int GetDirectPrintPages() const = 0;
    virtual bool HasLinkTextPropView() = 0;
    // The start menu comes up once the start-up ends, unless this is off.
    virtual bool IsStartMenuPending() const = 0;
    virtual void SetStartMenuPending(bool pending) = 0;

    // ---- what it is told ----
    virtual BOOL ShowCurrentGuideStep() = 0;
    virtual BOOL ShowPropertiesFor(CObjBase* obj, BOOL focus, BOOL force) = 0;
    virtual void HighlightGuideButton(UINT command) = 0;
    virtual LRESULT SendCommand(UINT command) = 0;
    virtual void BroadcastToViews(LPARAM lParam) = 0;
    virtual void UpdateLinkTextPane() = 0;
    virtual void UpdateTitle(BOOL addToTitle = TRUE) = 0;
    virtual void RefreshStatusBar() = 0;
    virtual void ShowFinishedMessage(const std::string& text) = 0;
    // "x.x, y.y" (millimetres) in the status bar.
    virtual void ShowPosition(POINT pos) = 0;
    virtual void ShowPaperGuideIfWanted() = 0;
    virtual void ShowPendingPaperGuide() = 0;
    virtual void OpenUrl(const std::string& address) = 0;
    virtual void ShowPaperInfo() = 0;
    // The print pane, when it is the one shown, names the PDF the last job
    // wrote for the document shown.
    virtual void ShowPdfOutput() = 0;

protected:
    ~IAppFrame() = default;
};
