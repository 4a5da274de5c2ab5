/*
 * This is the main window: a property pane on the left, an editing or preview view on the right,
 * bars around them and a paper guide floating above. A fixed table says which pane, view and band
 * belong to a guide step; SelectGuideStep moves the shared indicator, lights the button and lets
 * SwitchPanes rebuild what differs. Commands are offered to the two panes before the frame's own
 * map and the application. New documents come from the start menu, the paper dialog or a
 * disc-label record handed over by another program. While panes are being switched, a flag refuses
 * a further switch.
 */
#include "APP/frame/MainFrame.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include "APP/app/AppUtil.h"
#include "APP/app/VRNApp.h"
#include "APP/automation/ZantorAutomation.h"
#include "APP/frame/CheckReporter.h"
#include "APP/frame/ENVFldSysDlg.h"
#include "APP/frame/ENVSetupDlg.h"
#include "APP/frame/GuideDlgBar.h"
#include "APP/frame/ObjSizeUIWnd.h"
#include "APP/frame/PaperGuideWnd.h"
#include "APP/frame/SiblingListener.h"
#include "APP/frame/TopMenuDlg2.h"
#include "APP/panes/LinkDialogs.h"
#include "APP/panes/PrintPane.h"
#include "APP/panes/PrintPanePreview.h"
#include "APP/panes/PropViews.h"
#include "APP/papers/DlgPaperInfo.h"
#include "APP/papers/LSUISelDlg.h"
#include "APP/papers/UFUIConfigDlg.h"
#include "APP/settings/AppProfile.h"
#include "APP/settings/ENVObject.h"
#include "APP/views/EditViews.h"
#include "APP/views/VRNBaseView.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "document/papers/FormEditDoc.h"
#include "document/papers/LabelFormManager.h"
#include "framework/VRNAccel.h"
#include "framework/bars/FormDlgBar.h"
#include "framework/bars/VRNBaseBar.h"
#include "framework/controls/IHelpButton.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "objects/model/ObjBase.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceTypes.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/bars/DialogBar.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/docview/DocTemplate.h"
#include "resources/lumora/LumoraIds.h"
#include "util/Log.h"

IMPLEMENT_DYNCREATE(CMainFrame, CPersistentFrame)

namespace {

// Private messages.
constexpr UINT WM_VRN_BROADCAST = 0x8066;
// A nonzero wParam is the index of the wanted step; with 0, the sign of lParam asks for the next
// or the previous one.
constexpr UINT WM_VRN_GUIDE_STEP = 0x8069;
constexpr UINT WM_VRN_FOCUS_RIGHT = 0x806B;
// The help button's command sends this to the frame's descendants, and a frame that receives it
// passes it on in the same way.
constexpr UINT WM_VRN_HELP_QUERY = 0x806E;
constexpr UINT IDP_NO_PAGE_ADDRESS = 3421;
// wParam is the help topic's number.
constexpr UINT WM_VRN_HELP_TOPIC = 0x806F;

// The edit commands that in the link-text step stay with the merge table.
constexpr UINT kEditCommands[] = {32777, 57634, 57635, 57637};

// Kept in a function so that it exists at first use. It stays empty until SetUrlOpener is called,
// and OpenUrl then falls back to the system's way of opening a page.
CMainFrame::UrlOpener& Opener() {
    static CMainFrame::UrlOpener opener;
    return opener;
}

// The program's own paper dialog unless a test puts another in its place.
CMainFrame::PaperDialogAnswer RunPaperSelection(const CMainFrame::PaperDialogRequest& request) {
    // The path and rotation are filled in on OK alone, but the search text comes back after a
    // cancel too, so that the caller can offer the same word next time.
    CMainFrame::PaperDialogAnswer answer;
    CLSUISelDlg dialog(AfxGetMainWnd());
    dialog.SetPurposes(request.purposeMask);
    dialog.SetSearchText(request.filterText);
    dialog.SetFocusSearch(request.focusFilter);
    CVRNApp* app = GetVRNApp();
    dialog.SetAppFolder(app ? app->GetExeDir() : request.appFolder);
    if (dialog.DoModal() == IDOK) {
        answer.ok = TRUE;
        answer.paperPath = dialog.GetPaperPath();
        answer.rotation = dialog.GetRotation();
    }
    answer.filterText = dialog.GetSearchText();
    return answer;
}

// Putting an empty function here makes HasPaperDialog false, which disables the command for a new
// document by paper.
CMainFrame::PaperDialogRunner& PaperRunner() {
    static CMainFrame::PaperDialogRunner runner = RunPaperSelection;
    return runner;
}

// The right view's control id follows from its class name; a null or unknown class gets 471.
int ChildIdFor(const CRuntimeClass* cls) {
    const std::string name = cls ? cls->m_lpszClassName : "";
    if (name == "CVRNFormView") return 119;
    if (name == "CVRNLabelView") return 114;
    if (name == "CViewIsotropicPrinting") return 470;
    return 471;
}

// The class must match exactly: a derived class counts as a different pane and is rebuilt by
// SwitchPanes.
bool IsA(const CWnd* wnd, const CRuntimeClass* cls) {
    return wnd && cls && wnd->GetRuntimeClass() == cls;
}

} // namespace

// A row's position is the indicator's value for that step: ID_STEP_TEXT is 2, ID_STEP_PRINT is 6.
// Reordering the rows therefore changes what next, previous and a numbered step message lead to. A
// null band means that the right view stands without a bar above it.
const std::array<GuideStep, CMainFrame::kStepCount>& CMainFrame::GetGuideSteps() {
    static const std::array<GuideStep, kStepCount> steps{{
        {ID_STEP_SHEET, RUNTIME_CLASS(CLayoutPropView), RUNTIME_CLASS(CFormDlgBar),
         RUNTIME_CLASS(CVRNFormView)},
        {ID_STEP_BACKGROUND, RUNTIME_CLASS(CTemplatePropView), nullptr,
         RUNTIME_CLASS(CVRNLabelView)},
        {ID_STEP_TEXT, RUNTIME_CLASS(CTextPropView), nullptr, RUNTIME_CLASS(CVRNLabelView)},
        {ID_STEP_PICTURE, RUNTIME_CLASS(CPicturePropView), nullptr, RUNTIME_CLASS(CVRNLabelView)},
        {ID_STEP_FIGURE, RUNTIME_CLASS(CFigurePropView), nullptr, RUNTIME_CLASS(CVRNLabelView)},
        {ID_STEP_LAYOUT, RUNTIME_CLASS(CLayoutLabelPropView), nullptr,
         RUNTIME_CLASS(CVRNLabelView)},
        {ID_STEP_PRINT, RUNTIME_CLASS(CPrintPropView), RUNTIME_CLASS(CPreviewDlgBar),
         RUNTIME_CLASS(CViewIsotropicPrinting)},
        {ID_STEP_LINKTEXT, RUNTIME_CLASS(CLinkTextPropView), RUNTIME_CLASS(CFormDlgBar),
         RUNTIME_CLASS(CVRNFormView)},
    }};
    return steps;
}

// The result points into the static table, or is null for a command that is no guide step;
// SelectGuideStep accepts that null and does nothing.
const GuideStep* CMainFrame::FindStep(UINT command) {
    for (const GuideStep& s : GetGuideSteps())
        if (s.command == command) return &s;
    return nullptr;
}

// One indicator serves the whole process, so it holds its step even while panes and documents come
// and go. Its upper bound is the last row's index.
CGuideIndicator<int>& CMainFrame::GetIndicator() {
    static CGuideIndicator<int> indicator(kStepCount - 1);
    return indicator;
}

void CMainFrame::SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

CMainFrame::CMainFrame() : m_pStatusBar(std::make_unique<CVRNStatusBar>()) {
    RegisterCommands();
}

CMainFrame::~CMainFrame() = default;

// ---- creation ---------------------------------------------------------------------------

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CPersistentFrame::PreCreateWindow(cs)) return FALSE;
    // Without this style the frame doesn't put the document's name first by itself; UpdateTitle
    // composes the text.
    cs.style &= ~static_cast<LONG>(FWS_PREFIXTITLE);
    return TRUE;
}

