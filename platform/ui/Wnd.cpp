/*
 * Binds C++ objects to window handles and routes messages and commands to them in the manner of
 * MFC. Once an object is attached and AfxWndProc installed, a message runs through WindowProc to
 * OnWndMsg, which tries mapped handlers, then virtual ones; what remains goes to the procedure the
 * window had before. WM_COMMAND and WM_NOTIFY are offered to the child control first and then to
 * the command map in OnCmdMsg. The handle's wnd and proc fields and the object's m_hWnd and
 * m_pfnSuper describe one link from two sides and must change together.
 */
#include "platform/ui/Wnd.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {
// A temporary object only stands for a window that no object owns: when it
// goes, the window stays. The table's last ones go with the program, which
// may be leaving through exit() from inside the toolkit (its X server gone),
// when destroying their windows would drive a toolkit already half gone.
struct ForgetWindow {
    void operator()(CWnd* wrapper) const {
        // With the handle cleared, ~CWnd finds no window to destroy and just frees the object.
        wrapper->m_hWnd = nullptr;
        delete wrapper;
    }
};
using TemporaryMap = std::unordered_map<HWND, std::unique_ptr<CWnd, ForgetWindow>>;
// The map is built on first use, so FromHandle doesn't depend on the order in which static objects
// are set up.
TemporaryMap& Temporaries() {
    static TemporaryMap map;
    return map;
}
// Not owned; ~CWnd clears it when the main window's object goes, so AfxGetMainWnd doesn't return a
// dead object.
CWnd* g_mainWnd = nullptr;
} // namespace

namespace {
const char* RegisterOnce(const char* name, UINT classStyle, HCURSOR cursor, HBRUSH background,
                         HICON icon) {
    WNDCLASS wc;
    // A name already registered is kept as it is: the style, cursor, brush and icon of a second
    // call with that name have no effect.
    if (GetClassInfo(AfxGetInstanceHandle(), name, &wc)) return name;
    wc.style = classStyle;
    wc.lpfnWndProc = &::DefWindowProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    RegisterClass(&wc);
    return name;
}
} // namespace

const char* AfxRegisterNamedClass(const char* name, UINT classStyle, HBRUSH background) {
    return RegisterOnce(name, classStyle, nullptr, background, nullptr);
}

// The name is built from the arguments, so equal arguments give the same class and different ones
// a class of their own.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    // The names live as long as the program; the table keeps them.
    static std::unordered_map<std::string, std::unique_ptr<std::string>> names;
    // The longest name with 64-bit handles takes 4 + 8 + 3 * 17 = 63 characters and the
    // terminator, which fits.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "Afx:%x:%zx:%zx:%zx", classStyle,
                  reinterpret_cast<size_t>(cursor), reinterpret_cast<size_t>(background),
                  reinterpret_cast<size_t>(icon));
    auto& slot = names[buffer];
    // The string sits behind a pointer of its own, so the returned characters stay in place when
    // the table grows.
    if (!slot) slot = std::make_unique<std::string>(buffer);
    return RegisterOnce(slot->c_str(), classStyle, cursor, background, icon);
}

CWnd* AfxGetMainWnd() {
    return g_mainWnd;
}
void AfxSetMainWnd(CWnd* wnd) {
    g_mainWnd = wnd;
}

// ---- CCmdUI -----------------------------------------------------------------
void CCmdUI::Enable(BOOL on) {
    // The flag below records that a handler has decided, whichever way. DoUpdate and OnCommand
    // rely on it to tell a deliberate choice from the initial state.
    m_enabled = on;
    m_bEnableChanged = TRUE;
    if (m_pOther) m_pOther->EnableWindow(on);
}
void CCmdUI::SetCheck(int check) {
    m_check = check;
    if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0);
}
void CCmdUI::SetRadio(BOOL on) {
    SetCheck(on ? 1 : 0);
}
void CCmdUI::SetText(const char* text) {
    // The text is copied, so the caller's buffer may go after the call. Null counts as empty text,
    // and m_textSet tells that apart from no text having been set.
    m_text = text ? text : "";
    m_textSet = true;
    if (m_pOther) m_pOther->SetWindowText(m_text.c_str());
}

// Asks the target to update one item. An update handler that runs has the last word; without one,
// the item is enabled exactly when the target has a command handler for its id, provided the
// caller asked for that.
BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (m_nID == 0 || m_nID >= 0xF000) return TRUE; // separators and system commands
    m_bEnableChanged = FALSE;
    const BOOL handled =
        target ? target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr) : FALSE;
    // A handler may call Enable and still ask to continue routing, which counts as not handled.
    // Its choice must not be overwritten here.
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        // Nothing claims the command: enable it only when someone would run it.
        AFX_CMDHANDLERINFO info;
        // Passing info turns the call into a lookup: OnCmdMsg reports the match and doesn't run
        // the command.
        const BOOL runs = target && target->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(runs);
    }
    return handled;
}

