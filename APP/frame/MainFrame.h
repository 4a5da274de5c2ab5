#pragma once
// The one top-level window: a splitter with the property pane of the current
// guide step on the left and the label, sheet or print view on the right,
// the menu bar, the toolbar, the status bar with the position and size bar,
// the guide bar of picture buttons and the floating paper guide. Choosing a
// step swaps both panes; commands go to the panes first.
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "APP/app/AppFrame.h"
#include "APP/frame/PersistentFrame.h"
#include "framework/VRNEvent.h"
#include "framework/bars/VRNStatusBar.h"
#include "framework/bars/VRNToolBar.h"
#include "framework/views/VRNSplitterWnd.h"

class CCheckReporter;
class CDialogBar;
class CVRNDlgBar;
class CGuideDlgBar;
class CPaperGuideWnd;
class CSiblingMessageListener;
class CVRNDoc;
class CObjBase;

// One guide step: the command that names it, the classes of its left pane,
// of the optional band above the right view and of the right view.
struct GuideStep {
    UINT command;
    const CRuntimeClass* left;
    const CRuntimeClass* band;
    const CRuntimeClass* right;
};

// A cursor over an index range [first, last] with a step width.
template <class T> class CRangeIterate {
public:
    CRangeIterate(T first, T last, T width = 1)
        : m_first(first), m_last(last), m_current(first), m_width(width) {}
    bool SetCurrent(T index) {
        if (index < m_first || index > m_last) return false;
        m_current = index;
        return true;
    }
    T GetCurrent() const { return m_current; }
    // Moves one step forward; true when the new place is not the last one.
    bool Next() {
        if (m_current + m_width <= m_last) m_current += m_width;
        return m_current != m_last;
    }
    bool Previous() {
        if (m_current - m_width >= m_first) m_current -= m_width;
        return m_current != m_first;
    }

protected:
    T m_first, m_last, m_current, m_width;
};

// The frame's guide steps and which one is current.
template <class T> class CGuideIndicator : public CRangeIterate<T> {
public:
    explicit CGuideIndicator(T count) : CRangeIterate<T>(0, count) {}
};

class CIHelpButton;

class CMainFrame : public CPersistentFrame, public CVRNEventHandler, public IAppFrame {
    DECLARE_DYNCREATE(CMainFrame)
    // Reads the bars and panes it reports on.
    friend class CCheckReporter;

public:
    static constexpr int kStepCount = 8;
    // The steps in the frame's order; index 6 is the print step.
    static const std::array<GuideStep, kStepCount>& GetGuideSteps();
    // The step a command names, or null.
    static const GuideStep* FindStep(UINT command);
    static CGuideIndicator<int>& GetIndicator();

    CMainFrame();
    ~CMainFrame() override;

    // ---- services of the frame ----
    BOOL SelectGuideStep(const GuideStep* step, BOOL force);
    // The disc-title keeper's message: its record in the shared block
    // becomes a new disc-label document (null: refused or not made).
    void OnSiblingMessage();
    CVRNDoc* OnZantorRecord(BYTE* data, size_t size);
    BOOL ShowCurrentGuideStep() override;
    BOOL ShowPropertiesFor(CObjBase* obj, BOOL focus, BOOL force) override;
    void HighlightGuideButton(UINT command) override;
    LRESULT SendCommand(UINT command) override;
    void BroadcastToViews(LPARAM lParam) override;
    bool HasLinkTextPropView() override;
    void UpdateLinkTextPane() override {}
    void UpdateTitle(BOOL addToTitle = TRUE) override;
    void RefreshStatusBar() override;
    // Says that an action has finished ("PDF ファイルを保存しました"); the
    // idle prompt comes back at the next command or edit, so that the bar
    // never reports an old result as the state of the document.
    void ShowFinishedMessage(const std::string& text) override;
    // The view beside the sheet palette centres its page clear of it.
    void KeepPaperGuideClear();
    // Shows "x.x, y.y" (millimetres) in status-bar pane 3.
    void ShowPosition(POINT pos) override;
    static std::string FormatPosition(POINT pos);
    POINT ShowFloatingDlgBar(BOOL show, const POINT* position);
    // Shows the paper guide after a new or opened document unless the user
    // put it away: the choice is kept in the profile.
    void ShowPaperGuideIfWanted() override;
    // Shows a paper guide that was made while the frame was hidden, once the
    // frame shows (the idle pass asks).
    void ShowPendingPaperGuide() override;
    const GuideStep* GetCurrentStep() const;

