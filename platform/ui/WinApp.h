#pragma once
// The application object as far as the window layer needs it: the last
// command target of the frame's routing, the main window, and the idle pass
// that keeps menus and bars current. The program's own application class
// derives from it; there is one per program.
#include "platform/ui/CmdTarget.h"

#include <string>

class CWnd;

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

    CWnd* m_pMainWnd = nullptr;
    std::string m_strAppName;
};

// The application object, or null before it is made.
CWinApp* AfxGetApp();