// ---- CCmdTarget ---------------------------------------------------------------
void CCmdTarget::MapCommand(UINT id, CommandHandler fn) {
    // A single id is stored as a range of one, so OnCmdMsg needs one test for both kinds of entry.
    m_cmdMap.push_back(CmdEntry{CN_COMMAND, false, id, id, std::move(fn), {}, {}, {}, {}});
}
void CCmdTarget::MapCommandRange(UINT first, UINT last, RangeHandler fn) {
    m_cmdMap.push_back(CmdEntry{CN_COMMAND, false, first, last, {}, std::move(fn), {}, {}, {}});
}
void CCmdTarget::MapCommandEx(UINT id, ExCommandHandler fn) {
    m_cmdMap.push_back(CmdEntry{CN_COMMAND, false, id, id, {}, {}, std::move(fn), {}, {}});
}
void CCmdTarget::MapUpdateUI(UINT id, UpdateHandler fn) {
    m_cmdMap.push_back(
        CmdEntry{CN_UPDATE_COMMAND_UI, false, id, id, {}, {}, {}, std::move(fn), {}});
}
void CCmdTarget::MapUpdateUIRange(UINT first, UINT last, UpdateHandler fn) {
    m_cmdMap.push_back(
        CmdEntry{CN_UPDATE_COMMAND_UI, false, first, last, {}, {}, {}, std::move(fn), {}});
}
void CCmdTarget::MapControl(UINT code, UINT id, CommandHandler fn) {
    m_cmdMap.push_back(
        CmdEntry{static_cast<int>(code), false, id, id, std::move(fn), {}, {}, {}, {}});
}
void CCmdTarget::MapNotify(UINT code, UINT id, NotifyHandler fn) {
    m_cmdMap.push_back(
        CmdEntry{static_cast<int>(code), true, id, id, {}, {}, {}, {}, std::move(fn)});
}

// Searches the map from the newest entry to the oldest, so a later mapping overrides an earlier
// one for the same id. An update handler or an ExCommandHandler can decline, and the search then
// goes on to older entries; other handlers end it. A handler must not add to this map while it
// runs, because that would invalidate the iterator in use.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    // WM_NOTIFY arrives with the code in the high word of nCode's place.
    const bool isNotify = nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI && pExtra &&
                          (static_cast<UINT>(nCode) >> 16) == WM_NOTIFY;
    // OnNotify puts WM_NOTIFY in the high word and the notification code in the low one. With the
    // Win32 values, NM_CLICK (-2) arrives as 0x004EFFFE and is compared as 0xFFFE, so the mapped
    // code is cut to 16 bits too.
    const int code = isNotify ? static_cast<int>(static_cast<UINT>(nCode) & 0xFFFF) : nCode;
    for (auto it = m_cmdMap.rbegin(); it != m_cmdMap.rend(); ++it) {
        if (nID < it->first || nID > it->last) continue;
        if (isNotify) {
            if (!it->notify || static_cast<int>(static_cast<UINT>(it->code) & 0xFFFF) != code)
                continue;
        } else if (it->notify || it->code != code) {
            continue;
        }
        // A lookup stops at the first match, before a handler runs, so an ExCommandHandler that
        // would decline still counts as a match.
        if (info) {
            info->target = this;
            return TRUE;
        }
        if (isNotify) {
            auto* n = static_cast<AFX_NOTIFY*>(pExtra);
            it->nm(n->pNMHDR, n->pResult);
            return TRUE;
        }
        if (code == CN_UPDATE_COMMAND_UI) {
            // A handler that asks to continue routing did not handle the item.
            auto* ui = static_cast<CCmdUI*>(pExtra);
            // Cleared before the call so that only this handler's own request is read, and again
            // afterwards so that the request doesn't leak to the next user of the same object.
            ui->m_bContinueRouting = FALSE;
            it->update(ui);
            const BOOL handled = !ui->m_bContinueRouting;
            ui->m_bContinueRouting = FALSE;
            if (handled) return TRUE;
            continue;
        }
        if (it->ex) {
            if (it->ex(nID)) return TRUE;
            continue;
        }
        if (it->range)
            it->range(nID);
        else if (it->command)
            it->command();
        return TRUE;
    }
    return FALSE;
}

// ---- CWnd: attachment ---------------------------------------------------------
CWnd::CWnd() = default;

