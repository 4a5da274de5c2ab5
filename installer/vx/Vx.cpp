/*
 * Wraps Win32-style windows, dialogs and controls in objects, and lets other threads work with
 * windows that belong to one window thread. InitWindowThread makes a hidden host window there;
 * RunOnWindowThread sends it a call and waits, which needs that thread to be dispatching messages.
 * A window finds its object through its user data: LibraryWindowProc and DialogEntry look it up
 * and pass the message to WindowProc, which offers most messages to Handle before the default
 * treatment. Reset unbinds an object without touching its window. CLayoutManager stretches child
 * controls when their owner is resized.
 */
#include "installer/vx/Vx.h"

#include <exception>
#include <mutex>
#include <stdexcept>

#include "platform/core/TextCodec.h"

namespace vx {

namespace {

constexpr const char* kDefaultClassName = "vx::Win32_Window<>";
constexpr const char* kHostClassName = "vx::WindowThreadHost";
// Private messages of the host window: one carries a Call in its LPARAM, the other an exit code in
// its WPARAM.
constexpr UINT kRunCall = WM_APP + 0x3F0;
constexpr UINT kQuitCall = WM_APP + 0x3F1;
// The colour index of scroll bars: class backgrounds name a system colour plus one.
constexpr intptr_t kColorScrollBar = 0;

HWND g_host = nullptr;
std::thread::id g_windowThread;
// Raised by WM_CREATE and lowered by WM_DESTROY in Win32_Window::WindowProc. Dialogs have their
// own WindowProc and are not counted.
std::atomic<int> g_windowCount{0};

// Lives on the stack of the thread that asks. That is enough because SendMessage returns only
// after HostProc is done with it.
struct Call {
    const std::function<void()>* function;
    std::exception_ptr error;
};

LRESULT HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kRunCall) {
        auto* call = reinterpret_cast<Call*>(l);
        // Nothing may unwind through the window layer's dispatch: the error
        // goes back to the thread that asked for the call.
        try {
            (*call->function)();
        } catch (...) {
            call->error = std::current_exception();
        }
        return 1;
    }
    if (m == kQuitCall) {
        // PostQuitMessage reaches only the calling thread's queue, so it is called here, on the
        // window thread.
        PostQuitMessage(static_cast<int>(w));
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

void InitWindowThread() {
    // The thread that calls this has to be the one that runs the message pump: the host window
    // belongs to the thread that creates it, and its messages are dispatched there.
    g_windowThread = std::this_thread::get_id();
    if (g_host && IsWindow(g_host)) return;
    WNDCLASS wc;
    if (!GetClassInfo(AfxGetInstanceHandle(), kHostClassName, &wc)) {
        wc.lpfnWndProc = &HostProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = kHostClassName;
        RegisterClass(&wc);
    }
    // Created without WS_VISIBLE and with no size: it exists only to receive messages.
    g_host = CreateWindowEx(0, kHostClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            AfxGetInstanceHandle(), nullptr);
}

bool OnWindowThread() {
    // Before there is a host, any thread counts as the window thread, so calls run in place
    // instead of waiting for a window that does not exist.
    return !g_host || std::this_thread::get_id() == g_windowThread;
}

void RunOnWindowThread(const std::function<void()>& function) {
    // A call made from within another one, or from a dialog's own handler, runs directly.
    if (OnWindowThread()) {
        function();
        return;
    }
    Call call{&function, nullptr};
    SendMessage(g_host, kRunCall, 0, reinterpret_cast<LPARAM>(&call));
    // The error surfaces on the thread that asked, as if the function had run there.
    if (call.error) std::rethrow_exception(call.error);
}

void PostQuitFromAnyThread(int code) {
    // A posted message wakes the window thread's wait; the quit itself is
    // posted there so that GetMessage sees it at once.
    if (g_host)
        PostMessage(g_host, kQuitCall, static_cast<WPARAM>(code), 0);
    else
        PostQuitMessage(code);
}

int RunMessagePump() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int WindowCount() {
    return g_windowCount.load();
}

// ---- Win32_Window ------------------------------------------------------------------

Win32_Window::Win32_Window() : m_className(kDefaultClassName) {}

Win32_Window::~Win32_Window() {
    if (m_hwnd && IsWindow(m_hwnd)) {
        if (m_ownsWindow) {
            // Still bound, so that the object hears WM_DESTROY (its own
            // handlers: the derived parts are gone by now).
            HWND h = m_hwnd;
            DestroyWindow(h);
            // The window can survive, for instance when DestroyWindow is called from a thread that
            // does not own it. It must then lose its pointer to this object.
            if (IsWindow(h)) Detach();
            Reset();
        } else {
            // An attached window belongs to someone else: it gets its own procedure back and lives
            // on.
            Detach();
        }
    }
}

void Win32_Window::Reset() {
    m_hwnd = nullptr;
    m_prevProc = nullptr;
    m_ownsWindow = false;
    m_className = kDefaultClassName;
}

Win32_Window* Win32_Window::FromHandle(HWND hwnd) {
    // Null also comes back for a window without an object. The user data is taken to be a
    // Win32_Window pointer, so no other value may be stored there.
    if (!IsWindow(hwnd)) return nullptr;
    return reinterpret_cast<Win32_Window*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

void Win32_Window::SetSize(int width, int height) {
    SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

SIZE Win32_Window::GetSize() const {
    const RectT r = GetWindowRect();
    return SIZE{static_cast<LONG>(r.Width()), static_cast<LONG>(r.Height())};
}

void Win32_Window::Move(int x, int y) {
    SetWindowPos(m_hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

POINT Win32_Window::GetPos() const {
    const RectT r = GetWindowRect();
    return POINT{static_cast<LONG>(r.left), static_cast<LONG>(r.top)};
}

void Win32_Window::Show() {
    ShowWindow(m_hwnd, SW_SHOW);
}

void Win32_Window::Hide() {
    ShowWindow(m_hwnd, SW_HIDE);
}

bool Win32_Window::Create(Win32_Window* parent, const std::string& title, HMENU menu,
                          const POINT* pos, const SIZE* size, const DWORD* style) {
    HWND parentHandle = parent ? parent->m_hwnd : nullptr;
    DWORD s = style ? *style : 0;
    // With a parent the window becomes its child, without one a top-level window; a style passed
    // in adds to this.
    s |= parentHandle ? WS_CHILD : WS_OVERLAPPEDWINDOW;
    // The desktop's size: the window layer has no desktop window to measure.
    const RECT desktop{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int dw = desktop.right - desktop.left, dh = desktop.bottom - desktop.top;
    // Without a size the window takes half the screen each way, and without a position it is
    // centred. On a 1920 by 1080 screen that gives 960 by 540 at (480, 270).
    const SIZE sz = size ? *size : SIZE{dw / 2, dh / 2};
    const POINT at =
        pos ? *pos : POINT{desktop.left + (dw - sz.cx) / 2, desktop.top + (dh - sz.cy) / 2};
    WNDCLASS wc;
    // Registered on first use only. A class that is already known, such as a system control's,
    // keeps its own procedure and is subclassed further down.
    if (!GetClassInfo(AfxGetInstanceHandle(), m_className.c_str(), &wc)) {
        wc = WNDCLASS{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &LibraryWindowProc;
        wc.cbWndExtra = 4;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hbrBackground = reinterpret_cast<HBRUSH>(kColorScrollBar + 1);
        wc.lpszClassName = m_className.c_str();
        RegisterClass(&wc);
    }
    // The last argument carries this object to WM_CREATE, where LibraryWindowProc binds it before
    // CreateWindowEx returns.
    HWND h = CreateWindowEx(0, m_className.c_str(), title.c_str(), s, at.x, at.y, sz.cx, sz.cy,
                            parentHandle, menu, AfxGetInstanceHandle(), this);
    if (!h) throw std::runtime_error("ウィンドウを作成できませんでした: " + m_className);
    SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_hwnd = h;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC)) != &LibraryWindowProc) {
        // A system class: it never called our procedure, so the object hears
        // of its creation by hand.
        m_prevProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LibraryWindowProc)));
        SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // CREATESTRUCT lists height before width and y before x. Its first field is this object,
        // as LibraryWindowProc expects.
        CREATESTRUCT cs{
            this, AfxGetInstanceHandle(), menu,          parentHandle,        sz.cy, sz.cx, at.y,
            at.x, static_cast<LONG>(s),   title.c_str(), m_className.c_str(), 0};
        SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    }
    m_ownsWindow = true;
    return true;
}

LRESULT Win32_Window::LibraryWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
        auto* object = cs ? static_cast<Win32_Window*>(cs->lpCreateParams) : nullptr;
        if (!object) return DefWindowProc(h, m, w, l);
        SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        object->m_hwnd = h;
    }
    // Messages that arrive before WM_CREATE, such as WM_NCCREATE, find no object yet and get the
    // default treatment.
    Win32_Window* object = FromHandle(h);
    if (!object) return DefWindowProc(h, m, w, l);
    return object->WindowProc(h, m, w, l);
}

