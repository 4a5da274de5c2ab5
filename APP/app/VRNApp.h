#pragma once
// The program's one application object: it starts the program step by step
// (settings, folders, log, update check, workers, document templates, the
// shell command, the splash), owns what lives for the whole run, gives a few
// Ctrl shortcuts to the accelerators wherever the focus is, makes new and
// opened documents, and tears everything down at exit.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "APP/cache/VRNFS3.h"
#include "document/papers/QvfFileStore.h"
#include "framework/BitmapManager.h"
#include "framework/MultiMonitor.h"
#include "framework/VRNEventBus.h"
#include "platform/core/GlobalMemory.h"
#include "platform/gdi/Font.h"
#include "platform/sys/NamedMutex.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/dialogs/ModalResponder.h"

class CDialog;
class CCommonEnv;
class CENVObject;
class CMainFrame;
class IAppFrame;
class IAppWindows;
class COnlineServices;
class CRssManager;
class CSingleDocTemplate;
class CVersionInfoHolder;
class CVRNAccel;
class CVRNDoc;
class CVRNDocManager;

// The program-wide values the start-up sets.
extern int g_nLogLevel;
extern UINT g_nRightViewInitMsg;
extern bool g_bInAccelerator;

// The documents' accelerator table (resource 184), loaded on first use.
CVRNAccel& GetDocAccelerator();

class CVRNApp : public CWinApp {
    DECLARE_DYNAMIC(CVRNApp)
public:
    CVRNApp();
    ~CVRNApp() override;

    // ---- the class library's overrides ----
    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;
    CDocument* OpenDocumentFile(const char* path) override;
    BOOL SaveAllModified() override;
    void WinHelp(DWORD data, UINT command) override;
    // HTML help on the application's help file.
    void OpenHelp(UINT command, DWORD_PTR data);
    // The help's full-text search (the help menu's 検索).
    void OnHelpFinder();
    std::string GetProfileString(const char* section, const char* entry,
                                 const char* defaultText = nullptr) override;
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue) override;
    BOOL WriteProfileString(const char* section, const char* entry, const char* value) override;
    BOOL WriteProfileInt(const char* section, const char* entry, int value) override;

    // ---- documents ----
    // A new label document on the paper file (null: the default paper),
    // turned by the rotation; null when none could be made.
    CVRNDoc* NewDocument(const char* paperPath, int rotation);
    // The open prompt; TRUE when a document was opened.
    BOOL OpenWithPrompt();
    // Takes copies of the printer blocks when they name a known printer.
    virtual void SetPrinterSettings(HGLOBAL devNames, HGLOBAL devMode);
    // UpdateAllViews(hint = high << 16 | low) on every label document.
    void BroadcastHint(WORD low, WORD high);

    // ---- folders and services ----
    std::string GetAppDir();
    std::string GetAppDataDir();
    std::string GetUserDataDir();
    const std::string& GetExePath() const { return m_strExePath; }
    const std::string& GetExeDir() const { return m_strExeDir; }
    CENVObject* GetEnv() const { return m_pEnv.get(); }
    CCommonEnv* GetCommonEnv() const { return m_pCommonEnv.get(); }
    CVersionInfoHolder* GetVersionInfo() const { return m_pVersionInfo.get(); }
    CRssManager* GetRssManager();
    COnlineServices* GetOnline() const { return m_online.get(); }
    CQvfFileStore& GetPaperStore() { return m_paperStore; }
    CBitmapManager& GetBitmaps() { return m_bitmaps; }
    CMultiMonitor& GetMonitor() { return m_monitor; }
    CFont& GetAppFont() { return m_font; }
    CVRNFS3& GetDiskCache() { return *m_diskCache; }
    UINT GetTemplateClipboardFormat() const { return m_cfTemplate; }
    UINT GetSiblingMessage() const { return m_nSiblingMessage; }
    CSingleDocTemplate* GetLabelTemplate() const { return m_pLabelTemplate; }
    CVRNDocManager* GetVRNDocManager() const;
    // The windows of the rooms above, which the start-up and the commands open.
    IAppWindows& Windows() const { return *m_windows; }
    // The main frame as the rooms below it reach it; null before it stands.
    IAppFrame* GetAppFrame() const;
    // The same as its own class, for the frame's room and the tests.
    CMainFrame* GetMainFrame() const;
    // Creates the named mutex held by this process until it ends; FALSE
    // when another process holds it already.
    BOOL TryCreateMutex(const char* name);

    // ---- workers ----
    // Waits up to the time for the paper-catalogue scan; TRUE when it ended.
    BOOL WaitForPaperScan(int milliseconds = 60000);
    bool IsPaperScanRunning() const;
    // The news worker for the manager (null: the application's), unless
    // the setting is off or one is still running.
    void StartRssThread(CRssManager* manager = nullptr);

    // ---- the event bus ----
    static void DispatchEvent(CVRNEvent& envelope) { CVRNEventBus::DispatchEvent(envelope); }
    static void AddEventHandler(CVRNEventHandler* h) { CVRNEventBus::AddEventHandler(h); }
    static void RemoveEventHandler(CVRNEventHandler* h) { CVRNEventBus::RemoveEventHandler(h); }

    // ---- start-up, seen from outside ----
    // The data size the sibling program's block reported at start-up.
    size_t GetSiblingDataSize() const { return m_siblingDataSize; }
    bool IsQuietStart() const { return m_quietStart; }
    // The PDF file the last finished job wrote in this run; empty before one.
    const std::string& GetLastPdfOutput() const { return m_lastPdfOutput; }
    // Tells the user where a job's PDF file went: the status bar, the log,
    // the print pane, and in a shell print the standard output.
    void OnPdfWritten(const std::string& path);
    // The notices of PDF files put where the user would not look, shown once
    // the frame takes input (a print run holds it disabled with its status
    // window up); the frame posts this message when it is enabled again.
    void ShowPdfNotices();
    static UINT PdfNoticesMessage();
    CDialog* GetSplash() const { return m_splash.get(); }

    void ReleaseSplash();
    // Whether the exit left a worker running past its time: the process then
    // ends without tearing down what the worker may still use.
    bool HasAbandonedWorkers() const { return m_abandonedWorkers; }

