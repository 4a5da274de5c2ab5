#pragma once
// The Installer's five dialogs: the progress window of long operations and
// the four questions of the setup script (a text, a folder, an agreement, a
// yes/no). Texts here are UTF-8; the script's Shift-JIS is converted where
// the script hands them over (WindowUI).
#include <atomic>
#include <mutex>
#include <string>

#include "installer/vx/Vx.h"

class CInstDialog : public vx::Win32_Dialog {
public:
    explicit CInstDialog(UINT templateId) : vx::Win32_Dialog(templateId) {}

    // Runs modally; after a confirmed cancel raises the run's cancel error
    // here, on the calling thread, once the dialog is gone.
    INT_PTR Run();
    bool Cancelled() const { return m_cancelled.load(); }

    BOOL OnInitDialog() override;
    // Asks whether to cancel; No keeps the dialog open.
    void OnCancel() override;

    std::string m_title;

protected:
    virtual void OnCancelConfirmed() { EndWith(2); }
    std::atomic<bool> m_cancelled{false};
};

class CProgDlg : public CInstDialog {
public:
    CProgDlg();
    ~CProgDlg() override;
    // From any thread.
    void SetText(const std::string& text);
    std::string GetText() const;

    BOOL OnInitDialog() override;
    bool Handle(vx::Win32_Window_MSG& msg) override;
    int OnIdle() override;

protected:
    // The worker sees the request between two entries and ends the run.
    void OnCancelConfirmed() override {}

private:
    vx::CLayoutManager m_layout;
    mutable std::mutex m_textLock;
    std::string m_text;
};

class CEditBox : public CInstDialog {
public:
    explicit CEditBox(UINT templateId = 131) : CInstDialog(templateId) {}
    BOOL OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    std::string m_prompt;
    std::string m_value;

protected:
    bool m_copyOnChange = true;
};

class CDirBox : public CEditBox {
public:
    CDirBox();
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The folder the browser opens at: the value when it names a folder,
    // otherwise the system's program folder.
    std::string BrowseStart() const;
};

// The agreement text: Enter and Esc belong to the dialog, not to the text.
class CEulaEdit : public vx::EditCtrl {
public:
    bool Handle(vx::Win32_Window_MSG& msg) override;
};

class CEulaDlg : public CInstDialog {
public:
    CEulaDlg() : CInstDialog(136) {}
    BOOL OnInitDialog() override;
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Handle(vx::Win32_Window_MSG& msg) override;
    void OnOK() override;
    void OnCancel() override;

    std::string m_text;

private:
    CEulaEdit m_edit;
};

// The folder browser of CDirBox: the chosen folder (native), or empty.
std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& start);
