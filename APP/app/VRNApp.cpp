#include "APP/app/VRNApp.h"
#include "APP/app/AppFrame.h"
#include "APP/app/AppWindows.h"
#include "APP/automation/ZantorAutomation.h"
#include "APP/cache/ThumbnailDiskCache.h"
#include "document/DocumentThumbnails.h"
#include "framework/AppHelp.h"
#include "framework/LabelEditAccess.h"
#include "images/PictureLoaders.h"
#include "merge/TextTable.h"
#include "platform/ui/HelpWindow.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "APP/app/FilterPlugins.h"
#include "APP/app/VRNDocManager.h"
#include "APP/app/VersionInfoHolder.h"
#include "APP/settings/AppProfile.h"
#include "APP/settings/CommonEnv.h"
#include "APP/settings/ENVObject.h"
#include "document/DocApp.h"
#include "document/VRNDoc.h"
#include "document/VRNTemplateDoc.h"
#include "framework/VRNAccel.h"
#include "framework/views/VRNPropertyView.h"
#include "images/PictureLoaders.h"
#include "merge/TextTable.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/shapes/ObjShape.h"
#include "online/OnlineServices.h"
#include "online/RssManager.h"
#include "platform/core/MulDiv.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/Printers.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/PrintDialog.h"
#include "resources/lumora/LumoraIds.h"
#include "util/Log.h"

IMPLEMENT_DYNAMIC(CVRNApp, CWinApp)

int g_nLogLevel = 0;
UINT g_nRightViewInitMsg = 0;
bool g_bInAccelerator = false;

namespace fs = std::filesystem;

namespace {

CVRNApp* g_vrnApp = nullptr;
// Leaving waits for each worker no longer than this.
constexpr int kWorkerExitWaitMs = 60000;

// What the document layer asks of the application and its frame.
class CAppDocumentApp : public IDocumentApp {
public:
    explicit CAppDocumentApp(CVRNApp& app) : m_app(app) {}
    std::string GetAppDir() override { return m_app.GetAppDir(); }
    std::string GetUserDataDir() override { return m_app.GetUserDataDir(); }
    UINT GetTemplateClipboardFormat() override { return m_app.GetTemplateClipboardFormat(); }
    CDocument* GetActiveDocument() override {
        IAppFrame* frame = m_app.GetAppFrame();
        return frame ? frame->GetActiveDocument() : nullptr;
    }
    void SendToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, bool frameToo) override {
        CWnd* frame = m_app.GetAppFrame() ? m_app.m_pMainWnd : nullptr;
        if (!frame || !frame->m_hWnd || !frame->IsWindowEnabled()) return;
        if (frameToo) frame->SendMessage(message, wParam, lParam);
        frame->SendMessageToDescendants(message, wParam, lParam, TRUE, TRUE);
    }
    void DrawMenuBar() override {
        if (m_app.GetAppFrame()) ::DrawMenuBar(m_app.m_pMainWnd->m_hWnd);
    }
    void ShowCurrentGuideStep() override {
        if (IAppFrame* frame = m_app.GetAppFrame()) frame->ShowCurrentGuideStep();
    }
    bool PromptSaveFileName(CDocument& doc, std::string& fileName, UINT titleId) override {
        CVRNDocManager* manager = m_app.GetVRNDocManager();
        if (!manager) return IDocumentApp::PromptSaveFileName(doc, fileName, titleId);
        CDocTemplate* own = nullptr;
        for (const auto& t : manager->GetTemplates())
            if (t->GetDocument() == &doc) own = t.get();
        return manager->DoPromptFileName(fileName, titleId,
                                         OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING,
                                         FALSE, own) != FALSE;
    }
    int RunLinkEnableWarning() override {
        return m_app.Windows().RunLinkEnableWarning(m_app.GetAppFrame() ? m_app.m_pMainWnd
                                                                        : nullptr);
    }

private:
    CVRNApp& m_app;
};

} // namespace

// What a shell print tells on stderr, one line at a time, each naming the
// program and the document printed: the failures of the run (which fail
// it), and what the workers found meanwhile (a damaged paper of the
// catalogue), which costs the run nothing. A worker's findings are told at
// the end, unless a failure told of the same file already: a document on a
// damaged paper says once that it could not be read.
class CShellPrintReport {
public:
    explicit CShellPrintReport(std::string document)
        : m_prefix("Lumora: " + (document.empty() ? "" : document + ": ")) {}

    // What a box of the run itself said; failed when it told of a failure.
    void TellBox(const std::string& text, const std::string& file, bool failed) {
        std::lock_guard lock(m_lock);
        m_failed = m_failed || failed;
        Write(text, file);
    }
    // A failure that no box reports (an event handler or an object's drawing
    // that failed): the first of the run only.
    void TellFailure(const std::string& text) {
        std::lock_guard lock(m_lock);
        m_failed = true;
        if (m_failureTold) return;
        m_failureTold = true;
        Write(text, {});
    }
    // A box a worker handed over, kept for the end.
    void KeepWorkerBox(const std::string& text, const std::string& file) {
        std::lock_guard lock(m_lock);
        m_workerBoxes.push_back({text, file});
    }
    void TellWorkerBoxes() {
        std::lock_guard lock(m_lock);
        for (const auto& [text, file] : m_workerBoxes)
            if (file.empty() || !m_filesNamed.count(Normal(file))) Write(text, file);
        m_workerBoxes.clear();
    }
    bool Failed() {
        std::lock_guard lock(m_lock);
        return m_failed;
    }

private:
    static std::string Normal(const std::string& file) {
        return fs::path(file).lexically_normal().string();
    }
    void Write(std::string text, const std::string& file) {
        for (char& c : text)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        if (!file.empty()) m_filesNamed.insert(Normal(file));
        if (!m_said.insert(text).second) return;
        std::fprintf(stderr, "%s%s\n", m_prefix.c_str(), text.c_str());
        std::fflush(stderr);
    }

