#pragma once
// Every change the Installer makes goes through one operations object, which
// records what it created in an operation log ("F" files, "D" folders, "R"
// shared components) so that a run can be undone. Script values are
// Shift-JIS with '\'; they become native paths here, at each system call.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "installer/SetupScript.h"

class CEasyArchiveZip;

// The dialogs the built-ins open; the Installer's windows implement it, tests
// answer it. Texts are the script's (Shift-JIS).
class CInstallerUI {
public:
    virtual ~CInstallerUI() = default;
    // icon: '!', '?', 'x' or anything else (information).
    virtual void MessageBox(const std::string& caption, const std::string& text, char icon) = 0;
    virtual bool MessageBoxYN(const std::string& caption, const std::string& text, char icon) = 0;
    virtual bool Edit(const std::string& prompt, std::string& text) = 0;
    virtual bool SelectDir(const std::string& prompt, std::string& folder) = 0;
    virtual bool Eula(const std::string& text) = 0;
    // The progress window of extraction and rollback.
    virtual void BeginProgress(const std::string& /*caption*/, const std::string& /*text*/) {}
    virtual void SetProgressText(const std::string& /*text*/) {}
    virtual void EndProgress() {}
    // Checked between entries; a cancel ends the run with string 3.
    virtual bool CancelRequested() { return false; }
};

class CFileDeleter {
public:
    CFileDeleter();
    // 95 for the 9x family, 2000 for the NT family, 0 for anything else
    // (taken from the version record).
    int m_platform = 0;
    std::vector<std::string> m_list; // the 9x family's pending list
    // NT: kept in the machine store's pending list, done after a restart.
    bool ScheduleDelete(const std::string& nativePath);
    // Writes the 9x family's "wininit.ini" section "Rename" into the folder.
    void Flush(const std::string& windowsFolder);
    // The first run after a restart removes what earlier runs left pending
    // (entries recorded under another boot id); the number removed.
    static int RunPendingDeletions();
};

class CLoggedOperation {
public:
    explicit CLoggedOperation(ScriptVariables& vars = GetScriptVariables());
    virtual ~CLoggedOperation();

    void Bind(CEasyArchiveZip* archive, ScriptVariables* vars);
    void SetUI(CInstallerUI* ui) { m_ui = ui; }

    std::string AddLogLine(const std::string& line);
    std::string LogDir(const std::string& path) { return AddLogLine("D" + path); }
    std::string LogFile(const std::string& path) { return AddLogLine("F" + path); }
    std::string LogShared(const std::string& path) { return AddLogLine("R" + path); }
    std::string GetVariable(const std::string& name) { return (*m_vars)[name]; }
    const std::list<std::string>& Log() const { return m_log; }

    // Makes the folders of a script path that are missing, logging each;
    // false for a path that is not absolute or could not be made.
    bool CreateFolderChain(const std::string& path);
    std::string ExtractDir(const std::string& source, const std::string& target);
    int ZipCountFiles(const std::string& source);
    std::string Extract(const std::string& a, const std::string& b);
    std::string UnpackRegisterSharedFile(const std::string& source, const std::string& target);

    std::string CopyFile(const std::string& source, const std::string& target);
    std::string CreateShortcut(const std::string& link, const std::string& target,
                               const std::string& arguments);
    std::string CreateURLShortcut(const std::string& path, const std::string& url);
    std::string Spawn(const std::string& program, const std::string& arguments);
    std::string DeleteFile(const std::string& path);
    std::string DeleteDir(const std::string& path);
    std::string DeleteFileOnReboot(const std::string& path);
    std::string Reboot();
    std::string RegSetString(const std::string& root, const std::string& key,
                             const std::string& name, const std::string& value);
    std::string RegGetString(const std::string& root, const std::string& key,
                             const std::string& name);
    std::string RegDeleteKeyExact(const std::string& root, const std::string& key);
    std::string DllRegisterServer(const std::string& path);
    std::string DllUnregisterServer(const std::string& path);
    std::string RegisterSharedFile(const std::string& path);
    std::string RegisterSharedFiles(const std::string& path);
    std::string UnregisterSharedFile(const std::string& path);
    std::string IsPathEqual(const std::string& a, const std::string& b);
    std::string GetShortName(const std::string& path) { return path; }
    std::string SaveLog(const std::string& path);
    std::string ReadLogFile(const std::string& path);
    void Rollback();

    // What the program does as it ends: the restart request the script asked
    // for, then the 9x family's "wininit.ini" (into the configuration folder
    // unless one is given).
    void AtProgramEnd(const std::string& windowsFolder = std::string());

    bool m_deleteThis = false;
    bool m_reboot = false;
    CFileDeleter m_deleter;

    CInstallerUI* UI() const { return m_ui; }

private:
    std::string Native(const std::string& stored) const;
    // Opens (making what is missing, logged) the folders `parts` below the
    // open folder `base`, whose native path is baseNative; with followLinks
    // false no link is followed. A new descriptor, or -1.
    int OpenFolders(int base, const std::string& baseNative, const std::vector<std::string>& parts,
                    bool followLinks);
    // The target folder of an operation, made if missing; throws the
    // operation's message for a path that is not absolute.
    std::string AbsoluteTarget(const std::string& stored, unsigned message);
    ScriptVariables* m_vars;
    CEasyArchiveZip* m_archive = nullptr;
    CInstallerUI* m_ui = nullptr;
    std::list<std::string> m_log; // oldest first
};

// The form a path takes in the operation log: the stored (CP932, '\\') path
// when that reads back to exactly these bytes, else an escaped native form.
std::string LogPathOf(const std::string& native);

// The one operations object of the run.
CLoggedOperation& GetLoggedOperation();

// The built-in functions of the setup script over an operations object.
class CInstallerBuiltins : public CScriptBuiltins {
public:
    explicit CInstallerBuiltins(CLoggedOperation& ops) : m_ops(ops) {}
    bool Call(const std::string& name, size_t argc, const std::function<std::string(size_t)>& arg,
              std::string& result) override;

private:
    CLoggedOperation& m_ops;
};