// An object that still holds a live window takes the window with it. Call Detach or
// UnsubclassWindow first if the window is to outlive the object.
CWnd::~CWnd() {
    if (m_hWnd && IsWindow(m_hWnd)) {
        HWND h = m_hWnd;
        // The object goes first: the window must not call back into it.
        if (h->wnd == this) {
            // By now the derived parts of the object are gone, so the messages sent during
            // destruction must reach the earlier procedure, or that of the class if none was
            // saved.
            if (h->proc == &CWnd::AfxWndProc) h->proc = m_pfnSuper ? m_pfnSuper : h->cls->proc;
            h->wnd = nullptr;
        }
        m_hWnd = nullptr;
        ::DestroyWindow(h);
    }
    if (g_mainWnd == this) g_mainWnd = nullptr;
}

// Returns the attached object and doesn't make a temporary one. Routing uses this form, since a
// temporary wrapper has no handlers of its own.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    return IsWindow(hwnd) ? hwnd->wnd : nullptr;
}

// Gives an object for a live window in any case: the attached one if there is one, else a
// temporary wrapper shared by later calls for the same handle. The table owns the wrapper, so
// callers must not delete it, nor keep it beyond the point where an object is attached to that
// window.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    if (hwnd->wnd) return hwnd->wnd;
    auto& temps = Temporaries();
    auto it = temps.find(hwnd);
    if (it != temps.end()) return it->second.get();
    std::unique_ptr<CWnd, ForgetWindow> wrapper(new CWnd);
    wrapper->m_hWnd = hwnd;
    CWnd* raw = wrapper.get();
    // The raw pointer is taken before the move, which leaves the local wrapper empty.
    temps.emplace(hwnd, std::move(wrapper));
    return raw;
}

// Pointers handed out earlier for this temporary wrapper are invalid after this; the window itself
// is untouched.
void CWnd::ForgetTemporary(HWND hwnd) {
    auto& temps = Temporaries();
    auto it = temps.find(hwnd);
    if (it == temps.end()) return;
    temps.erase(it);
}

// Links object and window without changing the window's procedure, so messages don't reach the
// object yet; SubclassWindow and CreateEx add that step. A window that already has an object is
// refused.
BOOL CWnd::Attach(HWND hwnd) {
    if (!IsWindow(hwnd) || hwnd->wnd) return FALSE;
    ForgetTemporary(hwnd);
    m_hWnd = hwnd;
    hwnd->wnd = this;
    return TRUE;
}

// Cuts the link and hands the window back alive. The procedure stays as it is, so a subclassed
// window should go through UnsubclassWindow.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    // Another object may be the attached one, and its link must stay.
    if (IsWindow(h) && h->wnd == this) h->wnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    // Runs with the handle attached but the old procedure still in place. The procedure is read
    // only after it, so one that an override installs here becomes the one the object wraps.
    PreSubclassWindow();
    m_pfnSuper = hwnd->proc;
    hwnd->proc = &CWnd::AfxWndProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    HWND h = m_hWnd;
    // The procedure goes back before Detach, while the object still knows both the window and what
    // to restore.
    if (IsWindow(h) && m_pfnSuper) h->proc = m_pfnSuper;
    m_pfnSuper = nullptr;
    return Detach();
}

// The procedure installed in windows that have an object. It finds the object through the handle
// and, after the window's last message, undoes the link from both sides.
LRESULT CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = IsWindow(hwnd) ? hwnd->wnd : nullptr;
    if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
    const LRESULT r = wnd->WindowProc(message, wParam, lParam);
    // The handler may have deleted the object, in which case ~CWnd has cleared hwnd->wnd.
    // Comparing the pointers tells this without reading the object.
    if (message == WM_NCDESTROY && IsWindow(hwnd) && hwnd->wnd == wnd) {
        if (wnd->m_pfnSuper) hwnd->proc = wnd->m_pfnSuper;
        hwnd->wnd = nullptr;
        wnd->m_hWnd = nullptr;
        wnd->m_pfnSuper = nullptr;
        // Must stay the last use of the object: an override may delete it here, as self-owned
        // windows do in MFC. The result is a local copy for that reason.
        wnd->PostNcDestroy();
    }
    return r;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& r,
                  CWnd* parent, UINT id, void* context) {
    // The creation context travels as the creation parameter (views read it).
    return CreateEx(0, className, windowName, style | WS_CHILD, r, parent, id, context);
}