    std::string m_prefix;
    std::mutex m_lock;
    bool m_failed = false, m_failureTold = false;
    std::set<std::string> m_said, m_filesNamed;
    std::vector<std::pair<std::string, std::string>> m_workerBoxes;
};

namespace {

// A print started from the shell has nobody at the screen: no box or
// dialog opens. Each question gets the answer that changes nothing (No,
// else Cancel, else OK) and what a box would say goes to the report. A box
// that can only be acknowledged tells of a failure (a document that cannot
// be read, a job the printer refused), which the exit status then carries;
// information alone does not. A question about how to read the document (an
// older version's automatic font sizes) gets the answer the box offers
// first, as a user pressing Enter would, and the line says what was assumed.
class CShellPrintResponder : public ModalResponder {
public:
    explicit CShellPrintResponder(std::shared_ptr<CShellPrintReport> report)
        : m_report(std::move(report)) {}
    int Respond(const ModalRequest& request) override {
        if (request.kind == ModalKind::Menu) return 0;
        if (request.kind != ModalKind::MessageBox) return IDCANCEL;
        const MessageBoxButtons buttons = GetMessageBoxButtons(request.type);
        if (request.fromWorker) {
            // The worker has its answer already; this is only what it found.
            m_report->KeepWorkerBox(request.text, request.file);
            return IDOK;
        }
        if (request.id == 57682) {
            m_report->TellBox(request.text + " -> " + AnswerName(buttons.defaultId) + " (assumed)",
                              request.file, false);
            return buttons.defaultId;
        }
        int answer = buttons.defaultId;
        for (int wanted : {IDNO, IDCANCEL})
            if (std::find(buttons.ids, buttons.ids + buttons.count, wanted) !=
                buttons.ids + buttons.count) {
                answer = wanted;
                break;
            }
        m_report->TellBox(request.text, request.file,
                          buttons.count == 1 && (request.type & MB_ICONMASK) != MB_ICONASTERISK);
        return answer;
    }

private:
    static const char* AnswerName(int id) {
        switch (id) {
        case IDYES:
            return "はい";
        case IDNO:
            return "いいえ";
        case IDCANCEL:
            return "キャンセル";
        default:
            return "OK";
        }
    }

    std::shared_ptr<CShellPrintReport> m_report;
};

} // namespace

// What the online services ask of the application: its settings, its
// profile and the first-run question.
class CAppOnlineHost : public IOnlineHost {
public:
    CAppOnlineHost(CENVObject& settings, IAppWindows& windows)
        : m_settings(settings), m_windows(windows) {}
    COnlineSettings& GetOnlineSettings() override { return m_settings; }
    void SaveAutoUpdateSetting(bool on) override {
        AppWriteProfileInt("ENVObject", "AutoUpdate", on ? 1 : 0);
    }
    void ForgetDialogSizes() override { ClearDialogSizes(); }
    bool RunAutoUpdateDialog(bool& checked) override {
        return m_windows.RunAutoUpdateDialog(checked);
    }
    bool SaveAllModified() override {
        CWinApp* app = AfxGetApp();
        return !app || app->SaveAllModified();
    }
    int RunCatalogueDialog(CWebCatalogue& catalogue, std::string& selectedPath) override {
        return m_windows.RunCatalogueDialog(catalogue, selectedPath);
    }

private:
    CENVObject& m_settings;
    IAppWindows& m_windows;
};

CVRNAccel& GetDocAccelerator() {
    static CVRNAccel accel;
    return accel;
}

CVRNApp* GetVRNApp() {
    return g_vrnApp;
}

CVRNApp::CVRNApp() : CWinApp(nullptr), m_windows(CreateAppWindows()), m_paperStore(true) {
    g_vrnApp = this;
    // No worker of the program waits on the GUI thread: what one would ask
    // is shown there when the GUI thread comes to it.
    m_workerPolicyBefore = SetWorkerModalPolicy(WorkerModalPolicy::HandOver);
    RegisterCommands();
}

CVRNApp::~CVRNApp() {
    // A program that never got to its exit still stops its workers first.
    if (m_scanThread.joinable()) m_scanThread.join();
    if (GetThumbnailDiskCache() == m_thumbnailDisk.get()) SetThumbnailDiskCache(nullptr);
    RestoreResponderAfterPrint();
    // The frame and its views go before the documents they show.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->DestroyWindow();
    m_pMainWnd = nullptr;
    m_pDocManager.reset();
    m_online.reset();
    m_splash.reset();
    SetWorkerModalPolicy(m_workerPolicyBefore);
    if (g_vrnApp == this) g_vrnApp = nullptr;
}

