#pragma once
// One Installer run. The program's own file is a stub of a fixed size; with a
// zip archive appended it is a set-up package (SETUP), exactly the stub it is
// the installed maintenance program, which copies itself into a private
// temporary folder (MAINT_PREPARE) and runs its script from there
// (MAINT_MAIN).
#include <string>

#include "installer/LoggedOperation.h"

inline constexpr long long kDefaultStubSize = 348160;

class CTempDirectory {
public:
    CTempDirectory() = default;
    ~CTempDirectory();
    CTempDirectory(const CTempDirectory&) = delete;
    CTempDirectory& operator=(const CTempDirectory&) = delete;
    // A fresh private folder "EVD_XXXXXX" (0700) in the user's temporary folder.
    bool Create();
    const std::string& Path() const { return m_path; }
    bool m_removeAtEnd = true;

private:
    std::string m_path;
    bool m_created = false;
};

// The user's temporary folder ($TMPDIR, else /tmp), without a trailing '/'.
std::string UserTempFolder();

class CInstaller {
public:
    enum Mode { UNDEFINED = 0, SETUP = 1, MAINT_PREPARE = 2, MAINT_MAIN = 3 };

    explicit CInstaller(CInstallerUI& ui, long long stubSize = kDefaultStubSize);
    // The whole run from the program's start: the mode by size and place,
    // errors shown as message boxes (caption string 1); the exit code.
    int Start(const std::string& ownPath);
    // The run of one mode; the script's RETURNCODE, or 0.
    int run(const std::string& scriptName, const std::string& ownPath);

    int GetMode() const { return m_mode; }
    // After a run whose script asked for it: the program and its private
    // folder are removed at exit.
    void DeleteSelfIfAsked(const std::string& ownPath);
    // MAINT_PREPARE's started copy, for tests.
    const std::string& StartedCopy() const { return m_startedCopy; }

private:
    CInstallerUI& m_ui;
    long long m_stubSize;
    bool m_archiveAttached = false;
    int m_mode = UNDEFINED;
    std::string m_startedCopy;
};