// Turns the rectangle into position and size, so left 10 and right 110 become x 10 and width 100.
// The id travels in the menu argument, as Win32 does for child windows.
BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    const RECT& r, CWnd* parent, UINT id, void* param) {
    return CreateEx(exStyle, className, windowName, style, r.left, r.top, r.right - r.left,
                    r.bottom - r.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int cx, int cy, HWND parent, HMENU idOrMenu, void* param) {
    // Win32 takes a system colour index plus one in place of a background brush, so that colour 0
    // isn't read as no brush. After the first window this call finds the class and returns.
    AfxRegisterNamedClass("AfxWnd", CS_DBLCLKS,
                          reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)));
    // The fields follow the order of the structure, with height before width and y before x;
    // swapping them would still compile.
    CREATESTRUCT cs{param,
                    AfxGetInstanceHandle(),
                    idOrMenu,
                    parent,
                    cy,
                    cx,
                    y,
                    x,
                    static_cast<LONG>(style),
                    windowName,
                    className ? className : "AfxWnd",
                    exStyle};
    // An override may change the structure or refuse the window. The creation below therefore
    // reads its values from cs and not from the arguments.
    if (!PreCreateWindow(cs)) return FALSE;
    // The link is made from inside the creation, through the hook, because the returned handle
    // comes too late for messages sent while the window is being created, such as WM_CREATE.
    winlayer::SetCreateHook([this](HWND h) {
        Attach(h);
        PreSubclassWindow();
        m_pfnSuper = h->proc;
        h->proc = &CWnd::AfxWndProc;
    });
    HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                              cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                              cs.lpCreateParams);
    // The hook holds this object, so it must not be left set for the next window created, also
    // when this creation failed.
    winlayer::SetCreateHook(nullptr);
    return h != nullptr;
}

// Destroys the window and keeps the object; AfxWndProc clears the link when WM_NCDESTROY arrives.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

// ---- CWnd: messages -----------------------------------------------------------
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handlers that return nothing leave this at 0, which is then the answer to the message.
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// For a subclassed window this is the procedure it had before, so a wrapped control keeps its own
// behaviour; otherwise it is the general default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Passes the message being handled on to the earlier procedure with its original parameters.
// Arguments that an override changed before calling the base handler therefore have no effect. It
// returns 0 when no message is current or the current one belongs to another window.
LRESULT CWnd::Default() {
    const MSG* m = GetCurrentMessage();
    if (!m || m->hwnd != m_hWnd) return 0;
    // Copied because the default processing may send further messages and so change the current
    // one.
    const MSG copy = *m;
    return DefWindowProc(copy.message, copy.wParam, copy.lParam);
}

void CWnd::MapMessage(UINT message, MessageHandler fn) {
    m_msgMap.push_back(MsgEntry{message, std::move(fn)});
}
void CWnd::MapReflect(UINT code, std::function<void()> fn) {
    // The wrapper answers TRUE, so a plain reflected handler keeps the notification from the
    // parent. MapReflectEx lets the handler decide that.
    m_reflectMap.push_back(ReflectEntry{code,
                                        false,
                                        [fn] {
                                            fn();
                                            return TRUE;
                                        },
                                        {}});
}
void CWnd::MapReflectEx(UINT code, std::function<BOOL()> fn) {
    m_reflectMap.push_back(ReflectEntry{code, false, std::move(fn), {}});
}
void CWnd::MapNotifyReflect(UINT code, NotifyHandler fn) {
    m_reflectMap.push_back(ReflectEntry{code, true, {}, std::move(fn)});
}

