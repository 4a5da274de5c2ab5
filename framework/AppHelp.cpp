/*
 * Keeps the help file path and an optional help handler in function-local statics and routes help
 * requests through them. AppWinHelp passes a topic to the installed handler, or opens it in the
 * help file when there is none. RunContextHelp tries a text popup from the same help file first
 * and otherwise runs the caller's topic step.
 */
#include "framework/AppHelp.h"

#include "platform/ui/Images.h"
#include "platform/ui/Wnd.h"

namespace {
// Built on first use, so a call made during static initialisation elsewhere still finds a
// constructed string.
std::string& HelpPath() {
    static std::string path = "Lumora.CHM";
    return path;
}
std::function<void(DWORD_PTR, UINT)>& Handler() {
    static std::function<void(DWORD_PTR, UINT)> handler;
    return handler;
}
} // namespace

std::string GetAppHelpFilePath() {
    return HelpPath();
}

void SetAppHelpFilePath(const std::string& path) {
    HelpPath() = path;
}

void SetAppWinHelpHandler(std::function<void(DWORD_PTR, UINT)> handler) {
    Handler() = std::move(handler);
}

void AppWinHelp(DWORD_PTR data, UINT command) {
    if (Handler()) {
        Handler()(data, command);
        return;
    }
    // Reached only without a handler: an installed one receives topic 0x20000 as well.
    if (command == HELP_CONTEXT && data == 0x20000) return;
    HtmlHelp(nullptr, GetAppHelpFilePath().c_str(), HH_HELP_CONTEXT, data);
}

void SetHelpButtonPicture(HWND dialog, int buttonId) {
    // Shared: the picture stays with the program, not with one dialog.
    HANDLE picture = ::LoadImage(AfxGetResourceHandle(), 400, IMAGE_BITMAP, 0, 0,
                                 LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS | LR_DEFAULTSIZE |
                                     LR_LOADTRANSPARENT | LR_SHARED);
    if (picture)
        ::SendDlgItemMessage(dialog, buttonId, BM_SETIMAGE, IMAGE_BITMAP,
                             reinterpret_cast<LPARAM>(picture));
}

void OnHelpButtonClicked() {
    if (CWnd* main = AfxGetMainWnd())
        ::SendMessage(main->m_hWnd, WM_COMMAND, MAKEWPARAM(0xE142, 1), 0);
}

BOOL RunContextHelp(HWND window, const HELPINFO* info, const std::function<void()>& topic) {
    if (!info || info->iCtrlId == -1) return TRUE;
    const int id = info->iCtrlId;
    const bool f1 = GetKeyState(VK_F1) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // A negative GetKeyState means the key is down, so plain F1 goes straight to the topic.
    if ((!f1 || shift) && (id == IDOK || id == IDCANCEL || id >= 1000)) {
        // The text number is the control id plus 0x10000: id 1000 (0x3E8) asks for 0x103E8. The -1
        // values leave colours and margins at their defaults.
        HH_POPUP popup{52,
                       nullptr,
                       static_cast<UINT>(id + 0x10000),
                       nullptr,
                       info->MousePos,
                       static_cast<COLORREF>(-1),
                       static_cast<COLORREF>(-1),
                       RECT{-1, -1, -1, -1},
                       ""};
        const std::string file = GetAppHelpFilePath() + "::/context0.txt";
        if (HtmlHelp(GetDlgItem(window, id), file.c_str(), HH_DISPLAY_TEXT_POPUP,
                     reinterpret_cast<DWORD_PTR>(&popup)))
            return TRUE;
    }
    topic();
    return TRUE;
}