protected:
    // Where the executable lives; empty when it cannot be told. Tests point
    // the program at an application folder of their own.
    virtual std::string ReadExecutablePath();
    // The settings and folder objects; null ends the start-up silently.
    virtual std::unique_ptr<CENVObject> CreateSettings();
    virtual std::unique_ptr<CCommonEnv> CreateFolders();
    // The update step: FALSE ends the start-up; mode 2 marks the updater copy.
    virtual BOOL CheckAutoUpdate(int& mode);
    // The first-run question (dialog 530).
    virtual void AskAutoUpdate();
    // The size of the sibling program's block, read from the block itself.
    virtual size_t ProbeSiblingBlock();
    // The desktop registration of the document types.
    virtual void RegisterShellTypes();

private:
    // ---- the start-up's stages, in their order; FALSE ends the start-up ----
    BOOL PrepareShellPrint();
    void RegisterMessagesAndHooks();
    void CreateAppFont();
    void SetLocale();
    BOOL FindExecutable();
    void ReadVersionBlock(std::string& company, std::string& product);
    BOOL CreateSettingsAndFolders(const std::string& company, const std::string& product);
    void OpenLog();
    BOOL RunUpdateCheck();
    void StartWorkers();
    void ShowSplashUnlessFileStart(const CCommandLineInfo& info);
    void CreateDocumentTypes();
    BOOL RunShellCommand(CCommandLineInfo& info);
    void FinishStart();

    void RegisterCommands();
    void OnAppAbout();
    void OnFilePrintSetup();
    bool IsGlobalShortcut(const MSG* msg) const;
    // The main frame, when a key typed in that window may act as its key.
    CWnd* FrameForKey(const MSG* msg) const;

    // The windows of the rooms above, which the start-up and the commands open.
    std::unique_ptr<IAppWindows> m_windows;
    std::unique_ptr<CDialog> m_splash;
    std::string m_strExePath;
    std::string m_strExeDir;
    std::unique_ptr<CENVObject> m_pEnv;
    std::unique_ptr<CCommonEnv> m_pCommonEnv;
    std::unique_ptr<CVersionInfoHolder> m_pVersionInfo;
    UINT m_nSiblingMessage = 0;
    CMultiMonitor m_monitor;
    CQvfFileStore m_paperStore;
    CBitmapManager m_bitmaps;
    std::thread m_scanThread;
    std::atomic<bool> m_scanRunning{false};
    CFont m_font;
    UINT m_cfTemplate = 0;
    CSingleDocTemplate* m_pLabelTemplate = nullptr; // owned by the document manager
    CSingleDocTemplate* m_pOpenTemplate = nullptr;
    std::unique_ptr<CVRNFS3> m_diskCache;
    std::unique_ptr<class CVRNFSThumbnailCache> m_thumbnailDisk;
    // The host first: the services borrow it.
    std::unique_ptr<class CAppOnlineHost> m_onlineHost;
    std::unique_ptr<COnlineServices> m_online;
    CNamedMutex m_instanceMutex;
    std::vector<std::unique_ptr<CNamedMutex>> m_heldMutexes;
    size_t m_siblingDataSize = 0;
    bool m_quietStart = false;
    bool m_exited = false;
    bool m_abandonedWorkers = false;
    WorkerModalPolicy m_workerPolicyBefore = WorkerModalPolicy::Wait;
    // A print from the shell ("/p", "/pt"): its responder answers every
    // question, and the exit status says whether the job went out.
    void RestoreResponderAfterPrint();
    bool m_shellPrint = false;
    std::string m_lastPdfOutput;
    std::vector<std::string> m_pdfNotices;
    bool m_printStarted = false;
    int m_printedPages = 0;
    // What a shell print says on stderr; shared with its responder and the
    // failure listeners.
    std::shared_ptr<class CShellPrintReport> m_shellReport;
    bool m_shellResponderInstalled = false;
    std::unique_ptr<ModalResponder> m_responderBeforePrint;
};

// The application object, or null.
CVRNApp* GetVRNApp();
