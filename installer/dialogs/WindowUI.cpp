/*
 * Answers the script's requests with message boxes and the Installer's dialogs. The questions turn
 * Shift-JIS into UTF-8 for display and an accepted answer back again. They block until answered,
 * and a confirmed cancel of a text, folder or agreement question leaves as an exception from Run.
 * The progress window stays in m_progress between calls.
 */
#include "installer/dialogs/WindowUI.h"

#include "installer/dialogs/InstDialogs.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/dialogs/MessageBox.h"

CWindowUI::CWindowUI(ScriptVariables& variables) : m_vars(variables) {}

CWindowUI::~CWindowUI() = default;

std::string CWindowUI::Caption() const {
    // Looked up at each call, so a later change of APPNAME counts; without the variable the
    // caption is empty.
    const auto it = m_vars.find("APPNAME");
    return it == m_vars.end() ? std::string() : Cp932ToUtf8(it->second);
}

UINT CWindowUI::IconFlags(char icon) {
    switch (icon) {
    case '!':
        return MB_ICONEXCLAMATION;
    case '?':
        return MB_ICONQUESTION;
    case 'x':
        return MB_ICONHAND;
    default:
        return MB_ICONASTERISK;
    }
}

void CWindowUI::MessageBox(const std::string& caption, const std::string& text, char icon) {
    MessageBoxWithCaption(Cp932ToUtf8(text), Cp932ToUtf8(caption), MB_OK | IconFlags(icon));
}

bool CWindowUI::MessageBoxYN(const std::string& caption, const std::string& text, char icon) {
    return MessageBoxWithCaption(Cp932ToUtf8(text), Cp932ToUtf8(caption),
                                 MB_YESNO | IconFlags(icon)) == IDYES;
}

bool CWindowUI::Edit(const std::string& prompt, std::string& text) {
    CEditBox box;
    box.m_title = Caption();
    box.m_prompt = Cp932ToUtf8(prompt);
    box.m_value = Cp932ToUtf8(text);
    // Any other code, such as the -1 of a dialog that could not be shown, leaves the caller's text
    // untouched.
    if (box.Run() != 1) return false;
    text = Utf8ToCp932(box.m_value);
    return true;
}

bool CWindowUI::SelectDir(const std::string& prompt, std::string& folder) {
    CDirBox box;
    box.m_title = Caption();
    box.m_prompt = Cp932ToUtf8(prompt);
    box.m_value = Cp932ToUtf8(folder);
    if (box.Run() != 1) return false;
    folder = Utf8ToCp932(box.m_value);
    return true;
}

bool CWindowUI::Eula(const std::string& text) {
    CEulaDlg dialog;
    dialog.m_title = Caption();
    dialog.m_text = Cp932ToUtf8(text);
    return dialog.Run() == 1;
}

void CWindowUI::BeginProgress(const std::string& caption, const std::string& text) {
    m_progress.reset();
    auto progress = std::make_unique<CProgDlg>();
    progress->m_title = Cp932ToUtf8(caption);
    progress->SetText(text);
    // Kept only if its window came up. Otherwise m_progress stays empty, progress texts are
    // dropped and CancelRequested answers false.
    if (progress->Start()) m_progress = std::move(progress);
}

void CWindowUI::SetProgressText(const std::string& text) {
    if (m_progress) m_progress->SetText(Cp932ToUtf8(text));
}

void CWindowUI::EndProgress() {
    // The dialog's destructor closes the window on the window thread and waits for that.
    m_progress.reset();
}

bool CWindowUI::CancelRequested() {
    return m_progress && m_progress->Cancelled();
}
