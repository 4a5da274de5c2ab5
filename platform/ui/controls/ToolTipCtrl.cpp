// The tooltip control: tools, the relayed pointer, the three delays and the
// tip window, which paints itself and never takes the activation.
#include "platform/ui/controls/ToolTipCtrl.h"
#include "platform/core/TextCodec.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/controls/ListView.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace winlayer {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr int kDefaultInitial = 500; // the double-click time
constexpr int kPointerHeight = 20;   // the tip sits below the pointer's picture
constexpr int kPadX = 4;
constexpr int kPadY = 2;

// hwnd and id together identify a tool. Its text comes from one of three sources: a string
// resource, the owner on demand (callback), or the stored copy.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{0, 0, 0, 0};
    HINSTANCE hinst = nullptr;
    bool callback = false;
    UINT stringId = 0;
    std::string text;
    LPARAM param = 0;
};

// A tool goes from entered (current set, show timer running) to shown, and then to popped once the
// tip is hidden by time or click. current is an index into tools, so removing a tool has to adjust
// it.
struct ToolTipState : ControlState {
    std::vector<Tool> tools;
    bool active = true;
    int initial = kDefaultInitial;
    int autopop = kDefaultInitial * 10;
    int reshow = kDefaultInitial / 5;
    int maxWidth = -1;
    int current = -1; // the tool under the pointer
    bool shown = false;
    bool popped = false; // hidden for the current tool until the pointer leaves it
    int pending = 0;     // delay of the tip about to show
    POINT pointer{0, 0}; // screen
    std::string shownText;
};

// Tool windows added with TTF_SUBCLASS pass their mouse messages on by
// themselves: their procedure is wrapped while the tooltip lives.
struct ToolHook {
    HWND tip;
    WNDPROC proc;
};

// One map serves all tooltips and is keyed by the tool window, so a window is hooked for one
// tooltip at a time.
std::map<HWND, ToolHook>& ToolHooks() {
    static std::map<HWND, ToolHook> hooks;
    return hooks;
}

LRESULT ToolHookProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    auto it = ToolHooks().find(w);
    if (it == ToolHooks().end()) return DefWindowProc(w, m, wp, lp);
    // Copied, because the relay below runs other code that can change the map and invalidate the
    // iterator, while proc is still needed for the last line.
    const ToolHook hook = it->second;
    // A null tip, left by UnhookTools, fails IsWindow, and the message is then just passed on.
    if (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK && IsWindow(hook.tip)) {
        // The screen point stays zero because the relay works with the window and the client
        // coordinates in lParam.
        MSG msg{w, m, wp, lp, GetMessageTime(), POINT{0, 0}};
        SendMessage(hook.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    // The last message a window gets. The entry goes now, since the handle may later be given to
    // another window.
    if (m == WM_NCDESTROY) ToolHooks().erase(w);
    return CallWindowProc(hook.proc, w, m, wp, lp);
}

// A window already in the map is left alone. Hooking it twice would store ToolHookProc as its own
// original procedure, and the first message would call itself without end.
void HookTool(HWND tip, HWND w) {
    if (!IsWindow(w) || ToolHooks().count(w)) return;
    // The entry is stored before the procedure is swapped, so the hook finds it from its first
    // message on.
    ToolHooks()[w] = ToolHook{tip, reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC))};
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ToolHookProc));
}

void UnhookTools(HWND tip) {
    for (auto it = ToolHooks().begin(); it != ToolHooks().end();) {
        if (it->second.tip != tip) {
            ++it;
            continue;
        }
        // A procedure wrapped again since stays in the chain, forwarding only.
        if (IsWindow(it->first) &&
            reinterpret_cast<WNDPROC>(GetWindowLongPtr(it->first, GWLP_WNDPROC)) == &ToolHookProc) {
            SetWindowLongPtr(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.proc));
            it = ToolHooks().erase(it);
        } else {
            // The entry has to stay, because ToolHookProc still needs proc to forward messages.
            it->second.tip = nullptr;
            ++it;
        }
    }
}

ToolTipState& TipOf(HWND h) {
    if (!h->control) h->control = std::make_unique<ToolTipState>();
    return static_cast<ToolTipState&>(*h->control);
}