// Returns TRUE when the message is settled and FALSE when WindowProc should pass it on. A mapped
// handler takes the message completely: the virtual handler for it is then not called, and the
// newest mapping for a message wins.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    for (auto it = m_msgMap.rbegin(); it != m_msgMap.rend(); ++it) {
        if (it->message == message) {
            *result = it->fn(wParam, lParam);
            return TRUE;
        }
    }
    // Read as signed values, since a captured mouse or a screen to the left of the main one gives
    // negative coordinates.
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const UINT lo = LOWORD_W(wParam);
    switch (message) {
    case WM_COMMAND:
        *result = 0;
        return OnCommand(wParam, lParam);
    case WM_NOTIFY:
        *result = 0;
        return OnNotify(wParam, lParam, result);
    case WM_CREATE:
        *result = OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    case WM_NCDESTROY:
        OnNcDestroy();
        return TRUE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_SIZE:
        // Sizes aren't negative, so the mask undoes the sign: 40000 is read as -25536 and becomes
        // 40000 again.
        OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam) & 0xFFFF,
               GET_Y_LPARAM(lParam) & 0xFFFF);
        return TRUE;
    case WM_MOVE:
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_ERASEBKGND:
        *result = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return TRUE;
    case WM_TIMER:
        OnTimer(wParam);
        return TRUE;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return TRUE;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return TRUE;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return TRUE;
    case WM_ENABLE:
        OnEnable(static_cast<BOOL>(wParam));
        return TRUE;
    case WM_HELP:
        *result = OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
        return TRUE;
    case WM_KEYDOWN:
        // The low word of lParam is the repeat count and the high word holds the key flags.
        OnKeyDown(static_cast<UINT>(wParam), lParam & 0xFFFF, (lParam >> 16) & 0xFFFF);
        return TRUE;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), lParam & 0xFFFF, (lParam >> 16) & 0xFFFF);
        return TRUE;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(static_cast<UINT>(wParam), lParam & 0xFFFF, (lParam >> 16) & 0xFFFF);
        return TRUE;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), lParam & 0xFFFF, (lParam >> 16) & 0xFFFF);
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), pt);
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), pt);
        return TRUE;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), pt);
        return TRUE;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), pt);
        return TRUE;
    case WM_RBUTTONDOWN:
        OnRButtonDown(static_cast<UINT>(wParam), pt);
        return TRUE;
    case WM_RBUTTONUP:
        OnRButtonUp(static_cast<UINT>(wParam), pt);
        return TRUE;
    case WM_MOUSEWHEEL:
        *result = OnMouseWheel(lo, static_cast<short>(HIWORD_W(wParam)), pt);
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // Zero for the window's own bars, as the bars made in WindowScrollBars.cpp send it; a
        // scroll bar control passes its handle instead.
        HWND bar = reinterpret_cast<HWND>(lParam);
        CScrollBar* sb = bar ? reinterpret_cast<CScrollBar*>(FromHandle(bar)) : nullptr;
        if (message == WM_HSCROLL)
            OnHScroll(lo, static_cast<short>(HIWORD_W(wParam)), sb);
        else
            OnVScroll(lo, static_cast<short>(HIWORD_W(wParam)), sb);
        return TRUE;
    }
    case WM_CONTEXTMENU:
        OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), pt);
        return TRUE;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
        return TRUE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORMSGBOX: {
        HWND child = reinterpret_cast<HWND>(lParam);
        // The control may answer for itself (reflected WM_CTLCOLOR).
        if (CWnd* c = FromHandlePermanent(child); c && c != this) {
            LRESULT r = 0;
            // A zero answer means the control offers no brush, and the parent's OnCtlColor is
            // asked instead. HandleReflected doesn't deal with these messages, so a control
            // answers by overriding OnChildNotify.
            if (c->OnChildNotify(message, wParam, lParam, &r) && r) {
                *result = r;
                return TRUE;
            }
        }
        *result =
            reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                 FromHandle(child), message - WM_CTLCOLORMSGBOX));
        return TRUE;
    }
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),
                        LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return TRUE;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu and not a window, so it must not be looked up as a
        // control.
        if (dis && dis->CtlType != ODT_MENU) {
            if (CWnd* c = FromHandlePermanent(dis->hwndItem); c && c != this) {
                LRESULT r = 0;
                if (c->OnChildNotify(message, wParam, lParam, &r)) {
                    *result = TRUE;
                    return TRUE;
                }
            }
        }
        OnDrawItem(static_cast<int>(wParam), dis);
        *result = TRUE;
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (mis && mis->CtlType != ODT_MENU) {
            // This structure carries no window handle, so the control is found by its id among the
            // children of this window.
            if (CWnd* c = FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(mis->CtlID)));
                c && c != this) {
                LRESULT r = 0;
                if (c->OnChildNotify(message, wParam, lParam, &r)) {
                    *result = TRUE;
                    return TRUE;
                }
            }
        }
        OnMeasureItem(static_cast<int>(wParam), mis);
        *result = TRUE;
        return TRUE;
    }
    case WM_SETCURSOR:
        *result =
            OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)),
                        LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return TRUE;
    case WM_GETDLGCODE:
        *result = OnGetDlgCode();
        return TRUE;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HANDLE>(wParam));
        return TRUE;
    // Left unhandled here; a window that wants it maps a handler, which the search at the top
    // finds first.
    case WM_IDLEUPDATECMDUI:
        return FALSE;
    default:
        return FALSE;
    }
}

// Offers the message this window is handling to the child it came from. It takes the message from
// GetCurrentMessage and not from arguments, so it works only during dispatch. FALSE means that the
// parent should go on itself.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    CWnd* c = FromHandlePermanent(child);
    if (!c || c == this) return FALSE;
    const MSG* m = GetCurrentMessage();
    if (!m) return FALSE;
    const MSG copy = *m;
    return c->OnChildNotify(copy.message, copy.wParam, copy.lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return HandleReflected(message, wParam, lParam, result);
}