    CWnd* GetRightView() const override { return m_pRightView; }
    // The pages the shell's last print command handed over whole.
    int GetDirectPrintPages() const override { return m_directPrintPages; }
    // The band above the right view (the sheet or page bar), or null.
    CVRNDlgBar* GetBand() const { return m_pBand.get(); }
    CWnd* GetLeftPane() const;
    CVRNDoc* GetLabelDocument() override;
    CGuideDlgBar* GetGuideBar() const { return m_pGuideBar.get(); }
    CVRNStatusBar* GetStatusBar() const { return m_pStatusBar.get(); }
    // The account for the X checks; null unless the program was started for them.
    CCheckReporter* GetCheckReporter() const { return m_checkReporter.get(); }
    CVRNToolBar& GetToolBar() { return m_wndToolBar; }
    CVRNSplitterWnd& GetSplitter() { return m_wndSplitter; }
    // What the property column opens at: the widest pane's dialog and its bar.
    int PaneColumnWidth() const;
    CDialogBar* GetPaperGuide() const { return m_pPaperGuide.get(); }
    CPaperGuideWnd* GetPaperGuideWindow() const { return m_pPaperGuideWnd.get(); }
    // The zoom remembered for the label view and the sheet view.
    int GetLabelZoom() const { return m_nLabelZoom; }
    UINT GetLabelZoomCommand() const { return m_nLabelZoomCmd; }
    int GetSheetZoom() const { return m_nSheetZoom; }
    UINT GetSheetZoomCommand() const { return m_nSheetZoomCmd; }
    // The web address the help topic opens.
    static std::string HelpPageAddress(int topic);
    // Where the frame sends web pages (a test replaces it).
    using UrlOpener = std::function<void(const std::string&)>;
    static void SetUrlOpener(UrlOpener opener);

    bool m_bStartMenuPending = true;
    bool IsStartMenuPending() const override { return m_bStartMenuPending; }
    void SetStartMenuPending(bool pending) override { m_bStartMenuPending = pending; }
    CMainFrame* GetMainFrame() override { return this; }
    void ShowPdfOutput() override;

    // ---- the start menu and the paper dialog ----
    // The start-menu loop (commands 32862 and 1847): runs the start menu
    // until its choice made or opened a document, or once when a paper was
    // chosen already; at the first run a cancelled menu ends the program.
    void RunStartMenu();
    // What the paper dialog is asked and what it answers.
    struct PaperDialogRequest {
        DWORD purposeMask = 0;    // the purpose whose bit is set is selected
        BOOL focusFilter = FALSE; // the text filter has the focus at start
        std::string filterText;   // the text filter's first content
        std::string appFolder;
    };
    struct PaperDialogAnswer {
        BOOL ok = FALSE;
        std::string paperPath;  // OK: the chosen paper file
        int rotation = 0;       // OK: 0, 90, 180 or 270
        std::string filterText; // the text filter as the dialog left it
    };
    using PaperDialogRunner = std::function<PaperDialogAnswer(const PaperDialogRequest&)>;
    // The paper dialog runs through this; without one the program has no
    // paper dialog and the commands that lead to it are disabled.
    static void SetPaperDialogRunner(PaperDialogRunner runner);
    static bool HasPaperDialog();
    // Runs the paper dialog: OK makes a document on the chosen paper (TRUE);
    // Cancel hands the filter text to textOut when given (FALSE).
    BOOL RunPaperDialog(DWORD purposeMask, BOOL focusFilter, const char* filterText,
                        std::string* textOut);