int FindTool(HWND h, HWND wnd, UINT_PTR id) {
    const ToolTipState& s = TipOf(h);
    for (size_t i = 0; i < s.tools.size(); ++i) {
        if (s.tools[i].hwnd == wnd && s.tools[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// Copies the text, so the caller's buffer may go once the message returns.
Tool ToolFrom(const TOOLINFO& ti) {
    Tool t;
    t.flags = ti.uFlags;
    t.hwnd = ti.hwnd;
    t.id = ti.uId;
    t.rect = ti.rect;
    t.hinst = ti.hinst;
    t.param = ti.lParam;
    // Compared as a pointer before anything reads the text, since the callback marker is not a
    // readable address.
    if (ti.lpszText == LPSTR_TEXTCALLBACK) {
        t.callback = true;
    } else if (ti.hinst && reinterpret_cast<uintptr_t>(ti.lpszText) < 0x10000) {
        // With a module handle, a pointer value below 0x10000 is a string number and not an
        // address. A null pointer gives 0 here, which TextOf treats as no resource, leaving the
        // text empty.
        t.stringId = static_cast<UINT>(reinterpret_cast<uintptr_t>(ti.lpszText));
    } else if (ti.lpszText) {
        t.text = ti.lpszText;
    }
    return t;
}

// The tool under a point of a window's client area, or -1.
int ToolAt(HWND h, HWND wnd, POINT pt) {
    const ToolTipState& s = TipOf(h);
    // The first match wins, so where tools overlap the one added earlier gets the tip.
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& t = s.tools[i];
        // For these tools the id is the window itself and the live client area counts, so the
        // stored rect is ignored and resizing needs no update.
        if (t.flags & TTF_IDISHWND) {
            HWND tool = reinterpret_cast<HWND>(t.id);
            if (tool != wnd || !IsWindow(tool)) continue;
            RECT rc;
            GetClientRect(tool, &rc);
            if (PtInRect(&rc, pt)) return static_cast<int>(i);
        } else if (t.hwnd == wnd && PtInRect(&t.rect, pt)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Callback tools are asked anew on each call, so their text may differ from one showing to the
// next. The result is a copy and doesn't depend on the owner's buffer.
std::string TextOf(HWND h, const Tool& t) {
    if (t.stringId) return LoadResourceString(t.stringId);
    if (!t.callback) return t.text;
    NMTTDISPINFO di{};
    di.hdr.hwndFrom = h;
    di.hdr.idFrom = t.id;
    di.hdr.code = TTN_GETDISPINFO;
    di.uFlags = t.flags;
    di.lParam = t.param;
    SendMessage(t.hwnd, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&di));
    // The owner may answer in three ways: a string number with a module, a pointer to its own
    // text, or text written into szText, which is used when lpszText is still null.
    if (di.hinst && reinterpret_cast<uintptr_t>(di.lpszText) < 0x10000 && di.lpszText)
        return LoadResourceString(static_cast<UINT>(reinterpret_cast<uintptr_t>(di.lpszText)));
    if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACK) return di.lpszText;
    // szText may be filled to its end without a closing zero, so the length is bounded by the
    // array.
    return std::string(di.szText, strnlen(di.szText, sizeof(di.szText)));
}

void NotifyTool(HWND h, const Tool& t, UINT code) {
    if (!IsWindow(t.hwnd)) return;
    NMHDR nm{h, t.id, code};
    SendMessage(t.hwnd, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&nm));
}

HFONT TipFont(HWND h) {
    return h->font ? h->font : FontForTemplate(nullptr, 9);
}

// Show measures and Paint draws with the same flags; if they differed, the text would not fit the
// window. Lines wrap only when a positive maximum width has been set, and an ampersand is shown as
// it is.
UINT TextFormat(HWND h) {
    const int maxWidth = TipOf(h).maxWidth;
    return DT_NOPREFIX | (maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

// Leaves current and popped to the caller. The owner learns of the hiding through current, so a
// caller that changes current or erases the tool has to do so after this call.
void Hide(HWND h) {
    ToolTipState& s = TipOf(h);
    KillTimer(h, kPopTimer);
    if (!s.shown) return;
    // Cleared before the window is hidden and the owner told, so a nested call returns early and
    // TTN_POP isn't sent twice.
    s.shown = false;
    ShowWindow(h, SW_HIDE);
    if (s.current >= 0 && s.current < static_cast<int>(s.tools.size()))
        NotifyTool(h, s.tools[static_cast<size_t>(s.current)], TTN_POP);
}

void Show(HWND h) {
    ToolTipState& s = TipOf(h);
    if (!s.active || s.current < 0 || s.current >= static_cast<int>(s.tools.size())) return;
    // A copy, because the notifications below reach the owner, which may add or delete tools and
    // so move the vector's elements.
    const Tool tool = s.tools[static_cast<size_t>(s.current)];
    s.shownText = TextOf(h, tool);
    if (!IsWindow(h) || s.shownText.empty()) return;
    // For wrapped text the width is the limit DT_CALCRECT works within; for a single line it
    // starts at 0 and is widened to the text.
    RECT text{0, 0, s.maxWidth > 0 ? s.maxWidth : 0, 0};
    if (HDC hdc = GetDC(h)) {
        if (CDC* dc = CDC::FromHandle(hdc)) {
            ::SelectObject(hdc, TipFont(h));
            dc->DrawText(s.shownText, &text, TextFormat(h) | DT_CALCRECT);
        }
        ReleaseDC(h, hdc);
    }
    // Padding on both sides and a frame of one pixel: a text of 60 by 15 needs 60 + 8 + 2 = 70 by
    // 15 + 4 + 2 = 21. Paint insets its text by the same amounts.
    const int width = text.right - text.left + 2 * kPadX + 2;
    const int height = text.bottom - text.top + 2 * kPadY + 2;
    POINT at{s.pointer.x, s.pointer.y + kPointerHeight};
    if (tool.flags & TTF_CENTERTIP) {
        RECT area = tool.rect;
        HWND owner = tool.hwnd;
        // Tools that are windows have no useful rect of their own, so the client area is fetched
        // here.
        if (tool.flags & TTF_IDISHWND) {
            owner = reinterpret_cast<HWND>(tool.id);
            GetClientRect(owner, &area);
        }
        POINT corner{area.left, area.bottom};
        ClientToScreen(owner, &corner);
        // Centres the tip under the tool's lower edge: a tool 100 wide and a tip 70 wide give an
        // offset of 15.
        at = POINT{corner.x + (area.right - area.left - width) / 2, corner.y};
    }
    NotifyTool(h, tool, TTN_SHOW);
    // The TTN_SHOW handler may have destroyed the tip, and s with it.
    if (!IsWindow(h)) return;
    s.shown = true;
    SetWindowPos(h, HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    // Setting a timer with the same id starts it again, so a tip refreshed while visible gets its
    // full display time once more.
    SetTimer(h, kPopTimer, static_cast<UINT>(std::max(s.autopop, 1)), nullptr);
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(h, &ps);
    if (CDC* dc = CDC::FromHandle(hdc)) {
        RECT rc{0, 0, 0, 0};
        GetClientRect(h, &rc);
        // Fills the whole client area, which WM_ERASEBKGND relies on when it answers TRUE without
        // painting.
        dc->FillSolidRect(&rc, GetSysColor(COLOR_INFOBK));
        CBrush frame(RGB(0, 0, 0));
        dc->FrameRect(&rc, &frame);
        HGDIOBJ old = ::SelectObject(hdc, TipFont(h));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_INFOTEXT));
        RECT text{1 + kPadX, 1 + kPadY, rc.right - 1 - kPadX, rc.bottom - 1 - kPadY};
        // Uses the text kept by Show, so repainting doesn't ask the owner again and matches the
        // measured size.
        dc->DrawText(TipOf(h).shownText, &text, TextFormat(h));
        ::SelectObject(hdc, old);
    }
    EndPaint(h, &ps);
}

// Runs on each relayed mouse move. Entering another tool, or leaving for none (-1), ends the old
// tip and starts a new delay.
void PointerAt(HWND h, HWND wnd, POINT client) {
    ToolTipState& s = TipOf(h);
    POINT screen = client;
    ClientToScreen(wnd, &screen);
    s.pointer = screen;
    if (!s.active) return;
    const int tool = ToolAt(h, wnd, client);
    if (tool != s.current) {
        // Read before Hide clears it. Moving straight from a visible tip to another tool uses the
        // short delay, 100 ms by default, instead of 500.
        const bool wasShown = s.shown;
        // Has to come before current changes, since Hide sends TTN_POP to the tool that current
        // names.
        Hide(h);
        KillTimer(h, kShowTimer);
        s.current = tool;
        s.popped = false;
        s.pending = wasShown ? s.reshow : s.initial;
        if (tool >= 0) SetTimer(h, kShowTimer, static_cast<UINT>(std::max(s.pending, 1)), nullptr);
    } else if (tool >= 0 && !s.shown && !s.popped) {
        // The pointer must rest: every move starts the delay again.
        SetTimer(h, kShowTimer, static_cast<UINT>(std::max(s.pending, 1)), nullptr);
    }
}

LRESULT ToolTipProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    ToolTipState& s = TipOf(h);
    switch (m) {
    case WM_CREATE:
        if (h->widget) {
            // A tip never takes the focus or the activation from its owner.
            h->widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
            h->widget->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        return 0;
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_TIMER:
        if (w == kShowTimer) {
            // Window timers repeat until killed, and this one is meant to fire once.
            KillTimer(h, kShowTimer);
            Show(h);
            return 0;
        }
        if (w == kPopTimer) {
            Hide(h);
            // Without this, the next small move over the same tool would start the delay again and
            // bring the tip back.
            s.popped = true;
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        Hide(h);
        s.popped = true;
        return 0;
    case TTM_ADDTOOL: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(l);
        if (!ti) return FALSE;
        // Adding a pair of window and id that is already known replaces that tool in place, so
        // there are no duplicates and current stays valid.
        const int at = FindTool(h, ti->hwnd, ti->uId);
        if (at >= 0)
            s.tools[static_cast<size_t>(at)] = ToolFrom(*ti);
        else
            s.tools.push_back(ToolFrom(*ti));
        if (ti->uFlags & TTF_SUBCLASS)
            HookTool(h, ti->uFlags & TTF_IDISHWND ? reinterpret_cast<HWND>(ti->uId) : ti->hwnd);
        return TRUE;
    }
    case TTM_DELTOOL: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(l);
        const int at = ti ? FindTool(h, ti->hwnd, ti->uId) : -1;
        if (at < 0) return 0;
        if (at == s.current) {
            // Hidden before the erase below, while current still names the tool that gets TTN_POP.
            Hide(h);
            KillTimer(h, kShowTimer);
            s.current = -1;
        } else if (at < s.current) {
            // Later tools move down by one: with current 3, deleting tool 1 makes it 2.
            --s.current;
        }
        s.tools.erase(s.tools.begin() + at);
        return 0;
    }
    case TTM_NEWTOOLRECT:
    case TTM_SETTOOLINFO:
    case TTM_UPDATETIPTEXT: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(l);
        const int at = ti ? FindTool(h, ti->hwnd, ti->uId) : -1;
        if (at < 0) return 0;
        Tool& t = s.tools[static_cast<size_t>(at)];
        if (m == TTM_NEWTOOLRECT) {
            t.rect = ti->rect;
        } else if (m == TTM_SETTOOLINFO) {
            t = ToolFrom(*ti);
        } else {
            // Takes over only the source of the text; flags, rectangle and param of the stored
            // tool stay as they were.
            const Tool text = ToolFrom(*ti);
            t.callback = text.callback;
            t.stringId = text.stringId;
            t.text = text.text;
            t.hinst = ti->hinst;
        }
        if (at == s.current && s.shown) {
            // Show is run directly, without Hide, so the tip is measured and placed again and the
            // owner gets TTN_SHOW but no TTN_POP.
            s.shown = false;
            Show(h);
        }
        return 0;
    }
    case TTM_GETTOOLINFO:
    case TTM_GETTEXT: {
        auto* ti = reinterpret_cast<TOOLINFO*>(l);
        const int at = ti ? FindTool(h, ti->hwnd, ti->uId) : -1;
        if (at < 0) return FALSE;
        const Tool& t = s.tools[static_cast<size_t>(at)];
        if (m == TTM_GETTOOLINFO) {
            ti->uFlags = t.flags;
            ti->rect = t.rect;
            ti->lParam = t.param;
        }
        if (ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACK) {
            // The caller's buffer holds at least 80 bytes, as the platform assumes.
            const std::string text = TextOf(h, t);
            CopyUtf8ToBuffer(text, ti->lpszText, w ? static_cast<size_t>(w) : 80);
        }
        return TRUE;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(s.tools.size());
    case TTM_GETCURRENTTOOL:
        return s.shown ? TRUE : FALSE;
    case TTM_ACTIVATE:
        s.active = w != 0;
        if (!s.active) {
            Hide(h);
            KillTimer(h, kShowTimer);
            // Forgets the tool, so after reactivation the first move over it counts as entering
            // and starts the delay.
            s.current = -1;
        }
        return 0;
    case TTM_POP:
        KillTimer(h, kShowTimer);
        Hide(h);
        s.popped = true;
        return 0;
    case TTM_UPDATE:
        if (s.shown) {
            s.shown = false;
            Show(h);
        }
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int old = s.maxWidth;
        s.maxWidth = static_cast<int>(l);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return s.maxWidth;
    case TTM_SETDELAYTIME: {
        // The time is a signed 16-bit value: it reaches at most 32767 ms, and a negative one
        // restores the default.
        const int ms = static_cast<short>(LOWORD(static_cast<DWORD>(l)));
        switch (w) {
        case TTDT_AUTOMATIC: {
            // One value sets all three delays: 200 gives an initial delay of 200, a display time
            // of 2000 and a reshow delay of 40.
            const int base = ms < 0 ? kDefaultInitial : ms;
            s.initial = base;
            s.autopop = base * 10;
            s.reshow = base / 5;
            break;
        }
        case TTDT_RESHOW:
            s.reshow = ms < 0 ? kDefaultInitial / 5 : ms;
            break;
        case TTDT_AUTOPOP:
            s.autopop = ms < 0 ? kDefaultInitial * 10 : ms;
            break;
        case TTDT_INITIAL:
            s.initial = ms < 0 ? kDefaultInitial : ms;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return w == TTDT_RESHOW ? s.reshow : w == TTDT_AUTOPOP ? s.autopop : s.initial;
    case TTM_RELAYEVENT: {
        const auto* msg = reinterpret_cast<const MSG*>(l);
        if (!msg || !IsWindow(msg->hwnd)) return 0;
        switch (msg->message) {
        case WM_MOUSEMOVE:
            // The coordinates are relative to the window named in the message, and the macros keep
            // their sign, which matters while the mouse is captured outside it.
            PointerAt(h, msg->hwnd, POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)});
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            // A click puts the tip away until the pointer leaves the tool.
            KillTimer(h, kShowTimer);
            Hide(h);
            // Set only when the pointer is over a tool; a click elsewhere must not hold back the
            // next tip.
            s.popped = s.current >= 0;
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_SETFONT:
        DefWindowProc(h, m, w, l);
        return 0;
    case WM_DESTROY:
        // Gives the tool windows their own procedures back, as they can outlive the tip.
        UnhookTools(h);
        break;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

void RegisterToolTipClass() {
    RegisterBuiltInClass({"tooltips_class32", &ToolTipProc, CS_SAVEBITS,
                          reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_INFOBK + 1)),
                          nullptr, nullptr});
}

} // namespace winlayer

// ---- CToolTipCtrl ----------------------------------------------------------------------------
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // Created with no size, because Show computes size and place each time. The parent may be
    // null.
    return CWnd::CreateEx(0, "tooltips_class32", nullptr, WS_POPUP | style, 0, 0, 0, 0,
                          parent ? parent->m_hWnd : nullptr, nullptr);
}

// Builds the key by which the other methods find a tool. Id 0 stands for the window as a whole,
// with its handle as the id, so a tool has to be changed or deleted with the same wnd and toolId
// it was added with.
TOOLINFO CToolTipCtrl::ToolInfoFor(CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO ti{};
    ti.cbSize = sizeof(TOOLINFO);
    ti.hwnd = wnd ? wnd->m_hWnd : nullptr;
    if (toolId == 0) {
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(ti.hwnd);
    } else {
        ti.uId = toolId;
    }
    return ti;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR toolId) {
    TOOLINFO ti = ToolInfoFor(wnd, toolId);
    // An id without a rectangle covers the client area as it is now and doesn't follow later
    // resizing; TTM_NEWTOOLRECT does that. For id 0 the rectangle stays empty, since ToolAt asks
    // the window itself.
    if (rect)
        ti.rect = *rect;
    else if (wnd && toolId)
        wnd->GetClientRect(&ti.rect);
    // Null text makes a callback tool, whose window is asked through TTN_GETDISPINFO when the tip
    // is due.
    ti.lpszText = text ? const_cast<char*>(text) : LPSTR_TEXTCALLBACK;
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT textId, const RECT* rect, UINT_PTR toolId) {
    // The string is loaded now and not at display time. The local copy is enough, because the
    // control copies the text before AddTool returns.
    const std::string text = LoadResourceString(textId);
    return AddTool(wnd, text.c_str(), rect, toolId);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO ti = ToolInfoFor(wnd, toolId);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO ti = ToolInfoFor(wnd, toolId);
    ti.lpszText = text ? const_cast<char*>(text) : LPSTR_TEXTCALLBACK;
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

std::string CToolTipCtrl::GetText(CWnd* wnd, UINT_PTR toolId) const {
    TOOLINFO ti = ToolInfoFor(wnd, toolId);
    // Zero-filled, so a tool that isn't found yields an empty string. The size goes along in
    // wParam; without it the control would assume 80 bytes.
    std::vector<char> buffer(1024, 0);
    ti.lpszText = buffer.data();
    ::SendMessage(m_hWnd, TTM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&ti));
    return std::string(buffer.data());
}
