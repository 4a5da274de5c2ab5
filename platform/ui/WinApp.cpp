/*
 * Implements the application object: command routing, the message loop with its idle work, command
 * line handling, and help calls. The constructor makes the object the one AfxGetApp returns and
 * hooks it into message pre-translation; Run then pumps messages until the quit message arrives.
 * Document requests go on to a document manager that exists once AddDocTemplate has been called,
 * and opened paths go to a recent file list that LoadStdProfileSettings creates. Both may be
 * absent, so their users test for null first.
 */
#include "platform/ui/WinApp.h"

#include <QtCore/QAbstractEventDispatcher>

#include "platform/ui/HelpWindow.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/PrintDialog.h"
#include "platform/ui/docview/DocTemplate.h"
#include "platform/ui/docview/FrameWnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_app = nullptr;
} // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "") {
    g_app = this;
    // The hook captures this object by plain pointer, which is why the destructor has to clear it.
    SetPreTranslateHook([this](MSG* msg) { return PreTranslateMessage(msg); });
    // Exit closes the main window the way its close box does.
    MapCommand(ID_APP_EXIT, [this] {
        CWnd* main = m_pMainWnd ? m_pMainWnd : AfxGetMainWnd();
        if (main && IsWindow(main->m_hWnd)) main->SendMessage(WM_CLOSE);
    });
    MapCommand(ID_FILE_PRINT_SETUP,
               [this] { AfxDoPrintSetup(m_pMainWnd ? m_pMainWnd : AfxGetMainWnd()); });
    MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    MapCommandRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [this](UINT id) { OnOpenRecentFile(id); });
    // Without a recent file list the menu entry is greyed out.
    MapUpdateUI(ID_FILE_MRU_FILE1, [this](CCmdUI* ui) {
        if (m_pRecentFileList)
            m_pRecentFileList->UpdateMenu(ui);
        else
            ui->Enable(FALSE);
    });
}

CWinApp::~CWinApp() {
    // A later application object may have taken over; its hook and pointer must then stay in
    // place.
    if (g_app == this) {
        SetPreTranslateHook(nullptr);
        g_app = nullptr;
    }
}

BOOL CWinApp::OnIdle(LONG count) {
    // The work is done in the first round alone, and returning FALSE ends the loop in Run after
    // one call.
    if (count > 0) return FALSE;
    CWnd* main = m_pMainWnd ? m_pMainWnd : AfxGetMainWnd();
    if (main) AfxUpdateFrameIdle(main);
    return FALSE;
}

// ---- the program's life ----------------------------------------------------------------

BOOL CWinApp::PreTranslateMessage(MSG*) {
    // The windows from the target up get their turn after this (the layer
    // walks them); the application itself adds nothing by default.
    return FALSE;
}

int CWinApp::Run() {
    // Idle work runs each time the event loop is about to wait: menus,
    // bars and titles are current whenever the user can look at them.
    QMetaObject::Connection idle;
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
            // Idle work that itself runs the event loop would raise this signal again; the flag
            // keeps it from nesting.
            if (m_inIdle) return;
            m_inIdle = true;
            LONG count = 0;
            // An override that keeps returning TRUE is called with 0 to 15, then the cap of 16
            // stops it so that the loop can wait.
            while (OnIdle(count++) && count < 16) {
            }
            m_inIdle = false;
        });
    }
    MSG msg{};
    while (::GetMessage(&msg, nullptr, 0, 0)) {
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // The idle handler captures this object, so it must not stay connected after the loop ends.
    if (idle) QObject::disconnect(idle);
    // The loop ends on the quit message, whose wParam carries the exit code given to
    // PostQuitMessage.
    m_nExitCode = static_cast<int>(msg.wParam);
    return ExitInstance();
}

// ---- documents ------------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    if (!m_pDocManager) m_pDocManager = std::make_unique<CDocManager>();
    m_pDocManager->AddDocTemplate(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    if (!m_pDocManager) return nullptr;
    CDocument* doc = m_pDocManager->OpenDocumentFile(path);
    // A path is remembered only after its document has opened.
    if (doc && path) AddToRecentFileList(path);
    return doc;
}

void CWinApp::AddToRecentFileList(const char* path) {
    if (m_pRecentFileList && path) m_pRecentFileList->Add(path);
}

BOOL CWinApp::SaveAllModified() {
    // Without a document manager there is nothing to save, which counts as success.
    return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE;
}

BOOL CWinApp::OnDDECommand(const char* command) {
    return m_pDocManager ? m_pDocManager->OnDDECommand(command) : FALSE;
}

void CWinApp::OnFileNew() {
    if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_pDocManager) m_pDocManager->OnFileOpen();
}

