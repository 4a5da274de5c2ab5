/*
 * Connects the scanning layer to the application's windows. GetAppTwainHost returns the one host
 * object, which forwards window and message calls, and on its first call installs hooks for
 * posting messages, choosing a source and reporting errors. The chooser hook formats the sources
 * as text lines and runs CScanSourceDlg, whose selected row goes back as the index of the source.
 */
#include "APP/catalogs/AppScanner.h"

#include <QtCore/QCoreApplication>

#include "platform/scan/TwainManager.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace {

// Calls that take a window test it with IsWindow first, so a null or already destroyed handle
// gives FALSE, 0 or no action.
class CWindowTwainHost : public CTwainHost {
public:
    HWND GetMainWindow() override {
        CWnd* main = AfxGetMainWnd();
        return main ? main->m_hWnd : nullptr;
    }
    BOOL EnableWindow(HWND window, BOOL enable) override {
        return ::IsWindow(window) ? ::EnableWindow(window, enable) : FALSE;
    }
    void SetFocus(HWND window) override {
        if (::IsWindow(window)) ::SetFocus(window);
    }
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        return ::IsWindow(window) ? ::SendMessage(window, message, wParam, lParam) : 0;
    }
    BOOL GetMessage(MSG* msg) override { return ::GetMessage(msg, nullptr, 0, 0); }
    void TranslateMessage(const MSG* msg) override { ::TranslateMessage(msg); }
    void DispatchMessage(const MSG* msg) override { ::DispatchMessage(msg); }
    void MessageBox(const std::string& text) override {
        AfxMessageBox(text.c_str(), MB_ICONINFORMATION);
    }
};

// Maker "M", product "P" and version "1.2" give "M P (1.2)"; without a maker the line starts at
// the product, with no leading space.
std::string SourceLine(const TW_IDENTITY& id) {
    std::string line = id.Manufacturer;
    if (!line.empty()) line += ' ';
    line += id.ProductName;
    line += std::string(" (") + id.Version.Info + ")";
    return line;
}

} // namespace

CTwainHost& GetAppTwainHost() {
    static CWindowTwainHost host;
    // A static initialiser runs once, so later calls do not install the hooks again.
    static const bool hooked = [] {
        // Sources post from their scanning thread; the window layer's
        // PostMessage queues for the GUI thread.
        SetTwainPostHook([](HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
            ::PostMessage(parent, message, wParam, lParam);
        });
        SetTwainChooserHook([](const std::vector<TW_IDENTITY>& sources) {
            std::vector<std::string> lines;
            // Lines keep the order of the sources, because the dialog's row number is returned as
            // the index into them; -1 means nothing was chosen.
            for (const TW_IDENTITY& id : sources)
                lines.push_back(SourceLine(id));
            CScanSourceDlg dialog(AfxGetMainWnd(), std::move(lines));
            return dialog.DoModal() == IDOK ? dialog.GetChoice() : -1;
        });
        // Errors come from the scanning thread, which the GUI thread may be
        // waiting for: the box is shown later, never waited for here.
        SetTwainSourceErrorHook([](const std::string& text) {
            // The text is captured by value since the queued call runs after this hook has
            // returned. Without an application object the message is dropped.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [text] { AfxMessageBox(text, MB_ICONEXCLAMATION); }, Qt::QueuedConnection);
        });
        return true;
    }();
    (void)hooked;
    return host;
}

CScanSourceDlg::CScanSourceDlg(CWnd* parent, std::vector<std::string> sources)
    : CDialog(IDD, parent), m_sources(std::move(sources)) {
    MapControl(LBN_DBLCLK, IDC_SOURCES, [this] { OnOK(); });
}

BOOL CScanSourceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_SOURCES, this);
    for (const std::string& line : m_sources)
        m_list.AddString(line.c_str());
    // The first source is preselected so that OK works at once; with no sources OK is disabled.
    if (!m_sources.empty()) m_list.SetCurSel(0);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), !m_sources.empty());
    return TRUE;
}

// Also runs on a double click in the list. The selection is stored before the dialog ends, for
// GetChoice to return after DoModal; with no row selected the dialog stays open.
void CScanSourceDlg::OnOK() {
    m_choice = m_list.m_hWnd ? m_list.GetCurSel() : -1;
    if (m_choice < 0) return;
    EndDialog(IDOK);
}
