#pragma once
// The application object as far as the window layer needs it: the last
// command target of the frame's routing, the main window, and the idle pass
// that keeps menus and bars current. The program's own application class
// derives from it; there is one per program.
#include "platform/ui/CmdTarget.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class CDocument;
class CDocManager;
class CDocTemplate;
class CCommandLineInfo;
class CRecentFileList;
struct MSG;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // The update-UI pass over the main window and its bars; TRUE while more
    // idle work is pending.
    virtual BOOL OnIdle(LONG count);

    // ---- the program's life ----
    // Start-up; FALSE ends the program before its message loop.
    virtual BOOL InitInstance() { return TRUE; }
    // The message loop until the main window is gone; then ExitInstance's code.
    virtual int Run();
    virtual int ExitInstance() { return m_nExitCode; }
    // Key and mouse messages pass here before the windows they are for;
    // TRUE when the message was handled.
    virtual BOOL PreTranslateMessage(MSG* msg);

    // ---- documents ----
    // Takes the template; the document manager is made on first use.
    void AddDocTemplate(CDocTemplate* docTemplate);
    virtual CDocument* OpenDocumentFile(const char* path);
    virtual void AddToRecentFileList(const char* path);
    virtual BOOL SaveAllModified();
    virtual BOOL OnDDECommand(const char* command);
    void OnFileNew();
    void OnFileOpen();
    // Opens the recent file of that menu command; a file that no longer
    // opens leaves the list.
    BOOL OnOpenRecentFile(UINT id);
    std::unique_ptr<CDocManager> m_pDocManager;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;

    // ---- the command line ----
    // Splits the program's arguments (set with SetCommandLine) into the info.
    void ParseCommandLine(CCommandLineInfo& info) { ParseCommandLine(m_args, info); }
    // The same for arguments of no application object: what a start asks
    // for, before there is one.
    static void ParseCommandLine(const std::vector<std::string>& args, CCommandLineInfo& info);
    // Runs what the command line asked for; FALSE when that failed.
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    void SetCommandLine(std::vector<std::string> args) { m_args = std::move(args); }
    const std::vector<std::string>& GetCommandLineArgs() const { return m_args; }
    int m_nCmdShow = 1; // SW_SHOWNORMAL
    CCommandLineInfo* m_pCmdInfo = nullptr;

    // ---- the profile ----
    // Where the profile lives: HKEY_CURRENT_USER\Software\<key>\<application>.
    void SetRegistryKey(const char* key);
    // Reads the recent-file list with that many entries (0: none).
    void LoadStdProfileSettings(UINT maxRecent = 4);
    void SaveStdProfileSettings();
    virtual std::string GetProfileString(const char* section, const char* entry,
                                         const char* defaultText = nullptr);
    virtual UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
    // A null entry deletes the section, a null value the entry.
    virtual BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    virtual BOOL WriteProfileInt(const char* section, const char* entry, int value);

    // ---- help ----
    // Routed to HTML help on the help file (the help window); every call is
    // also recorded for whoever asks.
    virtual void WinHelp(DWORD data, UINT command);
    struct HelpCall {
        DWORD data;
        UINT command;
    };
    const std::vector<HelpCall>& GetHelpCalls() const { return m_helpCalls; }

    CWnd* m_pMainWnd = nullptr;
    std::string m_strAppName;
    std::string m_strRegistryKey;
    std::string m_strProfileName;
    std::string m_strHelpFilePath;
    std::string m_strExeName;
    int m_nExitCode = 0;

protected:
    std::vector<std::string> m_args;
    std::vector<HelpCall> m_helpCalls;
    bool m_inIdle = false;
};

// The application object, or null before it is made.
CWinApp* AfxGetApp();