// A failure of the base frame, the status bar or the toolbar gives up the whole window with -1.
// The guide bar, the sibling listener and the help button are optional: each is kept in its member
// after success, and code elsewhere tests the pointer.
int CMainFrame::OnCreate(CREATESTRUCT* cs) {
    if (CPersistentFrame::OnCreate(cs) == -1) return -1;
    CVRNStatusBar::SetObjSizeBarMaker([](CWnd* statusBar, UINT id) -> std::unique_ptr<CWnd> {
        auto bar = std::make_unique<CObjSizeUIWnd>();
        if (!bar->Create(statusBar, id)) return nullptr;
        return bar;
    });
    if (!m_pStatusBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP,
                              AFX_IDW_STATUS_BAR) ||
        !m_pStatusBar->SetupPanes())
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    // The guide bar down the left edge; a frame without it still works.
    auto guide = std::make_unique<CGuideDlgBar>();
    // The local pointer owns the bar until it is created and docked; after a failure it is
    // destroyed here and m_pGuideBar stays null.
    if (guide->Create(this, CGuideDlgBar::IDD_GUIDE_BAR,
                      WS_CHILD | CBRS_ALIGN_LEFT | CBRS_BORDER_LEFT | CBRS_BORDER_RIGHT |
                          CBRS_TOOLTIPS,
                      CGuideDlgBar::IDD_GUIDE_BAR)) {
        guide->EnableDocking(CBRS_ALIGN_LEFT);
        DockControlBar(guide.get());
        m_pGuideBar = std::move(guide);
    }
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP |
                                   CBRS_BORDER_BOTTOM | CBRS_FLOAT_MULTI | CBRS_FLYBY |
                                   CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC,
                               CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(100))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
    // Paired with RemoveEventHandler in OnDestroy; a frame left registered after its end would
    // still be called.
    CVRNApp::AddEventHandler(this);
    // A message number of 0 means that there is none to listen for.
    if (CVRNApp* app = GetVRNApp(); app && app->GetSiblingMessage() != 0) {
        m_siblingListener = std::make_unique<CSiblingMessageListener>();
        if (!m_siblingListener->Listen(kZantorMessage, m_hWnd, app->GetSiblingMessage()))
            m_siblingListener.reset();
    }
    // A frame without its help button still works.
    auto help = std::make_unique<CIHelpButton>();
    if (help->Create(this, ID_HELP_BUTTON)) m_helpButton = std::move(help);
    PlaceHelpButton();
    m_checkReporter = CCheckReporter::Start(*this);
    return 0;
}

BOOL CMainFrame::OnHelpInfo(HELPINFO*) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_CONTEXT);
    return TRUE;
}

void CMainFrame::PlaceHelpButton() {
    // Its click reaches the frame as command 126, which asks the panes.
    if (m_helpButton && m_helpButton->m_hWnd)
        ::SetMenuBarCornerWindow(m_hWnd, m_helpButton->m_hWnd);
}

// The property column opens wide enough for the widest pane's dialog with
// its scroll bar beside it, so that no step's controls start out of sight;
// the label keeps at least half the frame.
int CMainFrame::PaneColumnWidth() const {
    // Measured once for the program's life. The left panes are made as plain objects without a
    // window, just to reach their dialog templates, and are dropped again at the end of each
    // round.
    static const int widest = [] {
        int width = 0;
        for (const GuideStep& step : GetGuideSteps()) {
            if (!step.left) continue;
            std::unique_ptr<CObject> made = step.left->CreateObject();
            auto* view = dynamic_cast<CVRNPropertyView*>(made.get());
            CDialog* dialog = view ? view->GetDialog() : nullptr;
            // A template held in memory is preferred; otherwise it is looked up by its resource
            // name. A pane without either adds nothing to the width.
            const DialogTemplate* t = !dialog ? nullptr
                                      : dialog->m_lpDialogTemplate
                                          ? dialog->m_lpDialogTemplate
                                          : FindDialogTemplate(dialog->m_lpszTemplateName);
            if (!t) continue;
            // Templates measure in dialog units, four to the font's average character width: a
            // right edge of 200 units with a base width of 8 gives 200*8/4 = 400 pixels. A
            // template without a font uses the system's base units, whose low word is the
            // horizontal one.
            const SIZE base = t->fontFace && *t->fontFace
                                  ? GetFontBaseUnits(t->fontFace, t->fontSize)
                                  : SIZE{LOWORD(static_cast<DWORD>(GetDialogBaseUnits())), 0};
            width = std::max(width, MulDiv(t->x + t->cx, base.cx, 4));
        }
        return width;
    }();
    int width =
        std::max<int>(CVRNSplitterWnd::kOpenWidth, widest + ::GetSystemMetrics(SM_CXVSCROLL));
    RECT client{};
    if (m_hWnd) GetClientRect(&client);
    // In a client area 800 wide, a wanted 450 is cut to 400; the cut doesn't go below kOpenWidth.
    // A frame that has no size yet keeps the full width.
    if (client.right > 0)
        width = std::min<int>(width, std::max<int>(client.right / 2, CVRNSplitterWnd::kOpenWidth));
    return width;
}

BOOL CMainFrame::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The width is set before the cells are filled. The empty views hold the two places until the
    // first guide step brings real ones.
    m_wndSplitter.m_openWidth = PaneColumnWidth();
    m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CEmptyView), SIZE{-1, -1}, context);
    m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CEmptyView), SIZE{-1, -1}, context);
    return TRUE;
}

void CMainFrame::ActivateFrame(int cmdShow) {
    // The base class shows the window first, since a pending guide is placed and shown on
    // condition that the frame is visible.
    CPersistentFrame::ActivateFrame(cmdShow);
    if (m_pPaperGuide && m_pPaperGuide->m_hWnd)
        m_pPaperGuide->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    ShowPendingPaperGuide();
}