void CVRNApp::RegisterCommands() {
    MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    MapCommand(ID_FILE_NEW, [this] { NewDocument(nullptr, 0); });
    MapCommand(ID_FILE_OPEN, [this] { OpenWithPrompt(); });
    MapCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    MapCommand(ID_HELP_CMD, [this] { WinHelp(0, 1 /* HELP_CONTEXT */); });
    MapCommand(ID_HELP_FINDER_CMD, [this] { OnHelpFinder(); });
    MapCommand(ID_HELP_INDEX_CMD, [this] { OpenHelp(HH_DISPLAY_TOC, 0); });
    MapCommand(ID_HELP_USING_CMD, [this] { OpenHelp(HH_DISPLAY_INDEX, 0); });
    MapCommand(ID_CONTEXT_HELP_CMD, [this] { WinHelp(0, 0x10 /* context mode */); });
}

// ---- start-up ------------------------------------------------------------------------

std::string CVRNApp::ReadExecutablePath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::unique_ptr<CENVObject> CVRNApp::CreateSettings() {
    return std::make_unique<CENVObject>();
}

std::unique_ptr<CCommonEnv> CVRNApp::CreateFolders() {
    return std::make_unique<CCommonEnv>();
}

BOOL CVRNApp::CheckAutoUpdate(int& mode) {
    return m_online ? (m_online->CheckAutoUpdate(mode) ? TRUE : FALSE) : TRUE;
}

void CVRNApp::AskAutoUpdate() {
    if (m_online) m_online->AskAutoUpdate();
}

size_t CVRNApp::ProbeSiblingBlock() {
    // Opened read-only, never created: the size is what the block really
    // holds past its header, whatever the header claims.
    size_t size = 0;
    const int fd = OpenSiblingBlock("ZantorToLumora8_SHARE", O_RDONLY, &size);
    if (fd >= 0) ::close(fd);
    return size;
}

void CVRNApp::RegisterShellTypes() {
    if (CVRNDocManager* manager = GetVRNDocManager()) {
        manager->DeferCacheRefresh(m_shellPrint);
        manager->RegisterShellFileTypes(TRUE);
    }
}

// Each stage is a step of the start-up in its order; a stage answering
// FALSE ends the start-up, and the program with it.
BOOL CVRNApp::InitInstance() {
    if (!PrepareShellPrint()) return FALSE;
    RegisterMessagesAndHooks();
    CreateAppFont();
    m_siblingDataSize = ProbeSiblingBlock();
    SetLocale();
    if (!FindExecutable()) return FALSE;
    std::string company = "Korvex", product = "Lumora";
    ReadVersionBlock(company, product);
    if (!CreateSettingsAndFolders(company, product)) return FALSE;
    OpenLog();
    if (!RunUpdateCheck()) return FALSE;
    StartWorkers();
    // The frame starts hidden; the splash unless a file is opened.
    m_nCmdShow = SW_HIDE;
    CCommandLineInfo info;
    ParseCommandLine(info);
    ShowSplashUnlessFileStart(info);
    CreateDocumentTypes();
    const bool printing = info.m_nShellCommand == CCommandLineInfo::FilePrint ||
                          info.m_nShellCommand == CCommandLineInfo::FilePrintTo;
    if (!RunShellCommand(info)) return FALSE;
    if (printing) {
        IAppFrame* frame = GetAppFrame();
        frame->SetStartMenuPending(false);
        m_printStarted = true;
        // A run that handed no page over whole has done nothing: a template
        // (a label's design without a sheet) has no page to give.
        m_printedPages = frame->GetDirectPrintPages();
        if (m_printedPages == 0 && m_shellReport && !m_shellReport->Failed())
            m_shellReport->TellFailure(LoadResourceString(
                frame->GetLabelDocument() ? IDS_NOTHING_PRINTED : IDS_TEMPLATE_NOT_PRINTABLE));
        return TRUE;
    }
    FinishStart();
    return TRUE;
}