// Looks up the control's own handler for a notification that was sent to its parent.
BOOL CWnd::HandleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    for (auto it = m_reflectMap.rbegin(); it != m_reflectMap.rend(); ++it) {
        if (message == WM_COMMAND && !it->notify && it->code == HIWORD_W(wParam)) {
            // The first match decides even when it answers FALSE: older entries aren't tried, and
            // the notification goes on to the parent's map.
            return it->fn();
        }
        if (message == WM_NOTIFY && it->notify) {
            auto* nm = reinterpret_cast<NMHDR*>(lParam);
            if (nm && nm->code == it->code) {
                LRESULT r = 0;
                it->nm(nm, &r);
                // OnCommand passes no place for a result, as WM_COMMAND needs none.
                if (result) *result = r;
                return TRUE;
            }
        }
    }
    return FALSE;
}

// A command with a control behind it is a notification and keeps its code; one without comes from
// a menu (code 0) or an accelerator (code 1) and is routed as CN_COMMAND. Code 0 isn't converted,
// so this relies on CN_COMMAND being 0.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD_W(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD_W(wParam);
    if (control) {
        // The control hears its own notification first.
        if (ReflectLastMsg(control, nullptr)) return TRUE;
    } else if (code != 0 && code != 1) {
        code = CN_COMMAND;
    }
    if (code == 1 && !control) code = CN_COMMAND; // accelerators are commands too
    if (!control) {
        // Menu and accelerator commands must be enabled to run.
        CCmdUI state;
        state.m_nID = id;
        // The update handlers run right before the command, so its state is current even if the
        // menu was never opened.
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // A disabled command counts as handled, which stops it without passing it on. Without a
        // decision by an update handler the command runs.
        if (state.m_bEnableChanged && !state.m_enabled) return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm) return FALSE;
    // The control comes first; if it handles the notification, the parent's map isn't consulted.
    if (nm->hwndFrom && ReflectLastMsg(nm->hwndFrom, result)) return TRUE;
    // Lives on the stack, which is enough because OnCmdMsg runs the handler before it returns.
    AFX_NOTIFY notify{result, nm};
    return OnCmdMsg(static_cast<UINT>(nm->idFrom),
                    static_cast<int>((WM_NOTIFY << 16) | (nm->code & 0xFFFF)), &notify, nullptr);
}

