#pragma once
// The Installer's application object. The installer run works on a thread
// of its own while the program's main thread serves the windows of its
// dialogs; the run ends the message pump, and its result is the exit code.
#include <memory>
#include <string>

#include "installer/Installer.h"

// The stub size written into the program after the link (the fixed size when
// the program was never padded).
long long InstallerStubSize();

class Win32_Application {
public:
    virtual ~Win32_Application() = default;
    virtual bool InitInstance() = 0;
    virtual int ExitInstance(int code) = 0;
    virtual void OnIdle() {}
    // InitInstance; on true the message pump; ExitInstance's result. A
    // runtime error that escapes is shown without caption and gives -1.
    int run();
};

class App : public Win32_Application {
public:
    // ui: the dialogs (the windows of the program unless a test answers).
    App(std::string ownPath, long long stubSize, CInstallerUI& ui);
    ~App() override;

    bool InitInstance() override;
    int ExitInstance(int code) override;

    int GetResult() const { return m_result; }
    int GetMode() const;

    std::string m_commandLine;
    int m_showCommand = 0;

private:
    std::string m_ownPath;
    long long m_stubSize;
    CInstallerUI& m_ui;
    std::unique_ptr<CInstaller> m_installer;
    int m_result = 0;
};