// A shell print answers every question itself, from the first step on.
BOOL CVRNApp::PrepareShellPrint() {
    CCommandLineInfo early;
    ParseCommandLine(early);
    m_shellPrint = early.m_nShellCommand == CCommandLineInfo::FilePrint ||
                   early.m_nShellCommand == CCommandLineInfo::FilePrintTo;
    std::shared_ptr<CShellPrintReport> shell;
    if (m_shellPrint) shell = std::make_shared<CShellPrintReport>(early.m_strFileName);
    m_shellReport = shell;
    if (m_shellPrint && !m_shellResponderInstalled) {
        m_responderBeforePrint = SetModalResponder(std::make_unique<CShellPrintResponder>(shell));
        m_shellResponderInstalled = true;
    }
    // A failure inside an event handler or of one object's drawing is
    // logged and costs that event or object only; a shell print has
    // nobody to see the gap, so it says so and fails.
    SetEventFailureListener([shell](const std::string& text) {
        GetLog().WriteLine("event failed: " + text);
        if (shell) shell->TellFailure(text);
    });
    SetDrawFailureListener([shell](const std::string& text) {
        if (shell) shell->TellFailure(LoadResourceString(IDS_OBJECT_NOT_DRAWN) + " " + text);
    });
    // Past a file-size limit a write fails with its error, which the save
    // or the print reports, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A shell print reads a document from a file: a pipe or device
    // would wait for ever, a folder holds none.
    if (m_shellPrint && !early.m_strFileName.empty()) {
        struct stat st {};
        if (::stat(early.m_strFileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            std::fprintf(stderr, "Lumora: %s: %s\n", early.m_strFileName.c_str(),
                         LoadResourceString(IDS_NOT_A_REGULAR_FILE).c_str());
            return FALSE;
        }
    }
    return TRUE;
}

// The log level, the registered messages, and the loaders and sources the
// layers below reach the program through.
void CVRNApp::RegisterMessagesAndHooks() {
    if (const char* level = std::getenv("QV_LOGLEVEL")) {
        g_nLogLevel = static_cast<int>(std::atol(level));
        GetLog().SetLevel(g_nLogLevel);
    }
    g_nRightViewInitMsg = ::RegisterWindowMessage("VRNRightViewInit");
    m_nSiblingMessage = ::RegisterWindowMessage("ZantorToLumora8_MESSAGE");
    // Picture objects decode their files, and the file lists draw documents
    // and templates, through the program's loaders.
    InstallPictureDecoder();
    RegisterDocumentThumbnailRenderers();
    // The window layer's pages reach the active label document through this.
    SetMainActiveDocumentProvider([]() -> CLabelEditAccess* {
        CVRNApp* app = GetVRNApp();
        return app ? app->Windows().ActiveLabelAccess() : nullptr;
    });
    // The merge tables print the rows that the active document's print
    // settings choose; without this source a merge job would count no rows.
    CTextTable::SetPrintRowRangeSource([this](int& first, int& last) {
        IAppFrame* frame = GetAppFrame();
        CVRNDoc* doc = frame ? frame->GetLabelDocument() : nullptr;
        if (!doc) return false;
        doc->GetPrintConfig().GetRowRange(first, last);
        return true;
    });
}

// Monitors and the application font.
void CVRNApp::CreateAppFont() {
    m_monitor.Init();
    {
        HDC screen = ::GetDC(nullptr);
        const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ::ReleaseDC(nullptr, screen);
        m_font.CreateFont(-MulDiv(9, dpi, 72), 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0x30,
                          "ＭＳ Ｐゴシック");
    }
}

// Control containment has nothing to set up here; the locale does.
void CVRNApp::SetLocale() {
    std::setlocale(LC_ALL, "");
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    {
        const char* locale = std::setlocale(LC_ALL, nullptr);
        GetLog().BeginLine(0) << ":" << __FILE__ << ":" << __LINE__
                              << ":CVRNApp:Current Locale: " << (locale ? locale : "")
                              << " Currect Codepage: 932";
        GetLog().EndLine(0);
    }
}

// The executable; FALSE (after saying so) when it cannot be told.
BOOL CVRNApp::FindExecutable() {
    m_strExePath = ReadExecutablePath();
    if (m_strExePath.empty()) {
        AfxMessageBox(866, MB_ICONERROR);
        return FALSE;
    }
    m_strExeDir = m_strExePath.substr(0, m_strExePath.rfind('/') + 1);
    m_strExeName = fs::path(m_strExePath).stem().string();
    // Sample shapes and masks name their metafiles relative to this folder.
    CObjShapeSmpl::SetAppFolder(m_strExeDir);
    return TRUE;
}

// The version block names the company, which names the profile.
void CVRNApp::ReadVersionBlock(std::string& company, std::string& product) {
    m_pVersionInfo = std::make_unique<CVersionInfoHolder>(m_strExePath.c_str());
    m_pVersionInfo->Query("CompanyName", company);
    m_pVersionInfo->Query("ProductName", product);
    {
        std::string version;
        if (m_pVersionInfo->Query("ProductVersion", version)) m_windows->SetProductVersion(version);
    }
    if (m_strAppName.empty()) {
        std::string title = LoadResourceString(57344);
        m_strAppName = title.empty() ? product : title;
    }
    SetRegistryKey(company.c_str());
    SetAppProfileNames(company.c_str(), m_strProfileName.c_str());
    LoadStdProfileSettings(10);
}

// The settings and the folders, the online services over them, and the
// first-run question; FALSE when either object could not be made.
BOOL CVRNApp::CreateSettingsAndFolders(const std::string& company, const std::string& product) {
    m_pEnv = CreateSettings();
    if (!m_pEnv) return FALSE;
    m_pEnv->Load();
    m_pCommonEnv = CreateFolders();
    if (!m_pCommonEnv) return FALSE;
    m_pCommonEnv->SetNames(company.c_str(), product.c_str());
    m_pCommonEnv->Resolve();

    COnlineConfig config;
    config.programFolder = m_strExeDir;
    config.programPath = m_strExePath;
    config.appFolder = GetAppDir();
    m_onlineHost = std::make_unique<CAppOnlineHost>(*m_pEnv, *m_windows);
    m_online = std::make_unique<COnlineServices>(config, *m_onlineHost);

    // The first-run question comes before the log opens. A shell print
    // leaves it to the next start that has someone to answer it.
    if (m_pEnv->m_bFirstRun && !m_shellPrint) {
        AskAutoUpdate();
    }
    return TRUE;
}

// The log beside the program, or in the user's state folder when the
// program's folder is not ours to write.
void CVRNApp::OpenLog() {
    const std::string name =
        LoadResourceString(999).empty() ? "qvmain.log" : LoadResourceString(999);
    std::string folder = GetAppDir();
    // The application folder may come without its separator.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (::access(folder.c_str(), W_OK) != 0) {
        const char* state = std::getenv("XDG_STATE_HOME");
        const char* home = std::getenv("HOME");
        folder =
            state && *state ? std::string(state) : std::string(home ? home : ".") + "/.local/state";
        folder += "/Lumora/";
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    if (!GetLog().IsOpen()) GetLog().Open((folder + name).c_str());
}

// The updater copy and the update check; FALSE when the update ends the start.
BOOL CVRNApp::RunUpdateCheck() {
    m_online->DeleteUpdaterCopy();
    if (m_pEnv->m_bAutoUpdate && !m_shellPrint) {
        int mode = 0;
        if (!CheckAutoUpdate(mode)) return FALSE;
        if (mode == 2) m_quietStart = true;
    }
    return TRUE;
}

// The instance mutex (a second instance still starts), the paper scan, the
// help file, the clipboard format, the plug-in list and the listeners.
void CVRNApp::StartWorkers() {
    m_instanceMutex.Create("KORVEX:LUMORA");
    m_scanRunning = true;
    m_scanThread = std::thread([this] {
        ScanPaperCatalogue(m_paperStore, m_strExeDir);
        m_scanRunning = false;
    });
    // The help file: a folder of pages under that name, which the help
    // window reads; the dialogs' context help asks for it too.
    m_strHelpFilePath = m_strExeDir + LoadResourceString(801);
    SetAppHelpFilePath(m_strHelpFilePath);
    // The clipboard format and the plug-in list.
    m_cfTemplate = ::RegisterClipboardFormat("LUMORA TEMPLATE");
    ScanFilterPlugins(GetAppDir());
    SetDocumentApp(std::make_unique<CAppDocumentApp>(*this));
    m_windows->InstallProgressWindows();
    SetPdfWrittenListener([this](const std::string& path) {
        // Jobs end on the GUI thread; one ending elsewhere is told there.
        QCoreApplication* qt = QCoreApplication::instance();
        if (!qt || QThread::currentThread() == qt->thread())
            OnPdfWritten(path);
        else
            QMetaObject::invokeMethod(qt, [this, path] { OnPdfWritten(path); });
    });
}

// The splash, unless a file is opened or the start is a quiet one.
void CVRNApp::ShowSplashUnlessFileStart(const CCommandLineInfo& info) {
    const bool fileStart = info.m_nShellCommand == CCommandLineInfo::FileOpen ||
                           info.m_nShellCommand == CCommandLineInfo::FileDDE ||
                           info.m_nShellCommand == CCommandLineInfo::FilePrint ||
                           info.m_nShellCommand == CCommandLineInfo::FilePrintTo;
    if (!fileStart && m_siblingDataSize == 0 && !m_quietStart) {
        m_splash = m_windows->ShowSplash();
    }
}

// The document manager and the document types.
void CVRNApp::CreateDocumentTypes() {
    m_pDocManager = std::make_unique<CVRNDocManager>();
    auto add = [this](UINT id, const CRuntimeClass* doc, const CRuntimeClass* view) {
        auto* t = new CSingleDocTemplate(id, doc, m_windows->GetFrameClass(), view);
        AddDocTemplate(t);
        return t;
    };
    m_pLabelTemplate = add(100, RUNTIME_CLASS(CVRNDoc), RUNTIME_CLASS(CEmptyView));
    add(102, RUNTIME_CLASS(CVRNDoc), RUNTIME_CLASS(CEmptyView));
    add(103, RUNTIME_CLASS(CVRNDoc), RUNTIME_CLASS(CEmptyView));
    add(104, RUNTIME_CLASS(CVRNTemplateDoc), RUNTIME_CLASS(CEmptyView));
    add(105, RUNTIME_CLASS(CVRNDoc), RUNTIME_CLASS(CEmptyView));
    m_pOpenTemplate = m_pLabelTemplate;
    CVRNDoc::SetOpenDocumentLookup([this](const std::string& path) -> CDocument* {
        for (CDocument* d : m_pDocManager->GetDocuments())
            if (d->GetPathName() == path) return d;
        return nullptr;
    });
    RegisterShellTypes();
}

// The shell command; FALSE when it failed or left no main frame.
BOOL CVRNApp::RunShellCommand(CCommandLineInfo& info) {
    if (!ProcessShellCommand(info)) return FALSE;
    if (!m_pMainWnd || !m_pMainWnd->m_hWnd) return FALSE;
    IAppFrame* frame = GetAppFrame();
    if (!frame) return FALSE;
    // Quiet starts and file starts offer no start menu.
    if (m_quietStart) frame->SetStartMenuPending(false);
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen ||
        info.m_nShellCommand == CCommandLineInfo::FileDDE) {
        frame->SetStartMenuPending(false);
        if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
            m_pMainWnd->ShowWindow(SW_SHOW);
            m_pMainWnd->UpdateWindow();
        }
    }
    return TRUE;
}

