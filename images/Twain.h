#pragma once
// The program's TWAIN client: loads the data source manager, walks the
// session states 1 to 7, shows the source's own dialog, takes every image by
// native transfer and hands it, as a packed DIB in a global block, to the
// window that owns the client (message 2024, sent once per image).
#include <string>

#include "platform/core/GlobalMemory.h"
#include "platform/scan/TwainProtocol.h"
#include "platform/ui/WinMessages.h"

// The window side of scanning: the window layer implements it; tests answer
// it from a queue.
class CTwainHost {
public:
    virtual ~CTwainHost() = default;
    virtual HWND GetMainWindow() = 0;
    virtual BOOL EnableWindow(HWND window, BOOL enable) = 0;
    virtual void SetFocus(HWND window) = 0;
    virtual LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The next message of the thread; FALSE for WM_QUIT.
    virtual BOOL GetMessage(MSG* msg) = 0;
    virtual void TranslateMessage(const MSG* msg) = 0;
    virtual void DispatchMessage(const MSG* msg) = 0;
    // A message box with the information icon.
    virtual void MessageBox(const std::string& text) = 0;
};

// The host scanning uses unless a client is given its own.
CTwainHost* GetDefaultTwainHost();
void SetDefaultTwainHost(CTwainHost* host);

constexpr UINT WM_TWAIN_IMAGE = 0x0400 + 1000; // 2024: wParam the image's block

class CTwain {
public:
    explicit CTwain(CTwainHost* host = nullptr);
    ~CTwain();
    CTwain(const CTwain&) = delete;
    CTwain& operator=(const CTwain&) = delete;

    void SetParentWnd(HWND parent) { m_parent = parent; }
    BOOL IsDSMAvailable();
    BOOL HasDefaultSource(HWND window = nullptr);
    BOOL SelectSource(HWND window = nullptr);
    void Acquire(HWND window = nullptr);
    BOOL OpenDSM(HWND window = nullptr);
    BOOL CloseDSM(HWND window = nullptr);
    BOOL UnloadDSM();
    // Frees the held image and keeps the given one.
    void SetImage(HGLOBAL image);
    int GetState() const { return m_state; }
    TW_UINT16 GetLastReturnCode() const { return m_rc; }
    HGLOBAL GetImage() const { return m_image; }

    // Overridable steps.
    virtual void OnXferReady(TW_UINT16 message);
    virtual void OnCloseRequest();
    virtual void OnImage(HGLOBAL image);
    virtual void OnStateChange(int /*state*/) {}
    virtual void ShowError(int code);

protected:
    BOOL LoadDSM();
    BOOL OpenSource(HWND window = nullptr);
    BOOL SetXferMech(TW_UINT16 mechanism);
    BOOL EnableSource(HWND window = nullptr);
    BOOL EndXfer();
    BOOL ResetXfers();
    BOOL DisableSource();
    BOOL CloseSource();
    BOOL RestoreState(int target, HWND window = nullptr);
    BOOL PrepareAcquire(HWND window);
    void ModalLoop();
    BOOL ProcessSourceMessage(const MSG& msg, TW_UINT16& twMessage);
    BOOL CallManager(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    BOOL CallSource(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    void SetState(int state);
    HWND GetWindowOrMain(HWND window);

private:
    void AfterCall(TW_UINT16 msg, TW_MEMREF data);

    CTwainHost* m_host;
    int m_state = 0;
    int m_savedState = 1;
    TW_IDENTITY m_appId{};
    TW_UINT16 m_rc = TWRC_SUCCESS;
    TW_USERINTERFACE m_ui{};
    BOOL m_showUI = TRUE;
    TW_PENDINGXFERS m_pending{};
    HGLOBAL m_image = nullptr;
    HWND m_parent = nullptr;
    int m_available = 0; // 0 untested, 1 yes, -1 no
    DSMENTRYPROC m_entry = nullptr;
    void* m_module = nullptr;
};
