#pragma once
// The Installer's window library: an object per window handle, one window
// procedure that routes every message to its object as an event record,
// dialogs (modal, or modeless beside the thread that starts them), a layout
// manager that stretches children with their owner, and a thin edit wrapper.
//
// Windows belong to the window thread (the program's main thread); the
// installer run works on a thread of its own. Dialogs are started from any
// thread: the library carries their creation to the window thread and waits.
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/ui/WinApi.h"

namespace vx {

// The event record of one window message.
struct Win32_Window_MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{0, 0};
    LRESULT result = 0;
    bool handled = false;
};

class EventHandler {
public:
    virtual ~EventHandler() = default;
    // True when the handler dealt with the message (it then sets handled and result).
    virtual bool Handle(Win32_Window_MSG& msg) {
        (void)msg;
        return false;
    }
};

struct Dim4 {
    Dim4() = default;
    Dim4(long a, long b, long c, long d) : left(a), top(b), right(c), bottom(d) {}
    virtual ~Dim4() = default;
    long left = 0, top = 0, right = 0, bottom = 0;
};

struct RectT : Dim4 {
    RectT() = default;
    RectT(long l, long t, long r, long b) : Dim4(l, t, r, b) {}
    long Width() const { return right - left; }
    long Height() const { return bottom - top; }
};

// The window thread: created once on the thread that owns the windows.
void InitWindowThread();
bool OnWindowThread();
// Runs the call on the window thread and waits for it; an exception it
// raises comes back to the caller's thread.
void RunOnWindowThread(const std::function<void()>& call);
// Ends RunMessagePump with the code, from any thread.
void PostQuitFromAnyThread(int code);
// GetMessage until WM_QUIT; its wParam.
int RunMessagePump();
// Library windows alive (created through Create).
int WindowCount();

class Win32_Window : public EventHandler {
public:
    Win32_Window();
    ~Win32_Window() override;
    Win32_Window(const Win32_Window&) = delete;
    Win32_Window& operator=(const Win32_Window&) = delete;

    virtual void SetSize(int width, int height);
    virtual SIZE GetSize() const;
    virtual void Move(int x, int y);
    virtual POINT GetPos() const;
    virtual void Show();
    virtual void Hide();
    // Throws std::runtime_error when no window comes out.
    virtual bool Create(Win32_Window* parent, const std::string& title, HMENU menu = nullptr,
                        const POINT* pos = nullptr, const SIZE* size = nullptr,
                        const DWORD* style = nullptr);
    virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnCreate();
    virtual void OnDestroy(bool quit);

    // Binds to a window this object did not create and subclasses it.
    bool Attach(HWND hwnd);
    void Detach();
    Win32_Window* GetParentObject() const;
    RectT GetClientRect() const;
    RectT GetWindowRect() const;
    void MoveTo(int x, int y, int width = -1, int height = -1);

    HWND GetHandle() const { return m_hwnd; }
    const std::string& GetClassName() const { return m_className; }
    static Win32_Window* FromHandle(HWND hwnd);
    static LRESULT LibraryWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void Reset();
    Win32_Window_MSG m_msg;
    WNDPROC m_prevProc = nullptr;
    HWND m_hwnd = nullptr;
    std::string m_className;
    bool m_ownsWindow = false;
};

class Win32_Dialog : public Win32_Window {
public:
    explicit Win32_Dialog(UINT templateId, HWND parent = nullptr);
    ~Win32_Dialog() override;

    // Runs the dialog modally on the window thread; its end code (-1 when it
    // could not be created).
    INT_PTR DoModal();
    // On the window thread: the dialog without a loop of its own.
    bool CreateModeless();
    // The modeless dialog, created and shown on the window thread, whose
    // message loop serves it while the starting thread goes on.
    bool Start();
    // Destroys a modeless dialog (on the window thread) and waits for that.
    void Close();
    bool IsRunning() const { return m_running.load(); }

    // The control's text, cut to 255 bytes in the script's encoding.
    std::string GetItemText(int id) const;

    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual BOOL OnInitDialog();
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnOK();
    virtual void OnCancel();
    virtual int OnIdle() { return 0; }

    static INT_PTR DialogEntry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void EndWith(INT_PTR code);
    void SetResult(LRESULT value);
    UINT m_templateId;
    HWND m_parent;
    bool m_modal = false;
    std::atomic<bool> m_running{false};
};

// Keeps children's left and top and their distances to the owner's right
// and bottom edges as the owner is resized.
class CLayoutManager : public EventHandler {
public:
    void SetOwner(Win32_Window* owner);
    void Add(HWND child);
    bool Handle(Win32_Window_MSG& msg) override;

private:
    Win32_Window* m_owner = nullptr;
    RectT m_ownerClient;
    std::map<HWND, RectT> m_children; // left, top, right margin, bottom margin
};

class Control : public Win32_Window {
public:
    explicit Control(HWND existing = nullptr);
};

class EditCtrl : public Control {
public:
    explicit EditCtrl(HWND existing = nullptr);
};

} // namespace vx