// News, the disk cache, and the splash giving way to the start menu or the frame.
void CVRNApp::FinishStart() {
    IAppFrame* frame = GetAppFrame();
    StartRssThread();
    m_diskCache = std::make_unique<CVRNFS3>(GetAppDir());
    m_diskCache->Lock();
    m_diskCache->Init();
    m_diskCache->UnlockAndFlush();
    // The file lists keep their thumbnails in it across runs.
    m_thumbnailDisk = std::make_unique<CVRNFSThumbnailCache>(*m_diskCache);
    SetThumbnailDiskCache(m_thumbnailDisk.get());
    // The splash gives way to the start menu or the frame.
    if (m_splash && m_splash->m_hWnd) {
        ReleaseSplash();
        if (frame->IsStartMenuPending() && m_pEnv->m_bShowTopMenu) {
            m_pMainWnd->PostMessage(WM_COMMAND, ID_TOP_MENU);
        } else {
            // The frame is up now: a start menu asked for later is an
            // ordinary one, whose Cancel returns to editing rather than
            // ending the program.
            frame->SetStartMenuPending(false);
            m_pMainWnd->ShowWindow(SW_SHOW);
        }
    }
}

void CVRNApp::ReleaseSplash() {
    if (m_splash && m_splash->m_hWnd) m_splash->DestroyWindow();
    m_splash.reset();
}

