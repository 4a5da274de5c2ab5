// A test dialog for checks against a real X server: edit 1001 first, then OK
// and Cancel. Prints every notification and help request, and how it ended.
#include "framework/pickers/ColorTable.h"
#include "framework/pickers/PaletteWnd.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ResourceTypes.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraResources.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DialogItemTemplate kItems[] = {
    {1001,
     "Edit",
     "",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
     0,
     7,
     7,
     150,
     14,
     {}},
    {IDOK,
     "Button",
     "OK",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
     0,
     7,
     28,
     50,
     14,
     {}},
    {IDCANCEL,
     "Button",
     "キャンセル",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
     0,
     62,
     28,
     50,
     14,
     {}},
};
// The size leaves a margin of 7 units on the far sides: the edit ends at 7 + 150 = 157 of 164, and
// the buttons at 28 + 14 = 42 of 49.
constexpr DialogTemplate kDemo = {100,
                                  "uidemo",
                                  "ＭＳ Ｐゴシック",
                                  9,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0,
                                  0,
                                  0,
                                  164,
                                  49,
                                  kItems};

// Both ways of closing copy the edit's text into m_text and then go through Finish. The copy is
// needed because main reads it after DoModal has returned, when the controls can no longer be
// asked.
class DemoDialog : public CDialog {
public:
    explicit DemoDialog(std::string grab) : m_grab(std::move(grab)) { m_lpDialogTemplate = &kDemo; }
    std::string m_text;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // A control's notification carries its window in lParam. Commands without one are not
        // printed, but they still reach the base class.
        if (lParam) {
            std::printf("WM_COMMAND %u %u\n", LOWORD_W(wParam), HIWORD_W(wParam));
            // Output into a pipe is buffered in blocks, so without the flush a waiting script
            // would not see the line while the dialog is open.
            std::fflush(stdout);
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnHelpInfo(HELPINFO* info) override {
        std::printf("WM_HELP %d\n", info ? info->iCtrlId : 0);
        std::fflush(stdout);
        return TRUE;
    }
    void OnOK() override {
        m_text = GetDlgItemText(1001);
        Finish(IDOK);
    }
    void OnCancel() override {
        m_text = GetDlgItemText(1001);
        Finish(IDCANCEL);
    }

private:
    void Finish(int code) {
        // The picture has to be taken before EndDialog, while the window is still up. An empty
        // path means no picture.
        if (!m_grab.empty()) GrabWindowToPng(m_hWnd, m_grab);
        EndDialog(code);
    }
    std::string m_grab;
};

// The window that opened the colour popup: prints every colour it is sent.
class PaletteOpener : public CWnd {
public:
    PaletteOpener() {
        // The handler is mapped before the window is created, so it is in place for the first
        // message the popup can send.
        MapMessage(ColorChangedMessage(), [](WPARAM w, LPARAM l) -> LRESULT {
            std::printf("COLOR %u 0x%08X\n", static_cast<unsigned>(w), static_cast<unsigned>(l));
            std::fflush(stdout);
            return 0;
        });
        CreateEx(0, nullptr, "uidemo", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
};

// Opens the colour popup at (100, 100) for the button with id 2033 and black,
// prints the screen centre of entry 24's cell, each colour and the closing.
int RunPalette(QApplication& app) {
    PaletteOpener opener;
    CPaletteWnd* popup = CPaletteWnd::Popup(100, 100, RGB(0, 0, 0), &opener, 2033);
    if (!popup) return 1;
    // From the poll on only this handle is used, not the popup object, so nothing depends on the
    // object outliving its window.
    HWND hwnd = popup->m_hWnd;
    PumpMessages();
    const RECT cell = popup->CellRect(24);
    // The centre is computed in client coordinates and converted afterwards: a cell from (10, 20)
    // to (30, 40) gives (20, 30) plus the client area's position on the screen.
    POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(hwnd, &centre);
    std::printf("CELL24 %d %d\n", static_cast<int>(centre.x), static_cast<int>(centre.y));
    std::fflush(stdout);
    QTimer poll;
    // The popup is not modal, so its end is found by asking every 20 ms whether the window still
    // exists. The captured references stay valid because app.exec() runs inside this function.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (IsWindow(hwnd)) return;
        std::printf("CLOSED\n");
        std::fflush(stdout);
        app.quit();
    });
    poll.start(20);
    // After a minute the loop ends even if nobody closes the popup. CLOSED is then not printed,
    // and the window is destroyed below.
    QTimer::singleShot(60000, &app, &QApplication::quit);
    app.exec();
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    opener.DestroyWindow();
    return 0;
}

// A dialog of the program's resources, run modally; prints the text of its
// first edit and how it ended.
class ResourceDialog : public CDialog {
public:
    explicit ResourceDialog(UINT id) : CDialog(id) {}
    std::string m_edit;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        // Only a scroll message that comes from a control and reports a thumb position is printed,
        // with that control's id. Every message goes on to the base class.
        if (message == WM_VSCROLL && lParam &&
            LOWORD(static_cast<DWORD>(wParam)) == SB_THUMBPOSITION) {
            std::printf("SPIN %d\n", ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
            std::fflush(stdout);
        }
        return CDialog::OnWndMsg(message, wParam, lParam, result);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The text is read again at each command and before the base class sees it, since that
        // command may end the dialog. The search stops at the first child of class Edit; without
        // one m_edit stays empty.
        for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            if (GetClassNameString(c) == "Edit") {
                m_edit = GetWindowTextUtf8(c);
                break;
            }
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

int RunResourceDialog(const char* id) {
    SteadyCaret();
    // Declared before the dialog, so the resource module is in force while the dialog is built and
    // run, and is released only after it is destroyed.
    ScopedResourceModule lumora(LumoraResourceModule());
    ResourceDialog dlg(static_cast<UINT>(std::strtoul(id, nullptr, 10)));
    const INT_PTR code = dlg.DoModal();
    std::printf("END %d %s\n", static_cast<int>(code), dlg.m_edit.c_str());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string grab;
    // The options are taken in order. A grab path is only remembered for the demo dialog below,
    // while each of the other modes returns from main at once, so whatever follows it is not read.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--grab") == 0 && i + 1 < argc) grab = argv[++i];
        if (std::strcmp(argv[i], "--palette") == 0) return RunPalette(app);
        if (std::strcmp(argv[i], "--dialog") == 0 && i + 1 < argc)
            return RunResourceDialog(argv[i + 1]);
        if (std::strcmp(argv[i], "--base-units") == 0) {
            const SIZE b = GetFontBaseUnits(kDemo.fontFace, kDemo.fontSize);
            std::printf("BASEUNITS %d %d\n", static_cast<int>(b.cx), static_cast<int>(b.cy));
            return 0;
        }
        if (std::strcmp(argv[i], "--clipboard") == 0) {
            // Our own format and CP932 text, left for the desktop to read.
            const UINT format = RegisterClipboardFormat("Lumora Objects");
            const std::string text = Utf8ToCp932("ラベル");
            // The block is not freed here, because the clipboard owns the memory once
            // SetClipboardData has taken it.
            auto block = [](const void* data, size_t n) {
                HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
                std::memcpy(GlobalLock(h), data, n);
                GlobalUnlock(h);
                return h;
            };
            OpenClipboard(nullptr);
            EmptyClipboard();
            SetClipboardData(format, block("objects", 7));
            // CF_TEXT ends with a zero byte, so one more than the text's size is copied: 6 bytes
            // of CP932 and the zero make 7. The objects block is 7 bytes without a terminator.
            SetClipboardData(CF_TEXT, block(text.c_str(), text.size() + 1));
            CloseClipboard();
            std::printf("CLIPBOARD\n");
            std::fflush(stdout);
            // Under X11 the owner of the clipboard hands out its data on request, so the process
            // has to keep running its event loop for the 30 seconds in which others may paste.
            QTimer::singleShot(30000, &app, &QApplication::quit);
            return app.exec();
        }
    }
    SteadyCaret();
    DemoDialog dlg(grab);
    const INT_PTR code = dlg.DoModal();
    // The code is the one given to EndDialog, so OK with abc in the edit prints END 1 abc, and
    // Cancel prints a 2 in its place.
    std::printf("END %d %s\n", static_cast<int>(code), dlg.m_text.c_str());
    std::fflush(stdout);
    return 0;
}
