#pragma once
// The TWAIN data source manager over SANE. DSM_Entry answers the triplets a
// TWAIN client sends; each SANE device is a source. The scanner library is
// opened at run time: without it there is no manager and the program runs
// without scanning.
//
// SANE is initialised once per process, at the first MSG_OPENDSM, and stays
// so until the process ends; every SANE call is made under one lock. A scan job
// runs on a worker thread; a page is announced (MSG_XFERREADY posted to the
// parent window) only when it is whole, so MSG_GET never waits.
#include <functional>
#include <string>
#include <vector>

#include "platform/scan/TwainProtocol.h"
#include "platform/ui/WinMessages.h"

// The message a source posts to the window of TW_USERINTERFACE's hParent:
// wParam carries the TWAIN message (MSG_XFERREADY, MSG_CLOSEDSREQ).
// MSG_PROCESSEVENT recognises it.
constexpr UINT kTwainSourceMessage = 0xBFF0;

// The manager's "library": null when the scanner library cannot be opened.
void* LoadTwainManager();
DSMENTRYPROC GetTwainManagerEntry(void* manager);
void FreeTwainManager(void* manager);

// For tests that run without the scanner library, in a process of their own:
// the library name tried by LoadTwainManager.
void SetTwainManagerLibraryName(const char* soname);

// How a source's messages reach its parent window (the window layer's
// PostMessage). Called from the scanning thread.
using TwainPostHook = std::function<void(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)>;
void SetTwainPostHook(TwainPostHook hook);

// MSG_USERSELECT's chooser: the sources (local and network) as identities;
// the index chosen, or -1 for Cancel. Without a chooser the selection is
// cancelled.
using TwainChooserHook = std::function<int(const std::vector<TW_IDENTITY>& sources)>;
void SetTwainChooserHook(TwainChooserHook hook);

// One option of the open source, its value as text.
struct TwainSetting {
    std::string name;
    std::string title;
    int type = 0; // SANE_TYPE_*
    std::string value;
    std::vector<std::string> choices; // a string or word list; empty otherwise
    bool active = true;
};

// The source's own dialog as its hook sees it: the device's settings (mode,
// depth, resolution, area, source, any other backend option by name) and
// the dialog's buttons.
class CTwainSourceUI {
public:
    virtual ~CTwainSourceUI() = default;
    virtual std::vector<TwainSetting> Settings() = 0;
    // Sets an option by its name from text, by the option's declared type
    // ("yes"/"no" for switches). False with the reason.
    virtual bool Set(const std::string& name, const std::string& value,
                     std::string* error = nullptr) = 0;
    // Scans one job with the current settings (a feeder to its last page).
    virtual void Scan() = 0;
    // True from Scan until the job's last page is announced (the dialog's
    // Scan button is disabled meanwhile; a Scan then is ignored).
    virtual bool IsScanning() = 0;
    // Stops the running job; its page gives TWRC_CANCEL.
    virtual void Cancel() = 0;
    // Asks the application to close the source, once the running job ended.
    virtual void Close() = 0;
};
// Called by MSG_ENABLEDS when ShowUI is set. Without a hook (or with ShowUI
// FALSE) the source scans one job and then asks to be closed.
using TwainSourceUIHook = std::function<void(CTwainSourceUI& ui)>;
void SetTwainSourceUIHook(TwainSourceUIHook hook);

// A source shows its own errors (SANE's status text). Called from the
// scanning thread.
using TwainSourceErrorHook = std::function<void(const std::string& text)>;
void SetTwainSourceErrorHook(TwainSourceErrorHook hook);

// Where the chosen default source is kept (HKEY_CURRENT_USER).
inline constexpr const char* kTwainDefaultKey = "Software\\Korvex\\Lumora\\Scanner";
inline constexpr const char* kTwainDefaultValue = "DefaultSource";

// Copies text into a TWAIN string, cut at the last whole UTF-8 character
// within 33 bytes.
void CopyTwainString(TW_STR32& out, const std::string& text);