// ---- shortcuts and idle ---------------------------------------------------------------

bool CVRNApp::IsGlobalShortcut(const MSG* msg) const {
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key >= 255) return false;
    if (!(::GetAsyncKeyState(VK_CONTROL) & 0x8000)) return false;
    if (::GetAsyncKeyState(VK_SHIFT) & 0x8000) return key == 'S';
    return key == 'K' || key == 'N' || key == 'S' || key == 'P' || key == 'Q' || key == 'O';
}

CWnd* CVRNApp::FrameForKey(const MSG* msg) const {
    CWnd* main = m_pMainWnd ? m_pMainWnd : AfxGetMainWnd();
    // The frame's keys act from any window inside the frame, but never
    // from a window of its own (a dialog, a message box) nor while a
    // modal window waits for an answer: the command could destroy the
    // window that the modal loop runs in.
    if (main && main->m_hWnd && ::IsWindowEnabled(main->m_hWnd) && !g_bInAccelerator &&
        !IsModalLoopRunning() && ::GetAncestorTopLevel(msg->hwnd) == main->m_hWnd)
        return main;
    return nullptr;
}

BOOL CVRNApp::PreTranslateMessage(MSG* msg) {
    if (!msg) return FALSE;
    if (msg->message >= WM_KEYDOWN && msg->message <= 0x108 && IsGlobalShortcut(msg)) {
        if (CWnd* main = FrameForKey(msg)) {
            g_bInAccelerator = true;
            const BOOL done = GetDocAccelerator().Translate(main->m_hWnd, msg);
            g_bInAccelerator = false;
            if (done) return TRUE;
        }
    }
    // The menu bar's letters open its menus from every pane, before a
    // pane's own mark of the same letter (the text pane marks four of its
    // controls with F): the menus are the same in every step, while a
    // pane's letters change with the step and a control taken by surprise
    // edits the label. The letters no title marks stay the pane's.
    if (msg->message == WM_SYSKEYDOWN && ::GetKeyState(VK_CONTROL) >= 0) {
        const UINT key = static_cast<UINT>(msg->wParam);
        const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
        if (CWnd* main = letter ? FrameForKey(msg) : nullptr;
            main && ::OpenMenuBarByKey(main->m_hWnd, key))
            return TRUE;
    }
    return CWinApp::PreTranslateMessage(msg);
}

BOOL CVRNApp::OnIdle(LONG count) {
    if (IAppFrame* frame = GetAppFrame()) {
        frame->RefreshStatusBar();
        frame->ShowPendingPaperGuide();
    }
    return CWinApp::OnIdle(count);
}

// ---- exit --------------------------------------------------------------------------------