// Turns a menu id into a list index by subtracting the list's first id: if that is 100, id 102
// means index 2 and needs at least three paths. Ids outside the list return FALSE.
BOOL CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList) return FALSE;
    const int index = static_cast<int>(id) - static_cast<int>(m_pRecentFileList->m_nStart);
    const auto& paths = m_pRecentFileList->GetPaths();
    if (index < 0 || index >= static_cast<int>(paths.size())) return FALSE;
    // Copied because a successful open adds the path to the same list, which could disturb a
    // reference into it.
    const std::string path = paths[index];
    // A file that fails to open is dropped from the list. The command still counts as handled.
    if (!OpenDocumentFile(path.c_str())) m_pRecentFileList->Remove(index);
    return TRUE;
}

// ---- the command line --------------------------------------------------------------------

void CWinApp::ParseCommandLine(const std::vector<std::string>& args, CCommandLineInfo& info) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool last = i + 1 == args.size();
        // "/p" and "-p" are flags; a lone "-" or "/" is a name.
        const bool flag = arg.size() > 1 && (arg[0] == '/' || arg[0] == '-') &&
                          arg.find('/', 1) == std::string::npos;
        // Flags are passed without their leading character, so "-p" arrives as "p". A second slash
        // makes the argument a name: "/home/a.txt" is passed whole.
        info.ParseParam(flag ? arg.c_str() + 1 : arg.c_str(), flag, last);
    }
    // With no arguments, one empty name marked as last is still passed, so info gets a final call.
    if (args.empty()) info.ParseParam("", FALSE, TRUE);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    // Points at the caller's object for the duration of this call; the cases leave by break so
    // that the reset at the end is reached.
    m_pCmdInfo = &info;
    BOOL result = TRUE;
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        // OnFileNew returns nothing, so the presence of a main window is taken as the sign of
        // success.
        if (!m_pMainWnd) result = FALSE;
        break;
    case CCommandLineInfo::FileOpen:
        if (!OpenDocumentFile(info.m_strFileName.c_str())) result = FALSE;
        break;
    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::FilePrint: {
        // Set before the open so that the value is already in place if opening creates a window.
        m_nCmdShow = SW_HIDE;
        CDocument* doc = OpenDocumentFile(info.m_strFileName.c_str());
        if (!doc) {
            result = FALSE;
            break;
        }
        if (m_pMainWnd) {
            // Sent rather than posted, so the print command has returned before the close is
            // queued.
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            // The print run is done: the program ends once its queue is empty.
            m_pMainWnd->PostMessage(WM_CLOSE);
        }
        break;
    }
    case CCommandLineInfo::FileDDE:
        // The shell's commands arrive later; keep the frame hidden until then.
        m_nCmdShow = SW_HIDE;
        break;
    case CCommandLineInfo::AppUnregister:
    case CCommandLineInfo::FileNothing:
    default:
        break;
    }
    m_pCmdInfo = nullptr;
    return result;
}

// ---- the profile -------------------------------------------------------------------------

void CWinApp::SetRegistryKey(const char* key) {
    m_strRegistryKey = key ? key : "";
    // A profile name set earlier is kept; otherwise the application name is used.
    if (m_strProfileName.empty()) m_strProfileName = m_strAppName;
}

void CWinApp::LoadStdProfileSettings(UINT maxRecent) {
    // Zero creates no list, and the calls that use it then do nothing.
    if (maxRecent == 0) return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, maxRecent);
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

// No profile is stored: reads return the caller's default, with null becoming an empty string, and
// writes return FALSE.
std::string CWinApp::GetProfileString(const char*, const char*, const char* defaultText) {
    return defaultText ? defaultText : "";
}

UINT CWinApp::GetProfileInt(const char*, const char*, int defaultValue) {
    // A negative default wraps: with a 32-bit UINT, -1 comes back as 4294967295.
    return static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileString(const char*, const char*, const char*) {
    return FALSE;
}

BOOL CWinApp::WriteProfileInt(const char*, const char*, int) {
    return FALSE;
}

void CWinApp::WinHelp(DWORD data, UINT command) {
    // Recorded before the switch, so commands that open no help are listed too.
    m_helpCalls.push_back({data, command});
    // The class library's routing of the old help commands to HTML help.
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    const char* file = m_strHelpFilePath.c_str();
    // Only HELP_CONTEXT passes data on; the contents and index requests send 0 instead.
    switch (command) {
    case HELP_CONTEXT:
        ::HtmlHelp(main, file, HH_HELP_CONTEXT, data);
        break;
    case HELP_INDEX: // also HELP_CONTENTS
    case HELP_FINDER:
        ::HtmlHelp(main, file, HH_DISPLAY_TOC, 0);
        break;
    case HELP_PARTIALKEY:
        ::HtmlHelp(main, file, HH_DISPLAY_INDEX, 0);
        break;
    default:
        break;
    }
}