LRESULT Win32_Window::WindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) OnCreate();
    if (m == WM_DESTROY) OnDestroy(false);
    m_msg = Win32_Window_MSG{h, m, w, l, 0, {0, 0}, 0, false};
    // Handle has to return true and also set handled; otherwise the message goes on to the
    // previous or the default procedure.
    if (Handle(m_msg) && m_msg.handled) return m_msg.result;
    const WNDPROC previous = m_prevProc;
    const LRESULT r = previous ? CallWindowProc(previous, h, m, w, l) : DefWindowProc(h, m, w, l);
    // WM_NCDESTROY is the last message a window gets, so the object lets go only after the
    // previous procedure has seen it.
    if (m == WM_NCDESTROY && m_hwnd == h) {
        // The window is gone; the object outlives it unbound.
        Reset();
    }
    return r;
}

void Win32_Window::OnCreate() {
    ++g_windowCount;
}

void Win32_Window::OnDestroy(bool quit) {
    // With two counted windows, the first to go leaves 1 and nothing happens; the second leaves 0
    // and ends the pump. A control attached after its creation was never counted, yet its
    // WM_DESTROY lowers the count too, so it should be detached before its window goes.
    if (--g_windowCount <= 0 || quit) PostQuitMessage(0);
}

bool Win32_Window::Attach(HWND hwnd) {
    if (m_hwnd || m_prevProc || !IsWindow(hwnd)) return false;
    // A window that already runs LibraryWindowProc is refused: it would become its own previous
    // procedure and call itself without end.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC)) == &LibraryWindowProc)
        return false;
    Reset();
    m_hwnd = hwnd;
    // The user data is set before the procedure is swapped, so that the first message to arrive
    // finds its object.
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_prevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LibraryWindowProc)));
    return true;
}

