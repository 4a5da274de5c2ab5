#pragma once
// The setup script's questions and the progress window, shown with the
// Installer's dialogs. Called on the installer run's thread; the dialogs
// themselves live on the window thread. Every caption is APPNAME.
#include <memory>

#include "installer/LoggedOperation.h"
#include "platform/core/WinTypes.h"

class CProgDlg;

class CWindowUI : public CInstallerUI {
public:
    explicit CWindowUI(ScriptVariables& variables = GetScriptVariables());
    ~CWindowUI() override;

    void MessageBox(const std::string& caption, const std::string& text, char icon) override;
    bool MessageBoxYN(const std::string& caption, const std::string& text, char icon) override;
    bool Edit(const std::string& prompt, std::string& text) override;
    bool SelectDir(const std::string& prompt, std::string& folder) override;
    bool Eula(const std::string& text) override;
    void BeginProgress(const std::string& caption, const std::string& text) override;
    void SetProgressText(const std::string& text) override;
    void EndProgress() override;
    bool CancelRequested() override;

    // The MB_ICON value of the script's icon letter.
    static UINT IconFlags(char icon);
    CProgDlg* Progress() const { return m_progress.get(); }

private:
    std::string Caption() const;
    ScriptVariables& m_vars;
    std::unique_ptr<CProgDlg> m_progress;
};