int CVRNApp::ExitInstance() {
    if (m_exited) return m_nExitCode;
    m_exited = true;
    CloseHelpWindow();
    SetMainActiveDocumentProvider(nullptr);
    CTextTable::SetPrintRowRangeSource(nullptr);
    if (GetThumbnailDiskCache() == m_thumbnailDisk.get()) SetThumbnailDiskCache(nullptr);
    // The workers end by themselves (the scan with its folder, the news with
    // its one download) and never wait on this thread; still, leaving waits
    // for each no longer than its time, and one that is still running then
    // is abandoned to the end of the process.
    if (!WaitForPaperScan(kWorkerExitWaitMs)) {
        m_scanThread.detach();
        m_abandonedWorkers = true;
    }
    bool newsAbandoned = false;
    if (m_online && !m_online->JoinRssThread(kWorkerExitWaitMs))
        newsAbandoned = m_abandonedWorkers = true;
    // What the workers found and this thread has not shown yet.
    ShowHandedOverRequests();
    m_font.DeleteObject();
    FreeFilterPlugins();
    SaveStdProfileSettings();
    if (m_pEnv) {
        m_pEnv->Save();
        // Saving wrote the update switch's default: a question skipped by a
        // shell print stays open for the next start.
        if (m_shellPrint && m_pEnv->m_bFirstRun)
            AppWriteProfileString("ENVObject", "AutoUpdate", nullptr);
    }
    m_pVersionInfo.reset();
    m_pCommonEnv.reset();
    m_windows->RemoveProgressWindows();
    SetPdfWrittenListener(nullptr);
    SetDocumentApp(nullptr);
    // An abandoned news worker still uses the services: they stay for the
    // process's last moments.
    if (newsAbandoned)
        (void)m_online.release();
    else
        m_online.reset();
    m_pEnv.reset();
    ReleaseSplash();
    GetLog().Close();
    // Status 0 only for a run whose pages went out and that nothing failed.
    const bool failed = m_shellReport && m_shellReport->Failed();
    if (m_shellReport) m_shellReport->TellWorkerBoxes();
    if (m_shellPrint && (!m_printStarted || m_printedPages == 0 || failed) && m_nExitCode == 0)
        m_nExitCode = 1;
    RestoreResponderAfterPrint();
    return m_nExitCode;
}

void CVRNApp::RestoreResponderAfterPrint() {
    if (!m_shellResponderInstalled) return;
    SetModalResponder(std::move(m_responderBeforePrint));
    m_shellResponderInstalled = false;
}

// ---- documents ----------------------------------------------------------------------------

CDocument* CVRNApp::OpenDocumentFile(const char* path) {
    WaitForPaperScan();
    CDocument* doc = CWinApp::OpenDocumentFile(path);
    if (!doc) return nullptr;
    if (IAppFrame* frame = GetAppFrame()) {
        frame->SendCommand(1844);
        frame->HighlightGuideButton(1844);
        frame->ShowPaperGuideIfWanted();
    }
    doc->UpdateAllViews(nullptr, 0x100000, nullptr);
    return doc;
}

void CVRNApp::OnPdfWritten(const std::string& path) {
    m_lastPdfOutput = path;
    const std::string text = "PDF ファイルを保存しました: " + path;
    GetLog().BeginLine(0) << ":" << __FILE__ << ":" << __LINE__ << ":CVRNApp:PDF written: " << path;
    GetLog().EndLine(0);
    if (m_shellPrint) {
        std::fprintf(stdout, "%s\n", path.c_str());
        std::fflush(stdout);
    }
    if (IAppFrame* frame = GetAppFrame(); frame && m_pMainWnd->m_hWnd) {
        frame->ShowFinishedMessage(text);
        frame->ShowPdfOutput();
        // Without a documents folder the file went where the user would not
        // look for it: say so where it cannot be missed.
        bool homeForDocuments = false;
        const std::string folder = DefaultPdfFolder(&homeForDocuments);
        std::error_code ec;
        if (!m_shellPrint && homeForDocuments &&
            std::filesystem::equivalent(std::filesystem::path(path).parent_path(), folder, ec)) {
            m_pdfNotices.push_back(path);
            ShowPdfNotices();
        }
    }
}

UINT CVRNApp::PdfNoticesMessage() {
    static const UINT message = ::RegisterWindowMessage("LumoraPdfNotices");
    return message;
}

void CVRNApp::ShowPdfNotices() {
    // Said over the print run's status window, the notice left it standing
    // behind until its OK: it waits for the run's end.
    CWnd* frame = GetAppFrame() ? m_pMainWnd : nullptr;
    if (!frame || !frame->m_hWnd || !frame->IsWindowEnabled()) return;
    std::vector<std::string> notices;
    notices.swap(m_pdfNotices);
    for (const std::string& path : notices)
        AfxMessageBox("書類フォルダーがないため、PDF ファイルをホームフォルダーに保存しました。\n" +
                          path,
                      MB_OK | MB_ICONINFORMATION);
}

BOOL CVRNApp::SaveAllModified() {
    return CWinApp::SaveAllModified() ? TRUE : FALSE;
}

CVRNDoc* CVRNApp::NewDocument(const char* paperPath, int rotation) {
    if (paperPath) WaitForPaperScan();
    if (!m_pLabelTemplate) return nullptr;
    auto* doc = dynamic_cast<CVRNDoc*>(m_pLabelTemplate->OpenDocumentFile(nullptr, TRUE));
    if (doc) {
        doc->SetFormRotation(rotation);
        doc->LoadPaperInfo(paperPath ? paperPath : "");
        for (int i = 1; i <= doc->GetLabelCount(); ++i) {
            const CRect r = doc->GetLabelRect(i, TRUE);
            doc->SetLabelSize(i, r.Width(), r.Height());
        }
        doc->SetCurrentLabelNo(1);
    }
    if (IAppFrame* frame = GetAppFrame()) {
        frame->SendCommand(1994);
        frame->HighlightGuideButton(1994);
        if (paperPath) frame->ShowPaperGuideIfWanted();
    }
    if (doc) doc->UpdateViews(nullptr, 0x10000);
    return doc;
}