void Win32_Window::Detach() {
    // A subclassed window gets its procedure back as well. A window of our own class or a dialog
    // only loses its user data, and only if that still points here; its messages then go
    // unanswered by any object.
    if (m_hwnd && IsWindow(m_hwnd) && m_prevProc) {
        SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_prevProc));
        SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
    } else if (m_hwnd && IsWindow(m_hwnd) && FromHandle(m_hwnd) == this) {
        SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
    }
    Reset();
}

Win32_Window* Win32_Window::GetParentObject() const {
    return m_hwnd ? FromHandle(GetParent(m_hwnd)) : nullptr;
}

RectT Win32_Window::GetClientRect() const {
    RECT r{0, 0, 0, 0};
    if (!m_hwnd || !::GetClientRect(m_hwnd, &r)) return RectT();
    return RectT(r.left, r.top, r.right, r.bottom);
}

RectT Win32_Window::GetWindowRect() const {
    RECT r{0, 0, 0, 0};
    if (!m_hwnd || !::GetWindowRect(m_hwnd, &r)) return RectT();
    return RectT(r.left, r.top, r.right, r.bottom);
}

void Win32_Window::MoveTo(int x, int y, int width, int height) {
    // A width or height of -1 keeps the present one. Both corners are shifted by the same offset,
    // so a window reaching from 100 to 400 on the screen still gives a width of 300.
    if (width == -1 || height == -1) {
        RECT r{0, 0, 0, 0};
        ::GetWindowRect(m_hwnd, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(m_hwnd, &a);
        ScreenToClient(m_hwnd, &b);
        if (width == -1) width = b.x - a.x;
        if (height == -1) height = b.y - a.y;
    }
    MoveWindow(m_hwnd, x, y, width, height, TRUE);
}

// ---- Win32_Dialog ------------------------------------------------------------------

Win32_Dialog::Win32_Dialog(UINT templateId, HWND parent)
    : m_templateId(templateId), m_parent(parent) {}

Win32_Dialog::~Win32_Dialog() {
    // Close resets the object on the window thread, so the base destructor finds no modeless
    // window left to destroy from a wrong thread.
    Close();
}

INT_PTR Win32_Dialog::DialogEntry(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        auto* object = reinterpret_cast<Win32_Dialog*>(l);
        if (!object) return FALSE;
        // Stored as the base pointer because FromHandle reads it back as that type. Messages
        // before WM_INITDIALOG find no object and return FALSE.
        SetWindowLongPtr(h, GWLP_USERDATA,
                         reinterpret_cast<LONG_PTR>(static_cast<Win32_Window*>(object)));
        object->m_hwnd = h;
        return object->WindowProc(h, m, w, l);
    }
    auto* object = dynamic_cast<Win32_Dialog*>(FromHandle(h));
    if (!object) return FALSE;
    const INT_PTR r = object->WindowProc(h, m, w, l);
    if (m == WM_NCDESTROY && object->m_hwnd == h) object->Reset();
    return r;
}

