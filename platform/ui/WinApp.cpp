#include "platform/ui/WinApp.h"

#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/dialogs/PrintDialog.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_app = nullptr;
} // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "") {
    g_app = this;
    // Exit closes the main window the way its close box does.
    MapCommand(ID_APP_EXIT, [this] {
        CWnd* main = m_pMainWnd ? m_pMainWnd : AfxGetMainWnd();
        if (main && IsWindow(main->m_hWnd)) main->SendMessage(WM_CLOSE);
    });
    MapCommand(ID_FILE_PRINT_SETUP,
               [this] { AfxDoPrintSetup(m_pMainWnd ? m_pMainWnd : AfxGetMainWnd()); });
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::OnIdle(LONG count) {
    if (count > 0) return FALSE;
    CWnd* main = m_pMainWnd ? m_pMainWnd : AfxGetMainWnd();
    if (main) AfxUpdateFrameIdle(main);
    return FALSE;
}