    // ---- overrides ----
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
    void ActivateFrame(int cmdShow = -1) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // F1 that no pane or dialog answered: the help's start page.
    BOOL OnHelpInfo(HELPINFO* info) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEvent() override { return TRUE; }
    CDocument* GetActiveDocument() override;
    // The documents' accelerators act on the editing view on the right;
    // keys typed into a pane's controls stay theirs (only the application's
    // global shortcuts reach past them).
    BOOL PreTranslateMessage(MSG* msg) override;
    HACCEL GetDefaultAccelerator() override;

    // Opens the address, or says that it is not set.
    void OpenPageOrSay(const std::string& address);
    // The HELP button, once created; it asks the panes for their topics.
    CIHelpButton* GetHelpButton() { return m_helpButton.get(); }
    // Puts the HELP button on the menu bar's row once the bar is there.
    void PlaceHelpButton();
    // Opens a web page through the desktop (http and https only), or the
    // opener a test installed; an empty address is logged, not opened.
    void OpenUrl(const std::string& address) override;
    // The paper information dialog on the label document's paper.
    void ShowPaperInfo() override;

protected:
    BOOL SwitchPanes(const CRuntimeClass* left, const CRuntimeClass* right,
                     const CRuntimeClass* band, BOOL force);
    void RegisterCommands();
    // The step commands that a document without labels ignores.
    bool StepGuardBlocks();
    void OnGuideStepCommand(UINT command);
    void OnSheetLabelToCurrent();
    void OnEnvSetup();
    void OnSystemFields();
    void OnLinkAssociation();
    LRESULT OnGuideStepMessage(WPARAM wParam, LPARAM lParam);
    // Where the paper guide's window of that size goes when no place is given.
    POINT PaperGuidePlace(SIZE outer);

    CVRNSplitterWnd m_wndSplitter;
    std::unique_ptr<CGuideDlgBar> m_pGuideBar;
    std::unique_ptr<CSiblingMessageListener> m_siblingListener;
    // The HELP button at the right end of the menu bar (id 126).
    std::unique_ptr<CIHelpButton> m_helpButton;
    // Only in a program started for the X checks.
    std::unique_ptr<CCheckReporter> m_checkReporter;
    CWnd* m_pRightView = nullptr;
    int m_directPrintPages = 0;
    // The floating window around the paper guide; the bar is its child.
    std::unique_ptr<CPaperGuideWnd> m_pPaperGuideWnd;
    bool m_paperGuidePending = false;
    // A pane being made may hear of the selection before it stands (a field
    // that loses the focus commits, a page clears a selection not of its
    // kind); a step switch then would destroy the pane under its own start.
    bool m_switchingPanes = false;
    std::unique_ptr<CDialogBar> m_pPaperGuide;
    // The dialog bar in the band above the right view, when the step has one.
    std::unique_ptr<CVRNDlgBar> m_pBand;
    std::unique_ptr<CVRNStatusBar> m_pStatusBar;
    // The document's undo history when a finished action's message went up.
    struct EditMark {
        const void* doc = nullptr;
        int count = 0, cursor = 0;
        const void* top = nullptr;
        bool modified = false;
        bool operator==(const EditMark&) const = default;
    };
    EditMark CurrentEditMark();
    void EndFinishedMessage();
    std::optional<EditMark> m_finishedMessage;
    CVRNToolBar m_wndToolBar;
    int m_nSheetZoom = 0;
    UINT m_nSheetZoomCmd = 40010;
    int m_nLabelZoom = 0;
    UINT m_nLabelZoomCmd = 40010;
    bool m_fileMenuTrimmed = false;
};