BOOL CVRNApp::OpenWithPrompt() {
    WaitForPaperScan();
    CVRNDocManager* manager = GetVRNDocManager();
    if (!manager) return FALSE;
    auto* doc = dynamic_cast<CVRNDoc*>(manager->PromptAndOpen(m_pOpenTemplate));
    if (!doc) return FALSE;
    doc->MapCurrentLabelToSide();
    doc->UpdateViews(nullptr, 0x10000);
    return TRUE;
}

void CVRNApp::SetPrinterSettings(HGLOBAL devNames, HGLOBAL devMode) {
    if (!devNames || !devMode) return;
    std::string device;
    if (!ReadDevNames(devNames, nullptr, &device, nullptr)) return;
    const auto* given = static_cast<const DEVMODEA*>(::GlobalLock(devMode));
    bool accepted = false;
    if (given) {
        // Accepted when the named printer's own block is of the same
        // versions: a block from another driver would be misread.
        HGLOBAL own = CreateDevModeBlock(device);
        if (own) {
            const auto* mine = static_cast<const DEVMODEA*>(::GlobalLock(own));
            accepted = mine && mine->dmSpecVersion == given->dmSpecVersion &&
                       mine->dmDriverVersion == given->dmDriverVersion;
            ::GlobalUnlock(own);
            ::GlobalFree(own);
        }
    }
    ::GlobalUnlock(devMode);
    if (!accepted) return;
    SetAppPrinterBlocks(devNames, devMode);
}

void CVRNApp::BroadcastHint(WORD low, WORD high) {
    if (!m_pDocManager) return;
    const LPARAM hint = (static_cast<LPARAM>(high) << 16) | low;
    for (CDocument* d : m_pDocManager->GetDocuments())
        if (auto* doc = dynamic_cast<CVRNDoc*>(d)) doc->UpdateAllViews(nullptr, hint, nullptr);
}

// ---- folders and services ---------------------------------------------------------------

std::string CVRNApp::GetAppDir() {
    return m_pCommonEnv ? m_pCommonEnv->GetAppDir() : m_strExeDir;
}

std::string CVRNApp::GetAppDataDir() {
    return m_pCommonEnv ? m_pCommonEnv->GetAppDataDir(nullptr, TRUE) : m_strExeDir;
}

std::string CVRNApp::GetUserDataDir() {
    return m_pCommonEnv ? m_pCommonEnv->GetUserDataDir(nullptr, TRUE) : m_strExeDir;
}

CRssManager* CVRNApp::GetRssManager() {
    return m_online ? &m_online->GetRssManager() : nullptr;
}

CVRNDocManager* CVRNApp::GetVRNDocManager() const {
    return dynamic_cast<CVRNDocManager*>(m_pDocManager.get());
}

IAppFrame* CVRNApp::GetAppFrame() const {
    return dynamic_cast<IAppFrame*>(m_pMainWnd);
}

CMainFrame* CVRNApp::GetMainFrame() const {
    IAppFrame* frame = GetAppFrame();
    return frame ? frame->GetMainFrame() : nullptr;
}

BOOL CVRNApp::TryCreateMutex(const char* name) {
    if (!name) return FALSE;
    auto mutex = std::make_unique<CNamedMutex>();
    if (!mutex->Create(name)) return FALSE;
    m_heldMutexes.push_back(std::move(mutex));
    return TRUE;
}

BOOL CVRNApp::WaitForPaperScan(int milliseconds) {
    if (!m_scanThread.joinable()) return TRUE;
    for (int waited = 0; m_scanRunning && waited < milliseconds; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_scanRunning) return FALSE;
    m_scanThread.join();
    return TRUE;
}

bool CVRNApp::IsPaperScanRunning() const {
    return m_scanRunning;
}

void CVRNApp::StartRssThread(CRssManager* manager) {
    if (m_online) m_online->StartRssThread(manager);
}

// ---- commands ------------------------------------------------------------------------------

void CVRNApp::OnAppAbout() {
    m_windows->RunAboutBox();
}

void CVRNApp::OnFilePrintSetup() {
    AfxDoPrintSetup(m_pMainWnd ? m_pMainWnd : AfxGetMainWnd());
}

void CVRNApp::OnHelpFinder() {
    HH_FTS_QUERY query;
    query.cbStruct = 32;
    query.fExecute = TRUE;
    OpenHelp(HH_DISPLAY_SEARCH, reinterpret_cast<DWORD_PTR>(&query));
}

void CVRNApp::OpenHelp(UINT command, DWORD_PTR data) {
    ::HtmlHelp(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, m_strHelpFilePath.c_str(), command, data);
}

void CVRNApp::WinHelp(DWORD data, UINT command) {
    if (data == 0x20000) return;
    // Every help request is a context of the help file; the command is not used.
    m_helpCalls.push_back({data, command});
    OpenHelp(HH_HELP_CONTEXT, data);
}

// ---- the profile ------------------------------------------------------------------------------

std::string CVRNApp::GetProfileString(const char* section, const char* entry,
                                      const char* defaultText) {
    return AppGetProfileString(section, entry, defaultText);
}

UINT CVRNApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
    return AppGetProfileInt(section, entry, defaultValue);
}

BOOL CVRNApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    return AppWriteProfileString(section, entry, value);
}

BOOL CVRNApp::WriteProfileInt(const char* section, const char* entry, int value) {
    return AppWriteProfileInt(section, entry, value);
}