void CMainFrame::ShowPendingPaperGuide() {
    // A guide made while the frame was still hidden comes up with it, placed
    // by the frame as it now shows.
    if (!m_paperGuidePending || !m_hWnd || !::IsWindowVisible(m_hWnd)) return;
    // The flag goes down before the guide is looked for, so a guide closed in the meantime isn't
    // waited for again.
    m_paperGuidePending = false;
    if (!m_pPaperGuideWnd || !m_pPaperGuideWnd->m_hWnd) return;
    RECT r;
    m_pPaperGuideWnd->GetWindowRect(&r);
    const POINT where = PaperGuidePlace(SIZE{r.right - r.left, r.bottom - r.top});
    m_pPaperGuideWnd->SetWindowPos(nullptr, where.x, where.y, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    KeepPaperGuideClear();
}

void CMainFrame::RecalcLayout(BOOL notify) {
    CPersistentFrame::RecalcLayout(notify);
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
    CPersistentFrame::OnSize(type, cx, cy);
}

void CMainFrame::OnDestroy() {
    // The guide floats in a window of its own, so it is taken down explicitly while the frame's
    // window still exists. The guide bar follows before the base class finishes the frame, because
    // its object is owned here.
    ShowFloatingDlgBar(FALSE, nullptr);
    CVRNApp::RemoveEventHandler(this);
    if (m_pGuideBar && m_pGuideBar->m_hWnd) m_pGuideBar->DestroyWindow();
    m_pGuideBar.reset();
    CPersistentFrame::OnDestroy();
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
    CPersistentFrame::OnInitMenuPopup(popup, index, sysMenu);
    // The paper-definition import leaves the File menu the first time it
    // opens, with the separator above it; the command itself stays.
    if (m_fileMenuTrimmed || sysMenu || !popup) return;
    HMENU bar = GetMenuBar();
    // The first submenu of the bar is taken to be the File menu; other popups pass through
    // untouched and the trimming waits.
    if (!bar || ::GetSubMenu(bar, 0) != popup->GetSafeHmenu()) return;
    if (::DeleteMenu(popup->GetSafeHmenu(), ID_PAPER_CONVERT, MF_BYCOMMAND)) {
        m_fileMenuTrimmed = true;
        // The separator between the recent files and the print item (with
        // the menu's own layout and one recent file, position 9).
        const int count = popup->GetMenuItemCount();
        // Starts at 1 because an item is compared with the one above it; a separator reports the
        // id 0.
        for (int i = 1; i < count; ++i)
            if (popup->GetMenuItemID(i) == ID_STEP_PRINT && popup->GetMenuItemID(i - 1) == 0) {
                ::DeleteMenu(popup->GetSafeHmenu(), static_cast<UINT>(i - 1), MF_BYPOSITION);
                // The count is out of date after the deletion, so the loop must end here.
                break;
            }
    }
}

// ---- documents and panes ---------------------------------------------------------------

CDocument* CMainFrame::GetActiveDocument() {
    // The first open document is taken, whichever view is active. The base class works from the
    // active view, and SwitchPanes has moments when there is none.
    if (CWinApp* app = AfxGetApp(); app && app->m_pDocManager) {
        const auto docs = app->m_pDocManager->GetDocuments();
        if (!docs.empty()) return docs.front();
    }
    return CPersistentFrame::GetActiveDocument();
}

HACCEL CMainFrame::GetDefaultAccelerator() {
    return GetDocAccelerator().GetHandle();
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    // Messages for the left pane or the bars are not translated here, so keys typed in their edit
    // fields aren't taken as the label view's accelerators. The call below goes straight to
    // CFrameWnd.
    if (!msg || !m_pRightView || !m_pRightView->m_hWnd) return FALSE;
    HWND right = m_pRightView->m_hWnd;
    if (msg->hwnd != right && !::IsChild(right, msg->hwnd)) return FALSE;
    return CFrameWnd::PreTranslateMessage(msg);
}

CVRNDoc* CMainFrame::GetLabelDocument() {
    return dynamic_cast<CVRNDoc*>(GetActiveDocument());
}

CWnd* CMainFrame::GetLeftPane() const {
    return m_wndSplitter.m_hWnd ? m_wndSplitter.GetPane(0, 0) : nullptr;
}

const GuideStep* CMainFrame::GetCurrentStep() const {
    return &GetGuideSteps()[static_cast<size_t>(GetIndicator().GetCurrent())];
}

// The step must be a row of the table, as its index comes from the distance to the first row; a
// copy would give a wrong one. The indicator moves before the panes are built, so that code
// running during the switch already sees the new step. TRUE means that the step was taken up, not
// that new panes were made: without force, panes of the right class stay.
BOOL CMainFrame::SelectGuideStep(const GuideStep* step, BOOL force) {
    if (!step || m_switchingPanes) return FALSE;
    const auto& steps = GetGuideSteps();
    GetIndicator().SetCurrent(static_cast<int>(step - steps.data()));
    HighlightGuideButton(step->command);
    SwitchPanes(step->left, step->right, step->band, force);
    if (m_checkReporter) m_checkReporter->StepShown(step->command);
    return TRUE;
}

BOOL CMainFrame::ShowCurrentGuideStep() {
    return SelectGuideStep(GetCurrentStep(), TRUE);
}

BOOL CMainFrame::ShowPropertiesFor(CObjBase* obj, BOOL focus, BOOL force) {
    // The pane that is starting reads the selection itself once it stands.
    if (m_switchingPanes && obj) return FALSE;
    // The object's type picks the step, for example 106 the text step and 109 the picture step. An
    // unknown type changes nothing. A null object skips the switch and empties the pane that is
    // there.
    if (obj) {
        UINT command;
        switch (obj->GetType()) {
        case 101:
        case 102:
        case 103:
        case 104:
        case 111:
        case 113:
        case 114:
            command = ID_STEP_FIGURE;
            break;
        case 105:
        case 106:
        case 107:
            command = ID_STEP_TEXT;
            break;
        case 109:
            command = ID_STEP_PICTURE;
            break;
        case 110:
            command = ID_STEP_LAYOUT;
            break;
        default:
            return FALSE;
        }
        SelectGuideStep(FindStep(command), force);
    }
    // Fetched after the switch, because the pane from before may have been replaced.
    auto* pane = dynamic_cast<CVRNPropertyView*>(GetLeftPane());
    if (!pane) return FALSE;
    pane->SetObject(nullptr, obj);
    if (focus && pane->m_hWnd) pane->SetFocus();
    return TRUE;
}

// Replaces the left pane and the right view where their class differs from the wanted one, or in
// any case with force. The order matters: zoom is saved from the old view, new windows are built,
// old ones destroyed, the zoom restored, and then the new views get their initial update. Handlers
// hear of the switch at the end. FALSE means that it was refused, with no document, no splitter or
// another switch under way.
BOOL CMainFrame::SwitchPanes(const CRuntimeClass* left, const CRuntimeClass* right,
                             const CRuntimeClass* band, BOOL force) {
    CDocument* doc = GetActiveDocument();
    if (!doc || !m_wndSplitter.m_hWnd || m_switchingPanes) return FALSE;
    m_switchingPanes = true;
    // Resets the flag on whichever way the function is left; a flag left set would block later
    // switches for good.
    struct Switching {
        bool& flag;
        ~Switching() { flag = false; }
    } switching{m_switchingPanes};

    // The zoom of the view leaving the right column is remembered by kind.
    CWnd* repaintLater = nullptr;
    // Read now, because the view may be destroyed below. The print preview is neither kind, so
    // passing through the print step leaves both remembered zooms alone.
    if (auto* label = dynamic_cast<CVRNLabelView*>(m_pRightView)) {
        m_nLabelZoom = label->GetZoom();
        m_nLabelZoomCmd = label->GetZoomCommand();
    } else if (auto* sheet = dynamic_cast<CVRNFormView*>(m_pRightView)) {
        m_nSheetZoom = sheet->GetZoom();
        m_nSheetZoomCmd = sheet->GetZoomCommand();
    }
    // A right view that survives is repainted at the end for the layout pane. The pointer is
    // cleared below if the view is replaced, as it would then name a destroyed window.
    if (left == RUNTIME_CLASS(CLayoutPropView)) repaintLater = m_pRightView;

    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pCurrentFrame = this;
    int width0 = 0, min0 = 0, height = 0, minH = 0;
    // Taken before the old pane goes, so that its successor gets the column width the user sees
    // now.
    m_wndSplitter.GetColumnInfo(0, width0, min0);
    m_wndSplitter.GetRowInfo(0, height, minH);

    // Left pane.
    CView* newLeft = nullptr;
    CWnd* oldLeft = GetLeftPane();
    if (left && (!IsA(oldLeft, left) || force)) {
        // The frame lets go of the old pane as active view before the splitter replaces it, and
        // the new pane takes over that role. If no view was active, the new pane becomes the
        // active one as well.
        const bool wasActive = oldLeft && GetActiveView() == oldLeft;
        if (oldLeft) oldLeft->ShowWindow(SW_HIDE);
        if (wasActive) SetActiveView(nullptr, FALSE);
        context.m_pNewViewClass = left;
        if (m_wndSplitter.CreateView(0, 0, left, SIZE{width0, height}, &context)) {
            newLeft = dynamic_cast<CView*>(GetLeftPane());
            if (newLeft && (wasActive || !GetActiveView())) SetActiveView(newLeft, FALSE);
        }
        if (auto* label = dynamic_cast<CVRNLabelView*>(m_pRightView)) label->RefreshLabel();
    }

    // Right view inside a base bar, with the optional band above it.
    CView* newRight = nullptr;
    std::unique_ptr<CVRNDlgBar> newBand;
    bool defaultZoom = false;
    if (right && (!m_pRightView || !IsA(m_pRightView, right) || force)) {
        CWnd* oldPane = m_wndSplitter.GetPane(0, 1);
        CRect rect;
        if (oldPane) {
            // The old pane gives up its control id, since the new base bar takes the id of the
            // same splitter cell while the old window still exists.
            oldPane->GetClientRect(&rect);
            ::SetWindowLongPtr(oldPane->m_hWnd, GWLP_ID, 0);
        }
        auto* base = new CVRNBaseBar; // deletes itself with its window
        if (base->Create(nullptr, "BaseBar", WS_CHILD | WS_VISIBLE, rect, &m_wndSplitter,
                         CSplitterWnd::IdFromRowCol(0, 1))) {
            std::unique_ptr<CObject> made = right->CreateObject();
            // The view belongs to the local pointer until its window stands. After that it deletes
            // itself with the window, so the pointer must let go; if creation fails, the object is
            // freed here.
            auto* view = dynamic_cast<CView*>(made.get());
            CVRNReBar& rebar = base->GetReBar();
            if (view && view->Create(nullptr, "RightView", WS_CHILD | WS_VISIBLE, rect,
                                     rebar.m_hWnd ? static_cast<CWnd*>(&rebar) : base,
                                     static_cast<UINT>(ChildIdFor(right)), &context)) {
                made.release();
                view->m_bAutoDelete = TRUE;
                newRight = view;
                m_pRightView = view;
                if (band && rebar.m_hWnd) {
                    std::unique_ptr<CObject> barMade = band->CreateObject();
                    // A band that can't be made is left out, and the view is shown without it.
                    if (auto* bar = dynamic_cast<CVRNDlgBar*>(barMade.get())) {
                        if (bar->Create(&rebar, bar->GetTemplateId())) {
                            barMade.release();
                            newBand.reset(bar);
                            const CSize size = bar->CalcFixedLayout(TRUE, TRUE);
                            rebar.AddBand(bar, size.cy, size.cy);
                        }
                    }
                }
                if (rebar.m_hWnd) {
                    rebar.AddBand(view, -1, -1);
                    // The bars are fitted to the old pane's rectangle, and band 1 is given the
                    // room; with a band above it, that is the view.
                    rebar.SendMessage(RB_SIZETORECT, 0, reinterpret_cast<LPARAM>(&rect));
                    rebar.SendMessage(RB_MAXIMIZEBAND, 1, 0);
                }
            }
        } else {
            // Without a window there is nothing that would delete the bar later.
            delete base;
        }
        if (oldPane && oldPane->m_hWnd) {
            // The frame must not keep an active view that is about to die, whether that is the
            // pane itself or a view inside it.
            if (GetActiveView() == oldPane) SetActiveView(nullptr, FALSE);
            // The old view goes with its base bar.
            if (CView* active = GetActiveView();
                active && ::IsChild(oldPane->m_hWnd, active->m_hWnd))
                SetActiveView(nullptr, FALSE);
            oldPane->DestroyWindow();
        }
        // Whatever was on the right before is gone now, its band too.
        repaintLater = nullptr;
        // The previous band's object is released here, after its window has gone with the old
        // pane.
        m_pBand = std::move(newBand);
        // If the new view failed, the old pointer would name a destroyed view, so it is emptied.
        if (!newRight) m_pRightView = nullptr;
        m_wndSplitter.RecalcLayout();
        if (auto* label = dynamic_cast<CVRNLabelView*>(newRight)) {
            // 0 means that no zoom has been saved for this kind of view yet. It then starts at
            // 100, and the default zoom command follows after the initial update below.
            if (m_nLabelZoom) {
                label->RestoreZoom(m_nLabelZoom, m_nLabelZoomCmd);
            } else {
                label->RestoreZoom(100, 40009);
                defaultZoom = true;
            }
        } else if (auto* sheet = dynamic_cast<CVRNFormView*>(newRight)) {
            if (m_nSheetZoom) {
                sheet->RestoreZoom(m_nSheetZoom, m_nSheetZoomCmd);
            } else {
                sheet->RestoreZoom(100, 40009);
                defaultZoom = true;
            }
            // A sheet without a current label gets its first one; SelectLabel counts from 0,
            // GetCurrentLabelNo from 1.
            if (sheet->GetCurrentLabelNo() <= 0) sheet->SelectLabel(0);
        }
    }
    m_wndSplitter.RecalcLayout();
    if (auto* label = dynamic_cast<CVRNLabelView*>(m_pRightView))
        label->SetAlignmentPane(dynamic_cast<CLayoutLabelPropView*>(GetLeftPane()) != nullptr);

    // The right view is updated before the left pane, so a pane that reads the view while starting
    // finds it ready.
    if (newRight) {
        if (!GetActiveView()) SetActiveView(newRight, FALSE);
        newRight->SendMessage(WM_INITIALUPDATE);
        if (defaultZoom)
            if (auto* edit = dynamic_cast<CVRNScrollView*>(newRight)) edit->SetZoomCommand(40010);
    }
    if (newLeft) {
        newLeft->Invalidate();
        newLeft->SendMessage(WM_INITIALUPDATE);
    }
    if (!GetActiveView())
        if (auto* v = dynamic_cast<CView*>(m_pRightView)) SetActiveView(v, FALSE);
    if (repaintLater && repaintLater->m_hWnd) repaintLater->Invalidate();

    // The switching flag is still set while the handlers run, so one that asks for another step
    // from here is refused.
    CVRNGuideBarEvent event;
    CVRNEvent envelope(&event);
    CVRNApp::DispatchEvent(envelope);
    m_nIdleFlags = 0;
    UpdateTitle();
    return TRUE;
}

// ---- services -----------------------------------------------------------------------------

void CMainFrame::HighlightGuideButton(UINT command) {
    if (m_pGuideBar) m_pGuideBar->HighlightItem(command);
}

LRESULT CMainFrame::SendCommand(UINT command) {
    return SendMessage(WM_COMMAND, command, 0);
}

void CMainFrame::BroadcastToViews(LPARAM lParam) {
    // The two TRUE values reach nested windows as well, but just those that have a permanent
    // window object.
    SendMessageToDescendants(WM_VRN_BROADCAST, 1, lParam, TRUE, TRUE);
}

bool CMainFrame::HasLinkTextPropView() {
    return dynamic_cast<CLinkTextPropView*>(GetLeftPane()) != nullptr && GetActiveDocument();
}

void CMainFrame::UpdateTitle(BOOL) {
    CDocument* doc = GetActiveDocument();
    // A frame without the add-to-title style keeps its text, and the print pane and the guide's
    // caption are not refreshed either.
    if (!doc || !m_hWnd || !(GetStyle() & FWS_ADDTOTITLE)) return;
    int zoom = 100;
    if (auto* edit = dynamic_cast<CVRNScrollView*>(m_pRightView)) zoom = edit->GetZoom();
    char text[512];
    // A document "Disc" at 75 gives "<frame title> - Disc (75%)". A right view that has no zoom
    // shows 100, and a text beyond 511 bytes is cut off.
    std::snprintf(text, sizeof text, "%s - %s (%d%%)", GetTitle().c_str(), doc->GetTitle().c_str(),
                  zoom);
    SetWindowText(text);
    // The print pane names the PDF of the document's name: a new name is
    // another file.
    if (auto* print = dynamic_cast<CPrintPropView*>(GetLeftPane()))
        if (CPrintPropDialog* dialog = print->GetPrintDialog()) dialog->ShowPdfOutput();
    if (m_pPaperGuide && m_pPaperGuide->m_hWnd) {
        const CVRNDoc* label = dynamic_cast<CVRNDoc*>(doc);
        // The caption is the label count followed by a resource text; a document of another class
        // counts as 0.
        const std::string caption =
            std::to_string(label ? const_cast<CVRNDoc*>(label)->GetLabelCount() : 0) +
            LoadResourceString(854);
        m_pPaperGuide->SetWindowText(caption.c_str());
        if (m_pPaperGuideWnd) m_pPaperGuideWnd->SetCaption(caption);
    }
}

void CMainFrame::OnUpdateFrameTitle(BOOL addToTitle) {
    if (GetActiveDocument()) UpdateTitle(addToTitle);
}

void CMainFrame::ShowFinishedMessage(const std::string& text) {
    SetMessageText(text.c_str());
    // The mark of the editing state is taken with the message. RefreshStatusBar ends the message
    // when the state differs, OnCmdMsg when the user gives a command.
    m_finishedMessage = CurrentEditMark();
}

CMainFrame::EditMark CMainFrame::CurrentEditMark() {
    EditMark mark;
    if (CVRNDoc* doc = GetLabelDocument()) {
        CVRNCmdStack& stack = doc->GetCmdStack();
        mark.doc = doc;
        mark.count = stack.GetCount();
        mark.cursor = stack.GetCursor();
        // The command just before the cursor is part of the mark because an undo followed by a
        // different edit can bring count and cursor back to the same numbers.
        mark.top = stack.GetAt(stack.GetCursor() - 1);
        mark.modified = doc->IsModified() != FALSE;
    }
    return mark;
}

void CMainFrame::EndFinishedMessage() {
    if (!m_finishedMessage) return;
    m_finishedMessage.reset();
    SetMessageText(AFX_IDS_IDLEMESSAGE);
}

// Tells the right view which part of it the floating guide covers, in the view's own coordinates.
// A hidden guide, or one beside the view, gives an empty rectangle, which also clears an earlier
// one. The two kinds of view have no common class with this method, hence the two casts.
void CMainFrame::KeepPaperGuideClear() {
    CWnd* view = m_pRightView;
    auto* scroll = dynamic_cast<CVRNScrollView*>(view);
    auto* fitted = dynamic_cast<CVRNView*>(view);
    if ((!scroll && !fitted) || !view->m_hWnd) return;
    RECT clear{0, 0, 0, 0};
    if (m_pPaperGuideWnd && m_pPaperGuideWnd->m_hWnd &&
        ::IsWindowVisible(m_pPaperGuideWnd->m_hWnd)) {
        RECT guide, client;
        m_pPaperGuideWnd->GetWindowRect(&guide);
        view->ScreenToClient(&guide);
        view->GetClientRect(&client);
        if (!::IntersectRect(&clear, &guide, &client)) clear = RECT{0, 0, 0, 0};
    }
    if (scroll)
        scroll->SetKeepClear(clear);
    else
        fitted->SetKeepClear(clear);
}

void CMainFrame::RefreshStatusBar() {
    KeepPaperGuideClear();
    // Runs before the test for the status bar, so an outdated message ends even when the panes
    // below can't be filled.
    if (m_finishedMessage && !(*m_finishedMessage == CurrentEditMark())) EndFinishedMessage();
    // The help button returns to the menu bar's row on idle, as the bar
    // comes with the frame's menu after the frame is made.
    PlaceHelpButton();
    CVRNDoc* doc = GetLabelDocument();
    if (!m_pStatusBar || !m_pStatusBar->m_hWnd || !doc) return;
    std::string product;
    if (CLabelFormManager* form = doc->GetFormManager()) product = form->m_formInfo.m_paperName;
    const std::string productText = LoadResourceString(49149) + product;
    m_pStatusBar->SetPaneText(CVRNStatusBar::PANE_PRODUCT, productText.c_str(), TRUE);
    const int side = GetEditedSide();
    std::string sideText = side == 0   ? LoadResourceString(1)
                           : side == 1 ? LoadResourceString(2)
                                       : std::string("Unknown");
    sideText += LoadResourceString(49150);
    m_pStatusBar->SetSidePaneText(sideText.c_str());
}

// Positions are in tenths of a millimetre: 123 gives "012.3", -123 gives "-12.3" and -5 gives
// "-000.5".
std::string CMainFrame::FormatPosition(POINT pos) {
    // "%03d.%01d" on the integer part and the tenth; a value between -1 mm
    // and 0 keeps its minus sign, which the integer part alone would lose.
    auto one = [](LONG v) {
        char text[32];
        const int whole = static_cast<int>(v / 10), tenth = static_cast<int>(std::labs(v % 10));
        if (v < 0 && whole == 0)
            std::snprintf(text, sizeof text, "-%03d.%01d", 0, tenth);
        else
            std::snprintf(text, sizeof text, "%03d.%01d", whole, tenth);
        return std::string(text);
    };
    return one(pos.x) + ", " + one(pos.y);
}

void CMainFrame::ShowPosition(POINT pos) {
    if (!m_pStatusBar || !m_pStatusBar->m_hWnd) return;
    m_pStatusBar->SetPaneText(CVRNStatusBar::PANE_POSITION, FormatPosition(pos).c_str(), TRUE);
}

// Hiding returns the place where the guide stood, or 0,0 if there was none. Showing returns the
// new place, or 0,0 if the guide could not be made; by then the former one is already gone.
POINT CMainFrame::ShowFloatingDlgBar(BOOL show, const POINT* position) {
    POINT where{0, 0};
    if (!show) {
        // The place is read while the window exists. Then the bar goes before the window that
        // holds it, and each object is released after its own window.
        if (m_pPaperGuideWnd && m_pPaperGuideWnd->m_hWnd) {
            RECT r;
            m_pPaperGuideWnd->GetWindowRect(&r);
            where = {r.left, r.top};
        }
        if (m_pPaperGuide && m_pPaperGuide->m_hWnd) m_pPaperGuide->DestroyWindow();
        m_pPaperGuide.reset();
        if (m_pPaperGuideWnd && m_pPaperGuideWnd->m_hWnd) m_pPaperGuideWnd->DestroyWindow();
        m_pPaperGuideWnd.reset();
        return where;
    }
    // Showing always builds the bar anew (each document brings its sheet).
    // A guide the user has put somewhere stays there until they close it.
    std::optional<POINT> kept;
    // Remembered before the teardown below destroys the window. A position given by the caller
    // overrides the user's place.
    if (!position && m_pPaperGuideWnd && m_pPaperGuideWnd->m_hWnd && m_pPaperGuideWnd->WasMoved()) {
        RECT r;
        m_pPaperGuideWnd->GetWindowRect(&r);
        kept = POINT{r.left, r.top};
    }
    // Without its template (the little sheet comes with the sheet view)
    // there is nothing to show.
    ShowFloatingDlgBar(FALSE, nullptr);
    if (!FindDialogTemplate(531) || !m_hWnd) return where;
    // The bar floats in a window of its own over the frame, so that it never
    // takes a band of the client area from the panes: first far off-screen,
    // then where it belongs once its size is known.
    auto host = std::make_unique<CPaperGuideWnd>();
    if (!host->CreateFor(this, SIZE{100, 100}, POINT{-11111, -11111})) return where;
    auto bar = std::make_unique<CDlgBarFormView>(this);
    if (!bar->Create(host.get(), 531,
                     WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
                         CBRS_BORDER_LEFT | CBRS_FLOATING,
                     531)) {
        // The bar was not made, so the empty host window is taken down here; the members still
        // hold nothing.
        host->DestroyWindow();
        return where;
    }
    // The bar's parent is the small host window; with the frame as owner, its notifications and
    // commands still go to the frame.
    bar->SetOwner(this);
    m_pPaperGuideWnd = std::move(host);
    m_pPaperGuide = std::move(bar);
    // The bar states its own size first, and the host's border is added to it.
    const CSize size = m_pPaperGuide->CalcFixedLayout(FALSE, TRUE);
    const SIZE outer = CPaperGuideWnd::OuterSize(size);
    // Sets the guide's caption, which needs both members filled in above.
    UpdateTitle();
    where = position ? *position : kept ? *kept : PaperGuidePlace(outer);
    // The mark of a guide moved by the user is carried over to the new window, so that the place
    // survives the next rebuild too.
    m_pPaperGuideWnd->SetMoved(kept.has_value());
    m_pPaperGuideWnd->SetWindowPos(nullptr, where.x, where.y, outer.cx, outer.cy,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT inside = m_pPaperGuideWnd->BarRect();
    m_pPaperGuide->SetWindowPos(nullptr, inside.left, inside.top, inside.right - inside.left,
                                inside.bottom - inside.top, SWP_NOZORDER | SWP_SHOWWINDOW);
    // A frame that is still hidden at start shows its guide when it shows.
    m_paperGuidePending = !::IsWindowVisible(m_hWnd);
    if (!m_paperGuidePending)
        m_pPaperGuideWnd->SetWindowPos(nullptr, 0, 0, 0, 0,
                                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                                           SWP_SHOWWINDOW);
    KeepPaperGuideClear();
    return where;
}

// A client area ending at 700 on the screen, with a status bar 20 high and a guide 200 high, puts
// its top at 480. Across, the largest value wins: a client edge at 0, a guide bar ending at 89 and
// a pane ending at 390 give 394.
POINT CMainFrame::PaperGuidePlace(SIZE outer) {
    // The bottom-left corner of the client area, above the status bar.
    CRect client;
    GetClientRect(&client);
    if (m_pStatusBar && m_pStatusBar->m_hWnd && ::IsWindowVisible(m_pStatusBar->m_hWnd)) {
        RECT bar;
        m_pStatusBar->GetWindowRect(&bar);
        client.bottom -= bar.bottom - bar.top;
    }
    ClientToScreen(&client);
    POINT where{client.left, client.bottom - outer.cy};
    // Beside the guide bar, whose lower step buttons it would hide.
    if (m_pGuideBar && m_pGuideBar->m_hWnd && ::IsWindowVisible(m_pGuideBar->m_hWnd)) {
        RECT bar;
        m_pGuideBar->GetWindowRect(&bar);
        where.x = std::max<LONG>(where.x, bar.right);
    }
    // Over the left column it would hide the lower controls of one step's
    // pane or another (each step brings its own): it stands at the left
    // edge of the right column instead.
    CWnd* pane = GetLeftPane();
    if (pane && pane->m_hWnd && ::IsWindowVisible(pane->m_hWnd)) {
        RECT paneRect;
        pane->GetWindowRect(&paneRect);
        where.x = std::max<LONG>(where.x, paneRect.right + 4);
    }
    return where;
}

void CMainFrame::ShowPaperGuideIfWanted() {
    // A profile without the entry counts as wanted.
    if (AppGetProfileInt("PaperGuide", "Show", 1) != 0) ShowFloatingDlgBar(TRUE, nullptr);
}

std::string CMainFrame::HelpPageAddress(int topic) {
    // The help pages' host is a setting, empty until set.
    const std::string host = AppGetProfileString("ENVObject", "HelpUrl", "");
    // An empty result makes the caller fall back to the local help file.
    if (host.empty()) return {};
    std::string base = host;
    // A host without a scheme gets one, and slashes at its end are removed so that the path joins
    // with a single slash.
    if (base.find("://") == std::string::npos) base = "https://" + base;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/apl/reference/information.php?view=help&id=" + std::to_string(topic) +
           "&client=qv82";
}

// Tells the user about an empty address, whereas OpenUrl just writes it to the log.
void CMainFrame::OpenPageOrSay(const std::string& address) {
    if (address.empty()) {
        AfxMessageBox(IDP_NO_PAGE_ADDRESS, MB_ICONINFORMATION);
        return;
    }
    OpenUrl(address);
}

void CMainFrame::OpenUrl(const std::string& address) {
    if (address.empty()) {
        GetLog().WriteLine("web page not opened: its address is not set", 1);
        return;
    }
    if (Opener())
        Opener()(address);
    else
        OpenURL(address.c_str());
}

// ---- commands -------------------------------------------------------------------------------

bool CMainFrame::StepGuardBlocks() {
    // A document without labels blocks the guide steps that ask here; having no document at all
    // doesn't block.
    CVRNDoc* doc = GetLabelDocument();
    return doc && doc->GetLabelCount() == 0;
}

void CMainFrame::OnGuideStepCommand(UINT command) {
    if (StepGuardBlocks()) return;
    // Without force, clicking the step already shown keeps its panes, yet the label view's
    // selection is still cleared below.
    SelectGuideStep(FindStep(command), FALSE);
    if (CVRNDoc* doc = GetLabelDocument())
        if (auto* label = dynamic_cast<CVRNLabelView*>(dynamic_cast<CWnd*>(doc->FindLabelView(0))))
            label->ClearSelection();
}

void CMainFrame::OnSheetLabelToCurrent() {
    CVRNDoc* doc = GetLabelDocument();
    auto* sheet = dynamic_cast<CVRNFormView*>(m_pRightView);
    if (!doc || !sheet) return;
    // The sheet's own current label wins over the document's if it has one. Label numbers count
    // from 1 and SelectLabel from 0, so label 3 is selected as 2.
    int n = doc->GetCurrentLabelNo();
    if (sheet->GetCurrentLabelNo() > 0) n = sheet->GetCurrentLabelNo();
    sheet->SelectLabel(n - 1);
    doc->SetCurrentLabelNo(n);
}

void CMainFrame::OnEnvSetup() {
    CENVSetupDlg dialog(this);
    // OK has already written the settings into the shared object; what remains is to repaint the
    // views that show them.
    if (dialog.DoModal() != IDOK) return;
    CVRNDoc* doc = GetLabelDocument();
    if (!doc) return;
    for (IDocumentView* v : doc->GetViews()) {
        auto* wnd = dynamic_cast<CWnd*>(v);
        if (!wnd || !wnd->m_hWnd) continue;
        // The grid and the shading show in the label view; the sheet view
        // always redraws.
        if (dynamic_cast<CVRNLabelView*>(wnd)) {
            if (dialog.IsChanged()) wnd->Invalidate(TRUE);
        } else if (dynamic_cast<CVRNFormView*>(wnd)) {
            wnd->Invalidate();
        }
    }
    if (m_pPaperGuide && m_pPaperGuide->m_hWnd) m_pPaperGuide->Invalidate();
}

void CMainFrame::OnSystemFields() {
    CVRNApp* app = GetVRNApp();
    CENVObject* env = app ? app->GetEnv() : nullptr;
    // Without settings the dialog still opens, but with a null target its OK stores nothing.
    CENVFldSysDlg dialog(this, env ? &env->m_sysField : nullptr);
    dialog.DoModal();
}

// ---- the start menu ---------------------------------------------------------------------

void CMainFrame::SetPaperDialogRunner(PaperDialogRunner runner) {
    PaperRunner() = std::move(runner);
}

bool CMainFrame::HasPaperDialog() {
    return static_cast<bool>(PaperRunner());
}

// TRUE means that a new document was made from the chosen paper. On a cancel the search word goes
// to textOut, if given; after a choice textOut stays as it was, even when the document could not
// be made.
BOOL CMainFrame::RunPaperDialog(DWORD purposeMask, BOOL focusFilter, const char* filterText,
                                std::string* textOut) {
    if (!PaperRunner()) {
        GetLog().WriteLine("paper dialog not available", 1);
        return FALSE;
    }
    CVRNApp* app = GetVRNApp();
    PaperDialogRequest request;
    request.purposeMask = purposeMask;
    request.focusFilter = focusFilter;
    request.filterText = filterText ? filterText : "";
    request.appFolder = app ? app->GetAppDir() : std::string();
    const PaperDialogAnswer answer = PaperRunner()(request);
    if (answer.ok) return app && app->NewDocument(answer.paperPath.c_str(), answer.rotation);
    if (textOut) *textOut = answer.filterText;
    return FALSE;
}

// The first run, at program start, hides the frame and treats a cancelled menu as the wish to
// leave the program. Later runs show the frame, and a cancel simply returns to it. The pending
// flag is consumed here, so the start-up behaviour happens once.
void CMainFrame::RunStartMenu() {
    const bool startup = m_bStartMenuPending;
    if (startup) {
        ShowWindow(SW_HIDE);
        m_bStartMenuPending = false;
    } else {
        ShowWindow(SW_SHOW);
    }
    std::string kept;
    bool repeat = true;
    // The menu returns after a cancelled paper or file dialog, and also when it closed without a
    // usable choice, as long as the document has no label shape. The search word is carried into
    // the next round through kept.
    for (;;) {
        CVRNDoc* doc = GetLabelDocument();
        if (!doc) break;
        // Once a paper is chosen the menu is offered once, not until a choice.
        if (doc->GetLabelShape()) repeat = false;
        CTopMenuDlg2 menu(this);
        menu.m_bPaperChoice = HasPaperDialog();
        menu.m_strSearch = kept;
        if (menu.DoModal() != IDOK) {
            if (startup) {
                PostMessage(WM_COMMAND, ID_EXIT);
                return;
            }
            break;
        }
        if (menu.m_bQuit) {
            PostMessage(WM_COMMAND, ID_EXIT);
            return;
        }
        BOOL made = FALSE;
        bool acted = true;
        if (menu.m_bNewFromPaper) {
            made = RunPaperDialog(0x80000000u, TRUE, "", &kept);
        } else if (menu.m_bPurposeChosen) {
            const int n = menu.m_nPurpose;
            // A purpose is one bit counted from the top: 1 gives 0x80000000, 3 gives 0x20000000. A
            // number of 0 or less gives an empty mask.
            made = RunPaperDialog(n > 0 ? 0x80000000u >> (n - 1) : 0, FALSE, nullptr, nullptr);
        } else if (menu.m_bOpen) {
            CVRNApp* app = GetVRNApp();
            made = app && app->OpenWithPrompt();
        } else if (!menu.m_bPageFailed && menu.m_bSearch) {
            made = RunPaperDialog(0, TRUE, menu.m_strSearch.c_str(), &kept);
        } else {
            acted = false;
        }
        // A document was made or opened, so the menu has done its work.
        if (acted && made) break;
        if (!repeat) break;
    }
    // A start-up run hid the frame; whatever the menu led to is edited there.
    if (m_hWnd && !::IsWindowVisible(m_hWnd)) ActivateFrame(SW_SHOW);
}

void CMainFrame::ShowPaperInfo() {
    CVRNDoc* doc = GetLabelDocument();
    if (!doc || !doc->GetFormDoc()) return;
    CDlgPaperInfo dialog(this);
    dialog.m_formDoc = doc->GetFormDoc();
    if (CVRNApp* app = GetVRNApp()) dialog.m_appFolder = app->GetExeDir();
    dialog.DoModal();
}

void CMainFrame::ShowPdfOutput() {
    if (auto* pane = dynamic_cast<CPrintPropView*>(GetLeftPane()))
        if (CPrintPropDialog* dialog = pane->GetPrintDialog()) dialog->ShowPdfOutput();
}

void CMainFrame::OnLinkAssociation() {}

void CMainFrame::RegisterCommands() {
    // An empty handler still counts as handling the command, so it does not travel on to the
    // application.
    MapCommand(ID_ARRANGE, [] {});
    // Ctrl+N: the paper dialog with the search word the user left in it.
    MapCommand(ID_NEW_BY_PAPER, [this] {
        // Copied first, because the dialog's result is written back into the very string this text
        // comes from.
        const std::string kept = LastPaperSearchText();
        RunPaperDialog(0x80000000u, FALSE, kept.c_str(), &LastPaperSearchText());
    });
    // The paper of the document on show; the views pass the command on to here.
    MapCommand(ID_PAPER_INFO, [this] { ShowPaperInfo(); });
    MapUpdateUI(ID_PAPER_INFO, [this](CCmdUI* ui) {
        CVRNDoc* doc = GetLabelDocument();
        ui->Enable(doc && doc->GetFormDoc());
    });
    // The status bar's object-size fields belong to the document in front.
    MapUpdateUI(CVRNStatusBar::ID_PANE_OBJSIZE, [this](CCmdUI* ui) {
        CVRNDoc* doc = GetLabelDocument();
        if (auto* bar = m_pStatusBar ? dynamic_cast<CObjSizeUIWnd*>(m_pStatusBar->GetObjSizeBar())
                                     : nullptr)
            bar->FollowDocument(doc);
        ui->Enable(doc != nullptr);
    });
    // Posted, so that the menu's modal loop starts after this command has been fully handled.
    MapCommand(ID_NEW_BY_PURPOSE, [this] { PostMessage(WM_COMMAND, ID_TOP_MENU); });
    MapCommand(ID_TOP_MENU, [this] { RunStartMenu(); });
    MapUpdateUI(ID_NEW_BY_PAPER, [](CCmdUI* ui) { ui->Enable(HasPaperDialog()); });
    MapCommand(ID_ENV_SETUP, [this] { OnEnvSetup(); });
    MapUpdateUI(ID_ENV_SETUP, [](CCmdUI* ui) { ui->Enable(TRUE); });
    MapCommand(ID_SYSTEM_FIELDS, [this] { OnSystemFields(); });
    MapUpdateUI(ID_SYSTEM_FIELDS, [](CCmdUI* ui) { ui->Enable(TRUE); });
    MapCommand(ID_VIEW_GUIDEBAR, [this] {
        if (m_pGuideBar && m_pGuideBar->m_hWnd)
            ShowControlBar(m_pGuideBar.get(), !::IsWindowVisible(m_pGuideBar->m_hWnd), FALSE);
    });
    MapUpdateUI(ID_VIEW_GUIDEBAR, [this](CCmdUI* ui) {
        ui->SetCheck(m_pGuideBar && m_pGuideBar->m_hWnd && ::IsWindowVisible(m_pGuideBar->m_hWnd));
    });
    MapUpdateUI(ID_OPEN, [](CCmdUI* ui) { ui->Enable(TRUE); });
    // The maker's pages are resources a release fills in; without one the
    // command says so rather than open nothing.
    MapCommand(ID_HOMEPAGE, [this] { OpenPageOrSay(LoadResourceString(132)); });
    MapCommand(ID_SUPPORT_PAGE, [this] { OpenPageOrSay(LoadResourceString(926)); });
    MapUpdateUI(ID_HOMEPAGE, [](CCmdUI* ui) { ui->Enable(TRUE); });
    MapCommand(ID_APP_HELP_CONTENTS, [] {
        if (CWinApp* app = AfxGetApp()) app->WinHelp(0, 3 /* HELP_CONTENTS */);
    });
    MapCommand(ID_HELP_SEARCH, [] {
        if (CVRNApp* app = GetVRNApp()) app->OnHelpFinder();
    });
    MapCommand(ID_PRINT_KEY, [this] { SelectGuideStep(FindStep(ID_STEP_PRINT), FALSE); });
    // The shell's print: the print step, then its print button.
    MapCommand(ID_PRINT_DIRECT, [this] {
        // Reset first, so that a run that doesn't reach the preview reports 0 pages and not the
        // former count.
        m_directPrintPages = 0;
        SelectGuideStep(FindStep(ID_STEP_PRINT), FALSE);
        if (auto* print = dynamic_cast<CViewIsotropicPrinting*>(m_pRightView)) {
            print->OnFilePrint();
            m_directPrintPages = print->GetPagesPrinted();
        }
    });
    MapCommand(ID_VIEW_PAPER_GUIDE, [this] {
        // Read before the guide is rebuilt or destroyed, since the profile entry below is written
        // from the old state.
        const bool visible =
            m_pPaperGuide && m_pPaperGuide->m_hWnd && ::IsWindowVisible(m_pPaperGuide->m_hWnd);
        ShowFloatingDlgBar(!visible, nullptr);
        // The user's choice holds for the next documents and the next start.
        AppWriteProfileInt("PaperGuide", "Show", visible ? 0 : 1);
    });
    MapUpdateUI(ID_VIEW_PAPER_GUIDE, [this](CCmdUI* ui) {
        ui->Enable(FindDialogTemplate(531) != nullptr);
        ui->SetCheck(m_pPaperGuide && m_pPaperGuide->m_hWnd &&
                     ::IsWindowVisible(m_pPaperGuide->m_hWnd));
    });
    MapCommand(ID_VIEW_SETTING_GUIDE, [this] {
        if (m_wndSplitter.m_hWnd) m_wndSplitter.TogglePane();
    });
    MapUpdateUI(ID_ALWAYS_ON, [](CCmdUI* ui) { ui->Enable(TRUE); });
    for (const GuideStep& s : GetGuideSteps()) {
        const UINT id = s.command;
        MapUpdateUI(id, [this, id](CCmdUI* ui) { ui->SetCheck(GetCurrentStep()->command == id); });
    }
    MapCommand(ID_HELP_BUTTON,
               [this] { SendMessageToDescendants(WM_VRN_HELP_QUERY, 0, 0, TRUE, TRUE); });
    MapUpdateUI(ID_HELP_BUTTON, [](CCmdUI*) {});
    // The print step is missing from this list: it is mapped below without the test for an empty
    // document that OnGuideStepCommand makes.
    for (UINT id : {ID_STEP_SHEET, ID_STEP_BACKGROUND, ID_STEP_TEXT, ID_STEP_PICTURE,
                    ID_STEP_FIGURE, ID_STEP_LAYOUT, ID_STEP_LINKTEXT})
        MapCommand(id, [this, id] { OnGuideStepCommand(id); });
    MapCommand(ID_GUIDE_SAVE, [this] {
        if (!StepGuardBlocks()) SendMessage(WM_COMMAND, ID_SAVE_AS);
    });
    MapCommand(ID_STEP_PRINT, [this] { SelectGuideStep(FindStep(ID_STEP_PRINT), FALSE); });
    MapCommand(ID_GUIDE_MENU, [this] { RunStartMenu(); });
    MapCommand(ID_GUIDE_EXIT, [this] { PostMessage(WM_COMMAND, ID_EXIT); });
    MapCommand(ID_SWALLOWED, [] {});
    MapCommand(ID_SHEET_TO_CURRENT, [this] {
        if (!StepGuardBlocks()) OnSheetLabelToCurrent();
    });
    MapCommand(ID_FRAME_HELP, [] {
        if (CWinApp* app = AfxGetApp()) app->WinHelp(0, 1);
    });
    MapCommand(ID_CONTEXT_HELP_MODE, [] {
        if (CWinApp* app = AfxGetApp()) app->WinHelp(0, 0x10);
    });
    MapCommand(ID_FRAME_HELP_FINDER, [] {
        if (CWinApp* app = AfxGetApp()) app->WinHelp(0, 0x0B /* HELP_FINDER */);
    });
    // The editor is never shown: it only lends the conversion its folder.
    MapCommand(ID_PAPER_CONVERT, [this] {
        CUFUIConfigDlg editor(this);
        CVRNApp* app = GetVRNApp();
        editor.SetInitialDir(app ? app->GetAppDir() : std::string());
        editor.OnImportFormDefinition();
    });
    MapUpdateUI(ID_LINK_ASSOCIATION, [this](CCmdUI* ui) {
        CVRNDoc* doc = GetLabelDocument();
        ui->Enable(doc && doc->IsLinkMode());
    });
    MapCommand(ID_LINK_ASSOCIATION, [this] {
        CVRNDoc* doc = GetLabelDocument();
        if (!doc || !doc->IsLinkMode()) return;
        auto* view = dynamic_cast<CVRNLabelView*>(m_pRightView);
        // With another view on the right there is no selection to pass, and the dialog gets null.
        RunLinkManageDialog(this, doc, view ? view->GetFirstSelectedObj() : nullptr);
    });
}

// The order is right view, left pane, the frame's own map, then the application; the first to
// handle the command ends the search. In the link-text step the left pane comes first, and the
// edit commands skip the right view. The frame's map is asked through CWnd and not the frame base
// class, which would route through the active view again.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    // Restores the former routing frame on whichever return is taken, so nested routing stays
    // correct.
    struct Scope {
        CFrameWnd* saved;
        explicit Scope(CFrameWnd* f) : saved(SetRoutingFrame(f)) {}
        ~Scope() { SetRoutingFrame(saved); }
    } scope(this);
    // A command of the user's: what the last one finished is old news. (With
    // handler info the update pass only asks whether anyone handles it.)
    if (nCode == CN_COMMAND && !info && m_finishedMessage) EndFinishedMessage();
    if (GetActiveDocument()) {
        const bool linkStep = GetCurrentStep()->command == ID_STEP_LINKTEXT;
        CWnd* leftPane = GetLeftPane();
        const bool editCommand = std::find(std::begin(kEditCommands), std::end(kEditCommands),
                                           nID) != std::end(kEditCommands);
        if (linkStep) {
            if (leftPane && leftPane->OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
            if (!editCommand && m_pRightView && m_pRightView->OnCmdMsg(nID, nCode, pExtra, info))
                return TRUE;
        } else {
            if (m_pRightView && m_pRightView->OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
            if (leftPane && leftPane->OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
        }
    }
    // The frame's own map, then the application.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(nID, nCode, pExtra, info);
    return FALSE;
}

LRESULT CMainFrame::OnGuideStepMessage(WPARAM wParam, LPARAM lParam) {
    auto& indicator = GetIndicator();
    // Step 0 can't be asked for by its number, since 0 selects the relative form; it is reached by
    // going back.
    if (wParam != 0) {
        if (indicator.SetCurrent(static_cast<int>(wParam)))
            SelectGuideStep(GetCurrentStep(), FALSE);
    } else if (lParam > 0) {
        if (indicator.Next()) SelectGuideStep(GetCurrentStep(), FALSE);
    } else if (lParam < 0) {
        if (indicator.Previous()) SelectGuideStep(GetCurrentStep(), FALSE);
    }
    return 1;
}

BOOL CMainFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT dummy = 0;
    // The caller may pass no result, so the answers then go to a local that is thrown away.
    LRESULT& out = result ? *result : dummy;
    switch (message) {
    case WM_VRN_GUIDE_STEP:
        out = OnGuideStepMessage(wParam, lParam);
        return TRUE;
    case WM_VRN_FOCUS_RIGHT:
        if (m_pRightView && m_pRightView->m_hWnd) {
            m_pRightView->SetFocus();
            ::SetForegroundWindow(m_pRightView->m_hWnd);
        }
        out = 1;
        return TRUE;
    case WM_VRN_HELP_QUERY:
        SendMessageToDescendants(WM_VRN_HELP_QUERY, wParam, lParam, TRUE, TRUE);
        out = 0;
        return TRUE;
    case WM_VRN_HELP_TOPIC: {
        // The web help when its host is set; else the topic's own page.
        const std::string address = HelpPageAddress(static_cast<int>(wParam));
        if (!address.empty())
            OpenUrl(address);
        else if (CWinApp* app = AfxGetApp())
            ::HtmlHelp(m_hWnd, app->m_strHelpFilePath.c_str(), HH_HELP_CONTEXT, wParam);
        out = 0;
        return TRUE;
    }
    default:
        break;
    }
    // This number is known at run time only, so it can't be a case above. A value of 0 means that
    // none is set and must not match.
    if (CVRNApp* app = GetVRNApp(); app && message != 0 && message == app->GetSiblingMessage()) {
        OnSiblingMessage();
        out = 1;
        return TRUE;
    }
    // A print run holds the frame disabled to its end: what the run left to
    // be told comes once the frame takes input again.
    if (message == WM_ENABLE && wParam) PostMessage(CVRNApp::PdfNoticesMessage());
    if (message == CVRNApp::PdfNoticesMessage()) {
        if (CVRNApp* app = GetVRNApp()) app->ShowPdfNotices();
        out = 0;
        return TRUE;
    }
    return CPersistentFrame::OnWndMsg(message, wParam, lParam, result);
}

// ---- disc labels asked for by the disc-title keeper ----

void CMainFrame::OnSiblingMessage() {
    // Read and written with pread/pwrite, not mapped: the sender may shrink
    // its block at any moment, and a mapped page beyond its end would kill us.
    size_t size = 0;
    // The sender announces the record with a message that carries no data; the record itself lies
    // in a shared block, which is opened here for reading and for one byte of writing.
    const int fd = OpenSiblingBlock(kZantorFrameBlock, O_RDWR, &size);
    if (fd < 0) return;
    // At most one record is read. A shorter block is still handed on, so that OnZantorRecord
    // refuses it and logs its size.
    std::vector<BYTE> record(std::min(size, sizeof(ZantorRecord)));
    if (!record.empty() && ::pread(fd, record.data(), record.size(), kZantorBlockHeader) ==
                               static_cast<ssize_t>(record.size())) {
        OnZantorRecord(record.data(), record.size());
        // The record taken here is marked taken in the sender's block too.
        if (record.size() == sizeof(ZantorRecord) && record[kZantorConsumedOffset]) {
            // The flag is set in the local copy when the record was used, or was already set by
            // the sender. That one byte is written back and the rest of the sender's block stays
            // untouched.
            const BYTE taken = 1;
            if (::pwrite(fd, &taken, 1, kZantorBlockHeader + kZantorConsumedOffset) != 1)
                GetLog().WriteLine("disc-label record not marked taken", 1);
        }
    }
    ::close(fd);
}

// Returns the new document, or null if the record is too short, names no known paper, has an
// orientation other than 0 or 1, is already taken, or if its paper file or the document can't be
// had. The checks work on a copy, while the filling gets the caller's bytes, where the taken mark
// is looked for afterwards.
CVRNDoc* CMainFrame::OnZantorRecord(BYTE* data, size_t size) {
    if (size < sizeof(ZantorRecord)) {
        GetLog().WriteLine("disc-label record refused: " + std::to_string(size) + " bytes", 1);
        return nullptr;
    }
    ZantorRecord record;
    std::memcpy(&record, data, sizeof record);
    const std::string paper = ZantorPaperName(record);
    if (paper.empty() || (record.orientation != 0 && record.orientation != 1)) {
        GetLog().WriteLine("disc-label record refused: kind " + std::to_string(record.paperKind) +
                               ", orientation " + std::to_string(record.orientation),
                           1);
        return nullptr;
    }
    // Orientation 1 turns the paper by 90 degrees, 0 leaves it upright.
    const int angle = record.orientation == 1 ? 90 : 0;
    CVRNApp* app = GetVRNApp();
    if (!app || record.consumed != 0) return nullptr;
    const std::string path = app->GetExeDir() + "FormData/product/" + paper + ".qvf";
    // A paper named .qvf is read from its .qvg: look where it will be read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(CFormEditDoc::MapFormPath(path), ec)) {
        GetLog().WriteLine("disc paper missing: " + path, 1);
        return nullptr;
    }
    CVRNDoc* doc = app->NewDocument(path.c_str(), angle);
    if (!doc) return nullptr;
    {
        // The automation object lives in this block alone, so it is gone before the document is
        // marked as modified and the views redraw the filled labels.
        CZantorAutomation automation(data, doc, doc->FindFormView());
        automation.Fill();
    }
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr);
    return doc;
}
