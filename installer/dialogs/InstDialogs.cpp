/*
 * Asks the setup run's questions and shows its progress, in dialogs whose windows live on the
 * window thread. Run blocks the calling thread until the dialog has ended, then returns its end
 * code, or throws if the user confirmed a cancel. An end code of 1 stands for acceptance. The
 * progress window differs: a confirmed cancel leaves it open and only raises m_cancelled, which is
 * there to be polled.
 */
#include "installer/dialogs/InstDialogs.h"

#include <sys/stat.h>

#include <thread>

#include "installer/ZipReader.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/installer/InstallerIds.h"
#include "util/RegKey.h"

namespace {

// Texts that travel on to the script must fit its encoding: a character it
// cannot hold would be lost without a word.
bool RefuseUnrepresentable(const std::string& text, const std::string& caption) {
    // True means refused: the user has been told, and the caller leaves its dialog open.
    if (IsCp932Representable(text)) return false;
    MessageBoxWithCaption(LoadResourceString(IDS_INST_BAD_CHARACTER), caption,
                          MB_OK | MB_ICONEXCLAMATION);
    return true;
}

bool IsFolder(const std::string& native) {
    struct stat st;
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// ---- CInstDialog -------------------------------------------------------------------------

INT_PTR CInstDialog::Run() {
    // Cleared so that an earlier cancel of the same object does not end this run.
    m_cancelled = false;
    const INT_PTR code = DoModal();
    if (m_cancelled) throw InstallerError(IDS_INST_CANCELLED);
    return code;
}

BOOL CInstDialog::OnInitDialog() {
    SetWindowText(m_hwnd, m_title.c_str());
    // Zero tells the dialog manager not to set the focus itself.
    return 0;
}

void CInstDialog::OnCancel() {
    const int answer = MessageBoxWithCaption(LoadResourceString(IDS_INST_CONFIRM_CANCEL), m_title,
                                             MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) return;
    // Set before the dialog is ended, because Run reads the flag as soon as DoModal returns.
    m_cancelled = true;
    OnCancelConfirmed();
}

// ---- CProgDlg ----------------------------------------------------------------------------

CProgDlg::CProgDlg() : CInstDialog(IDD_INST_PROGRESS) {}

CProgDlg::~CProgDlg() {
    // The window goes before the layout manager it reports its size to.
    Close();
}

void CProgDlg::SetText(const std::string& text) {
    {
        std::lock_guard lock(m_textLock);
        m_text = text;
    }
    // The lock is released by now. OnInitDialog takes it on the window thread through GetText, so
    // holding it while waiting for that thread could deadlock. Without a window the stored text
    // waits for OnInitDialog.
    vx::RunOnWindowThread([&] {
        if (m_hwnd && IsWindow(m_hwnd)) SetDlgItemText(m_hwnd, IDC_INST_PROGRESS, text.c_str());
    });
}

std::string CProgDlg::GetText() const {
    std::lock_guard lock(m_textLock);
    return m_text;
}

BOOL CProgDlg::OnInitDialog() {
    SetDlgItemText(m_hwnd, IDC_INST_PROGRESS, GetText().c_str());
    m_layout.SetOwner(this);
    // Add measures against the client size that SetOwner has just recorded, so the owner comes
    // first.
    m_layout.Add(GetDlgItem(m_hwnd, IDC_INST_PROGRESS));
    return CInstDialog::OnInitDialog();
}

bool CProgDlg::Handle(vx::Win32_Window_MSG& msg) {
    if (msg.message == WM_SIZE) return m_layout.Handle(msg);
    if (msg.message == WM_NCHITTEST) {
        // The window has no controls to press: any point of its face drags it.
        if (DefWindowProc(msg.hwnd, msg.message, msg.wParam, msg.lParam) != HTCLIENT) return false;
        msg.result = HTCAPTION;
        msg.handled = true;
        return true;
    }
    return false;
}

int CProgDlg::OnIdle() {
    std::this_thread::yield();
    return 1;
}

// ---- CEditBox and CDirBox ----------------------------------------------------------------

BOOL CEditBox::OnInitDialog() {
    SetDlgItemText(m_hwnd, IDC_INST_PROMPT, m_prompt.c_str());
    // The text changes below must not overwrite the value before it is shown.
    const bool copy = m_copyOnChange;
    m_copyOnChange = false;
    SetDlgItemText(m_hwnd, IDC_INST_VALUE, m_value.c_str());
    m_copyOnChange = copy;
    CInstDialog::OnInitDialog();
    // The text field takes the keys at once, its text selected for retyping.
    return TRUE;
}

bool CEditBox::OnCommand(WPARAM w, LPARAM l) {
    if (LOWORD(w) == IDC_INST_VALUE && HIWORD(w) == EN_CHANGE) {
        // Closing the window ends the dialog with 1 without passing through OnOK, so the value has
        // to follow the typing.
        if (m_copyOnChange) m_value = GetItemText(IDC_INST_VALUE);
        return false;
    }
    return CInstDialog::OnCommand(w, l);
}

void CEditBox::OnOK() {
    const std::string text = GetItemText(IDC_INST_VALUE);
    // A refused text keeps the dialog open for correction.
    if (RefuseUnrepresentable(text, m_title)) return;
    m_value = text;
    EndWith(1);
}

CDirBox::CDirBox() : CEditBox(IDD_INST_DIR) {
    // Typing leaves m_value alone here; a browsed folder or OK changes it.
    m_copyOnChange = false;
}

std::string CDirBox::BrowseStart() const {
    // m_value is UTF-8, while the path conversion takes the script's Shift-JIS. An empty value or
    // a folder that does not exist falls through to the registry's program folder.
    const std::string native = StoredPathToNative(Utf8ToCp932(m_value));
    if (IsFolder(native)) return native;
    return RegKey(HKEY_LOCAL_MACHINE)
        .GetString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
}

bool CDirBox::OnCommand(WPARAM w, LPARAM l) {
    if (LOWORD(w) == IDC_INST_BROWSE && HIWORD(w) == BN_CLICKED) {
        const std::string chosen = BrowseForFolder(m_hwnd, LoadResourceString(4), BrowseStart());
        if (!chosen.empty()) {
            // The click counts as handled even when the folder is refused; value and field then
            // stay as they were.
            if (RefuseUnrepresentable(chosen, m_title)) return true;
            m_value = CutToCp932Bytes(Cp932ToUtf8(NativePathToStored(chosen)), 260);
            SetDlgItemText(m_hwnd, IDC_INST_VALUE, m_value.c_str());
        }
        return true;
    }
    return CEditBox::OnCommand(w, l);
}

// ---- CEulaDlg ----------------------------------------------------------------------------

bool CEulaEdit::Handle(vx::Win32_Window_MSG& msg) {
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) &&
        (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        // Posted, not sent: the dialog may detach this object when it handles the key, and by then
        // this handler has returned.
        PostMessage(GetParent(m_hwnd), msg.message, msg.wParam, msg.lParam);
        msg.result = 0;
        msg.handled = true;
        return true;
    }
    return false;
}

BOOL CEulaDlg::OnInitDialog() {
    HWND edit = GetDlgItem(m_hwnd, IDC_INST_VALUE);
    SetFocus(edit);
    SetWindowText(edit, m_text.c_str());
    m_edit.Attach(edit);
    CInstDialog::OnInitDialog();
    // The focus was set by hand above, so the dialog manager must leave it alone.
    return 0;
}

LRESULT CEulaDlg::WindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CLOSE) {
        // Closing the window is no agreement: it asks, as declining does.
        OnCancel();
        SetResult(1);
        return TRUE;
    }
    // The dialog hears WM_DESTROY before its children do. A text field still attached would bring
    // its own WM_DESTROY to OnDestroy, which lowers a window count the field never raised and
    // could so end the message pump.
    if (m == WM_DESTROY) m_edit.Detach();
    return CInstDialog::WindowProc(h, m, w, l);
}

bool CEulaDlg::Handle(vx::Win32_Window_MSG& msg) {
    // The keys the agreement text passed on.
    if (msg.message != WM_KEYDOWN) return false;
    if (msg.wParam == VK_RETURN)
        OnOK();
    else if (msg.wParam == VK_ESCAPE)
        OnCancel();
    else
        return false;
    // msg is the dialog's own m_msg, which messages arriving during the cancel question overwrite.
    // The answer is therefore written after OnOK or OnCancel has returned.
    msg.result = 0;
    msg.handled = true;
    return true;
}

void CEulaDlg::OnOK() {
    m_edit.Detach();
    EndWith(1);
}

void CEulaDlg::OnCancel() {
    m_edit.Detach();
    CInstDialog::OnCancel();
    // Declined the question: the agreement stays on screen, Enter and Esc
    // still belong to the dialog.
    if (!m_cancelled && m_hwnd) m_edit.Attach(GetDlgItem(m_hwnd, IDC_INST_VALUE));
}