INT_PTR Win32_Dialog::DoModal() {
    // Set before the dialog exists, since handlers may call EndWith while it is still being
    // created.
    m_modal = true;
    m_ownsWindow = true;
    INT_PTR result = -1;
    RunOnWindowThread([&] {
        result = DialogBoxParam(AfxGetInstanceHandle(), m_templateId, m_parent, &DialogEntry,
                                reinterpret_cast<LPARAM>(this));
    });
    // Also covers a dialog that was never created, for which no WM_NCDESTROY came to unbind the
    // object.
    Reset();
    return result;
}

bool Win32_Dialog::CreateModeless() {
    m_modal = false;
    m_ownsWindow = true;
    // Has to run on the window thread, as a window belongs to the thread that creates it; Start
    // sees to that.
    HWND h = CreateDialogParam(AfxGetInstanceHandle(), m_templateId, m_parent, &DialogEntry,
                               reinterpret_cast<LPARAM>(this));
    if (!h) Reset();
    return h != nullptr;
}

bool Win32_Dialog::Start() {
    bool created = false;
    RunOnWindowThread([&] {
        created = CreateModeless();
        if (created)
            SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    });
    m_running = created;
    return created;
}

void Win32_Dialog::Close() {
    m_running = false;
    // A modal dialog is ended by EndDialog inside DoModal, not from here.
    if (m_modal) return;
    RunOnWindowThread([&] {
        HWND h = m_hwnd;
        if (!h || !IsWindow(h)) return;
        // Unbound before it is destroyed: called from a destructor, the derived parts may be gone,
        // and no last message may reach the object. A second Close finds no window and does
        // nothing.
        SetWindowLongPtr(h, GWLP_USERDATA, 0);
        Reset();
        DestroyWindow(h);
    });
}

std::string Win32_Dialog::GetItemText(int id) const {
    std::string text;
    RunOnWindowThread([&] { text = GetDlgItemTextUtf8(m_hwnd, id); });
    // The limit counts Shift-JIS bytes, not characters: 255 bytes hold 127 two-byte characters.
    return CutToCp932Bytes(text, 255);
}

void Win32_Dialog::SetResult(LRESULT value) {
    // A dialog procedure's return value only says whether it handled the message; the message's
    // real result travels in this slot, and the procedure must then return TRUE.
    SetWindowLongPtr(m_hwnd, DWLP_MSGRESULT, value);
}

void Win32_Dialog::EndWith(INT_PTR code) {
    // EndDialog makes DoModal return the code. A modeless dialog is only hidden and drops the
    // code; its window lasts until Close.
    if (m_modal)
        EndDialog(m_hwnd, code);
    else
        ShowWindow(m_hwnd, SW_HIDE);
}