// The virtual point for routing: a derived window can override it to offer a command to further
// targets after its own map.
BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, info);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Lets the window a message is meant for, and then the windows above it, take the message before
// normal dispatch. The first one to return TRUE ends the walk. The stop window is still asked, as
// the test for it comes after the call.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = FromHandlePermanent(h)) {
            if (w->PreTranslateMessage(msg)) return TRUE;
        }
        // The handler just called may have destroyed the window, so it is checked before its
        // fields are read.
        if (h == stop || !IsWindow(h)) break;
        // In Win32 the parent of a pop-up is its owner, and the walk would otherwise carry on into
        // the owner's windows.
        if (!(h->style & WS_CHILD)) break; // stop at the top-level window
        // A child whose widget was placed in a window of the toolkit's own
        // (a panel inside a file dialog) ends the walk too: the windows above
        // it stand behind the window the key was typed in.
        HWND parent = ::GetParent(h);
        if (parent && h->widget && parent->widget &&
            h->widget->window() != parent->widget->window())
            break;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep,
                                    BOOL permanentOnly) {
    if (!IsWindow(m_hWnd)) return;
    // A copy, because handlers may create or destroy children during the loop; the check below
    // skips those that have gone.
    const std::vector<HWND> children = m_hWnd->children;
    for (HWND c : children) {
        if (!IsWindow(c)) continue;
        // With permanentOnly, windows without an attached object don't get the message, but the
        // walk still goes down into their children.
        if (!permanentOnly)
            ::SendMessage(c, message, wParam, lParam);
        else if (CWnd* w = FromHandlePermanent(c))
            w->SendMessage(message, wParam, lParam);
        // Checked again because the message just sent may have destroyed the child.
        if (deep && IsWindow(c)) {
            if (CWnd* w = FromHandle(c))
                w->SendMessageToDescendants(message, wParam, lParam, TRUE, permanentOnly);
        }
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (!IsWindow(m_hWnd)) return;
    for (HWND c : std::vector<HWND>(m_hWnd->children)) {
        // Ids of 0 and below, such as the -1 usual for static labels, name no command.
        if (!IsWindow(c) || c->id <= 0) continue;
        CCmdUI state;
        state.m_nID = static_cast<UINT>(c->id);
        // Through this pointer Enable, SetCheck and SetText act directly on the control.
        state.m_pOther = FromHandle(c);
        // The window's own handlers come first (a dialog bar updating its
        // buttons), then the target's routing.
        if (CCmdTarget::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

// ---- data exchange ------------------------------------------------------------
void CWnd::DoDataExchange(CDataExchange*) {}

// Runs DoDataExchange in the direction given by the flag. A failed check leaves it by exception
// and becomes FALSE here; values exchanged before the failure stay as they are.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

// ---- default handlers ---------------------------------------------------------
int CWnd::OnCreate(CREATESTRUCT*) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
// For a subclassed control this leads to the control's own painting.
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
BOOL CWnd::OnHelpInfo(HELPINFO*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
// The brush handle travels as the numeric result of the message.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT*) {
    Default();
}
void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT*) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
void CWnd::OnDropFiles(HANDLE) {
    Default();
}

// ---- the window ---------------------------------------------------------------
CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}
// Falls back to the parent when no owner has been set, so SetOwner with null brings the parent
// back.
CWnd* CWnd::GetOwner() const {
    return FromHandle(IsWindow(m_hWnd) ? (m_hWnd->owner ? m_hWnd->owner : m_hWnd->parent)
                                       : nullptr);
}
void CWnd::SetOwner(CWnd* owner) {
    if (IsWindow(m_hWnd)) m_hWnd->owner = owner ? owner->m_hWnd : nullptr;
}
CWnd* CWnd::GetTopLevelParent() const {
    return FromHandle(GetAncestorTopLevel(m_hWnd));
}
CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}
// Gives the bare handle and so doesn't create a temporary wrapper.
void CWnd::GetDlgItem(int id, HWND* out) const {
    if (out) *out = ::GetDlgItem(m_hWnd, id);
}
int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}
CWnd* CWnd::GetWindow(UINT cmd) const {
    return FromHandle(::GetWindow(m_hWnd, cmd));
}
CWnd* CWnd::GetNextWindow(UINT cmd) const {
    return FromHandle(::GetWindow(m_hWnd, cmd));
}
BOOL CWnd::IsChild(const CWnd* wnd) const {
    return wnd && ::IsChild(m_hWnd, wnd->m_hWnd);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::ShowWindow(int cmd) {
    return ::ShowWindow(m_hWnd, cmd);
}
// Returns the window that had the focus before, or null if there was none.
CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}
CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}
DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
}
// Bits are removed first and added second, so a bit in both ends up set: old 6, remove 2, add 1
// gives 5. If nothing changes it returns FALSE and doesn't apply the flags either.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = GetStyle();
    const DWORD next = (old & ~remove) | add;
    if (old == next) return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    // Flags such as SWP_FRAMECHANGED make the window take up the new style; position, size and
    // stacking order stay.
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | flags);
    return TRUE;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = GetExStyle();
    const DWORD next = (old & ~remove) | add;
    if (old == next) return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | flags);
    return TRUE;
}
void CWnd::SetWindowText(const char* text) {
    ::SetWindowText(m_hWnd, text);
}
int CWnd::GetWindowText(char* buffer, int size) const {
    return ::GetWindowText(m_hWnd, buffer, size);
}
std::string CWnd::GetWindowText() const {
    return GetWindowTextUtf8(m_hWnd);
}
int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}
void CWnd::SetDlgItemText(int id, const char* text) {
    ::SetDlgItemText(m_hWnd, id, text);
}
std::string CWnd::GetDlgItemText(int id) const {
    return GetDlgItemTextUtf8(m_hWnd, id);
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) {
    ::CheckDlgButton(m_hWnd, id, check);
}
UINT CWnd::IsDlgButtonChecked(int id) const {
    return ::IsDlgButtonChecked(m_hWnd, id);
}
void CWnd::CheckRadioButton(int first, int last, int check) {
    ::CheckRadioButton(m_hWnd, first, last, check);
}
// Both ends of the range are included, and the lowest checked id wins. 0 means that none is
// checked, so 0 can't serve as a button id.
int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id) {
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    }
    return 0;
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}
void CWnd::GetWindowRect(RECT* r) const {
    ::GetWindowRect(m_hWnd, r);
}
void CWnd::GetClientRect(RECT* r) const {
    ::GetClientRect(m_hWnd, r);
}
void CWnd::ClientToScreen(POINT* pt) const {
    ::ClientToScreen(m_hWnd, pt);
}
// Treats the rectangle as two points, left/top and right/bottom, which relies on the four fields
// lying in that order with the type of a point's fields.
void CWnd::ClientToScreen(RECT* r) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(r));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(r) + 1);
}
void CWnd::ScreenToClient(POINT* pt) const {
    ::ScreenToClient(m_hWnd, pt);
}
void CWnd::ScreenToClient(RECT* r) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(r));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(r) + 1);
}
// The count of 2 stands for the two corners of the rectangle. A null target means screen
// coordinates, as in Win32.
void CWnd::MapWindowPoints(CWnd* to, RECT* r) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<POINT*>(r), 2);
}
void CWnd::MapWindowPoints(CWnd* to, POINT* pts, UINT count) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, pts, count);
}
void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, cx, cy, repaint);
}
void CWnd::MoveWindow(const RECT* r, BOOL repaint) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}
// In Win32 a null handle here means the top of the stacking order, so pass SWP_NOZORDER to leave
// the order alone.
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::InvalidateRect(const RECT* r, BOOL erase) {
    ::InvalidateRect(m_hWnd, r, erase);
}
void CWnd::ValidateRect(const RECT* r) {
    ::ValidateRect(m_hWnd, r);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
BOOL CWnd::RedrawWindow(const RECT* r, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, r, region, flags);
}
// Pair this with ReleaseDC on the same window once drawing is done.
CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}
int CWnd::ReleaseDC(CDC* dc) {
    return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0;
}
void CWnd::ScrollWindow(int dx, int dy, const RECT* scroll, const RECT* clip) {
    ::ScrollWindow(m_hWnd, dx, dy, scroll, clip);
}
// Without a callback the timer arrives as WM_TIMER and ends up in OnTimer.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
}
BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}
void CWnd::SetFont(HFONT font, BOOL redraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}
HFONT CWnd::GetFont() const {
    return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
}
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    return ::SetScrollPos(m_hWnd, bar, pos, redraw);
}
int CWnd::GetScrollPos(int bar) const {
    return ::GetScrollPos(m_hWnd, bar);
}
BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw) {
    return ::SetScrollInfo(m_hWnd, bar, info, redraw) >= 0;
}
BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) {
    if (!info) return FALSE;
    // The mask argument replaces whatever the caller had put into the structure.
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}
void CWnd::ShowScrollBar(UINT bar, BOOL show) {
    ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show);
}
void CWnd::CenterWindow(CWnd* alternate) {
    if (!IsWindow(m_hWnd)) return;
    RECT r, outer, bounds;
    GetWindowRect(&r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // For a child the alternate window plays no part.
    if (m_hWnd->parent) {
        // A child centres in its parent's client area and stays inside it.
        HWND parent = m_hWnd->parent;
        ::GetClientRect(parent, &outer);
        bounds = outer;
        // Half of what the parent's width leaves over goes to each side: 400 wide with a child of
        // 200 gives x 100.
        POINT p{(outer.left + outer.right - w) / 2, (outer.top + outer.bottom - h) / 2};
        p.x = std::max(bounds.left, std::min(p.x, bounds.right - w));
        p.y = std::max(bounds.top, std::min(p.y, bounds.bottom - h));
        ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // A pop-up centres on its owner while the owner shows, else on the work
    // area; either way it is kept on the work area of the screen it lands on,
    // so that a dialog wider than its owner opens with its caption reachable.
    HWND around = alternate ? alternate->m_hWnd : ::GetParent(m_hWnd);
    // A minimised or hidden owner gives no useful place to centre on.
    const bool useOwner =
        around && IsWindow(around) && ::IsWindowVisible(around) && !::IsIconic(around);
    // Zeroed so that, if the monitor query fills nothing in, the work area is empty and the test
    // below falls back to the screen size.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (useOwner) {
        ::GetWindowRect(around, &outer);
        // The owner's rectangle picks the monitor, so the dialog opens on the screen where its
        // owner is.
        GetMonitorInfo(MonitorFromRect(&outer, MONITOR_DEFAULTTONEAREST), &info);
    } else {
        GetMonitorInfo(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info);
        outer = info.rcWork;
    }
    bounds = info.rcWork;
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top)
        bounds = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // With a work area from 0 to 1920, an owner from 1500 to 1900 and a width of 800, the centred
    // x is 1300. The limit 1920 - 800 pulls it back to 1120. A width of 2000 gives a limit of -80,
    // which the left edge raises to 0.
    POINT p{(outer.left + outer.right - w) / 2, (outer.top + outer.bottom - h) / 2};
    // The right and bottom edges first: a window larger than the work area
    // keeps its top-left corner on it.
    p.x = std::max(bounds.left, std::min(p.x, bounds.right - w));
    p.y = std::max(bounds.top, std::min(p.y, bounds.bottom - h));
    ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
// Sets both the style bit, which GetExStyle reports, and the Qt widget's flag, without which Qt
// delivers no drops to it.
void CWnd::DragAcceptFiles(BOOL accept) {
    ModifyStyleEx(accept ? 0 : WS_EX_ACCEPTFILES, accept ? WS_EX_ACCEPTFILES : 0);
    if (IsWindow(m_hWnd) && m_hWnd->widget) m_hWnd->widget->setAcceptDrops(accept);
}
int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    // Null text or caption becomes an empty string before it is passed on.
    return MessageBoxWithCaption(text ? text : "", caption ? caption : "", type);
}
void CWnd::WinHelp(DWORD_PTR data, UINT command) {
    ::WinHelp(m_hWnd, "", command, data);
}