LRESULT Win32_Dialog::WindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_INITDIALOG:
        // Returned directly, because here the value tells the dialog manager whether to set the
        // focus.
        return OnInitDialog();
    case WM_CLOSE:
        // The system's close command ends a dialog as OK does.
        EndWith(1);
        SetResult(1);
        return TRUE;
    case WM_DESTROY:
        SetResult(1);
        return TRUE;
    case WM_COMMAND:
        if (OnCommand(w, l)) {
            // The command may have taken the window away, and then there is nothing left to store
            // a result in.
            if (IsWindow(h)) SetResult(1);
            return TRUE;
        }
        break;
    default:
        break;
    }
    m_msg = Win32_Window_MSG{h, m, w, l, 0, {0, 0}, 0, false};
    if (Handle(m_msg) && m_msg.handled && m_msg.result != 0) {
        SetResult(m_msg.result);
        return TRUE;
    }
    // Handled with a result of zero: TRUE still keeps the dialog manager from its default
    // treatment.
    if (m_msg.handled) return TRUE;
    return m_prevProc ? CallWindowProc(m_prevProc, h, m, w, l) : FALSE;
}

BOOL Win32_Dialog::OnInitDialog() {
    return 0;
}

bool Win32_Dialog::OnCommand(WPARAM w, LPARAM) {
    // A high word of 0 is a button click. The dialog manager also sends IDOK for Enter and
    // IDCANCEL for Esc in this form.
    if (LOWORD(w) == IDOK && HIWORD(w) == 0) {
        OnOK();
        return true;
    }
    if (LOWORD(w) == IDCANCEL && HIWORD(w) == 0) {
        OnCancel();
        return true;
    }
    return false;
}

void Win32_Dialog::OnOK() {
    EndWith(1);
}

void Win32_Dialog::OnCancel() {
    EndWith(2);
}

// ---- CLayoutManager ----------------------------------------------------------------

void CLayoutManager::SetOwner(Win32_Window* owner) {
    m_owner = owner;
    // Measured once, as the base for every later Add, so the owner must still have its original
    // layout here.
    m_ownerClient = owner ? owner->GetClientRect() : RectT();
}

void CLayoutManager::Add(HWND child) {
    if (!m_owner || !IsWindow(child)) return;
    RECT r{0, 0, 0, 0};
    ::GetWindowRect(child, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(m_owner->GetHandle(), &a);
    ScreenToClient(m_owner->GetHandle(), &b);
    // Left and top are the child's position, but right and bottom are its distances from the
    // owner's edges. In a client area of 300 by 100, a child from (10, 20) to (290, 80) is stored
    // as 10, 20, 10, 20.
    m_children[child] = RectT(a.x, a.y, m_ownerClient.right - b.x, m_ownerClient.bottom - b.y);
}

bool CLayoutManager::Handle(Win32_Window_MSG& msg) {
    if (msg.message != WM_SIZE) return false;
    const int width = LOWORD(static_cast<DWORD>(msg.lParam));
    const int height = HIWORD(static_cast<DWORD>(msg.lParam));
    for (const auto& [child, place] : m_children) {
        if (!IsWindow(child)) continue;
        // The position stays and the distances are kept, so the child takes up the whole change.
        // The child stored as 10, 20, 10, 20 becomes 380 by 110 when the owner grows to 400 by
        // 150.
        SetWindowPos(child, nullptr, 0, 0, static_cast<int>(width - place.right - place.left),
                     static_cast<int>(height - place.bottom - place.top),
                     SWP_NOMOVE | SWP_NOZORDER);
        InvalidateRect(child, nullptr, TRUE);
    }
    msg.result = 0;
    msg.handled = true;
    return true;
}

// ---- controls ------------------------------------------------------------------------

Control::Control(HWND existing) {
    if (existing) Attach(existing);
}

EditCtrl::EditCtrl(HWND existing) : Control(existing) {
    // With nothing attached, a later Create makes a system edit control and subclasses it.
    if (!m_hwnd) m_className = "EDIT";
}

} // namespace vx
